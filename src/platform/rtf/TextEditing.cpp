/*
 * Applies paragraph edits (list toggling, indent steps and alignment) through a QTextCursor, and
 * builds the character formats of the style box. The three edit functions always report success.
 * textStyleFormat first resets weight, italics, underline, colour and the anchor flag on the base,
 * so switching styles never carries the previous style's attributes over the font.
 */
#include "rtf/TextEditing.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <algorithm>

namespace rtf {

vn::Status toggleList(QTextCursor& cursor, QTextListFormat::Style style)
{
    // Only a list of the same style is removed; a paragraph in a list of another style falls
    // through, and createList puts it in a new list of the requested style.
    if (QTextList* current = cursor.currentList(); current && current->format().style() == style) {
        QTextBlockFormat block = cursor.blockFormat();
        current->remove(cursor.block());
        // The block format was taken before the removal and still holds the list's indent; zeroing
        // it returns the paragraph to the margin.
        block.setIndent(0);
        cursor.setBlockFormat(block);
        return vn::Status::success();
    }
    QTextListFormat format;
    format.setStyle(style);
    cursor.createList(format);
    return vn::Status::success();
}

vn::Status changeIndent(QTextCursor& cursor, int steps)
{
    QTextBlockFormat block = cursor.blockFormat();
    // Clamped at zero: an indent of 1 with steps -3 gives 0, not -2.
    block.setIndent(std::max(0, block.indent() + steps));
    cursor.setBlockFormat(block);
    return vn::Status::success();
}

vn::Status alignParagraphs(QTextCursor& cursor, Qt::Alignment alignment)
{
    QTextBlockFormat block;
    block.setAlignment(alignment);
    // Merging changes only the alignment and keeps the other block properties of each paragraph in
    // the selection.
    cursor.mergeBlockFormat(block);
    return vn::Status::success();
}

QTextCharFormat textStyleFormat(TextStyle style, QTextCharFormat base)
{
    QTextCharFormat format = std::move(base);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setForeground(QColor(Qt::black));
    // Set for every style, so that switching from a jump style to another style also clears the
    // link flag.
    format.setAnchor(style == TextStyle::Jump1 || style == TextStyle::Jump2);
    switch (style) {
    case TextStyle::Heading:
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(0, 0, 255));
        break;
    case TextStyle::Subheading:
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(0, 0, 128));
        break;
    case TextStyle::Keywords:
        format.setFontItalic(true);
        format.setForeground(QColor(128, 0, 0));
        break;
    case TextStyle::Jump1:
    case TextStyle::Jump2:
        format.setFontUnderline(true);
        format.setForeground(kLinkColor);
        break;
    case TextStyle::Normal:
        break;
    }
    return format;
}

} // namespace rtf

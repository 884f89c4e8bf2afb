/*
 * Turns a QTextDocument into plain strings that tests compare: a line per paragraph with its
 * block, list and run formats, the bare text, trimmed visible lines, a list outline with labels,
 * and the shape of each table. dumpDocument walks the blocks in order. For each block it asks
 * cellPrefix for the table position and block for the formatting; block in turn calls
 * describeBlockFormat, describeListItem, describeCharFormat and image. tableStructure and cellText
 * call each other, so tables nested in cells print inside braces. Lengths and sizes go through
 * number, which prints exactly two decimals, so values that agree to two places give the same
 * text.
 */
#include "DocumentDump.h"

#include "rtf/ListStyles.h"
#include "rtf/TextProperties.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace rtftest {

namespace {

// Fixed notation with two decimals: 14 becomes "14.00" and 96/2.54 (about 37.795) becomes "37.80".
QString number(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

// Family and point size always come first, taken from the document's default font when the format
// sets neither. Short flags follow only for what differs from plain text, all joined with commas;
// a bold 14 pt run in Liberation Serif gives "Liberation Serif,14.00,b".
QString describeCharFormat(const QTextDocument& document, const QTextCharFormat& format)
{
    // The family list is empty when the format sets none; only its first entry is printed.
    const QStringList families = format.fontFamilies().toStringList();
    QStringList parts = {families.isEmpty() ? document.defaultFont().family() : families.first(),
                         number(format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                               : document.defaultFont().pointSizeF())};
    // Only weights above Medium count as bold, so DemiBold and heavier print "b" and Medium does
    // not.
    if (format.fontWeight() > QFont::Medium)
        parts << QStringLiteral("b");
    if (format.fontItalic())
        parts << QStringLiteral("i");
    if (format.fontUnderline())
        parts << QStringLiteral("u");
    if (format.fontStrikeOut())
        parts << QStringLiteral("s");
    if (format.fontOverline())
        parts << QStringLiteral("o");
    if (format.boolProperty(rtf::kHiddenTextProperty))
        parts << QStringLiteral("hidden");
    // An anchor with an empty href prints nothing, the same as no anchor.
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        parts << QStringLiteral("link=") + format.anchorHref();
    // The alignment prints as its enum value, so a superscript run reads "v1" and a subscript run
    // "v2".
    if (format.verticalAlignment() != QTextCharFormat::AlignNormal)
        parts << QStringLiteral("v%1").arg(format.verticalAlignment());
    // Only a brush with a style prints a colour, as "#rrggbb", so a format without a brush and one
    // with an unset brush read the same.
    if (format.foreground().style() != Qt::NoBrush)
        parts << QStringLiteral("fg") + format.foreground().color().name();
    if (format.background().style() != Qt::NoBrush)
        parts << QStringLiteral("bg") + format.background().color().name();
    return parts.join(u',');
}

namespace {

// Describes a picture by reading back the bytes the document holds under the format's name. It
// prints the detected file kind, the decoded pixel size, the size the format displays and the
// checksum of the bytes. Two documents therefore match only when they carry the same image data
// shown at the same size.
QString image(const QTextDocument& document, const QTextImageFormat& format)
{
    QByteArray data = document.resource(QTextDocument::ImageResource, QUrl(format.name())).toByteArray();
    QBuffer buffer(&data);
    // QImageReader::imageFormat sniffs the header through the device, so the buffer must be open
    // for reading first; an unrecognised kind prints as an empty name.
    buffer.open(QIODevice::ReadOnly);
    const QByteArray kind = QImageReader::imageFormat(&buffer);
    // Bytes that do not decode give a null image, which prints as 0x0.
    const QImage picture = QImage::fromData(data);
    return QStringLiteral("[image %1 %2x%3 shown %4x%5 crc %6]")
        .arg(QString::fromLatin1(kind))
        .arg(picture.width())
        .arg(picture.height())
        .arg(number(format.width()), number(format.height()))
        .arg(qChecksum(data));
}

} // namespace

// Only the horizontal bits of the alignment are printed, as their flag value, so a centred
// paragraph reads align=4 whatever vertical bits it has. Margins, first-line indent and spacing
// follow in a fixed order, then one entry per tab stop.
QString describeBlockFormat(const QTextBlockFormat& format)
{
    QString text = QStringLiteral("align=%1 li=%2 ri=%3 fi=%4 sb=%5 sa=%6")
                       .arg(int(format.alignment() & Qt::AlignHorizontal_Mask))
                       .arg(number(format.leftMargin()), number(format.rightMargin()), number(format.textIndent()),
                            number(format.topMargin()), number(format.bottomMargin()));
    for (const QTextOption::Tab& tab : format.tabPositions())
        text += QStringLiteral(" tab%1@%2").arg(int(tab.type)).arg(number(tab.position));
    return text;
}

QString describeListItem(const QTextBlock& paragraph)
{
    const QTextList* list = paragraph.textList();
    if (!list)
        return {};
    // Lists are told apart by their first item: the items of one list name the same first paragraph.
    const QTextListFormat format = list->format();
    // item is the zero-based index from itemNumber, so the second item of a list that begins at
    // paragraph 3 reads "[list@3 ... item=1". style is the negative enum value, for example -4 for
    // ListDecimal.
    QString text = QStringLiteral("[list@%1 style=%2 indent=%3 item=%4")
                       .arg(list->item(0).blockNumber())
                       .arg(int(format.style()))
                       .arg(format.indent())
                       .arg(list->itemNumber(paragraph));
    // Start, prefix and suffix appear only when the format sets them, so a list that relies on
    // defaults differs from one that sets the same values. The quotes make leading and trailing
    // spaces visible.
    if (format.hasProperty(rtf::lists::kStartProperty))
        text += QStringLiteral(" start=%1").arg(format.intProperty(rtf::lists::kStartProperty));
    if (format.hasProperty(QTextFormat::ListNumberPrefix))
        text += QStringLiteral(" prefix='%1'").arg(format.numberPrefix());
    if (format.hasProperty(QTextFormat::ListNumberSuffix))
        text += QStringLiteral(" suffix='%1'").arg(format.numberSuffix());
    return text + u']';
}

namespace {

// Prints one paragraph: its format in "P(...)", its list item when it has one, then each fragment
// in order. A fragment is one run with a single character format.
QString block(const QTextDocument& document, const QTextBlock& paragraph)
{
    QString text = QStringLiteral("P(%1)").arg(describeBlockFormat(paragraph.blockFormat()));
    if (paragraph.textList())
        text += u' ' + describeListItem(paragraph);
    for (auto it = paragraph.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // An image fragment holds only the object replacement character, so it is described by its
        // picture and not by its text.
        if (fragment.charFormat().isImageFormat())
            text += image(document, fragment.charFormat().toImageFormat());
        else
            text +=
                QStringLiteral(" {%1|%2}").arg(fragment.text(), describeCharFormat(document, fragment.charFormat()));
    }
    return text;
}

// Prints the table header line: rows x columns, each column width as type:value with the
// QTextLength type number (1 for a fixed length), then the border and the cell padding.
QString table(const QTextTable& table)
{
    const QTextTableFormat format = table.format();
    QStringList widths;
    for (const QTextLength& length : format.columnWidthConstraints())
        widths << QStringLiteral("%1:%2").arg(int(length.type())).arg(number(length.rawValue()));
    // A border with width but style None draws nothing, so it prints border=0.00, the same as a
    // table with no border.
    const bool bordered = format.borderStyle() != QTextFrameFormat::BorderStyle_None && format.border() > 0;
    return QStringLiteral("T %1x%2 widths=[%3] border=%4 padding=%5")
        .arg(table.rows())
        .arg(table.columns())
        .arg(widths.join(u' '), number(bordered ? format.border() : 0), number(format.cellPadding()));
}

// Counts the QTextTable frames from this table up to the root, itself included: a top-level table
// gives 1 and a table inside one of its cells gives 2. Other frames, such as the root frame, add
// nothing.
int nestingOf(const QTextTable* table)
{
    int level = 0;
    for (const QTextFrame* frame = table; frame; frame = frame->parentFrame())
        level += qobject_cast<const QTextTable*>(frame) ? 1 : 0;
    return level;
}

// For a paragraph in a table, returns two spaces per table level, then the row and column in the
// innermost table that holds it; outside tables it returns an empty string.
QString cellPrefix(const QTextBlock& paragraph)
{
    QTextCursor cursor(paragraph);
    const QTextTable* owner = cursor.currentTable();
    if (!owner)
        return {};
    const QTextTableCell cell = owner->cellAt(cursor);
    QString prefix =
        QString(2 * nestingOf(owner), u' ') + QStringLiteral("cell %1,%2 ").arg(cell.row()).arg(cell.column());
    // Spans print only when larger than one, so a cell merged down two rows adds "span 2x1 ".
    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
        prefix += QStringLiteral("span %1x%2 ").arg(cell.rowSpan()).arg(cell.columnSpan());
    const QTextTableCellFormat own = cell.format().toTableCellFormat();
    // Per-side borders print only when the cell's own format has a left-border property. All four
    // sides then print, and a side whose style is None prints 0.00 whatever its width.
    if (own.hasProperty(QTextFormat::TableCellLeftBorder)) {
        const auto side = [](double width, QTextFrameFormat::BorderStyle style) {
            return style == QTextFrameFormat::BorderStyle_None ? 0.0 : width;
        };
        prefix += QStringLiteral("borders %1,%2,%3,%4 ")
                      .arg(number(side(own.leftBorder(), own.leftBorderStyle())),
                           number(side(own.topBorder(), own.topBorderStyle())),
                           number(side(own.rightBorder(), own.rightBorderStyle())),
                           number(side(own.bottomBorder(), own.bottomBorderStyle())));
    }
    return prefix;
}

} // namespace

// Walks every block in document order. When a block lies in a different table from the previous
// block, the header of that table is printed first. A nested table's header therefore appears at
// its first cell paragraph, and the outer table's header is printed again when its paragraphs
// resume after the nested one.
QString dumpDocument(const QTextDocument& document)
{
    QStringList lines;
    const QTextTable* lastTable = nullptr;
    for (QTextBlock paragraph = document.begin(); paragraph.isValid(); paragraph = paragraph.next()) {
        const QTextTable* owner = QTextCursor(paragraph).currentTable();
        if (owner && owner != lastTable)
            lines << QString(2 * (nestingOf(owner) - 1), u' ') + table(*owner);
        lastTable = owner;
        lines << cellPrefix(paragraph) + block(document, paragraph);
    }
    return lines.join(u'\n');
}

// Each block adds a line even when it is empty, and every paragraph of every table cell becomes
// its own line.
QString textOf(const QTextDocument& document)
{
    QStringList paragraphs;
    for (QTextBlock paragraph = document.begin(); paragraph.isValid(); paragraph = paragraph.next())
        paragraphs << paragraph.text();
    return paragraphs.join(u'\n');
}

// Splits only on "\n", trims each line and drops lines that are blank after trimming: "  a\n\n b "
// gives ["a", "b"].
QStringList shownLines(const QString& plainText)
{
    QStringList lines;
    for (const QString& line : plainText.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

QStringList shownLines(const QTextDocument& document)
{
    return shownLines(textOf(document));
}

// Paragraphs outside lists print their text alone. List items get two spaces for each indent level
// above 1, then the label rtf::lists::label builds for the list's start plus the zero-based item
// index: the first item of a list starting at 5 is labelled for 5 + 0.
QString listOutline(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock paragraph = document.begin(); paragraph.isValid(); paragraph = paragraph.next()) {
        const QTextList* list = paragraph.textList();
        if (!list) {
            lines << paragraph.text();
            continue;
        }
        const QTextListFormat format = list->format();
        lines << QString(2 * (format.indent() - 1), u' ') +
                     rtf::lists::label(format, rtf::lists::start(format) + list->itemNumber(paragraph)) + u' ' +
                     paragraph.text();
    }
    return lines.join(u'\n');
}

namespace {

// Walks the cell's frame iterator. A child frame that is a table prints as "{...}" through
// tableStructure, other child frames are skipped, and plain blocks add their text. An empty
// paragraph after a nested table still adds a part, which gives a trailing "¶" as in
// "Согласовано¶{1x2: ...}¶".
QString cellText(const QTextTableCell& cell)
{
    QStringList parts;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (const auto* nested = qobject_cast<const QTextTable*>(it.currentFrame()))
            parts << u'{' + tableStructure(*nested) + u'}';
        else if (!it.currentFrame())
            parts << it.currentBlock().text();
    }
    return parts.join(u'¶');
}

} // namespace

// For a position covered by a merged cell, cellAt returns the spanning cell, whose own row or
// column differs from (r, c), so the cell is listed once, at its top-left. A cell spanning two
// rows at (0,0) prints "Марка[2x1]" in row 0 and nothing at (1,0).
QString tableStructure(const QTextTable& table)
{
    QStringList rows;
    for (int r = 0; r < table.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QString text = cellText(cell);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                text += QStringLiteral("[%1x%2]").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells << text;
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return QStringLiteral("%1x%2: ").arg(table.rows()).arg(table.columns()) + rows.join(QStringLiteral(" / "));
}

// Only direct children of the root frame are listed. Nested tables appear inside their parent's
// line, and frames that are not tables are ignored.
QString tablesOf(const QTextDocument& document)
{
    QStringList tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (const auto* table = qobject_cast<const QTextTable*>(frame))
            tables << tableStructure(*table);
    }
    return tables.join(u'\n');
}

} // namespace rtftest

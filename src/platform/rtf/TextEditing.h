#pragma once

#include "base/Result.h"

#include <QColor>
#include <QTextFormat>
#include <QTextListFormat>

class QTextCursor;

namespace rtf {

// The paragraph operations of a rich-text body on the paragraphs of a cursor; a failure changes nothing and says
// why.

// Makes the cursor's paragraph an item of a list of the style, or takes it out of the list when it is one already
// (its indent gone with the list).
[[nodiscard]] vn::Status toggleList(QTextCursor& cursor, QTextListFormat::Style style);
// Indents the cursor's paragraph by steps (negative: less), never below none.
[[nodiscard]] vn::Status changeIndent(QTextCursor& cursor, int steps);
// Aligns the cursor's paragraphs.
[[nodiscard]] vn::Status alignParagraphs(QTextCursor& cursor, Qt::Alignment alignment);

// The colour of links and of the link styles.
inline const QColor kLinkColor{0, 128, 0};

// The character styles of the style box.
enum class TextStyle { Normal, Heading, Subheading, Keywords, Jump1, Jump2 };
// The character format of a style over a base that names the font and its size: weight, italics, underline, colour
// and whether it is a link.
QTextCharFormat textStyleFormat(TextStyle style, QTextCharFormat base);

} // namespace rtf

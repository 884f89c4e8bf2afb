#pragma once

#include <QString>
#include <QStringList>

class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;
class QTextTable;

namespace rtftest {

// A readable line-per-paragraph description of a document's text and effective formatting, so that two
// documents compare equal exactly when a reader of the page could not tell them apart.
QString dumpDocument(const QTextDocument& document);
// The parts of the description: one run's character format, one paragraph's format.
QString describeCharFormat(const QTextDocument& document, const QTextCharFormat& format);
QString describeBlockFormat(const QTextBlockFormat& format);
// A list item's list (by the number of its first paragraph), style, indent, number in the list, start, prefix
// and suffix; empty for a paragraph in no list.
QString describeListItem(const QTextBlock& paragraph);
// The text of the document, paragraphs joined with "\n" (line breaks stay U+2028).
QString textOf(const QTextDocument& document);
// The paragraphs that show text, trimmed: what a plain-text export lists, empty lines left out.
QStringList shownLines(const QTextDocument& document);
QStringList shownLines(const QString& plainText);
// The shape and text of a table: "rows x columns: " and the rows separated by " / ", each cell at its first row
// and column with its span when larger than one ("text[2x1]"), cells separated by " | ", paragraphs by "¶",
// nested tables in braces.
QString tableStructure(const QTextTable& table);
// The paragraphs' text, list items after their label ("5.", "•") and indented two spaces a level below the first.
QString listOutline(const QTextDocument& document);
// The structure of every table in the body, in order, one per line.
QString tablesOf(const QTextDocument& document);

} // namespace rtftest

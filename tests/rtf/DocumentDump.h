#pragma once

#include <QString>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace rtftest {

// A readable line-per-paragraph description of a document's text and effective formatting, so that two
// documents compare equal exactly when a reader of the page could not tell them apart.
QString dumpDocument(const QTextDocument& document);
// The parts of the description: one run's character format, one paragraph's format.
QString describeCharFormat(const QTextDocument& document, const QTextCharFormat& format);
QString describeBlockFormat(const QTextBlockFormat& format);
// The text of the document, paragraphs joined with "\n" (line breaks stay U+2028).
QString textOf(const QTextDocument& document);

} // namespace rtftest

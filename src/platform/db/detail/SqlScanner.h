#pragma once

#include <QString>
#include <QStringView>

// Lexical helpers shared by the parameter parser and the script splitter.
namespace db::sql {

// When text[pos] opens a string literal ('...', '' inside), a quoted identifier ("...") or a comment (-- to the end
// of the line, /* ... */), the index just past it (the end of the text when it is not closed); otherwise pos.
qsizetype skipLiteralOrComment(QStringView text, qsizetype pos);

// Past blanks and comments from pos.
qsizetype skipBlanksAndComments(QStringView text, qsizetype pos);

inline bool isIdentifierStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

inline bool isIdentifierChar(QChar c)
{
    return isIdentifierStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// The word (identifier characters) starting at pos; empty when none starts there.
QStringView wordAt(QStringView text, qsizetype pos);

// The first words of a statement, upper case, comments skipped: leadingWords("/*x*/ execute block", 2) is
// {"EXECUTE", "BLOCK"}.
QStringList leadingWords(QStringView text, int count);

// The text without trailing blanks and one trailing ";" (and the blanks before it).
QStringView withoutTerminator(QStringView text);

} // namespace db::sql

/*
 * Moves an index over SQL text without entering string literals, quoted identifiers or comments,
 * and reads the first words of a statement. skipLiteralOrComment looks at the character at the
 * index and hands off to one of three skippers, each of which returns the end of the text when the
 * closing mark is missing. skipBlanksAndComments repeats that step over blanks, and leadingWords
 * alternates it with wordAt to collect upper-cased words.
 */
#include "db/detail/SqlScanner.h"

#include <QStringList>

namespace db::sql {

namespace {

qsizetype skipQuoted(QStringView text, qsizetype pos, QChar quote)
{
    // A doubled quote stands for one quote inside the literal.
    qsizetype i = pos + 1;
    // The scan starts one past the opening quote. In 'it''s' the doubled quote is stepped over as
    // a pair, so only the last quote ends the literal and the index after it is returned.
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

qsizetype skipLineComment(QStringView text, qsizetype pos)
{
    // The newline belongs to the comment, so the result is one past it.
    const qsizetype end = text.indexOf(u'\n', pos);
    return end < 0 ? text.size() : end + 1;
}

qsizetype skipBlockComment(QStringView text, qsizetype pos)
{
    const qsizetype end = text.indexOf(u"*/", pos + 2);
    return end < 0 ? text.size() : end + 2;
}

} // namespace

qsizetype skipLiteralOrComment(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return pos;
    const QChar c = text[pos];
    if (c == u'\'' || c == u'"')
        return skipQuoted(text, pos, c);
    const QChar next = pos + 1 < text.size() ? text[pos + 1] : QChar();
    if (c == u'-' && next == u'-')
        return skipLineComment(text, pos);
    if (c == u'/' && next == u'*')
        return skipBlockComment(text, pos);
    return pos;
}

qsizetype skipBlanksAndComments(QStringView text, qsizetype pos)
{
    while (pos < text.size()) {
        if (text[pos].isSpace()) {
            ++pos;
            continue;
        }
        // Only '-' and '/' are tried here. A quote is not skipped, so a literal stops the loop
        // like any other non-blank character.
        const bool comment = text[pos] == u'-' || text[pos] == u'/';
        const qsizetype next = comment ? skipLiteralOrComment(text, pos) : pos;
        // A lone '-' or '/' that opens no comment comes back unchanged and ends the loop.
        if (next == pos)
            break;
        pos = next;
    }
    return pos;
}

QStringView wordAt(QStringView text, qsizetype pos)
{
    qsizetype end = pos;
    while (end < text.size() && isIdentifierChar(text[end]))
        ++end;
    return text.mid(pos, end - pos);
}

QStringList leadingWords(QStringView text, int count)
{
    QStringList words;
    qsizetype pos = 0;
    while (words.size() < count) {
        pos = skipBlanksAndComments(text, pos);
        const QStringView word = wordAt(text, pos);
        // A word stops at any non-identifier character such as '(' or a quote, so fewer than count
        // words can come back.
        if (word.isEmpty())
            break;
        words << word.toString().toUpper();
        pos += word.size();
    }
    return words;
}

QStringView withoutTerminator(QStringView text)
{
    // Trimming first lets a ';' followed by blanks be found, and the second trim removes blanks
    // before the ';'. Only one ';' goes: "x;;" gives "x;".
    text = text.trimmed();
    if (text.endsWith(u';'))
        text.chop(1);
    return text.trimmed();
}

} // namespace db::sql

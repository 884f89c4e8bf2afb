#include "db/WhereConditions.h"

#include "db/detail/SqlScanner.h"

#include <QStringView>

namespace db {

namespace {

// Where the clauses of the top-level select are: the WHERE keyword and the first clause that follows it.
struct SelectLayout {
    qsizetype whereEnd = -1;   // just past the keyword WHERE, -1 when there is none
    qsizetype clauseStart = -1; // start of the first clause after FROM/WHERE that ends the condition, -1 when none
};

bool isClauseKeyword(QStringView word)
{
    static const QStringView keywords[] = {u"GROUP", u"HAVING", u"PLAN",   u"ORDER", u"ROWS",
                                           u"OFFSET", u"FETCH", u"FOR",    u"WITH",  u"UNION"};
    for (QStringView keyword : keywords) {
        if (word.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A word stands alone when it is not part of a qualified name (t.order) or a parameter (:order).
bool startsWord(QStringView text, qsizetype pos)
{
    if (pos == 0)
        return true;
    const QChar before = text[pos - 1];
    return !sql::isIdentifierChar(before) && before != u'.' && before != u':';
}

SelectLayout layoutOf(QStringView text)
{
    SelectLayout layout;
    int depth = 0;
    bool inSelect = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype skipped = sql::skipLiteralOrComment(text, pos);
        if (skipped != pos) {
            pos = skipped;
            continue;
        }
        const QChar c = text[pos];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && sql::isIdentifierStart(c) && startsWord(text, pos)) {
            const QStringView word = sql::wordAt(text, pos);
            if (!inSelect) {
                // A leading WITH (common table expressions) comes before the select it serves.
                inSelect = word.compare(u"SELECT", Qt::CaseInsensitive) == 0;
            } else if (layout.whereEnd < 0 && word.compare(u"WHERE", Qt::CaseInsensitive) == 0) {
                layout.whereEnd = pos + word.size();
            } else if (isClauseKeyword(word)) {
                layout.clauseStart = pos;
                return layout;
            }
            pos += word.size();
            continue;
        }
        ++pos;
    }
    return layout;
}

// True when the last thing in the text, blanks aside, is a "--" comment: text added after it on the same line would
// become part of the comment.
bool endsWithLineComment(QStringView text)
{
    bool lineComment = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype skipped = sql::skipLiteralOrComment(text, pos);
        if (skipped != pos) {
            lineComment = text[pos] == u'-';
            pos = skipped;
            continue;
        }
        if (!text[pos].isSpace())
            lineComment = false;
        ++pos;
    }
    return lineComment;
}

QString parenthesised(QStringView condition)
{
    const QStringView core = condition.trimmed();
    return u'(' + core.toString() + (endsWithLineComment(core) ? QStringLiteral("\n)") : QStringLiteral(")"));
}

QString joined(const QStringList& conditions)
{
    QStringList parts;
    for (const QString& condition : conditions)
        parts << parenthesised(condition);
    return parts.join(QStringLiteral(" AND "));
}

qsizetype endOfTrimmed(QStringView text, qsizetype from, qsizetype to)
{
    while (to > from && text[to - 1].isSpace())
        --to;
    return to;
}

// What goes between the added text and the clause after it: the blanks that were there, or one blank before a word.
QStringView separator(QStringView blanks, QStringView tail)
{
    if (!blanks.isEmpty())
        return blanks;
    return !tail.isEmpty() && sql::isIdentifierChar(tail[0]) ? QStringView(u" ") : QStringView();
}

} // namespace

QString addWhereConditions(const QString& selectSql, const QStringList& conditions)
{
    if (conditions.isEmpty())
        return selectSql;
    const QStringView text = selectSql;
    const QStringView body = sql::withoutTerminator(text);
    const qsizetype bodyEnd = body.isEmpty() ? 0 : (body.data() - text.data()) + body.size();
    const SelectLayout layout = layoutOf(text.left(bodyEnd));
    const qsizetype clauseStart = layout.clauseStart < 0 ? bodyEnd : layout.clauseStart;
    const QString added = joined(conditions);

    if (layout.whereEnd >= 0) {
        qsizetype existingStart = layout.whereEnd;
        while (existingStart < clauseStart && text[existingStart].isSpace())
            ++existingStart;
        const qsizetype existingEnd = endOfTrimmed(text, existingStart, clauseStart);
        const QStringView existing = text.mid(existingStart, existingEnd - existingStart);
        QString result = text.left(layout.whereEnd).toString();
        result += existing.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" ") + parenthesised(existing) +
                                                                 QStringLiteral(" AND ");
        result += added;
        result += separator(text.mid(existingEnd, clauseStart - existingEnd), text.mid(clauseStart));
        result += text.mid(clauseStart);
        return result;
    }

    const qsizetype before = endOfTrimmed(text, 0, clauseStart);
    QString result = text.left(before).toString();
    result += endsWithLineComment(text.left(before)) ? u'\n' : u' ';
    result += QStringLiteral("WHERE ") + added;
    result += separator(text.mid(before, clauseStart - before), text.mid(clauseStart));
    result += text.mid(clauseStart);
    return result;
}

} // namespace db

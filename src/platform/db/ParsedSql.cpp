/*
 * Rewrites a statement text into positional form in one left-to-right pass: literals and comments
 * are copied untouched, "?" and :NAME become "?" with their parameter index recorded in positions,
 * and all else is copied as it is. scopeOf decides from the leading words whether parameters are
 * looked for everywhere, only before the body of EXECUTE BLOCK, or not at all.
 */
#include "db/ParsedSql.h"

#include "db/detail/SqlScanner.h"

namespace db {

namespace {

enum class Scope {
    Whole,     // parameters anywhere
    BlockHead, // EXECUTE BLOCK: parameters until the AS that opens the body
    None,      // DDL: procedure bodies use :x for variables
};

Scope scopeOf(QStringView sql)
{
    static const QStringList ddl = {QStringLiteral("CREATE"), QStringLiteral("ALTER"),   QStringLiteral("RECREATE"),
                                    QStringLiteral("DROP"),   QStringLiteral("DECLARE"), QStringLiteral("COMMENT"),
                                    QStringLiteral("GRANT"),  QStringLiteral("REVOKE"),  QStringLiteral("SET")};
    // Only the first word decides DDL; a second is read just to recognise EXECUTE BLOCK, and empty
    // text counts as Whole.
    const QStringList words = sql::leadingWords(sql, 2);
    if (words.isEmpty())
        return Scope::Whole;
    if (ddl.contains(words.first()))
        return Scope::None;
    if (words.size() == 2 && words[0] == u"EXECUTE" && words[1] == u"BLOCK")
        return Scope::BlockHead;
    return Scope::Whole;
}

} // namespace

ParsedSql ParsedSql::verbatim(QStringView sql)
{
    ParsedSql parsed;
    parsed.m_text = sql::withoutTerminator(sql).toString();
    return parsed;
}

ParsedSql ParsedSql::parse(QStringView sql)
{
    const QStringView text = sql::withoutTerminator(sql);
    const Scope scope = scopeOf(text);
    if (scope == Scope::None)
        return verbatim(text);

    ParsedSql parsed;
    parsed.m_text.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        // skipLiteralOrComment returns pos itself when no literal or comment starts there.
        const qsizetype skipped = sql::skipLiteralOrComment(text, pos);
        if (skipped != pos) {
            parsed.m_text += text.mid(pos, skipped - pos);
            pos = skipped;
            continue;
        }
        const QChar c = text[pos];
        if (c == u'?') {
            // Each "?" gets a fresh unnamed entry, and indexOf never matches an empty name, so two
            // "?" never share a parameter.
            parsed.m_positions.push_back(static_cast<int>(parsed.m_names.size()));
            parsed.m_names << QString();
            parsed.m_text += c;
            ++pos;
            continue;
        }
        // A ":" not followed by an identifier start stays plain text.
        if (c == u':' && pos + 1 < text.size() && sql::isIdentifierStart(text[pos + 1])) {
            const QString name = sql::wordAt(text, pos + 1).toString().toUpper();
            int index = parsed.indexOf(name);
            if (index < 0) {
                index = static_cast<int>(parsed.m_names.size());
                parsed.m_names << name;
            }
            // For example, "where A = :x or B = :X" gives the text "where A = ? or B = ?", names
            // ["X"] and positions [0, 0].
            parsed.m_positions.push_back(index);
            parsed.m_text += u'?';
            pos += 1 + name.size();
            continue;
        }
        // Whole words are copied at once, so AS is matched only as a complete word and never
        // inside a name such as ALIAS.
        if (sql::isIdentifierChar(c)) {
            const QStringView word = sql::wordAt(text, pos);
            parsed.m_text += word;
            pos += word.size();
            if (scope == Scope::BlockHead && word.compare(u"AS", Qt::CaseInsensitive) == 0) {
                // The rest of the block, its body, is copied verbatim.
                parsed.m_text += text.mid(pos);
                break;
            }
            continue;
        }
        parsed.m_text += c;
        ++pos;
    }
    return parsed;
}

int ParsedSql::indexOf(QStringView name) const
{
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace db

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace db {

// A statement text with its :NAME parameters turned into the positional "?" the server takes.
// Names are case-insensitive (kept upper case), listed once in order of first appearance; a repeated name is one
// parameter bound at all its positions. Text inside string literals, quoted identifiers and comments is left alone.
// A "?" already in the text is a parameter of its own without a name. A trailing ";" is dropped.
// In EXECUTE BLOCK only the input list before AS has parameters (the body's :x are its variables), and DDL
// (CREATE, ALTER, RECREATE, DROP, ...) has none, since procedure bodies use :x for their variables.
class ParsedSql {
public:
    static ParsedSql parse(QStringView sql);
    // The text unchanged but for a trailing ";": no parameters (scripts, bodies).
    static ParsedSql verbatim(QStringView sql);

    const QString& text() const { return m_text; }
    const QStringList& names() const { return m_names; }
    // For each "?" in text(), in order, the index of its parameter in names().
    const std::vector<int>& positions() const { return m_positions; }
    int indexOf(QStringView name) const;

private:
    QString m_text;
    QStringList m_names;
    std::vector<int> m_positions;
};

} // namespace db

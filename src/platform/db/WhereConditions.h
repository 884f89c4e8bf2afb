#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The select text with the conditions joined by AND to the WHERE clause of its top-level select:
//   "select * from t where a = 1 order by b" + {"c = 2"} -> "select * from t where (a = 1) AND (c = 2) order by b"
// Without a WHERE clause one is inserted before GROUP BY, HAVING, PLAN, ORDER BY, ROWS, OFFSET, FETCH, FOR UPDATE,
// WITH LOCK or UNION, whichever comes first at the top level, else at the end. Sub-selects, string literals, quoted
// names and comments are passed over; the text keeps its line breaks, and a line comment at the end of the clause
// gets a line break before the text added after it. Each condition is put in parentheses. No conditions: the text
// unchanged.
QString addWhereConditions(const QString& selectSql, const QStringList& conditions);

} // namespace db

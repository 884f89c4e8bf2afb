/*
 * Resolves column names through the shared column list.
 */
#include "db/Row.h"

#include "db/ErrorHandler.h"

namespace db {

const Value& Row::value(QStringView name) const
{
    const int index = m_columns ? m_columns->indexOf(name) : -1;
    // The bound check also covers a list with more columns than values; raise does not return.
    if (index < 0 || index >= size())
        ErrorHandler::raise(Error(QStringLiteral("Column %1 not found").arg(name)), nullptr);
    return m_values[static_cast<size_t>(index)];
}

const ColumnList& Row::columns() const
{
    static const ColumnList none;
    return m_columns ? *m_columns : none;
}

} // namespace db

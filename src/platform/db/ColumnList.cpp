/*
 * Scans the columns linearly by case-insensitive name; the first match wins.
 */
#include "db/ColumnList.h"

namespace db {

int ColumnList::indexOf(QStringView name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace db

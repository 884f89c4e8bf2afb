#pragma once

#include "db/Column.h"

#include <QStringView>

#include <vector>

namespace db {

// The columns of a result with a case-insensitive lookup by name.
class ColumnList {
public:
    ColumnList() = default;
    explicit ColumnList(std::vector<Column> columns)
        : m_columns(std::move(columns))
    {
    }

    int size() const { return static_cast<int>(m_columns.size()); }
    const Column& at(int index) const { return m_columns.at(static_cast<size_t>(index)); }
    // The first column of that name (case-insensitive), -1 when there is none.
    int indexOf(QStringView name) const;

    auto begin() const { return m_columns.begin(); }
    auto end() const { return m_columns.end(); }

private:
    std::vector<Column> m_columns;
};

} // namespace db

#pragma once

#include "db/ColumnList.h"
#include "db/Value.h"

#include <QStringView>

#include <memory>
#include <vector>

namespace db {

// One fetched row: its values and the columns they belong to.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const ColumnList> columns, std::vector<Value> values)
        : m_columns(std::move(columns))
        , m_values(std::move(values))
    {
    }

    int size() const { return static_cast<int>(m_values.size()); }
    bool isEmpty() const { return m_values.empty(); }
    const Value& value(int index) const { return m_values.at(static_cast<size_t>(index)); }
    // By column name, case-insensitive; an unknown name raises a db::Error.
    const Value& value(QStringView name) const;
    const Value& operator[](int index) const { return value(index); }
    const Value& operator[](QStringView name) const { return value(name); }
    bool hasColumn(QStringView name) const { return m_columns && m_columns->indexOf(name) >= 0; }
    const ColumnList& columns() const;

    // For the statement that fills the row in place.
    std::vector<Value>& values() { return m_values; }
    const std::vector<Value>& values() const { return m_values; }

private:
    std::shared_ptr<const ColumnList> m_columns;
    std::vector<Value> m_values;
};

} // namespace db

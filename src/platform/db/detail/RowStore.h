#pragma once

#include "db/DataSetTypes.h"
#include "db/UpdateCache.h"

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace db {

class ColumnList;

// The rows of an open dataset: every row fetched, in the order of the local sort, and while a filter is set, the
// ones it lets through. Row numbers count the visible rows only; each row also has an id that stays with it while
// the dataset is open. The sort fields and the filter outlive clear(), so they apply again at the next open.
class RowStore {
public:
    int count() const { return static_cast<int>(m_filtered ? m_visible.size() : m_rows.size()); }
    RecordValues& values(int row) { return m_rows[storageIndex(row)].values; }
    const RecordValues& values(int row) const { return m_rows[storageIndex(row)].values; }
    quint32 id(int row) const { return m_rows[storageIndex(row)].id; }
    // The row number of that id, -1 when it is not visible.
    int rowOfId(quint32 id) const;
    // The values of the row with that id, visible or not; null when there is none.
    RecordValues* valuesOfId(quint32 id);
    const RecordValues* valuesOfId(quint32 id) const;

    // Rows as fetched, each with a new id: visible (when the filter lets them through) or hidden.
    void append(RecordValues values);
    void appendHidden(RecordValues values);
    void appendAll(std::vector<RecordValues> rows);
    // A new row at visible place `row` (count() appends).
    void insert(int row, RecordValues values);
    void erase(int row);
    // Drops every row and the filtered view; ids go on counting.
    void clear();

    // The filter is only kept here; refilter() applies it.
    void setFilter(RowFilter filter) { m_filter = std::move(filter); }
    bool hasFilter() const { return static_cast<bool>(m_filter); }
    bool accepts(const RecordValues& values) const { return !m_filter || m_filter(values); }
    void refilter();

    // The sort is only kept here; sort() applies it. Fields the columns do not have are skipped.
    void setSortFields(std::vector<SortField> fields) { m_sortFields = std::move(fields); }
    const std::vector<SortField>& sortFields() const { return m_sortFields; }
    void sort(const ColumnList& columns);

    // Whether the row's fields (by index) match the values as locate() compares them.
    bool matches(int row, const std::vector<int>& fields, const std::vector<Value>& values,
                 LocateOptions options) const;

    // Puts the rows back as they were before the changes (newest first), then filters again.
    void undo(const std::vector<UpdateCache::Change>& changes);

private:
    struct StoredRow {
        RecordValues values;
        quint32 id = 0;
    };

    size_t storageIndex(int row) const
    {
        return m_filtered ? static_cast<size_t>(m_visible[static_cast<size_t>(row)]) : static_cast<size_t>(row);
    }
    int storageOfId(quint32 id) const;
    void reorder(const std::vector<int>& order);

    std::vector<StoredRow> m_rows;
    // Storage indexes of the visible rows, ascending; used only while m_filtered.
    std::vector<int> m_visible;
    bool m_filtered = false;
    quint32 m_nextId = 1;
    RowFilter m_filter;
    std::vector<SortField> m_sortFields;
};

} // namespace db

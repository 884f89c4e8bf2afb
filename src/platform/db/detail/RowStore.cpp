/*
 * Keeps every row in m_rows with an id that stays fixed. While a filter is applied, m_visible maps
 * visible row numbers to storage indexes in ascending order. Each change to m_rows adjusts
 * m_visible so the two stay in step. Lookups by id scan linearly. Sorting reorders the storage
 * itself and then remaps the visible indexes. undo replays cached changes from the newest back and
 * then rebuilds the filtered view.
 */
#include "db/detail/RowStore.h"

#include "db/ColumnList.h"
#include "db/RowSorter.h"
#include "db/TextCollator.h"

#include <algorithm>

namespace db {

namespace {

bool isTextColumn(const Column& column)
{
    return column.type == ColumnType::String || column.type == ColumnType::TextBlob;
}

// Compares the string forms of both values. With partialKey it matches a prefix, so "Sm" matches
// "Smith"; otherwise the whole text must be equal.
bool textMatches(const Value& have, const Value& sought, LocateOptions options)
{
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString text = have.toString();
    const QString wanted = sought.toString();
    return options.partialKey ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
}

} // namespace

// Scans the visible rows only, so a row the filter rejects gives -1. storageOfId scans every
// stored row.
int RowStore::rowOfId(quint32 id) const
{
    const int visible = count();
    for (int row = 0; row < visible; ++row) {
        if (m_rows[storageIndex(row)].id == id)
            return row;
    }
    return -1;
}

int RowStore::storageOfId(quint32 id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

RecordValues* RowStore::valuesOfId(quint32 id)
{
    const int stored = storageOfId(id);
    return stored < 0 ? nullptr : &m_rows[static_cast<size_t>(stored)].values;
}

const RecordValues* RowStore::valuesOfId(quint32 id) const
{
    const int stored = storageOfId(id);
    return stored < 0 ? nullptr : &m_rows[static_cast<size_t>(stored)].values;
}

// --- Changing the rows -----------------------------------------------------------------------------------------------

void RowStore::append(RecordValues values)
{
    // While filtered, the row is listed as visible without asking the filter. Its storage index is
    // the size of m_rows before the push.
    if (m_filtered)
        m_visible.push_back(static_cast<int>(m_rows.size()));
    m_rows.push_back({std::move(values), m_nextId++});
}

void RowStore::appendHidden(RecordValues values)
{
    m_rows.push_back({std::move(values), m_nextId++});
}

void RowStore::appendAll(std::vector<RecordValues> rows)
{
    // Reserves space only when the store is empty; a store that already has rows grows through
    // push_back.
    if (m_rows.empty())
        m_rows.reserve(rows.size());
    for (RecordValues& values : rows)
        append(std::move(values));
}

void RowStore::insert(int row, RecordValues values)
{
    // The new row goes into storage just before the row now at visible place `row`, or at the end
    // when row equals count().
    const int stored = row < count() ? static_cast<int>(storageIndex(row)) : static_cast<int>(m_rows.size());
    m_rows.insert(m_rows.begin() + stored, StoredRow{std::move(values), m_nextId++});
    if (!m_filtered)
        return;
    // Storage indexes at or after the insertion point move up by one, and the new index goes in at
    // `row`; the list stays ascending. Example: visible {0,2,5}, inserting at row 1 gives stored
    // 2, shifts to {0,3,6}, then {0,2,3,6}.
    for (int& index : m_visible) {
        if (index >= stored)
            ++index;
    }
    m_visible.insert(m_visible.begin() + row, stored);
}

void RowStore::erase(int row)
{
    const int stored = static_cast<int>(storageIndex(row));
    m_rows.erase(m_rows.begin() + stored);
    if (!m_filtered)
        return;
    // The reverse of insert. Example: visible {0,2,5}, erasing row 1 removes stored 2 and leaves
    // {0,4}.
    m_visible.erase(m_visible.begin() + row);
    for (int& index : m_visible) {
        if (index > stored)
            --index;
    }
}

void RowStore::clear()
{
    m_rows.clear();
    // Frees the memory. m_nextId is kept, so ids are never reused across opens; the filter and the
    // sort fields also stay.
    m_rows.shrink_to_fit();
    m_visible.clear();
    m_filtered = false;
}

void RowStore::undo(const std::vector<UpdateCache::Change>& changes)
{
    // Newest first, so a row changed several times ends with the original of its earliest change.
    // A deleted row comes back under its old id but at the end of storage.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        const int stored = storageOfId(change->rowId);
        switch (change->kind) {
        case UpdateCache::Kind::Insert:
            if (stored >= 0)
                m_rows.erase(m_rows.begin() + stored);
            break;
        case UpdateCache::Kind::Update:
            if (stored >= 0)
                m_rows[static_cast<size_t>(stored)].values = change->original;
            break;
        case UpdateCache::Kind::Delete:
            m_rows.push_back({change->original, change->rowId});
            break;
        }
    }
    // Inserts and deletes shifted storage indexes, so the visible list is built again from the
    // start.
    refilter();
}

// --- Filter and sort -------------------------------------------------------------------------------------------------

void RowStore::refilter()
{
    m_visible.clear();
    // Without a filter, m_visible stays empty and row numbers are storage indexes.
    m_filtered = static_cast<bool>(m_filter);
    if (!m_filtered)
        return;
    m_visible.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_filter(m_rows[i].values))
            m_visible.push_back(static_cast<int>(i));
    }
}

void RowStore::sort(const ColumnList& columns)
{
    std::vector<RowSorter::Key> keys;
    for (const SortField& sortField : m_sortFields) {
        const int field = columns.indexOf(sortField.field);
        // Fields the columns lack are skipped. String and TextBlob columns are flagged to be
        // compared as text.
        if (field >= 0)
            keys.push_back({field, sortField.ascending, isTextColumn(columns.at(field))});
    }
    if (keys.empty() || m_rows.size() < 2)
        return;
    // All stored rows are sorted, hidden ones included.
    std::vector<const RecordValues*> rows;
    rows.reserve(m_rows.size());
    for (const StoredRow& row : m_rows)
        rows.push_back(&row.values);
    reorder(RowSorter(std::move(keys), TextCollator::instance()).order(rows));
}

void RowStore::reorder(const std::vector<int>& order)
{
    std::vector<StoredRow> sorted;
    sorted.reserve(m_rows.size());
    for (const int index : order)
        sorted.push_back(std::move(m_rows[static_cast<size_t>(index)]));
    m_rows = std::move(sorted);
    if (!m_filtered)
        return;
    // The same rows stay visible, now in the new order.
    std::vector<int> placeOf(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        placeOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
    for (int& index : m_visible)
        index = placeOf[static_cast<size_t>(index)];
    std::sort(m_visible.begin(), m_visible.end());
}

bool RowStore::matches(int row, const std::vector<int>& fields, const std::vector<Value>& values,
                       LocateOptions options) const
{
    const RecordValues& stored = this->values(row);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Value& have = stored[static_cast<size_t>(fields[i])];
        const Value& sought = values[i];
        // When either side has no value, they match only if neither has one.
        if (!sought.hasValue() || !have.hasValue()) {
            if (sought.hasValue() != have.hasValue())
                return false;
            continue;
        }
        // When either side is a string, both are compared as text under the options. Other kinds
        // must compare equal through RowSorter.
        if (sought.kind() == Value::Kind::String || have.kind() == Value::Kind::String) {
            if (!textMatches(have, sought, options))
                return false;
            continue;
        }
        if (RowSorter::compare(have, sought, TextCollator::instance()) != 0)
            return false;
    }
    return true;
}

} // namespace db

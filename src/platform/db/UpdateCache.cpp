/*
 * Keeps at most one Change per row in a vector searched linearly by row id, and merges a row's
 * later changes into its first entry.
 */
#include "db/UpdateCache.h"

#include <algorithm>

namespace db {

UpdateCache::Change* UpdateCache::find(quint32 rowId)
{
    const auto it = std::find_if(m_changes.begin(), m_changes.end(),
                                 [rowId](const Change& change) { return change.rowId == rowId; });
    return it == m_changes.end() ? nullptr : &*it;
}

void UpdateCache::recordInsert(quint32 rowId)
{
    m_changes.push_back({Kind::Insert, rowId, {}, {}});
}

void UpdateCache::recordUpdate(quint32 rowId, const RecordValues& before)
{
    // Only the first change of a row knows what the database holds.
    if (find(rowId))
        return;
    m_changes.push_back({Kind::Update, rowId, before, {}});
}

void UpdateCache::recordDelete(quint32 rowId, const RecordValues& current)
{
    Change* change = find(rowId);
    if (!change) {
        // An unchanged row's current values are what the database holds, so they fill both
        // original and deleted.
        m_changes.push_back({Kind::Delete, rowId, current, current});
        return;
    }
    if (change->kind == Kind::Insert) {
        // The index comes from the pointer's distance to the start of the vector, and the other
        // changes keep their order.
        m_changes.erase(m_changes.begin() + (change - m_changes.data()));
        return;
    }
    // The original recorded by the first update stays.
    change->kind = Kind::Delete;
    change->deleted = current;
}

} // namespace db

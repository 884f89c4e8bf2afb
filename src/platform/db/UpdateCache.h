#pragma once

#include "db/DataSetTypes.h"

#include <QtGlobal>

#include <vector>

namespace db {

// The changes a dataset in cached-updates mode keeps until they are applied: at most one per row, in the order in
// which the rows were first changed. A row inserted and then changed stays an insert; a row changed and then
// deleted becomes a delete of the values it had in the database; a row inserted and then deleted leaves nothing.
class UpdateCache {
public:
    enum class Kind { Insert, Update, Delete };

    struct Change {
        Kind kind = Kind::Update;
        quint32 rowId = 0;
        // The row's values as the database has them (update, delete).
        RecordValues original;
        // The values of a deleted row when it was deleted (its other rows' values are read from the dataset).
        RecordValues deleted;
    };

    void recordInsert(quint32 rowId);
    void recordUpdate(quint32 rowId, const RecordValues& before);
    void recordDelete(quint32 rowId, const RecordValues& current);

    bool isEmpty() const { return m_changes.empty(); }
    int size() const { return static_cast<int>(m_changes.size()); }
    const std::vector<Change>& changes() const { return m_changes; }
    void clear() { m_changes.clear(); }

private:
    Change* find(quint32 rowId);

    std::vector<Change> m_changes;
};

} // namespace db

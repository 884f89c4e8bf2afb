// db::DataSet, continued: inserting, editing, posting and deleting rows, and cached updates.
#include "db/DataSet.h"

#include "db/Error.h"
#include "db/Generator.h"
#include "db/SilentAbort.h"
#include "db/Transaction.h"

#include <algorithm>

namespace db {

// --- Editing ---------------------------------------------------------------------------------------------------------

bool DataSet::canInsert() const
{
    return m_modify.has(ModifyStatements::Kind::Insert);
}

bool DataSet::canEdit() const
{
    return m_modify.has(ModifyStatements::Kind::Update);
}

bool DataSet::canDelete() const
{
    return m_modify.has(ModifyStatements::Kind::Delete);
}

void DataSet::append()
{
    requireOpen("append");
    checkBrowseMode();
    if (!canInsert())
        fail(QStringLiteral("The dataset cannot insert rows: it has no insert text"));
    beginInsert(recordCount());
}

void DataSet::insert()
{
    requireOpen("insert");
    checkBrowseMode();
    if (!canInsert())
        fail(QStringLiteral("The dataset cannot insert rows: it has no insert text"));
    // With no current row (-1) the new row goes first; append always places it after the last row.
    beginInsert(std::max(m_current, 0));
}

void DataSet::beginInsert(int row)
{
    // Remembered so that cancel can return near the row the user was on.
    m_rowBeforeInsert = m_current;
    // When beginRowChange answers true, the change to m_rows is announced before and after.
    const bool announce = beginRowChange();
    if (announce)
        emit rowsAboutToBeInserted(row, row);
    // The new row holds one null per field.
    m_rows.insert(row, RecordValues(static_cast<size_t>(fieldCount()), Value::null()));
    if (announce)
        emit rowsInserted(row, row);
    m_current = row;
    // An insert has no old values; cancel removes the row instead of restoring it.
    m_oldValues.clear();
    m_bof = m_eof = false;
    setState(State::Insert);
    // If the new-record handler throws, the insert is cancelled, removing the blank row, before
    // the exception goes on.
    if (m_onNewRecord) {
        try {
            m_onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
    emitScroll();
    notifyDetails(false);
}

void DataSet::edit()
{
    requireOpen("edit");
    if (isEditing())
        return;
    // Editing an empty dataset starts an append instead.
    if (isEmpty()) {
        append();
        return;
    }
    if (!canEdit())
        fail(QStringLiteral("The dataset cannot change rows: it has no update text"));
    // A copy of the row before any change; cancel restores it, and update statements get it as the
    // old values.
    m_oldValues = m_rows.values(m_current);
    setState(State::Edit);
}

void DataSet::checkBrowseMode()
{
    // A pending insert or edit is posted first; if that throws, the caller's action does not
    // start.
    if (isEditing())
        post();
}

void DataSet::post()
{
    if (!isEditing())
        return;
    // Checks whose owner pointer has become null are dropped first.
    std::erase_if(m_postChecks, [](const auto& check) { return check.first.isNull(); });
    // The loop runs over a copy, so a check that adds or removes checks does not disturb it.
    const auto checks = m_postChecks;
    for (const auto& check : checks)
        check.second(*this);
    // The key is drawn after the checks and before the before-post handler, so that handler
    // already sees it.
    if (m_state == State::Insert)
        drawGeneratorKey();
    // A false answer stops the post silently, and the row stays in its editing state.
    if (m_onBeforePost && !m_onBeforePost(*this))
        throw SilentAbort();
    if (m_cachedUpdates)
        postToCache();
    else
        postToDatabase();
}

void DataSet::addPostCheck(QObject* owner, RecordHandler check)
{
    m_postChecks.emplace_back(owner, std::move(check));
}

void DataSet::drawGeneratorKey()
{
    if (m_generator.isEmpty())
        return;
    const int field = fieldIndex(m_generatorField);
    if (field < 0)
        fail(QStringLiteral("The key field %1 of the generator is not a field of the dataset").arg(m_generatorField));
    // A key already set by the user or a handler is kept.
    if (fieldValue(field).hasValue())
        return;
    setFieldValue(field, nextGeneratorValue(*updateTransaction(), m_generator));
}

void DataSet::postToDatabase()
{
    Transaction& transaction = *updateTransaction();
    const auto kind = m_state == State::Insert ? ModifyStatements::Kind::Insert : ModifyStatements::Kind::Update;
    RecordValues& values = m_rows.values(m_current);
    // The values as they are, so that output columns written back do not change what the statement was given.
    const RecordValues sent = values;
    try {
        // An insert passes its new values as the old ones too; an update gets the values saved by
        // edit.
        m_modify.run(kind, transaction, sent, kind == ModifyStatements::Kind::Insert ? sent : m_oldValues, &values);
        commitIfAuto(transaction);
    } catch (const Error& error) {
        // On any failure the row goes back to what was sent, undoing partly written output
        // columns; the state stays Insert or Edit, so the row can be posted again.
        values = sent;
        // The post-error handler can turn the error into a silent abort; otherwise the Error is
        // rethrown.
        if (m_onPostError && m_onPostError(*this, error) == PostErrorAction::Abort)
            throw SilentAbort();
        throw;
    } catch (...) {
        values = sent;
        throw;
    }
    finishPost(transaction);
}

void DataSet::postToCache()
{
    // Changes are cached by the row's id, not its position, so later inserts and deletes do not
    // shift them.
    const quint32 id = m_rows.id(m_current);
    if (m_state == State::Insert)
        m_cache.recordInsert(id);
    else
        m_cache.recordUpdate(id, m_oldValues);
    m_oldValues.clear();
    setState(State::Browse);
    emitRowsChanged(m_current, m_current);
    emitRecordChanged();
    notifyDetails(false);
    if (m_onAfterPost)
        m_onAfterPost(*this);
}

void DataSet::finishPost(Transaction& transaction)
{
    const int row = m_current;
    m_oldValues.clear();
    setState(State::Browse);
    bool found = true;
    // Without refresh-after-post or a refresh statement, found stays true and the row just
    // repaints.
    if (m_refreshAfterPost && m_modify.has(ModifyStatements::Kind::Refresh)) {
        try {
            found = refreshRow(row, transaction);
        } catch (...) {
            emitRowsChanged(row, row);
            emitRecordChanged();
            throw;
        }
    }
    // A row the refresh no longer finds is removed from view.
    showRefreshedRow(row, found);
    if (m_onAfterPost)
        m_onAfterPost(*this);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    const int row = m_current;
    if (m_state == State::Insert) {
        setState(State::Browse);
        removeVisibleRow(row);
        // Back to the row before the insert, clamped to the rows left: with 3 rows and
        // m_rowBeforeInsert 5 the current row is 2; with none it is -1 and EOF.
        m_current = recordCount() == 0 ? -1 : std::clamp(m_rowBeforeInsert, 0, recordCount() - 1);
        m_eof = m_current < 0;
        emitScroll();
        notifyDetails(false);
        return;
    }
    // The saved values are moved back into the row, and m_oldValues is then emptied for the next
    // edit.
    m_rows.values(row) = std::move(m_oldValues);
    m_oldValues.clear();
    setState(State::Browse);
    emitRowsChanged(row, row);
    emitRecordChanged();
}

void DataSet::deleteRecord()
{
    requireOpen("delete");
    // Deleting an unposted insert only discards it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // An edit in progress is cancelled, not posted, before the delete.
    cancel();
    if (isEmpty())
        fail(QStringLiteral("There is no row to delete"));
    if (!canDelete())
        fail(QStringLiteral("The dataset cannot delete rows: it has no delete text"));
    if (m_onBeforeDelete && !m_onBeforeDelete(*this))
        throw SilentAbort();
    const int row = m_current;
    if (m_cachedUpdates) {
        // The deleted values go into the cache so that cancelUpdates can restore the row.
        m_cache.recordDelete(m_rows.id(row), m_rows.values(row));
        removeRowAndFollow(row);
    } else {
        Transaction& transaction = *updateTransaction();
        const RecordValues values = m_rows.values(row);
        m_modify.run(ModifyStatements::Kind::Delete, transaction, values, values, nullptr);
        commitIfAuto(transaction);
        // With refresh-after-delete, a row the refresh still finds stays and repaints; otherwise
        // it is removed.
        const bool stays =
            m_refreshAfterDelete && m_modify.has(ModifyStatements::Kind::Refresh) && refreshRow(row, transaction);
        if (stays) {
            emitRowsChanged(row, row);
            emitRecordChanged();
        } else {
            removeRowAndFollow(row);
        }
    }
    if (m_onAfterDelete)
        m_onAfterDelete(*this);
}

void DataSet::refreshRecord()
{
    requireOpen("refresh");
    checkBrowseMode();
    if (m_current < 0 || !m_modify.has(ModifyStatements::Kind::Refresh))
        return;
    const int row = m_current;
    // Uses the update transaction while it is active, otherwise the dataset's reading transaction.
    Transaction& transaction = updateTransaction()->isActive() ? *updateTransaction() : *m_transaction;
    showRefreshedRow(row, refreshRow(row, transaction));
}

bool DataSet::refreshRow(int row, Transaction& transaction)
{
    return m_modify.refresh(transaction, m_rows.values(row));
}

void DataSet::showRefreshedRow(int row, bool found)
{
    if (!found) {
        removeRowAndFollow(row);
        return;
    }
    emitRowsChanged(row, row);
    emitRecordChanged();
    notifyDetails(false);
}

void DataSet::commitIfAuto(Transaction& transaction)
{
    if (m_autoCommit)
        transaction.commitRetaining();
}

// --- Cached updates --------------------------------------------------------------------------------------------------

void DataSet::setCachedUpdates(bool on)
{
    // Turning cached updates off while changes are pending fails; repeating the current setting
    // does nothing.
    if (on == m_cachedUpdates)
        return;
    if (!on && updatesPending())
        fail(QStringLiteral("The dataset has cached changes: apply or cancel them first"));
    m_cachedUpdates = on;
}

bool DataSet::updatesPending() const
{
    return !m_cache.isEmpty();
}

int DataSet::pendingUpdateCount() const
{
    return m_cache.size();
}

void DataSet::applyUpdates()
{
    if (!updateTransaction())
        fail(QStringLiteral("The dataset has no transaction"));
    applyUpdates(*updateTransaction());
}

void DataSet::applyUpdates(Transaction& transaction)
{
    checkBrowseMode();
    if (m_cache.isEmpty())
        return;
    // Values written back by the statements join the rows only once everything is committed.
    ModifyStatements::WrittenRows written = m_modify.apply(m_cache.changes(), m_rows, transaction);
    // Cleared only after apply has returned; if apply throws, the changes stay cached for another
    // try.
    m_cache.clear();
    for (auto& [id, values] : written) {
        // Rows whose id no longer exists keep nothing of their written values.
        if (RecordValues* stored = m_rows.valuesOfId(id))
            *stored = std::move(values);
    }
    refreshAppliedRows(written);
}

void DataSet::refreshAppliedRows(const ModifyStatements::WrittenRows& written)
{
    if (m_refreshAfterPost && m_modify.has(ModifyStatements::Kind::Refresh)) {
        for (const auto& change : written) {
            const int row = rowOfId(change.first);
            // Refreshed in the reading transaction m_transaction, not in the one the changes were
            // applied in.
            if (row >= 0 && !refreshRow(row, *m_transaction))
                removeRowAndFollow(row);
        }
    }
    // The whole range repaints, since the applied rows may lie anywhere.
    if (recordCount() > 0)
        emitRowsChanged(0, recordCount() - 1);
    emitRecordChanged();
    notifyDetails(false);
}

void DataSet::cancelUpdates()
{
    if (isEditing())
        cancel();
    if (m_cache.isEmpty())
        return;
    // The current row is followed by id, since undo can add and remove rows before it; 0 is used
    // when there is none.
    const quint32 currentId = m_current >= 0 ? rowId(m_current) : 0;
    beginStructureChange();
    // Copied before the cache is cleared, because undo still needs the changes.
    const std::vector<UpdateCache::Change> changes = m_cache.changes();
    m_cache.clear();
    m_rows.undo(changes);
    const int current = rowOfId(currentId);
    // If that row is gone, for instance an undone insert, the first row becomes current, or -1
    // when the dataset is empty.
    m_current = current >= 0 ? current : (recordCount() > 0 ? 0 : -1);
    endStructureChange();
    emitScroll();
    notifyDetails(false);
}

} // namespace db

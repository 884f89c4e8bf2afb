#pragma once

#include "db/ColumnList.h"
#include "db/DataSetTypes.h"
#include "db/DynVars.h"
#include "db/NamedConditions.h"
#include "db/Value.h"
#include "db/detail/MasterLink.h"
#include "db/detail/ModifyStatements.h"
#include "db/detail/NotificationGate.h"
#include "db/detail/RowStore.h"
#include "db/detail/SelectCursor.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

class Error;
class Transaction;

// The rows of a select text held in memory, with the statements that change them: what a data module's list is.
//
//   db::DataSet branches(readTransaction, "dsetBranche");
//   branches.setSelectSql("select * from RV01_BRANCHE where FK_OBJECT_ID = :ID order by N_BRANCHE_NUMBER");
//   branches.setInsertSql("execute procedure RSP_INS_RBRANCHE(:MAS_ID, :N_BRANCHE_NUMBER, :CH_BRANCHE_S_NAME)");
//   branches.setUpdateSql("execute procedure RSP_UPD_RBRANCHE(:OLD_ID, :MAS_ID, :N_BRANCHE_NUMBER, ...)");
//   branches.setDeleteSql("execute procedure RSP_DEL_RBRANCHE(:OLD_ID)");
//   branches.setRefreshSql("select * from RV01_BRANCHE where ID = :OLD_ID");
//   branches.setGenerator("GEN_RBRANCHE_ID", "ID");
//   branches.setMaster(&objects);          // reopens whenever the current object changes
//   branches.open();
//
// Parameters of the select text take, in this order: the master's field named after MAS_ (":MAS_ID"), the master's
// field of the same name (":ID"), the dataset's own parameter (setParam). Parameters of the insert, update, delete
// and refresh texts take: the field of that name (its new value), the field named after OLD_ (its value before the
// edit), the master's field named after MAS_, the value the select parameter of that name has; anything else binds
// null. Output columns of an insert or update text (SELECT ... FROM procedure, EXECUTE PROCEDURE with outputs,
// RETURNING) are written back into the fields of the same name; then, when a refresh text is set, the row is read
// again through it, and a row it no longer finds leaves the list.
//
// Events come two ways. The handlers (setOnBeforePost and the like, one each) run inside the operation: they may
// throw (db::Error, db::SilentAbort), which ends the operation and reaches its caller; a before-handler that returns
// false ends it like a SilentAbort. The signals tell views and editors what happened; they are sent after the change
// is complete, and a slot connected to them must not throw.
//
// Errors: every database failure passes db::ErrorHandler once (through db::Statement) and reaches the caller as a
// db::Error (or db::SilentAbort); the dataset's own refusals (no insert text, unknown field) go the same way.
//
// Where the work is done: the dataset keeps the state, the current row and the signals; db/detail holds its parts,
// RowStore (rows in memory, local sort and filter), SelectCursor (the select and its cursor), ModifyStatements (the
// insert, update, delete and refresh texts), MasterLink (master and details) and NotificationGate (disabled
// controls). Editing and cached updates are in DataSet.Editing.cpp.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    // What a failed post does after the error went through the error handler: go on as the error, or end silently.
    enum class PostErrorAction { Fail, Abort };

    using RecordHandler = std::function<void(DataSet&)>;
    // Returning false cancels the operation silently.
    using CheckHandler = std::function<bool(DataSet&)>;
    using PostErrorHandler = std::function<PostErrorAction(DataSet&, const Error&)>;

    explicit DataSet(QObject* parent = nullptr);
    // The object name is the raiser named by errors of this dataset.
    DataSet(Transaction& transaction, const QString& name, QObject* parent = nullptr);
    ~DataSet() override;
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // --- Transactions -------------------------------------------------------------------------------------------
    // The transaction that reads the rows; also the one that posts unless an update transaction is set.
    void setTransaction(Transaction& transaction);
    Transaction* transaction() const { return m_transaction; }
    // The transaction that runs insert, update and delete texts; null posts through the read transaction.
    void setUpdateTransaction(Transaction* transaction);
    Transaction* updateTransaction() const;
    // Commit (retaining) the update transaction after every posted change and delete. Off by default.
    void setAutoCommit(bool on) { m_autoCommit = on; }
    bool autoCommit() const { return m_autoCommit; }

    // --- Statement texts ----------------------------------------------------------------------------------------
    // Setting the select text drops applied conditions (the list of conditions stays) and takes effect at the next
    // open. The other texts may be changed at any time, also between an edit and its post.
    void setSelectSql(const QString& sql);
    // The text as set, without conditions.
    const QString& baseSelectSql() const { return m_selectSql; }
    // The text that open() runs: the base text with the applied conditions.
    QString selectSql() const;
    void setInsertSql(const QString& sql) { m_modify.setSql(ModifyStatements::Kind::Insert, sql); }
    void setUpdateSql(const QString& sql) { m_modify.setSql(ModifyStatements::Kind::Update, sql); }
    void setDeleteSql(const QString& sql) { m_modify.setSql(ModifyStatements::Kind::Delete, sql); }
    void setRefreshSql(const QString& sql) { m_modify.setSql(ModifyStatements::Kind::Refresh, sql); }
    const QString& insertSql() const { return m_modify.sql(ModifyStatements::Kind::Insert); }
    const QString& updateSql() const { return m_modify.sql(ModifyStatements::Kind::Update); }
    const QString& deleteSql() const { return m_modify.sql(ModifyStatements::Kind::Delete); }
    const QString& refreshSql() const { return m_modify.sql(ModifyStatements::Kind::Refresh); }

    // --- Options --------------------------------------------------------------------------------------------------
    // Read the row again through the refresh text after each post (on by default; no effect without refresh text).
    void setRefreshAfterPost(bool on) { m_refreshAfterPost = on; }
    bool refreshAfterPost() const { return m_refreshAfterPost; }
    // Read the row again after a delete: a row the refresh still finds stays in the list with the values read.
    void setRefreshAfterDelete(bool on) { m_refreshAfterDelete = on; }
    bool refreshAfterDelete() const { return m_refreshAfterDelete; }
    // Fetch every row at open (the default). Off: open fetches fetchBatch() rows and the rest as they are needed.
    void setFetchAll(bool on) { m_fetchAllOnOpen = on; }
    bool fetchAllOnOpen() const { return m_fetchAllOnOpen; }
    void setFetchBatch(int rows) { m_fetchBatch = rows > 0 ? rows : 1; }
    int fetchBatch() const { return m_fetchBatch; }
    // A new row whose key field is null gets the generator's next value when it is posted, before the before-post
    // handler runs. An empty generator name switches it off.
    void setGenerator(const QString& generator, const QString& keyField);
    const QString& generatorName() const { return m_generator; }
    const QString& generatorField() const { return m_generatorField; }
    // Fields whose empty text is stored as null (setFieldValue turns "" into null for them).
    void setEmptyAsNullFields(const QStringList& fields) { m_emptyAsNullFields = fields; }
    const QStringList& emptyAsNullFields() const { return m_emptyAsNullFields; }
    void setAllEmptyAsNull(bool on) { m_allEmptyAsNull = on; }

    // --- Parameters -----------------------------------------------------------------------------------------------
    // The dataset's own parameter values (names without regard to case). They bind the select text's parameters
    // that no master field binds, and the modify texts' parameters that no field binds. They may name parameters
    // the texts do not have (yet): a condition applied later may bring them in. An empty parameter binds as null.
    void setParam(QStringView name, Value value);
    Value param(QStringView name) const { return m_params.value(name); }
    bool hasParam(QStringView name) const { return m_params.contains(name); }
    // Copies every variable of the bag into the own parameters.
    void setParams(const DynVars& values);
    const DynVars& params() const { return m_params; }
    void clearParams() { m_params.clear(); }
    // The parameter names of the current select text (conditions included), in order of first appearance.
    QStringList selectParamNames() const;
    // The value a select parameter binds now: the master's field or the own parameter (unassigned when neither).
    Value selectParamValue(QStringView name) const;

    // --- Master and details ---------------------------------------------------------------------------------------
    // A detail reopens when the master opens or reopens, and when the values it takes from the master's current row
    // change; it closes with the master unless told to ignore that. Null detaches.
    void setMaster(DataSet* master);
    DataSet* master() const { return m_link.master(); }
    // Open this detail whenever the master opens, also when it was never opened (off by default: a detail opened once
    // follows its master, and one closed together with its master opens with it again).
    void setOpenWithMaster(bool on) { m_link.setOpenWithMaster(on); }
    // Stay open when the master closes.
    void setIgnoreMasterClose(bool on) { m_link.setIgnoreMasterClose(on); }

    // --- Named conditions -----------------------------------------------------------------------------------------
    // Changing the list does not change the select text until applyConditions().
    NamedConditions& conditions() { return m_conditions; }
    const NamedConditions& conditions() const { return m_conditions; }
    // Joins every enabled condition with AND to the WHERE clause of the base text (takes effect at the next open).
    void applyConditions();
    // Back to the base text; the list stays.
    void cancelConditions();
    bool conditionsApplied() const { return m_conditionsApplied; }

    // --- Opening --------------------------------------------------------------------------------------------------
    void open();
    // Cancels an edit or insert, drops cached changes not applied, keeps the fields for views.
    void close();
    void reopen();
    // Reopens and returns to the same row number (the last row when there are fewer now).
    void fullRefresh();
    // Reopens with every row, then locates keyField = key (exact); on the first row when it is gone. Views see one
    // reset.
    void refreshAndLocate(QStringView keyField, const Value& key);
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Fetches the rows not fetched yet (lazy mode). Sorting, filtering, last() and locate() do it themselves.
    void fetchAll();
    // Fetches up to `rows` more rows; false when none came.
    bool fetchMore(int rows);
    bool isFetchedAll() const { return !m_cursor.isOpen(); }

    // --- Navigation -----------------------------------------------------------------------------------------------
    // Leaving an edited row posts it first.
    int recordCount() const { return m_rows.count(); }
    bool isEmpty() const { return m_rows.count() == 0; }
    // The current row number, -1 when there is none.
    int currentRow() const { return m_current; }
    // Open and on a row: the field values are that row's.
    bool hasCurrentRow() const { return isOpen() && m_current >= 0; }
    bool isBof() const { return m_bof; }
    bool isEof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);

    // --- Fields ---------------------------------------------------------------------------------------------------
    // The select's columns; they stay known after close.
    const ColumnList& columns() const { return *m_columns; }
    int fieldCount() const { return m_columns->size(); }
    QStringList fieldNames() const;
    int fieldIndex(QStringView name) const { return m_columns->indexOf(name); }
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }
    // The current row's field (null when there is no current row). An unknown name raises a db::Error.
    const Value& fieldValue(QStringView name) const;
    const Value& fieldValue(int field) const;
    // The value before the edit began (in insert state the value of the new row).
    const Value& oldFieldValue(QStringView name) const;
    // Only in edit or insert state. The value is converted to the field's type where it can be; an empty parameter
    // stores null, and so does empty text for the fields listed in setEmptyAsNullFields.
    void setFieldValue(QStringView name, Value value);
    void setFieldValue(int field, Value value);
    // Any row, as views read it.
    const Value& value(int row, int field) const;
    const RecordValues& rowValues(int row) const;
    // A number that stays with a row while the dataset is open (sorting and filtering do not change it).
    quint32 rowId(int row) const;
    // The row number of that id, -1 when it is not visible.
    int rowOfId(quint32 id) const;

    // --- Editing --------------------------------------------------------------------------------------------------
    // Whether the matching text is set (or changes are cached).
    bool canInsert() const;
    bool canEdit() const;
    bool canDelete() const;
    // New row at the end / before the current row; the new-record handler gives its defaults.
    void append();
    void insert();
    // On an empty dataset it appends.
    void edit();
    // Runs the generator, the before-post handler and the insert or update text; the row stays in its state when
    // any of them fails. A cancelled post throws db::SilentAbort.
    void post();
    void cancel();
    // Posts when editing; does nothing otherwise.
    void checkBrowseMode();
    // Runs the delete text for the current row (an insert is only cancelled).
    void deleteRecord();
    // Posts an edit, then reads the current row again through the refresh text; a row it no longer finds leaves
    // the list.
    void refreshRecord();

    // --- Cached updates -------------------------------------------------------------------------------------------
    // While on, post and delete change only the rows in memory and remember the change.
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return m_cachedUpdates; }
    bool updatesPending() const;
    int pendingUpdateCount() const;
    // Runs every remembered change, in order, on the update transaction / the one given, then commits it. When one
    // fails the transaction is rolled back (everything since its last commit) and the rows and the remembered
    // changes stay as they were, so nothing is lost; the error goes on.
    void applyUpdates();
    void applyUpdates(Transaction& transaction);
    // Undoes the remembered changes in memory.
    void cancelUpdates();

    // --- Local sort and filter ------------------------------------------------------------------------------------
    // Sorts the rows in memory, text without regard to case in Russian order, nulls first; fields the select does
    // not have are skipped. The sort is kept and applied again at every open.
    void setSort(std::vector<SortField> fields);
    void clearSort() { setSort({}); }
    const std::vector<SortField>& sort() const { return m_rows.sortFields(); }
    // Hides the rows the filter refuses; kept across reopen. Rows posted later stay visible until the next filter.
    void setFilter(RowFilter filter);
    void clearFilter() { setFilter({}); }
    bool isFiltered() const { return m_rows.hasFilter(); }

    // --- Locate ---------------------------------------------------------------------------------------------------
    // Moves to the first row whose fields match the values; false (and no move) when none does.
    bool locate(QStringView field, const Value& value, LocateOptions options = {});
    bool locate(const QStringList& fields, const std::vector<Value>& values, LocateOptions options = {});
    // The first matching row number without moving, -1 when none.
    int findRow(const QStringList& fields, const std::vector<Value>& values, LocateOptions options = {});

    // --- Controls -------------------------------------------------------------------------------------------------
    // While disabled (counted), views and details are not told of moves and changes; enabling the last time tells
    // them once (a reset when rows came or went).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_gate.isDisabled(); }

    // Disables the controls for a scope. Enabling them may reopen details, which may fail: that error goes on
    // unless the scope is already left by another one.
    class ControlsDisabled {
    public:
        explicit ControlsDisabled(DataSet& dataSet)
            : m_dataSet(dataSet)
            , m_exceptions(std::uncaught_exceptions())
        {
            m_dataSet.disableControls();
        }
        ~ControlsDisabled() noexcept(false)
        {
            if (std::uncaught_exceptions() > m_exceptions)
                m_dataSet.enableControlsAfterFailure();
            else
                m_dataSet.enableControls();
        }
        ControlsDisabled(const ControlsDisabled&) = delete;
        ControlsDisabled& operator=(const ControlsDisabled&) = delete;

    private:
        DataSet& m_dataSet;
        int m_exceptions;
    };

    // --- Handlers -------------------------------------------------------------------------------------------------
    // In insert state, after the new row was added: its defaults.
    void setOnNewRecord(RecordHandler handler) { m_onNewRecord = std::move(handler); }
    // After the generator ran, before the insert or update text.
    void setOnBeforePost(CheckHandler handler) { m_onBeforePost = std::move(handler); }
    // Checks every post runs first, before the generator and the before-post handler, for those who show the row
    // (an editor holding text that is no value of its field). A check throws to refuse the post; it is dropped when
    // owner goes.
    void addPostCheck(QObject* owner, RecordHandler check);
    // After the row was posted (and refreshed) and the state is browse.
    void setOnAfterPost(RecordHandler handler) { m_onAfterPost = std::move(handler); }
    // A post whose statement failed; without a handler the error goes on.
    void setOnPostError(PostErrorHandler handler) { m_onPostError = std::move(handler); }
    void setOnBeforeDelete(CheckHandler handler) { m_onBeforeDelete = std::move(handler); }
    void setOnAfterDelete(RecordHandler handler) { m_onAfterDelete = std::move(handler); }

signals:
    void stateChanged(db::DataSet::State state);
    void opened();
    void closed();
    // The current row moved (also at open and close).
    void afterScroll();
    // The current row is another one, or its values were posted, cancelled or read again.
    void recordChanged();
    // One field of the current row was set while editing.
    void fieldChanged(int field);
    void sortChanged();

    // For models. Each "about" signal comes before the rows change, its partner after.
    void aboutToReset();
    void resetDone();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowsChanged(int first, int last);
    // The rows were sorted or filtered: the same rows (fewer, when filtered) in another order; rowId() follows them.
    void layoutAboutToChange();
    void layoutChanged();

private:
    // Rows and fetching.
    void readOpeningRows();
    bool lazyFetchUpTo(int row);
    void announceFetched(std::vector<RecordValues> rows);
    void removeVisibleRow(int row);
    // Removes the row and moves the current row to its neighbour when it was the one removed.
    void removeRowAndFollow(int row);
    void clearRows();

    // Editing.
    void requireOpen(const char* operation) const;
    void beginInsert(int row);
    void drawGeneratorKey();
    void postToDatabase();
    void postToCache();
    void finishPost(Transaction& transaction);
    bool refreshRow(int row, Transaction& transaction);
    // The row stayed (values read again) or left the list.
    void showRefreshedRow(int row, bool found);
    void refreshAppliedRows(const ModifyStatements::WrittenRows& written);
    void commitIfAuto(Transaction& transaction);
    bool emptyAsNull(const QString& field) const;
    [[noreturn]] void fail(const QString& message) const;

    // Sorting and filtering, the rows being open.
    void sortOpenRows();
    void filterOpenRows();

    // Notifications.
    void notifyDetails(bool masterReopened);
    void setState(State state);
    void setCurrent(int row);
    void emitScroll();
    void emitRecordChanged();
    void emitRowsChanged(int first, int last);
    // A change of many rows: a reset for views (while controls are disabled, one reset for all of them).
    void beginStructureChange();
    void endStructureChange();
    // Rows come, go or move: true when views are told of them one change at a time; with controls disabled they
    // become part of one reset.
    bool beginRowChange();
    void enableControlsAfterFailure() noexcept;

    Transaction* m_transaction = nullptr;
    Transaction* m_updateTransaction = nullptr;
    bool m_autoCommit = false;

    QString m_selectSql;
    QString m_appliedSelectSql;
    bool m_conditionsApplied = false;
    ModifyStatements m_modify{*this};

    bool m_refreshAfterPost = true;
    bool m_refreshAfterDelete = false;
    bool m_fetchAllOnOpen = true;
    int m_fetchBatch = 200;
    QString m_generator;
    QString m_generatorField;
    QStringList m_emptyAsNullFields;
    bool m_allEmptyAsNull = false;

    DynVars m_params;
    NamedConditions m_conditions;
    MasterLink m_link{*this};

    State m_state = State::Inactive;
    std::shared_ptr<const ColumnList> m_columns;
    SelectCursor m_cursor;
    RowStore m_rows;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    RecordValues m_oldValues;
    int m_rowBeforeInsert = -1;

    bool m_cachedUpdates = false;
    UpdateCache m_cache;

    NotificationGate m_gate;

    RecordHandler m_onNewRecord;
    CheckHandler m_onBeforePost;
    std::vector<std::pair<QPointer<QObject>, RecordHandler>> m_postChecks;
    RecordHandler m_onAfterPost;
    PostErrorHandler m_onPostError;
    CheckHandler m_onBeforeDelete;
    RecordHandler m_onAfterDelete;
};

} // namespace db

/*
 * Holds the in-memory rows of a select text and the current row over them, and turns each change
 * into signals for views and details. open() runs the select through m_cursor, resolving each
 * parameter with selectParamValue, and puts the rows into m_rows. There they are sorted and
 * filtered, and fetchMore() appends further rows lazily. Navigation moves m_current and keeps
 * m_bof and m_eof in step, posting a pending edit before it leaves a row. Every signal passes
 * m_gate: while controls are disabled, row-by-row signals turn into one aboutToReset/resetDone
 * pair, and enableControls() sends what was held back.
 */
#include "db/DataSet.h"

#include "db/ParsedSql.h"
#include "db/WhereConditions.h"
#include "db/detail/DataSetFailure.h"
#include "db/detail/FieldConversion.h"

#include <algorithm>

namespace db {

namespace {

// fieldValue returns a reference even when there is no current row, so the null it returns must
// outlive the call; a static gives it that lifetime.
const Value& nullValue()
{
    static const Value value = Value::null();
    return value;
}

// Returns the rest of name after a case-insensitive prefix, or an empty view when the prefix is
// absent: "mas_ID" with "MAS_" gives "ID", and "ID" gives empty. A name that is only the prefix
// also gives empty, so callers treat it as unprefixed.
QStringView withoutPrefix(QStringView name, QStringView prefix)
{
    return name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : QStringView();
}

} // namespace

// m_columns is never null: before the first open it is an empty list, so fieldCount() and
// fieldIndex() work on a dataset that was never opened.
DataSet::DataSet(QObject* parent)
    : QObject(parent)
    , m_columns(std::make_shared<const ColumnList>())
{
}

// Delegating first sets up m_columns; the object name is passed to the cursor at open.
DataSet::DataSet(Transaction& transaction, const QString& name, QObject* parent)
    : DataSet(parent)
{
    m_transaction = &transaction;
    setObjectName(name);
}

DataSet::~DataSet() = default;

// --- Transactions and texts ----------------------------------------------------------------------------------------

void DataSet::setTransaction(Transaction& transaction)
{
    m_transaction = &transaction;
    // The cursor gets the new transaction as well, so both read through the same one.
    m_cursor.setTransaction(transaction);
}

void DataSet::setUpdateTransaction(Transaction* transaction)
{
    m_updateTransaction = transaction;
}

Transaction* DataSet::updateTransaction() const
{
    return m_updateTransaction ? m_updateTransaction : m_transaction;
}

void DataSet::setSelectSql(const QString& sql)
{
    m_selectSql = sql;
    // Dropping the applied text makes selectSql() return the new base text; the list of conditions
    // itself is untouched.
    m_appliedSelectSql.clear();
    m_conditionsApplied = false;
}

QString DataSet::selectSql() const
{
    return m_conditionsApplied ? m_appliedSelectSql : m_selectSql;
}

void DataSet::setGenerator(const QString& generator, const QString& keyField)
{
    m_generator = generator;
    m_generatorField = keyField;
}

void DataSet::applyConditions()
{
    // The text is built once, from the base text and the conditions enabled at this moment; later
    // changes to the list need another applyConditions().
    m_appliedSelectSql = addWhereConditions(m_selectSql, m_conditions.enabledTexts());
    m_conditionsApplied = true;
}

void DataSet::cancelConditions()
{
    m_appliedSelectSql.clear();
    m_conditionsApplied = false;
}

// --- Parameters ------------------------------------------------------------------------------------------------------

void DataSet::setParam(QStringView name, Value value)
{
    m_params.set(name, std::move(value));
}

void DataSet::setParams(const DynVars& values)
{
    // Only names present in the bag are set; existing parameters that the bag lacks keep their
    // values.
    for (const QString& name : values.names())
        m_params.set(name, values.value(name));
}

QStringList DataSet::selectParamNames() const
{
    // Parses the effective text, so parameters brought in by applied conditions are listed too.
    return ParsedSql::parse(selectSql()).names();
}

Value DataSet::selectParamValue(QStringView name) const
{
    // Lookup order for ":MAS_ID": the master's field ID, then a master field literally named
    // MAS_ID, then the own parameter. For ":ID", masterField is empty, so it goes straight to the
    // master's field ID. A master without a current row yields null here.
    if (const DataSet* master = m_link.master()) {
        const QStringView masterField = withoutPrefix(name, u"MAS_");
        int field = masterField.isEmpty() ? -1 : master->fieldIndex(masterField);
        if (field < 0)
            field = master->fieldIndex(name);
        if (field >= 0)
            return master->fieldValue(field);
    }
    return m_params.value(name);
}

// --- Master and details ----------------------------------------------------------------------------------------------

void DataSet::setMaster(DataSet* master)
{
    // The link refuses a dataset as its own master, and that refusal reaches the caller as a
    // db::Error.
    if (!m_link.setMaster(master ? &master->m_link : nullptr))
        fail(QStringLiteral("A dataset cannot be its own master"));
}

void DataSet::notifyDetails(bool masterReopened)
{
    // When the gate holds this back, enableControls() later passes it on from held->details and
    // held->detailsReopened.
    if (m_link.hasDetails() && m_gate.passDetails(masterReopened))
        m_link.tellDetails(masterReopened);
}

// --- Opening and fetching --------------------------------------------------------------------------------------------

void DataSet::open()
{
    // Opening an open dataset does nothing; the checks below throw before the cursor is touched.
    if (isOpen())
        return;
    if (!m_transaction)
        fail(QStringLiteral("The dataset has no transaction"));
    const QString sql = selectSql();
    if (sql.trimmed().isEmpty())
        fail(QStringLiteral("The dataset has no select text"));
    // Parameters are bound through selectParamValue at this moment, so details read the master's
    // current row as it is now.
    m_cursor.open(*m_transaction, objectName(), sql, [this](QStringView name) { return selectParamValue(name); });

    beginStructureChange();
    try {
        clearRows();
        m_columns = std::make_shared<const ColumnList>(m_cursor.columns());
        m_link.rememberBindings();
        readOpeningRows();
    } catch (...) {
        m_cursor.close();
        clearRows();
        endStructureChange();
        throw;
    }
    m_link.forgetMasterClose();
    // The first row becomes current; eof is set only when nothing came, while bof is always set
    // after open.
    m_current = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    m_state = State::Browse;
    endStructureChange();
    emit stateChanged(m_state);
    emit opened();
    emitScroll();
    // true tells details that the master reopened, not merely moved.
    notifyDetails(true);
}

void DataSet::readOpeningRows()
{
    // A count of -1 reads every row; otherwise one batch is read.
    m_rows.appendAll(m_cursor.read(m_fetchAllOnOpen ? -1 : m_fetchBatch));
    // Sorting and filtering need every row.
    if (!m_rows.sortFields().empty() || m_rows.hasFilter())
        m_rows.appendAll(m_cursor.read(-1));
    m_rows.sort(*m_columns);
    m_rows.refilter();
}

bool DataSet::fetchMore(int rows)
{
    if (!m_cursor.isOpen() || rows <= 0)
        return false;
    std::vector<RecordValues> fetched = m_cursor.read(rows);
    if (fetched.empty())
        return false;
    if (m_rows.hasFilter()) {
        // Rows the filter refuses join the storage unannounced.
        std::vector<RecordValues> accepted;
        for (RecordValues& values : fetched) {
            if (m_rows.accepts(values))
                accepted.push_back(std::move(values));
            else
                m_rows.appendHidden(std::move(values));
        }
        fetched = std::move(accepted);
        if (fetched.empty())
            return true;
    }
    announceFetched(std::move(fetched));
    return true;
}

void DataSet::announceFetched(std::vector<RecordValues> rows)
{
    const int first = recordCount();
    // With 5 rows in memory and 3 fetched, the signals cover rows 5 to 7.
    const int last = first + static_cast<int>(rows.size()) - 1;
    // With controls disabled, this starts the single reset instead, so no insert signals are sent.
    const bool announce = beginRowChange();
    if (announce)
        emit rowsAboutToBeInserted(first, last);
    for (RecordValues& values : rows)
        m_rows.append(std::move(values));
    if (announce)
        emit rowsInserted(first, last);
    // Rows added below an existing current row mean it is no longer at the end.
    if (m_current >= 0)
        m_eof = false;
}

void DataSet::fetchAll()
{
    // Reads at least 1000 rows per round until fetchMore reports nothing came.
    while (fetchMore(std::max(m_fetchBatch, 1000))) {
    }
}

bool DataSet::lazyFetchUpTo(int row)
{
    // Each round fetches at least enough rows to reach row: with 200 in memory, row 450 and a
    // batch of 200, it asks for 251. The loop ends when the cursor closes, which happens once the
    // select is exhausted.
    while (row >= recordCount() && m_cursor.isOpen())
        fetchMore(std::max(m_fetchBatch, row - recordCount() + 1));
    return row < recordCount();
}

void DataSet::clearRows()
{
    m_rows.clear();
    m_current = -1;
    m_oldValues.clear();
}

void DataSet::close()
{
    // Closing a closed dataset does nothing. A pending edit is cancelled before the cursor closes.
    // m_columns is left alone so views keep their fields, while cached changes in m_cache are
    // dropped.
    if (!isOpen())
        return;
    if (isEditing())
        cancel();
    m_cursor.close();
    beginStructureChange();
    clearRows();
    m_cache.clear();
    m_state = State::Inactive;
    m_bof = m_eof = true;
    m_link.forgetMasterClose();
    endStructureChange();
    emit stateChanged(m_state);
    emit closed();
    emitScroll();
    // Details hear of the close after this dataset's own signals have gone out.
    m_link.tellDetailsClosed();
}

void DataSet::reopen()
{
    close();
    open();
}

void DataSet::fullRefresh()
{
    // Keeps the row number, not the record; if it was row 7 and only 5 rows come back, it lands on
    // row 4.
    const int row = m_current;
    disableControls();
    try {
        reopen();
        if (row >= 0 && !isEmpty())
            moveTo(std::min(row, recordCount() - 1));
    } catch (...) {
        // Errors from enabling are swallowed so that the reopen's error is the one that
        // propagates.
        enableControlsAfterFailure();
        throw;
    }
    enableControls();
}

void DataSet::refreshAndLocate(QStringView keyField, const Value& key)
{
    const bool fetchAllOnOpen = m_fetchAllOnOpen;
    disableControls();
    try {
        // Forcing fetch-all makes open() read every row, so locate searches a complete list. The
        // flag is restored on both paths.
        m_fetchAllOnOpen = true;
        close();
        open();
        m_fetchAllOnOpen = fetchAllOnOpen;
        // When the key is gone, locate leaves the dataset on the row open() chose, the first row.
        locate(keyField, key);
    } catch (...) {
        m_fetchAllOnOpen = fetchAllOnOpen;
        enableControlsAfterFailure();
        throw;
    }
    enableControls();
}

// --- Rows ------------------------------------------------------------------------------------------------------------

void DataSet::removeVisibleRow(int row)
{
    // row is a visible row number; with controls disabled the removal becomes part of the reset.
    const bool announce = beginRowChange();
    if (announce)
        emit rowsAboutToBeRemoved(row, row);
    m_rows.erase(row);
    if (announce)
        emit rowsRemoved(row, row);
}

void DataSet::removeRowAndFollow(int row)
{
    const int current = m_current;
    removeVisibleRow(row);
    // If current is 5 and row 3 is removed, current becomes 4, which is the same record. Removing
    // the current last row of 6 moves to the new last row, 4. Details are told only in that second
    // case, because only then does the record change.
    if (current > row) {
        m_current = current - 1;
        emitScroll();
    } else if (current == row) {
        m_current = std::min(row, recordCount() - 1);
        m_eof = m_current < 0;
        emitScroll();
        notifyDetails(false);
    }
}

const Value& DataSet::value(int row, int field) const
{
    // There is no range check here; row and field must already be valid.
    return m_rows.values(row)[static_cast<size_t>(field)];
}

const RecordValues& DataSet::rowValues(int row) const
{
    return m_rows.values(row);
}

quint32 DataSet::rowId(int row) const
{
    return m_rows.id(row);
}

int DataSet::rowOfId(quint32 id) const
{
    return m_rows.rowOfId(id);
}

// --- Navigation ------------------------------------------------------------------------------------------------------

void DataSet::moveTo(int row)
{
    requireOpen("move");
    // A negative row clamps to 0; a row beyond memory triggers a lazy fetch first, and bof and eof
    // are cleared even when the row stays the same.
    if (row < 0)
        row = 0;
    if (row >= recordCount())
        lazyFetchUpTo(row);
    if (recordCount() == 0)
        return;
    row = std::min(row, recordCount() - 1);
    m_bof = false;
    m_eof = false;
    if (row == m_current)
        return;
    // A pending edit is posted before the current row changes, and then the link's postDetails
    // runs; a failed post throws and the move does not happen.
    checkBrowseMode();
    m_link.postDetails();
    // A refresh after the post may have removed rows.
    row = std::min(row, recordCount() - 1);
    if (row == m_current || row < 0)
        return;
    setCurrent(row);
}

void DataSet::first()
{
    moveTo(0);
    // bof is set after moveTo cleared it; eof is set only for an empty dataset.
    m_bof = true;
    m_eof = recordCount() == 0;
}

void DataSet::last()
{
    requireOpen("move");
    // Every row is fetched first, so the move goes to the true last row.
    fetchAll();
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = recordCount() == 0;
}

void DataSet::next()
{
    requireOpen("move");
    checkBrowseMode();
    // At the end, current stays where it is and only eof is set.
    if (m_current + 1 < recordCount() || lazyFetchUpTo(m_current + 1)) {
        moveTo(m_current + 1);
        return;
    }
    m_eof = true;
}

void DataSet::prior()
{
    requireOpen("move");
    checkBrowseMode();
    // On row 0, current stays where it is and only bof is set.
    if (m_current > 0) {
        moveTo(m_current - 1);
        return;
    }
    m_bof = true;
}

void DataSet::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emitScroll();
    // false tells details that the master moved rather than reopened.
    notifyDetails(false);
}

// --- Fields ----------------------------------------------------------------------------------------------------------

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const Column& column : *m_columns)
        names << column.name;
    return names;
}

const Value& DataSet::fieldValue(QStringView name) const
{
    const int field = fieldIndex(name);
    if (field < 0)
        fail(QStringLiteral("The dataset has no field %1").arg(name.toString().toUpper()));
    return fieldValue(field);
}

const Value& DataSet::fieldValue(int field) const
{
    // The range check comes before the current-row check, so a bad index fails even without a row.
    // Messages count fields from 1, so index 0 reads "number 1".
    if (field < 0 || field >= fieldCount())
        fail(QStringLiteral("The dataset has no field number %1").arg(field + 1));
    if (m_current < 0)
        return nullValue();
    return value(m_current, field);
}

const Value& DataSet::oldFieldValue(QStringView name) const
{
    const int field = fieldIndex(name);
    if (field < 0)
        fail(QStringLiteral("The dataset has no field %1").arg(name.toString().toUpper()));
    // Old values are used only in Edit; in Insert this falls back to the new row's current value.
    if (m_state == State::Edit)
        return m_oldValues[static_cast<size_t>(field)];
    return fieldValue(field);
}

void DataSet::setFieldValue(QStringView name, Value value)
{
    const int field = fieldIndex(name);
    if (field < 0)
        fail(QStringLiteral("The dataset has no field %1").arg(name.toString().toUpper()));
    setFieldValue(field, std::move(value));
}

void DataSet::setFieldValue(int field, Value value)
{
    if (!isEditing())
        fail(QStringLiteral("The dataset is not in edit or insert state"));
    if (field < 0 || field >= fieldCount())
        fail(QStringLiteral("The dataset has no field number %1").arg(field + 1));
    const Column& column = m_columns->at(field);
    // The value is converted in place for the column, and the error text shows at most 100
    // characters of it.
    if (!convertForColumn(column, value, emptyAsNull(column.name))) {
        fail(QStringLiteral("The value \"%1\" does not fit the field %2").arg(value.toString().left(100), column.name));
    }
    Value& stored = m_rows.values(m_current)[static_cast<size_t>(field)];
    // An unchanged value sends no signals.
    if (stored == value)
        return;
    stored = std::move(value);
    // With controls disabled the change is held back; enableControls() later sends rowsChanged for
    // all rows.
    if (!m_gate.passData())
        return;
    emit rowsChanged(m_current, m_current);
    emit fieldChanged(field);
}

bool DataSet::emptyAsNull(const QString& field) const
{
    // Field names are compared without regard to case.
    return m_allEmptyAsNull || m_emptyAsNullFields.contains(field, Qt::CaseInsensitive);
}

// --- Refusals -------------------------------------------------------------------------------------------------------

void DataSet::requireOpen(const char* operation) const
{
    if (!isOpen())
        fail(QStringLiteral("Cannot %1: the dataset is closed").arg(QLatin1String(operation)));
}

void DataSet::fail(const QString& message) const
{
    failDataSet(*this, message);
}

// --- Sorting, filtering, locating ------------------------------------------------------------------------------------

void DataSet::setSort(std::vector<SortField> fields)
{
    if (isOpen())
        checkBrowseMode();
    // changed is computed before storing, and only a real change emits sortChanged. Clearing the
    // sort leaves the rows in their present order.
    const bool changed = fields != m_rows.sortFields();
    m_rows.setSortFields(std::move(fields));
    if (isOpen() && !m_rows.sortFields().empty())
        sortOpenRows();
    if (changed)
        emit sortChanged();
}

void DataSet::sortOpenRows()
{
    fetchAll();
    // The current record is followed by its id across the sort; an id of 0 counts as having no
    // current row.
    const quint32 currentId = m_current >= 0 ? rowId(m_current) : 0;
    const bool announce = beginRowChange();
    if (announce)
        emit layoutAboutToChange();
    m_rows.sort(*m_columns);
    if (announce)
        emit layoutChanged();
    const int current = currentId ? rowOfId(currentId) : -1;
    if (current != m_current) {
        m_current = current;
        // Only afterScroll is sent, because the same record stays current under a new number.
        if (m_gate.passScroll())
            emit afterScroll();
    }
}

void DataSet::setFilter(RowFilter filter)
{
    if (isOpen()) {
        checkBrowseMode();
        // Every row is fetched before the filter changes, so refilter sees all of them.
        fetchAll();
    }
    m_rows.setFilter(std::move(filter));
    if (isOpen())
        filterOpenRows();
}

void DataSet::filterOpenRows()
{
    const quint32 currentId = m_current >= 0 ? rowId(m_current) : 0;
    beginStructureChange();
    m_rows.refilter();
    const int current = currentId ? rowOfId(currentId) : -1;
    const bool sameRecord = current >= 0 && current == m_current;
    // If the current record is still visible it stays current. Otherwise the first row becomes
    // current, or -1 when none are left; for example, when the current record is hidden and 3 rows
    // remain, current becomes 0.
    m_current = current >= 0 ? current : (recordCount() > 0 ? 0 : -1);
    m_eof = m_current < 0;
    endStructureChange();
    // When the gate holds the scroll back, enableControls() later sends the signals.
    if (!m_gate.passScroll())
        return;
    emit afterScroll();
    if (!sameRecord) {
        emit recordChanged();
        notifyDetails(false);
    }
}

bool DataSet::locate(QStringView field, const Value& value, LocateOptions options)
{
    return locate(QStringList{field.toString()}, std::vector<Value>{value}, options);
}

bool DataSet::locate(const QStringList& fields, const std::vector<Value>& values, LocateOptions options)
{
    const int row = findRow(fields, values, options);
    // When nothing matches, the current row is not moved.
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

int DataSet::findRow(const QStringList& fields, const std::vector<Value>& values, LocateOptions options)
{
    requireOpen("locate");
    if (fields.size() != static_cast<qsizetype>(values.size()))
        fail(QStringLiteral("Locate needs one value for each field"));
    std::vector<int> indexes;
    for (const QString& name : fields) {
        const int field = fieldIndex(name);
        if (field < 0)
            fail(QStringLiteral("The dataset has no field %1").arg(name.toUpper()));
        indexes.push_back(field);
    }
    // The scan fetches lazily as it goes, so a row with no match reads every row of the select.
    for (int row = 0; row < recordCount() || lazyFetchUpTo(row); ++row) {
        if (m_rows.matches(row, indexes, values, options))
            return row;
    }
    return -1;
}

// --- Controls and notifications --------------------------------------------------------------------------------------

void DataSet::disableControls()
{
    m_gate.disable();
}

void DataSet::enableControls()
{
    // The gate returns held notifications only when enabling ends the last disable.
    const std::optional<NotificationGate::Held> held = m_gate.enable();
    if (!held)
        return;
    // A reset already covers changed data, so rowsChanged is sent only when no reset was held.
    if (held->reset)
        emit resetDone();
    else if (held->data && recordCount() > 0)
        emit rowsChanged(0, recordCount() - 1);
    if (held->scroll)
        emit afterScroll();
    // recordChanged is sent once for a held move or data change, not twice.
    if (held->scroll || held->data)
        emit recordChanged();
    if (held->details)
        notifyDetails(held->detailsReopened);
}

void DataSet::enableControlsAfterFailure() noexcept
{
    try {
        enableControls();
    } catch (...) {
        // The first error is the one that goes on.
    }
}

void DataSet::setState(State state)
{
    // Setting the same state sends no signal.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void DataSet::emitScroll()
{
    // A move sends both afterScroll and recordChanged.
    if (!m_gate.passScroll())
        return;
    emit afterScroll();
    emit recordChanged();
}

void DataSet::emitRecordChanged()
{
    if (m_gate.passData())
        emit recordChanged();
}

void DataSet::emitRowsChanged(int first, int last)
{
    if (m_gate.passData())
        emit rowsChanged(first, last);
}

void DataSet::beginStructureChange()
{
    if (m_gate.passResetBegin())
        emit aboutToReset();
}

void DataSet::endStructureChange()
{
    if (m_gate.passResetEnd())
        emit resetDone();
}

bool DataSet::beginRowChange()
{
    // With controls disabled, this starts or joins the reset and returns false, so callers skip
    // per-row signals.
    if (!m_gate.isDisabled())
        return true;
    beginStructureChange();
    return false;
}

} // namespace db

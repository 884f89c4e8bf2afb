#include "db/DataSet.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Generator.h"
#include "db/ParsedSql.h"
#include "db/RowSorter.h"
#include "db/SilentAbort.h"
#include "db/Statement.h"
#include "db/TextCollator.h"
#include "db/Transaction.h"
#include "db/UpdateCache.h"
#include "db/WhereConditions.h"

#include <algorithm>

namespace db {

namespace {

const Value& nullValue()
{
    static const Value value = Value::null();
    return value;
}

// What a statement parameter gets for a value: an empty parameter (nothing chosen) binds as null.
Value bindable(Value value)
{
    return value.isEmptyParameter() ? Value::null() : std::move(value);
}

QStringView withoutPrefix(QStringView name, QStringView prefix)
{
    return name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : QStringView();
}

bool isTextColumn(const Column& column)
{
    return column.type == ColumnType::String || column.type == ColumnType::TextBlob;
}

} // namespace

DataSet::DataSet(QObject* parent)
    : QObject(parent)
    , m_columns(std::make_shared<const ColumnList>())
    , m_cache(std::make_unique<UpdateCache>())
{
}

DataSet::DataSet(Transaction& transaction, const QString& name, QObject* parent)
    : DataSet(parent)
{
    m_transaction = &transaction;
    setObjectName(name);
}

DataSet::~DataSet()
{
    for (DataSet* detail : m_details)
        detail->m_master = nullptr;
    if (m_master)
        m_master->removeDetail(this);
}

// --- Transactions and texts ----------------------------------------------------------------------------------------

void DataSet::setTransaction(Transaction& transaction)
{
    m_transaction = &transaction;
    if (m_select && &m_select->transaction() != &transaction) {
        closeCursor();
        m_select->setTransaction(transaction);
    }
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
    for (const QString& name : values.names())
        m_params.set(name, values.value(name));
}

QStringList DataSet::selectParamNames() const
{
    return ParsedSql::parse(selectSql()).names();
}

Value DataSet::selectParamValue(QStringView name) const
{
    if (m_master) {
        const QStringView masterField = withoutPrefix(name, u"MAS_");
        int field = masterField.isEmpty() ? -1 : m_master->fieldIndex(masterField);
        if (field < 0)
            field = m_master->fieldIndex(name);
        if (field >= 0)
            return m_master->fieldValue(field);
    }
    return m_params.value(name);
}

void DataSet::bindSelectParams(Statement& statement) const
{
    const QStringList& names = statement.paramNames();
    for (int i = 0; i < names.size(); ++i)
        statement.setParam(i, bindable(selectParamValue(names[i])));
}

// --- Master and details ----------------------------------------------------------------------------------------------

void DataSet::setMaster(DataSet* master)
{
    if (master == m_master)
        return;
    for (DataSet* ancestor = master; ancestor; ancestor = ancestor->m_master) {
        if (ancestor == this)
            fail(QStringLiteral("A dataset cannot be its own master"));
    }
    if (m_master)
        m_master->removeDetail(this);
    m_master = master;
    if (m_master)
        m_master->addDetail(this);
    m_boundMasterValues.clear();
}

void DataSet::addDetail(DataSet* detail)
{
    m_details.push_back(detail);
}

void DataSet::removeDetail(DataSet* detail)
{
    m_details.erase(std::remove(m_details.begin(), m_details.end(), detail), m_details.end());
}

std::vector<Value> DataSet::masterBindings() const
{
    std::vector<Value> values;
    if (!m_master)
        return values;
    for (const QString& name : selectParamNames())
        values.push_back(selectParamValue(name));
    return values;
}

void DataSet::notifyDetails(bool masterReopened)
{
    if (m_details.empty())
        return;
    if (controlsDisabled()) {
        m_suppressedMaster = true;
        m_suppressedMasterReopen = m_suppressedMasterReopen || masterReopened;
        return;
    }
    // A detail may detach itself while it reopens.
    const std::vector<DataSet*> details = m_details;
    for (DataSet* detail : details) {
        if (detail->m_master == this)
            detail->masterChanged(masterReopened);
    }
}

void DataSet::masterChanged(bool masterReopened)
{
    if (!isOpen()) {
        if (masterReopened && (m_openWithMaster || m_closedWithMaster))
            open();
        return;
    }
    if (!masterReopened && masterBindings() == m_boundMasterValues)
        return;
    checkBrowseMode();
    reopen();
}

void DataSet::masterClosed()
{
    if (!isOpen() || m_ignoreMasterClose)
        return;
    close();
    m_closedWithMaster = true;
}

// --- Opening and fetching --------------------------------------------------------------------------------------------

void DataSet::open()
{
    if (isOpen())
        return;
    if (!m_transaction)
        fail(QStringLiteral("The dataset has no transaction"));
    const QString sql = selectSql();
    if (sql.trimmed().isEmpty())
        fail(QStringLiteral("The dataset has no select text"));
    if (!m_select)
        m_select = std::make_unique<Statement>(*m_transaction, objectName());
    m_select->setRaiser(objectName());
    if (m_select->sql() != sql)
        m_select->prepare(sql);
    bindSelectParams(*m_select);
    m_select->execute();
    m_cursorOpen = m_select->isOpen();

    beginStructureChange();
    try {
        clearRows();
        m_columns = std::make_shared<const ColumnList>(m_select->columns());
        m_boundMasterValues = masterBindings();
        m_rows = readRows(m_fetchAllOnOpen ? -1 : m_fetchBatch);
        if (!m_sort.empty() || m_filter) {
            std::vector<StoredRow> rest = readRows(-1);
            m_rows.insert(m_rows.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
        }
        applySort();
        rebuildVisible();
    } catch (...) {
        closeCursor();
        clearRows();
        endStructureChange();
        throw;
    }
    m_closedWithMaster = false;
    m_current = visibleCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = visibleCount() == 0;
    m_state = State::Browse;
    endStructureChange();
    emit stateChanged(m_state);
    emit opened();
    emitScroll();
    notifyDetails(true);
}

std::vector<DataSet::StoredRow> DataSet::readRows(int limit)
{
    std::vector<StoredRow> rows;
    if (!m_cursorOpen)
        return rows;
    if (limit < 0) {
        std::vector<Row> fetched = m_select->fetchAll();
        rows.reserve(fetched.size());
        for (Row& row : fetched)
            rows.push_back({std::move(row.values()), m_nextRowId++});
        m_cursorOpen = false;
        return rows;
    }
    rows.reserve(static_cast<size_t>(limit));
    for (int i = 0; i < limit && m_select->fetch(); ++i)
        rows.push_back({m_select->row().values(), m_nextRowId++});
    m_cursorOpen = m_select->isOpen();
    return rows;
}

bool DataSet::fetchMore(int rows)
{
    if (!m_cursorOpen || rows <= 0)
        return false;
    std::vector<StoredRow> fetched = readRows(rows);
    if (fetched.empty())
        return false;
    if (m_filter) {
        // Rows the filter refuses join the storage unannounced.
        std::vector<StoredRow> accepted;
        for (StoredRow& row : fetched) {
            if (m_filter(row.values))
                accepted.push_back(std::move(row));
            else
                m_rows.push_back(std::move(row));
        }
        fetched = std::move(accepted);
        if (fetched.empty())
            return true;
    }
    const int first = visibleCount();
    const int last = first + static_cast<int>(fetched.size()) - 1;
    const bool announce = !controlsDisabled();
    if (announce)
        emit rowsAboutToBeInserted(first, last);
    else
        beginStructureChange();
    for (StoredRow& row : fetched) {
        if (m_filtered)
            m_visible.push_back(static_cast<int>(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
    if (announce)
        emit rowsInserted(first, last);
    if (m_current >= 0)
        m_eof = false;
    return true;
}

void DataSet::fetchAll()
{
    while (fetchMore(std::max(m_fetchBatch, 1000))) {
    }
}

bool DataSet::lazyFetchUpTo(int row)
{
    while (row >= visibleCount() && m_cursorOpen)
        fetchMore(std::max(m_fetchBatch, row - visibleCount() + 1));
    return row < visibleCount();
}

void DataSet::closeCursor()
{
    if (m_select)
        m_select->close();
    m_cursorOpen = false;
}

void DataSet::clearRows()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_visible.clear();
    m_filtered = false;
    m_current = -1;
    m_oldValues.clear();
}

void DataSet::close()
{
    if (!isOpen())
        return;
    if (isEditing())
        cancel();
    closeCursor();
    beginStructureChange();
    clearRows();
    m_cache->clear();
    m_state = State::Inactive;
    m_bof = m_eof = true;
    m_closedWithMaster = false;
    endStructureChange();
    emit stateChanged(m_state);
    emit closed();
    emitScroll();
    const std::vector<DataSet*> details = m_details;
    for (DataSet* detail : details) {
        if (detail->m_master == this)
            detail->masterClosed();
    }
}

void DataSet::reopen()
{
    close();
    open();
}

void DataSet::fullRefresh()
{
    const int row = m_current;
    disableControls();
    try {
        reopen();
        if (row >= 0 && !isEmpty())
            moveTo(std::min(row, recordCount() - 1));
    } catch (...) {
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
        m_fetchAllOnOpen = true;
        close();
        open();
        m_fetchAllOnOpen = fetchAllOnOpen;
        locate(keyField, key);
    } catch (...) {
        m_fetchAllOnOpen = fetchAllOnOpen;
        enableControlsAfterFailure();
        throw;
    }
    enableControls();
}

// --- Rows ------------------------------------------------------------------------------------------------------------

int DataSet::visibleCount() const
{
    return static_cast<int>(m_filtered ? m_visible.size() : m_rows.size());
}

void DataSet::rebuildVisible()
{
    m_visible.clear();
    m_filtered = static_cast<bool>(m_filter);
    if (!m_filtered)
        return;
    m_visible.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_filter(m_rows[i].values))
            m_visible.push_back(static_cast<int>(i));
    }
}

int DataSet::insertStoredRow(int row, RecordValues values)
{
    const int stored = row < visibleCount() ? storageIndex(row) : static_cast<int>(m_rows.size());
    m_rows.insert(m_rows.begin() + stored, StoredRow{std::move(values), m_nextRowId++});
    if (m_filtered) {
        for (int& index : m_visible) {
            if (index >= stored)
                ++index;
        }
        m_visible.insert(m_visible.begin() + row, stored);
    }
    return stored;
}

void DataSet::eraseVisibleRow(int row)
{
    const int stored = storageIndex(row);
    m_rows.erase(m_rows.begin() + stored);
    if (m_filtered) {
        m_visible.erase(m_visible.begin() + row);
        for (int& index : m_visible) {
            if (index > stored)
                --index;
        }
    }
}

void DataSet::removeVisibleRow(int row)
{
    const bool announce = !controlsDisabled();
    if (announce)
        emit rowsAboutToBeRemoved(row, row);
    else
        beginStructureChange();
    eraseVisibleRow(row);
    if (announce)
        emit rowsRemoved(row, row);
}

void DataSet::removeRowAndFollow(int row)
{
    const int current = m_current;
    removeVisibleRow(row);
    if (current > row) {
        m_current = current - 1;
        emitScroll();
    } else if (current == row) {
        m_current = std::min(row, visibleCount() - 1);
        m_eof = m_current < 0;
        emitScroll();
        notifyDetails(false);
    }
}

const Value& DataSet::value(int row, int field) const
{
    return storedRow(row).values[static_cast<size_t>(field)];
}

const RecordValues& DataSet::rowValues(int row) const
{
    return storedRow(row).values;
}

quint32 DataSet::rowId(int row) const
{
    return storedRow(row).id;
}

int DataSet::rowOfId(quint32 id) const
{
    const int count = visibleCount();
    for (int row = 0; row < count; ++row) {
        if (storedRow(row).id == id)
            return row;
    }
    return -1;
}

int DataSet::storageOfId(quint32 id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// --- Navigation ------------------------------------------------------------------------------------------------------

void DataSet::moveTo(int row)
{
    requireOpen("move");
    if (row < 0)
        row = 0;
    if (row >= visibleCount())
        lazyFetchUpTo(row);
    if (visibleCount() == 0)
        return;
    row = std::min(row, visibleCount() - 1);
    m_bof = false;
    m_eof = false;
    if (row == m_current)
        return;
    checkBrowseMode();
    // A refresh after the post may have removed rows.
    row = std::min(row, visibleCount() - 1);
    if (row == m_current || row < 0)
        return;
    setCurrent(row);
}

void DataSet::first()
{
    moveTo(0);
    m_bof = true;
    m_eof = visibleCount() == 0;
}

void DataSet::last()
{
    requireOpen("move");
    fetchAll();
    moveTo(visibleCount() - 1);
    m_eof = true;
    m_bof = visibleCount() == 0;
}

void DataSet::next()
{
    requireOpen("move");
    checkBrowseMode();
    if (m_current + 1 < visibleCount() || lazyFetchUpTo(m_current + 1)) {
        moveTo(m_current + 1);
        return;
    }
    m_eof = true;
}

void DataSet::prior()
{
    requireOpen("move");
    checkBrowseMode();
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
    Value converted = convertForField(field, std::move(value));
    Value& stored = storedRow(m_current).values[static_cast<size_t>(field)];
    if (stored == converted)
        return;
    stored = std::move(converted);
    if (controlsDisabled()) {
        m_suppressedData = true;
        return;
    }
    emit rowsChanged(m_current, m_current);
    emit fieldChanged(field);
}

Value DataSet::convertForField(int field, Value value) const
{
    if (!value.hasValue())
        return Value::null();
    const Column& column = m_columns->at(field);
    const bool text = value.kind() == Value::Kind::String;
    if (isTextColumn(column)) {
        Value result = text ? std::move(value) : Value(value.toString());
        const bool emptyAsNull = m_allEmptyAsNull || m_emptyAsNullFields.contains(column.name, Qt::CaseInsensitive);
        return emptyAsNull && result.stringRef().isEmpty() ? Value::null() : result;
    }
    // Empty text in any other field means "no value", as an emptied editor gives it.
    if (text && value.stringRef().trimmed().isEmpty())
        return Value::null();
    bool ok = true;
    Value result;
    switch (column.type) {
    case ColumnType::Boolean:
        result = value.kind() == Value::Kind::Bool ? value : Value(value.toBool(&ok));
        break;
    case ColumnType::Integer:
        result = value.kind() == Value::Kind::Int64 ? value : Value(value.toInt64(&ok));
        break;
    case ColumnType::Decimal: {
        const std::optional<Decimal> scaled = value.toDecimal(&ok).rescaled(column.scale);
        ok = ok && scaled.has_value();
        result = ok ? Value(*scaled) : Value();
        break;
    }
    case ColumnType::Double:
        result = value.kind() == Value::Kind::Double ? value : Value(value.toDouble(&ok));
        break;
    case ColumnType::Date:
        result = value.kind() == Value::Kind::Date ? value : Value(value.toDate(&ok));
        break;
    case ColumnType::Time:
        result = value.kind() == Value::Kind::Time ? value : Value(value.toTime(&ok));
        break;
    case ColumnType::Timestamp:
        result = value.kind() == Value::Kind::DateTime ? value : Value(value.toDateTime(&ok));
        break;
    case ColumnType::Bytes:
    case ColumnType::BinaryBlob:
        result = text ? Value(value.stringRef().toUtf8()) : Value(value.toBytes());
        break;
    default:
        result = std::move(value);
        break;
    }
    if (!ok) {
        fail(QStringLiteral("The value \"%1\" does not fit the field %2")
                 .arg(value.toString().left(100), column.name));
    }
    return result;
}

// --- Editing ---------------------------------------------------------------------------------------------------------

bool DataSet::canInsert() const
{
    return !m_insertSql.trimmed().isEmpty();
}

bool DataSet::canEdit() const
{
    return !m_updateSql.trimmed().isEmpty();
}

bool DataSet::canDelete() const
{
    return !m_deleteSql.trimmed().isEmpty();
}

void DataSet::requireOpen(const char* operation) const
{
    if (!isOpen())
        fail(QStringLiteral("Cannot %1: the dataset is closed").arg(QLatin1String(operation)));
}

void DataSet::append()
{
    requireOpen("append");
    checkBrowseMode();
    if (!canInsert())
        fail(QStringLiteral("The dataset cannot insert rows: it has no insert text"));
    beginInsert(visibleCount());
}

void DataSet::insert()
{
    requireOpen("insert");
    checkBrowseMode();
    if (!canInsert())
        fail(QStringLiteral("The dataset cannot insert rows: it has no insert text"));
    beginInsert(std::max(m_current, 0));
}

void DataSet::beginInsert(int row)
{
    m_rowBeforeInsert = m_current;
    const bool announce = !controlsDisabled();
    if (announce)
        emit rowsAboutToBeInserted(row, row);
    else
        beginStructureChange();
    insertStoredRow(row, RecordValues(static_cast<size_t>(fieldCount()), Value::null()));
    if (announce)
        emit rowsInserted(row, row);
    m_current = row;
    m_oldValues.clear();
    m_bof = m_eof = false;
    setState(State::Insert);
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
    if (isEmpty()) {
        append();
        return;
    }
    if (!canEdit())
        fail(QStringLiteral("The dataset cannot change rows: it has no update text"));
    m_oldValues = storedRow(m_current).values;
    setState(State::Edit);
}

void DataSet::checkBrowseMode()
{
    if (isEditing())
        post();
}

void DataSet::post()
{
    if (!isEditing())
        return;
    if (m_state == State::Insert)
        drawGeneratorKey();
    if (m_onBeforePost && !m_onBeforePost(*this))
        throw SilentAbort();
    if (m_cachedUpdates)
        postToCache();
    else
        postToDatabase();
}

void DataSet::drawGeneratorKey()
{
    if (m_generator.isEmpty())
        return;
    const int field = fieldIndex(m_generatorField);
    if (field < 0)
        fail(QStringLiteral("The key field %1 of the generator is not a field of the dataset").arg(m_generatorField));
    if (fieldValue(field).hasValue())
        return;
    setFieldValue(field, nextGeneratorValue(*updateTransaction(), m_generator));
}

void DataSet::postToDatabase()
{
    Transaction& transaction = *updateTransaction();
    const ModifyKind kind = m_state == State::Insert ? ModifyKind::Insert : ModifyKind::Update;
    RecordValues& values = storedRow(m_current).values;
    // The values as they are, so that output columns written back do not change what the statement was given.
    const RecordValues sent = values;
    try {
        runModify(kind, transaction, sent, kind == ModifyKind::Insert ? sent : m_oldValues, &values);
        commitIfAuto(transaction);
    } catch (const Error& error) {
        values = sent;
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
    const StoredRow& row = storedRow(m_current);
    if (m_state == State::Insert)
        m_cache->recordInsert(row.id);
    else
        m_cache->recordUpdate(row.id, m_oldValues);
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
    if (m_refreshAfterPost && !m_refreshSql.trimmed().isEmpty()) {
        try {
            found = refreshRow(row, transaction);
        } catch (...) {
            emitRowsChanged(row, row);
            emitRecordChanged();
            throw;
        }
    }
    if (found) {
        emitRowsChanged(row, row);
        emitRecordChanged();
        notifyDetails(false);
    } else {
        removeRowAndFollow(row);
    }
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
        m_current = visibleCount() == 0 ? -1 : std::clamp(m_rowBeforeInsert, 0, visibleCount() - 1);
        m_eof = m_current < 0;
        emitScroll();
        notifyDetails(false);
        return;
    }
    storedRow(row).values = std::move(m_oldValues);
    m_oldValues.clear();
    setState(State::Browse);
    emitRowsChanged(row, row);
    emitRecordChanged();
}

void DataSet::deleteRecord()
{
    requireOpen("delete");
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (isEmpty())
        fail(QStringLiteral("There is no row to delete"));
    if (!canDelete())
        fail(QStringLiteral("The dataset cannot delete rows: it has no delete text"));
    if (m_onBeforeDelete && !m_onBeforeDelete(*this))
        throw SilentAbort();
    const int row = m_current;
    if (m_cachedUpdates) {
        m_cache->recordDelete(storedRow(row).id, storedRow(row).values);
        removeRowAndFollow(row);
    } else {
        Transaction& transaction = *updateTransaction();
        const RecordValues values = storedRow(row).values;
        runModify(ModifyKind::Delete, transaction, values, values, nullptr);
        commitIfAuto(transaction);
        const bool stays = m_refreshAfterDelete && !m_refreshSql.trimmed().isEmpty() && refreshRow(row, transaction);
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
    if (m_current < 0 || m_refreshSql.trimmed().isEmpty())
        return;
    const int row = m_current;
    Transaction& transaction = updateTransaction()->isActive() ? *updateTransaction() : *m_transaction;
    if (refreshRow(row, transaction)) {
        emitRowsChanged(row, row);
        emitRecordChanged();
        notifyDetails(false);
    } else {
        removeRowAndFollow(row);
    }
}

bool DataSet::refreshRow(int row, Transaction& transaction)
{
    RecordValues& values = storedRow(row).values;
    const RecordValues current = values;
    Statement& statement = modifyStatement(ModifyKind::Refresh, transaction);
    bindModifyParams(statement, current, current);
    statement.execute();
    const bool found = statement.fetch();
    if (found)
        readBack(statement, values);
    statement.close();
    return found;
}

// --- Statements ------------------------------------------------------------------------------------------------------

const QString& DataSet::modifySql(ModifyKind kind) const
{
    switch (kind) {
    case ModifyKind::Insert:
        return m_insertSql;
    case ModifyKind::Update:
        return m_updateSql;
    case ModifyKind::Delete:
        return m_deleteSql;
    case ModifyKind::Refresh:
        break;
    }
    return m_refreshSql;
}

Statement& DataSet::modifyStatement(ModifyKind kind, Transaction& transaction)
{
    const QString& sql = modifySql(kind);
    if (sql.trimmed().isEmpty()) {
        static const char* const names[] = {"insert", "update", "delete", "refresh"};
        fail(QStringLiteral("The dataset has no %1 text").arg(QLatin1String(names[static_cast<int>(kind)])));
    }
    std::unique_ptr<Statement>& statement = m_modify[static_cast<int>(kind)];
    if (!statement)
        statement = std::make_unique<Statement>(transaction, objectName());
    statement->setRaiser(objectName());
    if (&statement->transaction() != &transaction)
        statement->setTransaction(transaction);
    if (statement->sql() != sql)
        statement->prepare(sql);
    return *statement;
}

void DataSet::runModify(ModifyKind kind, Transaction& transaction, const RecordValues& values,
                        const RecordValues& old, RecordValues* outputs)
{
    Statement& statement = modifyStatement(kind, transaction);
    bindModifyParams(statement, values, old);
    statement.execute();
    // SELECT ... FROM procedure gives its outputs as the first row; EXECUTE PROCEDURE and RETURNING as the one row.
    if (outputs && statement.columnCount() > 0 && statement.fetch())
        readBack(statement, *outputs);
    statement.close();
}

void DataSet::bindModifyParams(Statement& statement, const RecordValues& values, const RecordValues& old) const
{
    const QStringList& names = statement.paramNames();
    for (int i = 0; i < names.size(); ++i)
        statement.setParam(i, bindable(modifyParamValue(names[i], values, old)));
}

Value DataSet::modifyParamValue(QStringView name, const RecordValues& values, const RecordValues& old) const
{
    const int field = fieldIndex(name);
    if (field >= 0)
        return values[static_cast<size_t>(field)];
    const QStringView oldName = withoutPrefix(name, u"OLD_");
    if (!oldName.isEmpty()) {
        const int oldField = fieldIndex(oldName);
        if (oldField >= 0)
            return (old.empty() ? values : old)[static_cast<size_t>(oldField)];
    }
    const QStringView masterName = withoutPrefix(name, u"MAS_");
    if (m_master && !masterName.isEmpty()) {
        const int masterField = m_master->fieldIndex(masterName);
        if (masterField >= 0)
            return m_master->fieldValue(masterField);
    }
    return selectParamValue(name);
}

bool DataSet::readBack(Statement& statement, RecordValues& into) const
{
    bool any = false;
    const ColumnList& columns = statement.columns();
    for (int column = 0; column < columns.size(); ++column) {
        const int field = fieldIndex(columns.at(column).name);
        if (field >= 0) {
            into[static_cast<size_t>(field)] = statement.value(column);
            any = true;
        }
    }
    return any;
}

void DataSet::commitIfAuto(Transaction& transaction)
{
    if (m_autoCommit)
        transaction.commitRetaining();
}

void DataSet::fail(const QString& message) const
{
    Error error(message, -804);
    error.setRaiser(objectName());
    Transaction* transaction = m_transaction ? m_transaction : m_updateTransaction;
    ErrorHandler::raise(std::move(error), transaction ? &transaction->attachment() : nullptr);
}

// --- Cached updates --------------------------------------------------------------------------------------------------

void DataSet::setCachedUpdates(bool on)
{
    if (on == m_cachedUpdates)
        return;
    if (!on && updatesPending())
        fail(QStringLiteral("The dataset has cached changes: apply or cancel them first"));
    m_cachedUpdates = on;
}

bool DataSet::updatesPending() const
{
    return !m_cache->isEmpty();
}

int DataSet::pendingUpdateCount() const
{
    return m_cache->size();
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
    if (m_cache->isEmpty())
        return;
    const bool wasActive = transaction.isActive();
    // Values written back by the statements join the rows only once everything is committed.
    std::vector<std::pair<quint32, RecordValues>> written;
    try {
        for (const UpdateCache::Change& change : m_cache->changes()) {
            if (change.kind == UpdateCache::Kind::Delete) {
                runModify(ModifyKind::Delete, transaction, change.deleted, change.original, nullptr);
                continue;
            }
            const int stored = storageOfId(change.rowId);
            if (stored < 0)
                continue;
            const RecordValues values = m_rows[static_cast<size_t>(stored)].values;
            RecordValues outputs = values;
            if (change.kind == UpdateCache::Kind::Insert)
                runModify(ModifyKind::Insert, transaction, values, values, &outputs);
            else
                runModify(ModifyKind::Update, transaction, values, change.original, &outputs);
            written.emplace_back(change.rowId, std::move(outputs));
        }
        if (wasActive)
            transaction.commitRetaining();
        else
            transaction.commit();
    } catch (...) {
        try {
            if (wasActive)
                transaction.rollbackRetaining();
            else
                transaction.rollback();
        } catch (...) {
            // The error of the change goes on; a failed rollback leaves the transaction to the attachment.
        }
        throw;
    }
    m_cache->clear();
    for (auto& [id, values] : written) {
        const int stored = storageOfId(id);
        if (stored >= 0)
            m_rows[static_cast<size_t>(stored)].values = std::move(values);
    }
    refreshAppliedRows(written);
}

void DataSet::refreshAppliedRows(const std::vector<std::pair<quint32, RecordValues>>& written)
{
    if (m_refreshAfterPost && !m_refreshSql.trimmed().isEmpty()) {
        for (const auto& change : written) {
            const int row = rowOfId(change.first);
            if (row >= 0 && !refreshRow(row, *m_transaction))
                removeRowAndFollow(row);
        }
    }
    if (visibleCount() > 0)
        emitRowsChanged(0, visibleCount() - 1);
    emitRecordChanged();
    notifyDetails(false);
}

void DataSet::cancelUpdates()
{
    if (isEditing())
        cancel();
    if (m_cache->isEmpty())
        return;
    const quint32 currentId = m_current >= 0 ? rowId(m_current) : 0;
    beginStructureChange();
    const std::vector<UpdateCache::Change> changes = m_cache->changes();
    m_cache->clear();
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
    rebuildVisible();
    const int current = rowOfId(currentId);
    m_current = current >= 0 ? current : (visibleCount() > 0 ? 0 : -1);
    endStructureChange();
    emitScroll();
    notifyDetails(false);
}

// --- Sorting, filtering, locating ------------------------------------------------------------------------------------

void DataSet::setSort(std::vector<SortField> fields)
{
    if (isOpen())
        checkBrowseMode();
    const bool changed = fields != m_sort;
    m_sort = std::move(fields);
    if (isOpen() && !m_sort.empty()) {
        fetchAll();
        const quint32 currentId = m_current >= 0 ? rowId(m_current) : 0;
        const bool announce = !controlsDisabled();
        if (announce)
            emit layoutAboutToChange();
        else
            beginStructureChange();
        applySort();
        if (announce)
            emit layoutChanged();
        const int current = currentId ? rowOfId(currentId) : -1;
        if (current != m_current) {
            m_current = current;
            if (announce)
                emit afterScroll();
            else
                m_suppressedScroll = true;
        }
    }
    if (changed)
        emit sortChanged();
}

void DataSet::applySort()
{
    std::vector<RowSorter::Key> keys;
    for (const SortField& sortField : m_sort) {
        const int field = fieldIndex(sortField.field);
        if (field >= 0)
            keys.push_back({field, sortField.ascending, isTextColumn(m_columns->at(field))});
    }
    if (keys.empty() || m_rows.size() < 2)
        return;
    std::vector<const RecordValues*> rows;
    rows.reserve(m_rows.size());
    for (const StoredRow& row : m_rows)
        rows.push_back(&row.values);
    const std::vector<int> order = RowSorter(std::move(keys), TextCollator::instance()).order(rows);
    std::vector<StoredRow> sorted;
    sorted.reserve(m_rows.size());
    for (const int index : order)
        sorted.push_back(std::move(m_rows[static_cast<size_t>(index)]));
    m_rows = std::move(sorted);
    if (m_filtered) {
        // The same rows stay visible, now in the new order.
        std::vector<int> placeOf(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            placeOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
        for (int& index : m_visible)
            index = placeOf[static_cast<size_t>(index)];
        std::sort(m_visible.begin(), m_visible.end());
    }
}

void DataSet::setFilter(RowFilter filter)
{
    if (isOpen()) {
        checkBrowseMode();
        fetchAll();
    }
    m_filter = std::move(filter);
    if (!isOpen())
        return;
    const quint32 currentId = m_current >= 0 ? rowId(m_current) : 0;
    beginStructureChange();
    rebuildVisible();
    const int current = currentId ? rowOfId(currentId) : -1;
    const bool sameRecord = current >= 0 && current == m_current;
    m_current = current >= 0 ? current : (visibleCount() > 0 ? 0 : -1);
    m_eof = m_current < 0;
    endStructureChange();
    if (controlsDisabled()) {
        m_suppressedScroll = true;
        return;
    }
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
    for (int row = 0; row < visibleCount() || lazyFetchUpTo(row); ++row) {
        if (rowMatches(row, indexes, values, options))
            return row;
    }
    return -1;
}

bool DataSet::rowMatches(int row, const std::vector<int>& fields, const std::vector<Value>& values,
                         LocateOptions options) const
{
    const RecordValues& stored = rowValues(row);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Value& have = stored[static_cast<size_t>(fields[i])];
        const Value& sought = values[i];
        if (!sought.hasValue() || !have.hasValue()) {
            if (sought.hasValue() != have.hasValue())
                return false;
            continue;
        }
        if (sought.kind() == Value::Kind::String || have.kind() == Value::Kind::String) {
            const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = have.toString();
            const QString wanted = sought.toString();
            if (options.partialKey ? !text.startsWith(wanted, cs) : text.compare(wanted, cs) != 0)
                return false;
            continue;
        }
        if (RowSorter::compare(have, sought, TextCollator::instance()) != 0)
            return false;
    }
    return true;
}

// --- Controls and notifications --------------------------------------------------------------------------------------

void DataSet::disableControls()
{
    ++m_disableCount;
}

void DataSet::enableControls()
{
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    const bool reset = m_resetBegun;
    const bool scroll = m_suppressedScroll || reset;
    const bool data = m_suppressedData;
    const bool master = m_suppressedMaster;
    const bool masterReopened = m_suppressedMasterReopen;
    m_resetBegun = m_suppressedScroll = m_suppressedData = m_suppressedMaster = m_suppressedMasterReopen = false;
    if (reset)
        emit resetDone();
    else if (data && visibleCount() > 0)
        emit rowsChanged(0, visibleCount() - 1);
    if (scroll)
        emit afterScroll();
    if (scroll || data)
        emit recordChanged();
    if (master)
        notifyDetails(masterReopened);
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
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void DataSet::emitScroll()
{
    if (controlsDisabled()) {
        m_suppressedScroll = true;
        return;
    }
    emit afterScroll();
    emit recordChanged();
}

void DataSet::emitRecordChanged()
{
    if (controlsDisabled()) {
        m_suppressedData = true;
        return;
    }
    emit recordChanged();
}

void DataSet::emitRowsChanged(int first, int last)
{
    if (controlsDisabled()) {
        m_suppressedData = true;
        return;
    }
    emit rowsChanged(first, last);
}

void DataSet::beginStructureChange()
{
    if (!controlsDisabled()) {
        emit aboutToReset();
        return;
    }
    if (!m_resetBegun) {
        m_resetBegun = true;
        emit aboutToReset();
    }
}

void DataSet::endStructureChange()
{
    if (!controlsDisabled())
        emit resetDone();
}

} // namespace db

/*
 * Runs statements with values given by position or by name and reads, fills, filters and copies
 * dataset rows. Each statement helper goes through prepareWithCondition, which joins the optional
 * condition and prepares again only when the text changed, and then binds values by position or by
 * parameter name. BindableValue turns empty parameters into null on the way in. Dataset helpers
 * check that the dataset is open or connected, or that a field or parameter exists, before
 * touching it, and they skip names that match nothing. No helper here catches a database error.
 */
#include "common/DataUtils.h"

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/DynVars.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/WhereConditions.h"

#include <QObject>

#include <algorithm>

namespace common {

namespace {

// Keys that ExecQueryFromDynVars reads for the statement text and for the extra condition.
const QString kSqlText = QStringLiteral("SQLText");
const QString kSqlCond = QStringLiteral("SQLCond");

// Closes the query and gives it the text with the condition joined; the same text again keeps the prepared
// statement and only forgets the parameter values.
void prepareWithCondition(db::Statement& query, const QString& sql, const QString& cond)
{
    // Closing first ends any result left open by the previous run before the text is changed or
    // the values are cleared.
    query.close();
    // An empty cond keeps sql unchanged, so a text prepared earlier without a condition compares
    // equal below and is reused.
    const QString text = cond.isEmpty() ? sql : db::addWhereConditions(sql, {cond});
    // Comparing with the prepared text avoids preparing again when the same text runs repeatedly;
    // clearParams then drops the values of the last run.
    if (query.sql() != text)
        query.prepare(text);
    else
        query.clearParams();
}

void bindByPosition(db::Statement& query, const Values& values)
{
    // Binds min(parameters, values): 3 parameters with 5 values binds 3, and 3 parameters with 2
    // values binds the first 2 only.
    const int count = std::min(query.paramCount(), static_cast<int>(values.size()));
    for (int i = 0; i < count; ++i)
        query.setParam(i, BindableValue(values[static_cast<size_t>(i)]));
}

[[noreturn]] void refuse(db::Statement& query, const QString& message)
{
    // The error carries code -804, the raiser and the statement text for the handler; raise does
    // not return, as the noreturn mark requires.
    db::Error error(message, -804);
    error.setRaiser(query.raiser());
    error.setStatementText(query.sql());
    db::ErrorHandler::raise(std::move(error), &query.transaction().attachment());
}

bool isConnected(const db::DataSet& dataSet)
{
    // A dataset without a transaction counts as not connected, so no open is tried.
    return dataSet.transaction() && dataSet.transaction()->attachment().isConnected();
}

// For example, 3 names and 2 values give 2 pairs.
int pairCount(const QStringList& names, const Values& values)
{
    return static_cast<int>(std::min(static_cast<size_t>(names.size()), values.size()));
}

} // namespace

bool ExecQueryWithCond(db::Statement& query, const QString& sql, const Values& values, const QString& cond)
{
    prepareWithCondition(query, sql, cond);
    // This is checked after preparing, because the parameter count comes from the prepared text. 2
    // parameters with 1 value is refused, while 1 parameter with 2 values passes and binds one.
    if (static_cast<int>(values.size()) < query.paramCount()) {
        refuse(query, QStringLiteral("The statement has %1 parameters but %2 values were given")
                          .arg(query.paramCount())
                          .arg(values.size()));
    }
    bindByPosition(query, values);
    query.execute();
    return true;
}

QueryLease OpenCommonQuery(SharedQuery& qry, const QString& sql, const Values& values, const QString& cond)
{
    // The lease is taken first, so the statement prepared and executed is the one handed back,
    // still open on its result.
    QueryLease lease = qry.acquire();
    prepareWithCondition(*lease, sql, cond);
    bindByPosition(*lease, values);
    lease->execute();
    return lease;
}

bool ExecQueryFromDynVars(db::Statement& query, db::DynVars& vars)
{
    const QString sql = vars[kSqlText].toString();
    const QString cond = vars[kSqlCond].toString();
    prepareWithCondition(query, sql, cond);
    // Names come from the prepared text in position order, so index i is that parameter's own
    // slot.
    const QStringList names = query.paramNames();
    for (int i = 0; i < names.size(); ++i)
        query.setParam(i, BindableValue(vars[names[i]]));
    query.execute();
    return true;
}

void CloseFIBQuery(db::Statement& query)
{
    query.close();
}

void CloseFIBQuery(QueryLease& query)
{
    query.release();
}


void OpenDataSetStdCompare(db::DataSet& dataSet)
{
    // An open dataset is left alone, keeping its rows and current row.
    if (isConnected(dataSet) && !dataSet.isOpen())
        dataSet.open();
}

void OpenDataSetAnsiCompare(db::DataSet& dataSet)
{
    OpenDataSetStdCompare(dataSet);
}

void CloseFIBDataSets(QObject* owner)
{
    if (!owner)
        return;
    const QObjectList children = owner->children();
    // Children that are not datasets are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* dataSet = qobject_cast<db::DataSet*>(*it))
            dataSet->close();
    }
}

void RefreshAndLocate(db::DataSet& dataSet, const QString& keyField, const db::Value& keyValue)
{
    dataSet.refreshAndLocate(keyField, keyValue);
}

void CommitUpdateTransaction(db::DataSet& dataSet)
{
    db::Transaction* transaction = dataSet.updateTransaction();
    // Without an active update transaction there is nothing to commit, and the call does nothing.
    if (transaction && transaction->isActive())
        transaction->commitRetaining();
}

QString GetFieldValueDef(const db::DataSet& dataSet, const QString& fieldName, const QString& defaultText)
{
    // Both checks make a closed dataset or an unknown field yield the default instead of a read.
    if (!dataSet.isOpen() || !dataSet.hasField(fieldName))
        return defaultText;
    return dataSet.fieldValue(fieldName).toString();
}

qint64 CurrentKey(const db::DataSet& dataSet, QStringView field, qint64 none)
{
    // A current row whose field holds no integer still gives none, through VarToIntDef.
    return dataSet.hasCurrentRow() ? VarToIntDef(dataSet.fieldValue(field), none) : none;
}

void SetDataSetParams(db::DataSet& dataSet, const QStringList& names, const Values& values, bool apply)
{
    if (!apply)
        return;
    // Names match without regard to case, so "target_id" sets TARGET_ID, using the caller's
    // spelling.
    const QStringList params = dataSet.selectParamNames();
    for (int i = 0; i < pairCount(names, values); ++i) {
        if (params.contains(names[i], Qt::CaseInsensitive))
            dataSet.setParam(names[i], values[static_cast<size_t>(i)]);
    }
}

void SetFieldValues(db::DataSet& dataSet, const QStringList& names, const Values& values)
{
    for (int i = 0; i < pairCount(names, values); ++i) {
        if (dataSet.hasField(names[i]))
            dataSet.setFieldValue(names[i], values[static_cast<size_t>(i)]);
    }
}

void DynVarsToFields(db::DataSet& dataSet, const db::DynVars& vars)
{
    for (const QString& name : vars.names()) {
        if (dataSet.hasField(name))
            dataSet.setFieldValue(name, vars.value(name));
    }
}

void SetDynVars(db::DynVars& vars, const QStringList& names, const Values& values)
{
    // Clearing first keeps variables of earlier calls from lingering.
    vars.clear();
    for (int i = 0; i < pairCount(names, values); ++i)
        vars.set(names[i], values[static_cast<size_t>(i)]);
}

void AddDataSetCondition(db::DataSet& dataSet, const QString& name, const QString& condition, bool enabled)
{
    dataSet.conditions().set(name, condition, enabled);
    dataSet.applyConditions();
}

void SetSingleCondition(db::DataSet& dataSet, const QString& name, const QString& condition, bool enabled)
{
    dataSet.close();
    // The applied conditions are cancelled and applied again after the change, so the reopened
    // text carries the current list.
    dataSet.cancelConditions();
    dataSet.conditions().set(name, condition, enabled);
    dataSet.applyConditions();
    dataSet.open();
}

void GetSortInfo(const db::DataSet& dataSet, std::array<QString, 2>& info)
{
    QStringList fields;
    QStringList directions;
    for (const db::SortField& field : dataSet.sort()) {
        fields << field.field;
        // For example, NAME ascending then DATE descending appends "NAME;DATE" and "True;False";
        // no separator is put before text already in info.
        directions << (field.ascending ? QStringLiteral("True") : QStringLiteral("False"));
    }
    info[0] += fields.join(u';');
    info[1] += directions.join(u';');
}

void CopyCurrentRecord(db::DataSet& dataSet, const QStringList& excludeNames)
{
    // Values are read before insert, because insert moves the dataset to the new empty row.
    std::vector<db::Value> values;
    for (int field = 0; field < dataSet.fieldCount(); ++field)
        values.push_back(dataSet.fieldValue(field));
    dataSet.insert();
    for (int field = 0; field < dataSet.fieldCount(); ++field) {
        // Field names are read after insert by index; each excluded field is set to null
        // explicitly.
        const bool excluded = excludeNames.contains(dataSet.columns().at(field).name, Qt::CaseInsensitive);
        dataSet.setFieldValue(field, excluded ? db::Value::null() : values[static_cast<size_t>(field)]);
    }
}

bool VarHasValue(const db::Value& v)
{
    return !v.isNullOrUnassigned();
}

bool VarIsEmptyOrNull(const db::Value& v)
{
    return v.isNullOrUnassigned();
}

qint64 VarToIntDef(const db::Value& v, qint64 defaultValue)
{
    bool ok = false;
    // toInt64 clears ok for text such as "abc", which then gives defaultValue.
    const qint64 value = v.toInt64(&ok);
    return ok ? value : defaultValue;
}

db::Value BindableValue(const db::Value& v)
{
    // Every other value, null included, passes unchanged.
    return v.isEmptyParameter() ? db::Value::null() : v;
}

} // namespace common

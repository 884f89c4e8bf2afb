#pragma once

#include "common/SharedQuery.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QObject;

namespace db {
class DataSet;
class DynVars;
class Statement;
} // namespace db

namespace common {

// Values given by position: value 1 belongs to the first parameter of the statement text, value 2 to the second,
// in the order in which the parameters first appear (their names only document the meaning). An empty parameter
// binds as null.
using Values = std::vector<db::Value>;

// --- Statements ---------------------------------------------------------------------------------------------------
// None of these catches an error: a database error passes the error handler (the error dialog) and goes on to the
// caller. Refusals of these routines themselves (too few values) take the same way.

// Closes query, gives it sql with cond (when not empty) joined to its WHERE clause, binds one value to every
// parameter of the text and executes it. The rows stay open for the caller, who reads them at once. A text with more
// parameters than values is refused; extra values are not used. Always true.
bool ExecQueryWithCond(db::Statement& query, const QString& sql, const Values& values, const QString& cond);

// ExecQueryWithCond on the shared query `qry` (a data module's), binding only the first min(parameters, values)
// parameters (the others bind null). The lease holds the query open on its result until it ends or CloseFIBQuery;
// a nested call meanwhile gets a second statement, never the caller's.
QueryLease OpenCommonQuery(SharedQuery& qry, const QString& sql, const Values& values = {}, const QString& cond = {});

// Closes query and runs vars["SQLText"] with vars["SQLCond"] (when not empty) joined to its WHERE clause; every
// parameter takes the variable of its name (a missing one is added empty and binds null). The keys are read as
// written here; reading a missing one adds it empty. The rows stay open for the caller. Always true.
bool ExecQueryFromDynVars(db::Statement& query, db::DynVars& vars);

void CloseFIBQuery(db::Statement& query);
// Closes the query and ends the lease.
void CloseFIBQuery(QueryLease& query);


// --- Datasets -----------------------------------------------------------------------------------------------------

// Opens the dataset only while its database is connected (a closed connection leaves it closed, without an error).
// The dataset sorts and searches text in its own comparison (Russian order, without regard to case) whichever of the
// two is called.
void OpenDataSetStdCompare(db::DataSet& dataSet);
void OpenDataSetAnsiCompare(db::DataSet& dataSet);

// Closes every dataset owner owns (its direct children), from the last to the first.
void CloseFIBDataSets(QObject* owner);

// Reopens the dataset with all its rows and moves to the row where keyField = keyValue; the views see one change.
void RefreshAndLocate(db::DataSet& dataSet, const QString& keyField, const db::Value& keyValue);

// Commits (retaining, so open lists stay open) the transaction the dataset posts through, when it is active.
void CommitUpdateTransaction(db::DataSet& dataSet);

// The field's text when the dataset is open and has such a field, else defaultText.
QString GetFieldValueDef(const db::DataSet& dataSet, const QString& fieldName, const QString& defaultText);
// The current row's field as an integer, as a key is read: none when the dataset has no current row or the field no
// integer value.
qint64 CurrentKey(const db::DataSet& dataSet, QStringView field, qint64 none);

// Pairs names[i] / values[i], up to the shorter list. When apply is true, each pair whose name is a parameter of the
// select text sets that parameter (other names are skipped); the dataset is not reopened.
void SetDataSetParams(db::DataSet& dataSet, const QStringList& names, const Values& values, bool apply);
// Each pair whose name is a field sets that field of the row being edited; other names are skipped.
void SetFieldValues(db::DataSet& dataSet, const QStringList& names, const Values& values);
// Every field whose name is a variable of vars takes its value.
void DynVarsToFields(db::DataSet& dataSet, const db::DynVars& vars);
// Clears vars and sets one variable per pair.
void SetDynVars(db::DynVars& vars, const QStringList& names, const Values& values);

// Adds the named condition (or replaces the text and flag of the one of that name) and applies every enabled one;
// takes effect at the next open.
void AddDataSetCondition(db::DataSet& dataSet, const QString& name, const QString& condition, bool enabled);
// The same, closing the dataset first and reopening it after; the other conditions stay in the list and those
// enabled apply as well. An empty text with enabled false switches the named condition off.
void SetSingleCondition(db::DataSet& dataSet, const QString& name, const QString& condition, bool enabled);

// Appends to info[0] the sort fields and to info[1] their directions ("True" ascending, "False" descending), each
// joined by ";"; a dataset without sort leaves both as they are.
void GetSortInfo(const db::DataSet& dataSet, std::array<QString, 2>& info);

// Inserts a copy of the current record as a new record (before it), leaving the fields named in excludeNames
// (without regard to case) empty, so that a key field is drawn anew. The caller posts or cancels.
void CopyCurrentRecord(db::DataSet& dataSet, const QStringList& excludeNames);

// --- Values -------------------------------------------------------------------------------------------------------

// Neither unassigned nor null (an empty parameter counts as a value, as it is no null).
bool VarHasValue(const db::Value& v);
bool VarIsEmptyOrNull(const db::Value& v);
// defaultValue when v is unassigned, null, an empty parameter or no integer; else v as an integer.
qint64 VarToIntDef(const db::Value& v, qint64 defaultValue);

// The value a statement binds for v: an empty parameter binds as null.
db::Value BindableValue(const db::Value& v);

} // namespace common

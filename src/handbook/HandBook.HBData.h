#pragma once

#include "db/DynVars.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class DataSet;
}

namespace handbook {

// A handbook code (RHANDBOOK.PK_HANDBOOK_ID): at most three characters; longer codes are cut.
using THandBookID = QString;

// What the handbook window is to do with its handbook.
enum TExecuteAction {
    haSelectRecord = 0,   // list; OK hands the chosen row's key and caption back
    haInsertRecord = 1,   // the code's editor on a new row
    haEditRecord = 2,     // the code's editor on one row
    haDeleteRecord = 3,   // list, left hidden
    haBrowseHandBook = 4, // list; OK does nothing
};

// The call of one handbook window: the code, the action and a bag of named values that serve at once as arguments,
// parameters of the handbook's select text, defaults of a new row's fields and the results.
//
// Names with a fixed meaning: "KeyFieldName" and "CaptionFieldName" (absent or null: the catalogue's),
// "KeyFieldValue" (the key to position on or to edit; on return the key of the chosen or saved row),
// "CaptionFieldValue" (on return the caption of that row), "SQLCond" (edit only: a condition joined to the
// select; absent: "<key field>=:KeyFieldValue"; null: none).
class THandBookData {
public:
    THandBookData() = default;
    // The key is always stored (null or unassigned included); the two field names only when not empty.
    THandBookData(const THandBookID& handBookID, TExecuteAction requiredAction, const db::Value& recordID,
                  const QString& keyFieldName = {}, const QString& captionFieldName = {});

    const THandBookID& HandBookID() const { return m_handBookID; }
    TExecuteAction RequiredAction() const { return m_requiredAction; }
    db::DynVars& SelectParams() { return m_selectParams; }
    const db::DynVars& SelectParams() const { return m_selectParams; }

    db::Value RecordID() const { return GetParam(QStringLiteral("KeyFieldValue")); }
    void SetRecordID(const db::Value& value) { AddParam(QStringLiteral("KeyFieldValue"), value); }
    db::Value Caption() const { return GetParam(QStringLiteral("CaptionFieldValue")); }
    void SetCaption(const db::Value& value) { AddParam(QStringLiteral("CaptionFieldValue"), value); }
    // The parameters as text; absent or null gives the empty text.
    QString KeyFieldName() const { return GetParam(QStringLiteral("KeyFieldName")).toString(); }
    QString CaptionFieldName() const { return GetParam(QStringLiteral("CaptionFieldName")).toString(); }

    // Creates the parameter or overwrites its value.
    void AddParam(const QString& paramName, const db::Value& paramValue);
    // The current row's field under its own name.
    void AddParam(const db::DataSet& dataSet, const QString& fieldName);
    // Unassigned when there is no such parameter.
    db::Value GetParam(const QString& paramName) const { return m_selectParams.value(paramName); }
    // Absent, unassigned or null; an empty text is a value.
    bool ParamIsNull(const QString& paramName) const;
    bool HasParam(const QString& paramName) const { return m_selectParams.contains(paramName); }

    // Code and action anew, every parameter dropped, then names[i] := values[i] up to the shorter list.
    void InitParam(const THandBookID& handBookID, TExecuteAction action, const QStringList& names,
                   const std::vector<db::Value>& values);

private:
    THandBookID m_handBookID;
    TExecuteAction m_requiredAction = haSelectRecord;
    db::DynVars m_selectParams;
};

// The code as stored: its first three characters.
THandBookID HandBookCode(const QString& text);

} // namespace handbook

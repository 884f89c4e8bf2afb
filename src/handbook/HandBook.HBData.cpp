/*
 * Builds and resets the parameter bag of one handbook-window call. The code is always cut to three
 * characters. Keys, captions and field names are stored as named values in the same bag that later
 * supplies the select's parameters.
 */
#include "handbook/HandBook.HBData.h"

#include "common/DataUtils.h"
#include "db/DataSet.h"

namespace handbook {

THandBookID HandBookCode(const QString& text)
{
    // left(3) returns a shorter text whole, so "HND" and "HNDX" both give "HND".
    return text.left(3);
}

THandBookData::THandBookData(const THandBookID& handBookID, TExecuteAction requiredAction, const db::Value& recordID,
                             const QString& keyFieldName, const QString& captionFieldName)
    : m_handBookID(HandBookCode(handBookID))
    , m_requiredAction(requiredAction)
{
    // Stored even when recordID is null, so HasParam("KeyFieldValue") holds and RecordID reads
    // back that null.
    SetRecordID(recordID);
    if (!keyFieldName.isEmpty())
        AddParam(QStringLiteral("KeyFieldName"), keyFieldName);
    if (!captionFieldName.isEmpty())
        AddParam(QStringLiteral("CaptionFieldName"), captionFieldName);
}

void THandBookData::AddParam(const QString& paramName, const db::Value& paramValue)
{
    m_selectParams.set(paramName, paramValue);
}

void THandBookData::AddParam(const db::DataSet& dataSet, const QString& fieldName)
{
    AddParam(fieldName, dataSet.fieldValue(fieldName));
}

bool THandBookData::ParamIsNull(const QString& paramName) const
{
    return common::VarIsEmptyOrNull(GetParam(paramName));
}

void THandBookData::InitParam(const THandBookID& handBookID, TExecuteAction action, const QStringList& names,
                              const std::vector<db::Value>& values)
{
    m_handBookID = HandBookCode(handBookID);
    m_requiredAction = action;
    common::SetDynVars(m_selectParams, names, values);
}

} // namespace handbook

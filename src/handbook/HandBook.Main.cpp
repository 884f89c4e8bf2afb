/*
 * Opens handbooks in their window and carries the results back. ExecuteHandBook checks that an
 * editor exists, prepares TfmHBMain and runs it modally. The helpers fill the call data, copy a
 * chosen row into a dataset and turn a visible-columns text into grid columns.
 */
#include "handbook/HandBook.Main.h"

#include "common/Utils.h"
#include "db/DataSet.h"
#include "handbook/HandBook.EditRegistry.h"
#include "handbook/HandBook.HBMain.h"
#include "handbook/HandBook.LookupBox.h"

#include <QApplication>

namespace handbook {

bool ExecuteHandBook(const THandBookContext& context, THandBookData& handBookData)
{
    const TExecuteAction action = handBookData.RequiredAction();
    const bool editor = action == haInsertRecord || action == haEditRecord;
    // The check comes before any window exists, so a code without an editor frame never reads its
    // catalogue row.
    if (editor && !EditFrameRegistry().Contains(EditFrameClassName(handBookData.HandBookID()))) {
        common::InfoBox(QStringLiteral("Форма редактирования/добавления недоступна"));
        return false;
    }
    TfmHBMain window(context, QApplication::activeWindow(), handBookData);
    // The window is prepared before the modal run; when this raises, the window on the stack is
    // destroyed on the way out.
    window.acShowFormExecute();
    // A runner from the context, when set, replaces exec, and its return value decides the result.
    const int result = context.runner ? context.runner(window) : window.exec();
    return result == QDialog::Accepted;
}

bool ShowHandBook(const THandBookContext& context, const THandBookID& handBookID, TExecuteAction action,
                  const QStringList& paramNames, const std::vector<db::Value>& paramValues, THandBookData* handBookData)
{
    THandBookData& data = handBookData ? *handBookData : DefaultHandBookData();
    data.InitParam(handBookID, action, paramNames, paramValues);
    return ExecuteHandBook(context, data);
}

void BrowseHandBook(const THandBookContext& context, const QString& code)
{
    ShowHandBook(context, code, haBrowseHandBook);
}

THandBookData& DefaultHandBookData()
{
    // Created on first use and shared by every call that passes no data.
    static THandBookData data;
    return data;
}

void AssignHandBookSelection(db::DataSet& dataSet, const THandBookData& handBookData, const QString& keyField,
                             const QString& captionField)
{
    if (!dataSet.isEditing())
        return;
    dataSet.setFieldValue(keyField, handBookData.RecordID());
    dataSet.setFieldValue(captionField, handBookData.Caption());
}

std::vector<ui::GridColumn> ApplySelectColumns(const QString& columns, const db::DataSet& dataSet)
{
    std::vector<ui::GridColumn> result;
    QStringList shown;
    // Example: "NAME=Наименование;CODE=;X=Y" over fields ID, NAME and CODE shows only NAME, since
    // CODE has no caption and X is not a field; ID and CODE then follow hidden.
    QString rest = columns;
    for (;;) {
        const QString item = common::ExtractToken(rest, QStringLiteral(";"));
        const QString field = item.section(QLatin1Char('='), 0, 0).trimmed();
        if (field.isEmpty())
            break;
        const QString caption = item.section(QLatin1Char('='), 1, 1).trimmed();
        const int index = dataSet.fieldIndex(field);
        if (index < 0 || caption.isEmpty())
            continue;
        const QString name = dataSet.columns().at(index).name;
        // A field named twice is shown once, at its first place.
        if (shown.contains(name))
            continue;
        shown << name;
        result.push_back(ui::GridColumn::text(name, caption));
    }
    for (const QString& name : dataSet.fieldNames()) {
        if (shown.contains(name))
            continue;
        ui::GridColumn hidden = ui::GridColumn::text(name);
        hidden.visible = false;
        result.push_back(hidden);
    }
    return result;
}

QString GetComboKeyField(const TDBLookupBox& box)
{
    return box.HelpKeyword();
}

} // namespace handbook

#pragma once

#include "db/DataSetTypes.h"
#include "db/Value.h"
#include "handbook/HandBook.Context.h"
#include "handbook/HandBook.HBData.h"
#include "ui/GridColumn.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class DataSet;
}

namespace handbook {

class TDBLookupBox;
class TfmHBMain;

// Opens the handbook of the call in its window and waits for it to close. Insert and edit of a code without an
// editor frame tell the user "Форма редактирования/добавления недоступна" and give false without a window. True
// exactly when the window closed with OK; the chosen or saved row's key and caption are then in the data.
// A code without catalogue row, or a select the server refuses, raises.
bool ExecuteHandBook(const THandBookContext& context, THandBookData& handBookData);

// ExecuteHandBook of handBookData (DefaultHandBookData() when null) after InitParam with the arguments.
bool ShowHandBook(const THandBookContext& context, const THandBookID& handBookID, TExecuteAction action,
                  const QStringList& paramNames = {}, const std::vector<db::Value>& paramValues = {},
                  THandBookData* handBookData = nullptr);

// What the main window's "Справочники" menu runs: the handbook of the code (PKT, STD, TYP, FRM) to browse.
void BrowseHandBook(const THandBookContext& context, const QString& code);

// The data ShowHandBook uses when it is given none; it keeps the last such call's parameters and results.
THandBookData& DefaultHandBookData();

// When the dataset is in edit or insert state: keyField := the data's RecordID, captionField := its Caption.
// Otherwise nothing. A field the dataset lacks raises the dataset's error.
void AssignHandBookSelection(db::DataSet& dataSet, const THandBookData& handBookData, const QString& keyField,
                             const QString& captionField);

// The grid columns of a visible-columns text: items "FIELD=Caption" separated by ";" give the shown columns in
// their order (the caption ends at a further "="); items with an empty caption or a field the dataset lacks are
// passed over; the first empty field name ends the list. Every other field follows as a hidden column.
std::vector<ui::GridColumn> ApplySelectColumns(const QString& columns, const db::DataSet& dataSet);

// The name of the key field a lookup box fills (its help keyword).
QString GetComboKeyField(const TDBLookupBox& box);

} // namespace handbook

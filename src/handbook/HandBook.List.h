#pragma once

#include "handbook/HandBook.Frame.h"
#include "ui/ActionList.h"
#include "ui/GridColumn.h"

#include <QString>

#include <vector>

class QAction;
class QMenu;

namespace ui {
class DbGrid;
}

namespace handbook {

// The list of a handbook in its window: a grid over the window's dataset with search and sort, the choice of a row
// (double click, "Выбрать") and editing through nested calls of the same handbook (F2, Ins, Del). The grid's
// layout is kept per handbook code.
class TFRList : public THandBookFrame {
    Q_OBJECT
public:
    TFRList(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

    void OnShowFrame() override;
    void OnHideFrame() override;

    // The grid's columns, as the catalogue's visible-columns text gives them (ApplySelectColumns).
    void SetColumns(std::vector<ui::GridColumn> columns);
    // The question Del asks about the current row.
    QString DeleteQuestion() const;

    ui::DbGrid* ehgdList;
    ui::ActionList aclPublicListActions;
    QAction* acGridSelectRecord;
    QAction* acPublicEditRecord;
    QAction* acPublicInsertRecord;
    QAction* acPublicDeleteRecord;
    QMenu* ppMenu;

private:
    void setupUi();
    void setUpActions();
    QString layoutName() const;
    QString keyFieldName() const;

    void acGridSelectRecordExecute();
    void acPublicEditRecordExecute();
    void acPublicInsertRecordExecute();
    void acPublicDeleteRecordExecute();
};

} // namespace handbook

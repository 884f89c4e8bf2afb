#pragma once

#include "ui/ActionList.h"

#include <QDialog>
#include <QString>

class QAction;
class QToolBar;

namespace ui {
class DbGrid;
}

namespace workflow {

class TdmWayBill;

// The form "Заявки на печать": the objects with waiting requests, their groups and the waiting requests of the
// current group, and the three sortings. The sortings are offered only to a user whose role holds the operation;
// sorting the whole organisation is asked first. The lists are open while the form is shown.
class TProcessPrintBills : public QDialog {
    Q_OBJECT
public:
    explicit TProcessPrintBills(TdmWayBill& dm, QWidget* parent = nullptr);
    ~TProcessPrintBills() override;

    QAction* aclSolveAll = nullptr;
    QAction* aclSolveObject = nullptr;
    QAction* aclSolveGroup = nullptr;
    QToolBar& ToolBar() const { return *tbSolve; }
    ui::DbGrid& Objects() const { return *dbgObjects; }
    ui::DbGrid& Groups() const { return *dbgGroups; }
    ui::DbGrid& Requests() const { return *dbgPrintBills; }

    static const QString kSolvedText;
    static const QString kSolveAllQuestion;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void setupUi();
    void setUpActions();

    TdmWayBill& m_dm;
    ui::ActionList m_actions;
    bool m_open = false;
    QToolBar* tbSolve = nullptr;
    ui::DbGrid* dbgObjects = nullptr;
    ui::DbGrid* dbgGroups = nullptr;
    ui::DbGrid* dbgPrintBills = nullptr;
};

} // namespace workflow

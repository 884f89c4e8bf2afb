#pragma once

#include "session/ModuleFrame.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QTabWidget;

namespace common {
class TdmCommonDatasets;
}
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace ui {
class DbGrid;
class FieldBinder;
} // namespace ui

namespace maintenance {

// What the module works on, handed down by the shell.
struct TDBServiceContext {
    common::TdmCommonDatasets* datasets = nullptr; // the organisations and the access types
    db::Transaction* readTransaction = nullptr;    // for the list of handbooks
    std::function<bool()> isAdministrator;
    std::function<void(const QString& code)> openHandBook;
};

// "Обслуживание БД": the organisations of the database with their cipher templates, and the list of every handbook
// to open one. Only an administrator works here; anybody else is told so.
class TDBServiceFrame : public session::TModuleFrame {
    Q_OBJECT
public:
    explicit TDBServiceFrame(TDBServiceContext context, QWidget* parent = nullptr);
    ~TDBServiceFrame() override;

    void showingChanged(bool showing) override;
    bool queryClose() override;

    void acEditOrgExecute();
    void acAddOrgExecute();
    void acPostOrgExecute();
    void acCancelOrgExecute();
    void acOpenHB4SelectExecute();
    void BitBtn5Click();

    db::DataSet& dsetHandbookList() { return *m_handbookList; }
    QAction* action(const QString& name) const;

    static const QString kAdminOnlyText;

private:
    void setupUi();
    QWidget* organisationPage();
    QWidget* handbookPage();
    QWidget* organisationEditors();
    QComboBox* accessTypeCombo(const char* objectName);
    void connectSignals();
    void updateActions();
    void dsrcHandbookListDataChange();
    db::DataSet& organisations() const;

    TDBServiceContext m_context;
    std::unique_ptr<db::DataSet> m_handbookList;
    ui::FieldBinder* m_binder = nullptr;
    QTabWidget* m_pages = nullptr;
    QLabel* m_adminOnlyLabel = nullptr;
    ui::DbGrid* m_orgGrid = nullptr;
    ui::DbGrid* m_handbookGrid = nullptr;
    QWidget* m_editors = nullptr;
    QAction* acEditOrg = nullptr;
    QAction* acAddOrg = nullptr;
    QAction* acPostOrg = nullptr;
    QAction* acCancelOrg = nullptr;
    QAction* acOpenHB4Select = nullptr;
};

} // namespace maintenance

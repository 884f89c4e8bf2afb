#pragma once

#include "gdata/GData.Module.h"
#include "ui/ActionList.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;

namespace gdata {

// The general-data editor of the module's issue: text fragments, loads, sheets and reference documents, one page
// each. Everything it changes is stored at once; it is read only for a user who may not change the issue.
class TGData_Edit : public QDialog {
    Q_OBJECT
public:
    explicit TGData_Edit(TGDataModule& module, QWidget* parent = nullptr);
    ~TGData_Edit() override;

    // Activates a page by number (another number leaves the first page).
    void ActivatePage(int page);
    bool IsEditable() const { return m_editable; }

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheet_EditGDataText = nullptr;
    QWidget* tshLoads = nullptr;
    QWidget* TabSheet_Layout = nullptr;
    QWidget* TabSheet_RefDoc = nullptr;
    QLabel* lblReadOnly = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void setupUi();

    TGDataModule& m_module;
    bool m_editable = false;
};

// Opens the editor modally on a page (0 fragments, 1 loads, 2 sheets, 3 reference documents), its bounds kept in
// the per-user settings.
void ShowGDataEdit(TGDataModule& module, int page, QWidget* parent);

} // namespace gdata

#pragma once

#include "gdata/GData.Module.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace gdata {

class TLoadsPage;
class TMemoPage;
class TRefDocPage;
class TSheetsPage;

// The general-data editor of the module's issue: text fragments, loads, sheets and reference documents, one page
// widget each, hosted in the tabs (PageControl). Everything it changes is stored at once; it is read only for a user
// who may not change the issue.
class TGData_Edit : public QDialog {
    Q_OBJECT
public:
    explicit TGData_Edit(TGDataModule& module, QWidget* parent = nullptr);
    ~TGData_Edit() override;

    // Activates a page by number (another number leaves the first page).
    void ActivatePage(int page);
    bool IsEditable() const { return m_editable; }

    TMemoPage& MemoPage() { return *m_memo; }
    TLoadsPage& LoadsPage() { return *m_loads; }
    TSheetsPage& SheetsPage() { return *m_sheets; }
    TRefDocPage& RefDocPage() { return *m_refDocs; }

    // Shows and enables a tool button with its action-less state.
    static bool IsShown(const QToolButton* button);

private:
    void setupUi();
    void pageChanged();
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

    TGDataModule& m_module;
    bool m_editable = false;
    QTabWidget* m_pages = nullptr;
    TMemoPage* m_memo = nullptr;
    TLoadsPage* m_loads = nullptr;
    TSheetsPage* m_sheets = nullptr;
    TRefDocPage* m_refDocs = nullptr;
    int m_lastPage = 0;
};

// Opens the editor modally on a page (0 fragments, 1 loads, 2 sheets, 3 reference documents), its bounds kept in
// the per-user settings.
void ShowGDataEdit(TGDataModule& module, int page, QWidget* parent);

} // namespace gdata

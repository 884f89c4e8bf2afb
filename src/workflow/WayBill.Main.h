#pragma once

#include "report/PreviewWindow.h"
#include "session/ModuleFrame.h"
#include "ui/ActionList.h"
#include "workflow/WayBill.Context.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolBar;

namespace ui {
class DbGrid;
class FieldBinder;
class ShellListView;
} // namespace ui

namespace workflow {

class TdmWayBill;

// The module "Печать накладных": the waybills into which print requests were sorted, their status steps, the
// requests of the current waybill with their copies, archive copy, refusal and return to waiting, the notes of the
// requests, the folder of the current request's issue, the waybill print and the kit print. The actions that change
// waybills show only to a user whose role holds their operation; the ones that cannot be undone ask first.
class TfrmWayBill : public session::TModuleFrame {
    Q_OBJECT
public:
    // The data module is the shell's and outlives the frame.
    explicit TfrmWayBill(TdmWayBill& dm, QWidget* parent = nullptr);
    ~TfrmWayBill() override;

    void showingChanged(bool showing) override;

    TdmWayBill& DM() const { return *m_dm; }
    // The key of the kit chosen in the kit list, 0 when none.
    qint64 ChosenKitId() const;
    // The prepared pages of the last print (null before the first one).
    const TWayBillReport* LastReport() const { return m_lastReport.get(); }
    // Runs the sorting form modally; QDialog::exec unless a test put its own run here.
    void SetExecDialog(std::function<int(QDialog&)> exec) { m_execDialog = std::move(exec); }
    // Prints the prepared pages instead of the print dialog (a test's own printing).
    void SetPrintHook(std::function<void(const TWayBillReport&)> print) { m_print = std::move(print); }

    QAction* aclShowWayBillReportl = nullptr;
    QAction* aclShowProcessPrintBills = nullptr;
    QAction* aclPrintKit = nullptr;
    QAction* aclWB_Next_Status = nullptr;
    QAction* aclWB_Previos_Status = nullptr;
    QAction* aclDelete_WayBill = nullptr;
    QAction* aclConfirmPB = nullptr;
    QAction* aclCancelEditPB = nullptr;
    QAction* aclCancelPB = nullptr;
    QAction* aclRetunPB = nullptr;

    QComboBox& KitList() const { return *cbexPrintKit; }
    QCheckBox& KitPreview() const { return *cbKitPreview; }
    ui::DbGrid& WayBills() const { return *dbgWayBill; }
    ui::DbGrid& PrintBills() const { return *dbgPrintBills; }
    QLineEdit& Copies() const { return *edWBIssuedQuant; }
    QButtonGroup& Archive() const { return *rgPrintArchive; }
    QTextEdit& Notes() const { return *reWayBillText; }
    ui::ShellListView& Folder() const { return *shlvPrintBillFiles; }
    report::PreviewWindow* Preview() const { return m_preview; }

    static const QString kDeleteQuestion;
    static const QString kRefuseQuestion;
    static const QString kReturnQuestion;

private:
    // Layout.
    void setupUi();
    QToolBar* createToolBar();
    QWidget* createWayBillBox();
    QWidget* createPrintBillBox();
    QWidget* createNotesBox();
    QWidget* createFolderBox();
    void setUpActions();
    void connectSignals();

    // Behaviour.
    void OpenLists();
    void CloseLists();
    void FillKitList();
    void ApplyOperations();
    void UpdateActions();
    void RebuildNotes();
    void ShowIssueFolder();
    void KitChosen(int index);
    void ShowWayBillReport();
    void PrintKit();
    void ShowProcessPrintBills();
    void ShowPrepared(std::unique_ptr<TWayBillReport> prepared, bool preview);
    bool ask(const QString& question) const;

    TdmWayBill* const m_dm;
    const TWayBillContext& m_context;
    ui::ActionList m_actions;
    std::unique_ptr<TWayBillReport> m_lastReport;
    QPointer<report::PreviewWindow> m_preview;
    std::function<int(QDialog&)> m_execDialog;
    std::function<void(const TWayBillReport&)> m_print;
    bool m_showing = false;
    bool m_printing = false;
    bool m_mayStep = false;
    bool m_mayDelete = false;

    QToolBar* tbTop = nullptr;
    QComboBox* cbexPrintKit = nullptr;
    QCheckBox* cbKitPreview = nullptr;
    QGroupBox* gbWayBill = nullptr;
    ui::DbGrid* dbgWayBill = nullptr;
    QMenu* ppmWayBill = nullptr;
    QPushButton* btnDeleteWayBill = nullptr;
    QGroupBox* gbStatus = nullptr;
    QGroupBox* gbPrintBills = nullptr;
    ui::DbGrid* dbgPrintBills = nullptr;
    ui::FieldBinder* m_binder = nullptr;
    QLineEdit* edWBIssuedQuant = nullptr;
    QGroupBox* gbPrintArchive = nullptr;
    QButtonGroup* rgPrintArchive = nullptr;
    QWidget* pnlPrintBillButtons = nullptr;
    QTextEdit* reWayBillText = nullptr;
    ui::ShellListView* shlvPrintBillFiles = nullptr;
};

} // namespace workflow

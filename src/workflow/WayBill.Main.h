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

    QComboBox& KitList() const { return *m_kitList; }
    QCheckBox& KitPreview() const { return *m_kitPreview; }
    ui::DbGrid& WayBills() const { return *m_wayBillGrid; }
    ui::DbGrid& PrintBills() const { return *m_printBillsGrid; }
    QLineEdit& Copies() const { return *m_copiesEdit; }
    QButtonGroup& Archive() const { return *m_archiveGroup; }
    QTextEdit& Notes() const { return *m_notesEdit; }
    ui::ShellListView& Folder() const { return *m_folderView; }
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
    QAction* m_wayBillReportAction = nullptr;
    QAction* m_sortRequestsAction = nullptr;
    QAction* m_printKitAction = nullptr;
    QAction* m_nextStatusAction = nullptr;
    QAction* m_previousStatusAction = nullptr;
    QAction* m_deleteWayBillAction = nullptr;
    QAction* m_confirmAction = nullptr;
    QAction* m_cancelEditAction = nullptr;
    QAction* m_refuseAction = nullptr;
    QAction* m_returnAction = nullptr;
    std::unique_ptr<TWayBillReport> m_lastReport;
    QPointer<report::PreviewWindow> m_preview;
    std::function<int(QDialog&)> m_execDialog;
    std::function<void(const TWayBillReport&)> m_print;
    bool m_showing = false;
    bool m_printing = false;
    bool m_mayStep = false;
    bool m_mayDelete = false;

    QToolBar* m_toolBar = nullptr;
    QComboBox* m_kitList = nullptr;
    QCheckBox* m_kitPreview = nullptr;
    QGroupBox* m_wayBillBox = nullptr;
    ui::DbGrid* m_wayBillGrid = nullptr;
    QMenu* m_wayBillMenu = nullptr;
    QPushButton* m_deleteWayBillButton = nullptr;
    QGroupBox* m_statusBox = nullptr;
    QGroupBox* m_printBillsBox = nullptr;
    ui::DbGrid* m_printBillsGrid = nullptr;
    ui::FieldBinder* m_binder = nullptr;
    QLineEdit* m_copiesEdit = nullptr;
    QGroupBox* m_archiveBox = nullptr;
    QButtonGroup* m_archiveGroup = nullptr;
    QWidget* m_printBillButtons = nullptr;
    QTextEdit* m_notesEdit = nullptr;
    ui::ShellListView* m_folderView = nullptr;
};

} // namespace workflow

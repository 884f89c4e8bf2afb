#pragma once

#include "gdata/GData.Module.h"
#include "session/MainFormServices.h"
#include "session/ModuleFrame.h"
#include "ui/ActionList.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QToolBar;
class QToolButton;

namespace report {
class PreviewWidget;
}

namespace gdata {

// The general-data module frame: the printed forms of the module's issue (the general-data sheet, the title page
// and the cover) in an embedded preview, their printing and saving as PDF, and the editor of the issue's general
// data and the report-field window. Each show reads the issue's data and the form catalogue again and shows the
// general-data sheet.
class TGData_Main : public session::TModuleFrame {
    Q_OBJECT
public:
    // Asks for the PDF file to write; an empty answer cancels.
    using FileChooser = std::function<QString()>;
    // Opens the editor on a page (0 fragments, 1 loads, 2 sheets, 3 reference documents).
    using EditorOpener = std::function<void(int page)>;

    explicit TGData_Main(TGDataModule& module, QWidget* parent = nullptr);
    ~TGData_Main() override;

    void showingChanged(bool showing) override;

    // Configures one form button from the catalogue: hidden without a row, else its template and name.
    void AssignReport(QToolButton* btn);
    void AssignReports();
    // Shows the form of the button (acDefaultReportPrint); nothing for a hidden button.
    void ShowReport(QToolButton* btn);
    // Prepares and shows the form shown last again.
    void RefreshCurrentReport();

    // The folders whose "Reports" holds the templates (the program's runtime folders by default).
    void SetRuntimeFolders(QStringList folders) { m_runtimeFolders = std::move(folders); }
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void SetEditorOpener(EditorOpener opener) { m_openEditor = std::move(opener); }
    void SetReportFieldOpener(std::function<void()> opener) { m_openReportFields = std::move(opener); }

    // The template shown last, empty when none.
    QString CurrentReportPath() const { return m_currentPath; }
    QToolButton* CurrentReportButton() const { return m_currentButton; }
    bool IsButtonShown(const QToolButton* btn) const;
    ui::ActionList& Actions() { return m_actions; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void setupActions();
    QToolButton* addReportButton(const QString& name);
    void watchWheel(QObject* widget);
    void openEditor(int page);
    void zoomBy(double step);
    void toggleOutline();
    void showSeparatePreview();
    void printReport();
    void saveToPdf();
    void keepOutline();
    void applyOutlineSettings();

    ui::ActionList m_actions;
    QAction* m_defaultPrintAction = nullptr;
    QAction* m_instructionsAction = nullptr;
    QAction* m_loadsAction = nullptr;
    QAction* m_sheetsAction = nullptr;
    QAction* m_refDocsAction = nullptr;
    QAction* m_reportFieldsAction = nullptr;
    QAction* m_previewAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_savePdfAction = nullptr;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_outlineAction = nullptr;

    QToolBar* m_toolBar = nullptr;
    QToolButton* m_genDataButton = nullptr;
    QToolButton* m_titleButton = nullptr;
    QToolButton* m_coverButton = nullptr;
    QLabel* m_formLabel = nullptr;
    report::PreviewWidget* m_preview = nullptr;
    TGDataModule& m_module;
    QToolButton* m_currentButton = nullptr;
    QString m_currentPath;
    qint64 m_shownIssue = 0;
    QStringList m_runtimeFolders;
    FileChooser m_chooseFile;
    EditorOpener m_openEditor;
    std::function<void()> m_openReportFields;
};

// Registers the frame as "TGData_Main" and the check of the chosen issue; module answers the general-data module
// (null before the main window's data modules exist).
void RegisterGDataModule(session::TMainFormServices& services, std::function<TGDataModule*()> module);

} // namespace gdata

#pragma once

#include "base/Result.h"
#include "report/ReportHooks.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QPrintDialog;
class QWidget;

namespace report {
class PreparedDocument;
class PreviewWidget;
class PreviewWindow;
class ProgressWindow;
} // namespace report

namespace gdata {

class TGData_DM;
class TIssueReport;

// The windows of the general data's reports, made by the shell next to the data module: the progress window
// " Отчеты" while the module's report prepares with progress asked for, the report's own preview window (its zoom
// and outline kept in the per-user settings between showings) and the print dialog. The data module only prepares
// the pages; this object shows them. It must go before the data module does.
class TGDataReportWindows : public QObject {
    Q_OBJECT
public:
    // mainWindow (may be null) is the window the progress and preview windows belong to.
    TGDataReportWindows(TGData_DM& dm, QWidget* mainWindow, QObject* parent = nullptr);
    ~TGDataReportWindows() override;
    TGDataReportWindows(const TGDataReportWindows&) = delete;
    TGDataReportWindows& operator=(const TGDataReportWindows&) = delete;

    TGData_DM& DM() const { return *m_dm; }

    // Shows the module's prepared pages in the own preview window.
    void ShowPreparedReport();
    // Shows the pages of a print of the caller's own in the same window; the print is kept until the next.
    void ShowIssueReport(std::unique_ptr<TIssueReport> print);
    // Prints the module's prepared pages through the print dialog; nothing when there is no page or the dialog is
    // cancelled. A printer that cannot be started gives "Не удалось напечатать отчет".
    [[nodiscard]] vn::Status PrintReport();

    // How the print dialog is run (exec() by default); tests answer it without a modal loop.
    void SetExecPrintDialog(std::function<int(QPrintDialog&)> exec) { m_execPrintDialog = std::move(exec); }

private:
    report::ProgressHandler progressHandler();
    void showInPreviewWindow(const report::PreparedDocument& document);
    void restorePreviewSettings(report::PreviewWidget& preview) const;
    void keepPreviewSettings(const report::PreviewWidget& preview);

    QPointer<TGData_DM> m_dm;
    QWidget* m_mainWindow;
    QPointer<report::ProgressWindow> m_progressWindow;
    QPointer<report::PreviewWindow> m_previewWindow;
    std::unique_ptr<TIssueReport> m_shownIssueReport;
    std::function<int(QPrintDialog&)> m_execPrintDialog;
};

} // namespace gdata

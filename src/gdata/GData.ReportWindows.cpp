/*
 * Shows what the general data module's report prepares. The constructor installs a progress
 * handler into the module's report and the destructor removes it. One preview window is reused for
 * either the module's pages or a caller's issue print, and the print dialog runs over the module's
 * pages. Preview zoom and outline are read from the session's local settings on every showing and
 * written back when the window closes. The module is held through a guarded pointer, so the
 * destructor and the settings save skip it once it is gone.
 */
#include "gdata/GData.ReportWindows.h"

#include "gdata/GData.DM.h"
#include "gdata/GData.IssueReport.h"
#include "report/PreviewWidget.h"
#include "report/PreviewWindow.h"
#include "report/ProgressWindow.h"
#include "report/ReportPrinter.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "ui/Dialogs.h"

#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace gdata {

TGDataReportWindows::TGDataReportWindows(TGData_DM& dm, QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , m_dm(&dm)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("GDataReportWindows"));
    // The handler captures this; the destructor clears it again so the report cannot call into
    // this object after it is gone.
    dm.Report().SetProgressHandler(progressHandler());
}

TGDataReportWindows::~TGDataReportWindows()
{
    if (m_dm)
        m_dm->Report().SetProgressHandler({});
    // Both windows are parented to the main window and may already be destroyed, which leaves the
    // guarded pointers null; deleting null does nothing.
    delete m_previewWindow.data();
    delete m_progressWindow.data();
}

// The progress window is made on first need and only shown and closed afterwards.
report::ProgressHandler TGDataReportWindows::progressHandler()
{
    return [this](report::Progress& progress) {
        // Made on the first progress report and reused for every later preparation.
        if (!m_progressWindow)
            m_progressWindow = new report::ProgressWindow(m_mainWindow);
        m_progressWindow->handler()(progress);
    };
}

void TGDataReportWindows::ShowPreparedReport()
{
    showInPreviewWindow(m_dm->Report().Document());
}

void TGDataReportWindows::ShowIssueReport(std::unique_ptr<TIssueReport> print)
{
    // A null print is ignored, and the print shown before stays kept.
    if (!print)
        return;
    showInPreviewWindow(print->Report().Document());
    // Moved in only after the preview has switched to the new document, so the previous print is
    // released once nothing shows its pages any more.
    m_shownIssueReport = std::move(print);
}

void TGDataReportWindows::showInPreviewWindow(const report::PreparedDocument& document)
{
    if (!m_previewWindow) {
        m_previewWindow = new report::PreviewWindow(m_mainWindow);
        // Top-level although parented, and deleted on close; the guarded pointer then turns null
        // and the next showing builds a fresh window.
        m_previewWindow->setWindowFlag(Qt::Window);
        m_previewWindow->setAttribute(Qt::WA_DeleteOnClose);
        report::PreviewWindow* window = m_previewWindow;
        // Zoom and outline are saved while the window is closing, before delete-on-close destroys
        // it.
        connect(window, &report::PreviewWindow::closing, this,
                [this, window] { keepPreviewSettings(*window->preview()); });
        connect(window->preview(), &report::PreviewWidget::failed, window,
                [](const QString& message) { ui::currentDialogs().ErrorBox(message); });
    }
    m_previewWindow->preview()->setDocument(&document);
    // Applied on every showing, after the document is set, so a reused or rebuilt window starts
    // from the stored values.
    restorePreviewSettings(*m_previewWindow->preview());
    m_previewWindow->show();
    m_previewWindow->raise();
}

void TGDataReportWindows::restorePreviewSettings(report::PreviewWidget& preview) const
{
    namespace s = session::settings;
    const session::TClientManager* session = m_dm->Context().session;
    const session::TLocalSettings* settings = session ? &session->Settings() : nullptr;
    // Without a session the built-in defaults apply; zoom is stored as a percent, so a stored 150
    // becomes a factor of 1.5.
    const int zoom = settings ? settings->Get(s::PreviewZoom) : s::PreviewZoom.defaultValue;
    preview.setZoom(zoom / 100.0);
    preview.setOutlineWidth(settings ? settings->GetLocalSetting(s::PreviewOutlineWidth.Name(), preview.outlineWidth())
                                     : preview.outlineWidth());
    preview.setOutlineVisible(settings ? settings->Get(s::PreviewOutlineVisible) : true);
}

void TGDataReportWindows::keepPreviewSettings(const report::PreviewWidget& preview)
{
    namespace s = session::settings;
    // Nothing is saved once the module or its session is gone.
    if (!m_dm || !m_dm->Context().session)
        return;
    session::TLocalSettings& settings = m_dm->Context().session->Settings();
    // Zoom goes back as a rounded percent: a factor of 1.254 is stored as 125.
    settings.Set(s::PreviewZoom, static_cast<int>(std::lround(preview.zoom() * 100)));
    settings.Set(s::PreviewOutlineWidth, preview.outlineWidth());
    settings.Set(s::PreviewOutlineVisible, preview.isOutlineVisible());
}

vn::Status TGDataReportWindows::PrintReport()
{
    const TGDataReport& prepared = m_dm->Report();
    // An empty report prints nothing and still counts as success.
    if (prepared.PageCount() == 0)
        return vn::Status::success();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, m_mainWindow);
    dialog.setMinMax(1, prepared.PageCount());
    // The injected runner, when set, replaces the modal exec; any answer but Accepted means
    // cancelled.
    const int answer = m_execPrintDialog ? m_execPrintDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return vn::Status::success();
    // Only an explicit page range passes the chosen bounds; otherwise both bounds are passed as 0.
    const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
    if (!report::ReportPrinter::print(prepared.Document(), printer, range ? dialog.fromPage() : 0,
                                      range ? dialog.toPage() : 0))
        return vn::Status::fail(QStringLiteral("Не удалось напечатать отчет"));
    return vn::Status::success();
}

} // namespace gdata

#include "gdata/GData.DM.h"

#include "gdata/GData.IssueReport.h"
#include "report/DataRegistry.h"
#include "report/PreviewWidget.h"
#include "report/PreviewWindow.h"
#include "report/ProgressWindow.h"
#include "report/ReportPrinter.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"

#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace gdata {

namespace {

// Registers nothing when the context has no registry (a test of the datasets alone).
const report::DataRegistry& registryOf(const TGDataContext& context, const report::DataRegistry& fallback)
{
    return context.registry ? *context.registry : fallback;
}

const report::DataRegistry& emptyRegistry()
{
    static const report::DataRegistry none;
    return none;
}

} // namespace

TGData_DM::TGData_DM(TGDataContext context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_data(*context.components, context.session, this)
    , m_report(m_data, registryOf(context, emptyRegistry()))
{
    setObjectName(QStringLiteral("GData_DM"));
    if (m_context.registry)
        m_data.RegisterIn(*m_context.registry);
    m_report.SetProgressHandler(progressHandler());
    connectDataChanges();
}

TGData_DM::~TGData_DM()
{
    if (m_context.registry)
        m_data.UnregisterFrom(*m_context.registry);
    delete m_previewWindow.data();
}

vn::Status TGData_DM::PrepareReport(const QString& reportFullFilename, bool clearLastReport, int prepareCopies,
                                    bool showProgress)
{
    return m_report.PrepareReport(reportFullFilename, clearLastReport, prepareCopies, showProgress);
}

vn::Status TGData_DM::PrepareReportWithDataSets(const QString& fileName, bool clearLastReport, int prepareCopies,
                                                bool showProgress)
{
    return m_report.PrepareReportWithDataSets(fileName, clearLastReport, prepareCopies, showProgress);
}

// The progress window is made on first need and only shown and closed afterwards.
report::ProgressHandler TGData_DM::progressHandler()
{
    return [this](const report::Progress& progress) {
        if (!m_progressWindow)
            m_progressWindow = new report::ProgressWindow(m_context.mainWindow);
        m_progressWindow->handler()(progress);
    };
}

void TGData_DM::ShowPreparedReport(report::PreviewWidget* previewForm)
{
    if (previewForm) {
        previewForm->setDocument(&m_report.Document());
        return;
    }
    showInPreviewWindow(m_report.Document());
}

void TGData_DM::ShowIssueReport(std::unique_ptr<TIssueReport> print)
{
    if (!print)
        return;
    showInPreviewWindow(print->Report().Document());
    m_shownIssueReport = std::move(print);
}

void TGData_DM::showInPreviewWindow(const report::PreparedDocument& document)
{
    if (!m_previewWindow) {
        m_previewWindow = new report::PreviewWindow(m_context.mainWindow);
        m_previewWindow->setWindowFlag(Qt::Window);
        m_previewWindow->setAttribute(Qt::WA_DeleteOnClose);
        report::PreviewWindow* window = m_previewWindow;
        connect(window, &report::PreviewWindow::closing, this,
                [this, window] { keepPreviewSettings(*window->preview()); });
    }
    m_previewWindow->preview()->setDocument(&document);
    restorePreviewSettings(*m_previewWindow->preview());
    m_previewWindow->show();
    m_previewWindow->raise();
}

void TGData_DM::restorePreviewSettings(report::PreviewWidget& preview) const
{
    namespace s = session::settings;
    const session::TLocalSettings* settings = m_context.session ? &m_context.session->Settings() : nullptr;
    const int zoom = settings ? settings->Get(s::PreviewZoom) : s::PreviewZoom.defaultValue;
    preview.setZoom(zoom / 100.0);
    preview.setOutlineWidth(settings ? settings->GetLocalSetting(s::PreviewOutlineWidth.Name(), preview.outlineWidth())
                                     : preview.outlineWidth());
    preview.setOutlineVisible(settings ? settings->Get(s::PreviewOutlineVisible) : true);
}

void TGData_DM::keepPreviewSettings(const report::PreviewWidget& preview)
{
    namespace s = session::settings;
    if (!m_context.session)
        return;
    m_context.session->Settings().Set(s::PreviewZoom, static_cast<int>(std::lround(preview.zoom() * 100)));
    m_context.session->Settings().Set(s::PreviewOutlineWidth, preview.outlineWidth());
    m_context.session->Settings().Set(s::PreviewOutlineVisible, preview.isOutlineVisible());
}

void TGData_DM::PrintReport()
{
    if (m_report.PageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, m_context.mainWindow);
    dialog.setMinMax(1, m_report.PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
    report::ReportPrinter::print(m_report.Document(), printer, range ? dialog.fromPage() : 0,
                                 range ? dialog.toPage() : 0);
}

void TGData_DM::RefreshCurrentReport()
{
    if (m_refreshCurrentReport)
        m_refreshCurrentReport();
}

std::unique_ptr<TGDataReport> TGData_DM::NewReport()
{
    return std::make_unique<TGDataReport>(m_data, registryOf(m_context, emptyRegistry()));
}

std::unique_ptr<TIssueReport> TGData_DM::NewIssueReport() const
{
    return std::make_unique<TIssueReport>(m_context);
}

void TGData_DM::connectDataChanges()
{
    for (db::DataSet* dataSet : {&m_data.Standart, &m_data.Spec, &m_data.dsetLayout, &m_data.RefDoc}) {
        const auto changed = [this, dataSet] { emit dataChanged(dataSet); };
        connect(dataSet, &db::DataSet::recordChanged, this, changed);
        connect(dataSet, &db::DataSet::resetDone, this, changed);
    }
}

} // namespace gdata

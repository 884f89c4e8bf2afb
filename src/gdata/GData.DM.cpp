/*
 * Assembles the general-data module from its context. It builds the datasets and the module's
 * report over them, offers the datasets in the program's registry for as long as the module lives,
 * and turns record changes and resets of four datasets into a single dataChanged signal. Calls to
 * prepare a report are handed on to the module's own report.
 */
#include "gdata/GData.DM.h"

#include "gdata/GData.IssueReport.h"
#include "report/DataRegistry.h"

namespace gdata {

namespace {

// Registers nothing when the context has no registry (a test of the datasets alone).
const report::DataRegistry& registryOf(const TGDataContext& context, const report::DataRegistry& fallback)
{
    // The report needs a registry reference even when the context has none, so the caller passes a
    // fallback.
    return context.registry ? *context.registry : fallback;
}

const report::DataRegistry& emptyRegistry()
{
    // A function-local static, built on first use and kept for the rest of the program.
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
    connectDataChanges();
}

TGData_DM::~TGData_DM()
{
    if (m_context.registry)
        m_data.UnregisterFrom(*m_context.registry);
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

void TGData_DM::RefreshCurrentReport()
{
    // Does nothing until the frame installs its callback.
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
        // Each lambda captures its own dataset, so the signal names the dataset that changed.
        const auto changed = [this, dataSet] { emit dataChanged(dataSet); };
        connect(dataSet, &db::DataSet::recordChanged, this, changed);
        connect(dataSet, &db::DataSet::resetDone, this, changed);
    }
}

} // namespace gdata

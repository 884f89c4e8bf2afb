/*
 * Prepares general-data reports through report::Report. Both entry points load the template
 * resolved by ResolveTemplateFile and then call prepareLoaded. prepareLoaded clears or keeps the
 * earlier pages and installs the progress handler. When copies is positive it also turns
 * dsReportValue into variables and fonts and sets the visibility of the level memos before the
 * engine prepares. Names the engine computes are answered by the datasets through the value
 * provider set in the constructor.
 */
#include "gdata/GData.Report.h"

#include "common/FontUtils.h"
#include "gdata/GData.DataSets.h"
#include "gdata/GData.TemplateFiles.h"
#include "report/ReportObject.h"
#include "report/ReportTemplate.h"

#include <QStringList>

namespace gdata {

TGDataReport::TGDataReport(TGDataSets& data, const report::DataRegistry& registry)
    : m_data(data)
    , m_report(registry)
{
    // The provider captures this and is queried while the engine prepares.
    m_report.setValueProvider([this](const QString& name) { return m_data.ComputedValue(name); });
}

vn::Status TGDataReport::PrepareReport(const QString& fileName, bool clearLast, int copies, bool showProgress)
{
    // A failed load is returned as it is, before any dataset is opened.
    if (vn::Status loaded = load(fileName); !loaded)
        return loaded;
    return prepareLoaded(clearLast, copies, showProgress);
}

vn::Status TGDataReport::PrepareReportWithDataSets(const QString& fileName, bool clearLast, int copies,
                                                   bool showProgress)
{
    if (vn::Status loaded = load(fileName); !loaded)
        return loaded;
    // What this opened is closed again however preparing ends, a failure or an error included.
    std::vector<db::DataSet*> listed;
    const auto closeListed = [&listed] {
        for (db::DataSet* dataSet : listed)
            dataSet->close();
    };
    try {
        // A template name that ReportDataSet does not know gives null and is skipped.
        for (const QString& name : m_report.reportTemplate()->datasets) {
            if (db::DataSet* dataSet = m_data.ReportDataSet(name)) {
                // The dataset is recorded before it is opened, so one that throws while opening is
                // still closed in the handler.
                listed.push_back(dataSet);
                m_data.OpenIfAvailable(*dataSet);
            }
        }
        vn::Status prepared = prepareLoaded(clearLast, copies, showProgress);
        // The datasets are closed whether preparing succeeded or returned a failure.
        closeListed();
        return prepared;
    } catch (...) {
        // The exception is rethrown unchanged once the datasets are closed.
        closeListed();
        throw;
    }
}

vn::Status TGDataReport::load(const QString& fileName)
{
    return m_report.loadFile(ResolveTemplateFile(fileName));
}

vn::Status TGDataReport::prepareLoaded(bool clearLast, int copies, bool showProgress)
{
    // clearLast and the handler are applied even when copies <= 0. For example, copies 0 with
    // clearLast true empties the pages and returns success.
    if (clearLast)
        m_report.clearPrepared();
    // An empty handler is installed when progress should not show, so one installed earlier is not
    // used.
    m_report.setProgressHandler(showProgress ? m_progress : report::ProgressHandler());
    if (copies <= 0)
        return {};
    beginDoc();
    showLevels();
    return m_report.prepare({.clearLast = clearLast, .copies = copies});
}

// The report field values: each a variable printed as typed, and the font of the text object of that name.
void TGDataReport::beginDoc()
{
    m_report.clearVariables();
    db::DataSet& values = m_data.dsReportValue;
    // An open dataset is reopened to read the current values. One in edit state is left alone so
    // its pending change is not lost.
    if (values.isOpen() && !values.isEditing())
        values.reopen();
    else
        m_data.OpenIfAvailable(values);
    if (!values.isOpen())
        return;
    const int variable = values.fieldIndex(u"CH_VARIABLENAME");
    const int value = values.fieldIndex(u"CH_VALUE");
    for (int row = 0; row < values.recordCount(); ++row) {
        const QString name = values.value(row, variable).toString();
        // Rows without a variable name give neither a variable nor a font.
        if (name.isEmpty())
            continue;
        m_report.setVariable(name, values.value(row, value).toString());
        applyReportValue(name);
    }
}

void TGDataReport::applyReportValue(const QString& variable)
{
    report::ReportObject* object = m_report.findObject(variable);
    if (!object || object->kind != report::ReportObject::Kind::Text)
        return;
    db::DataSet& values = m_data.dsReportValue;
    // The row is looked up again by the variable's name, so its font comes from the dataset rather
    // than from the loop in beginDoc.
    const int row = values.findRow({QStringLiteral("CH_VARIABLENAME")}, {variable});
    const db::Value& fontName = values.value(row, values.fieldIndex(u"CH_FONTNAME"));
    const db::Value& fontSize = values.value(row, values.fieldIndex(u"N_FONTSIZE"));
    const db::Value& fontStyle = values.value(row, values.fieldIndex(u"N_FONTSTYLE"));
    if (!fontName.isNull() && !fontName.toString().isEmpty())
        object->font.setFamily(fontName.toString());
    // A null, zero or negative size keeps the template's size.
    if (!fontSize.isNull() && fontSize.toInt64() > 0)
        object->font.setPointSize(static_cast<int>(fontSize.toInt64()));
    // The cast keeps only the low byte of the stored style.
    if (!fontStyle.isNull())
        common::SetFontStyles(object->font, common::ByteToFontStyles(static_cast<quint8>(fontStyle.toInt64())));
}

// The branch and building lines of a title block print only for objects that show those levels.
void TGDataReport::showLevels()
{
    if (report::ReportObject* branche = m_report.findObject(QStringLiteral("Memo_branche")))
        branche->visible = m_data.BrancheAvailable();
    if (report::ReportObject* building = m_report.findObject(QStringLiteral("Memo_building")))
        building->visible = m_data.BuildingAvailable();
}

} // namespace gdata

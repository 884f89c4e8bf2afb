/*
 * Holds one report's template, variables, hooks and prepared pages. loadFile and loadXml replace
 * the template only when reading succeeds. prepare gathers the template's data sources from the
 * registry, then runs one ReportBuilder per copy into a working copy of the document and takes it
 * over only when all copies succeed. Variables are keyed by their upper-cased name, so lookups
 * ignore case.
 */
#include "report/Report.h"

#include "base/SystemClock.h"
#include "report/DataRegistry.h"
#include "report/ReportBuilder.h"
#include "report/ReportTemplate.h"
#include "report/TemplateReader.h"

namespace report {

Report::Report(const DataRegistry& registry)
    : m_registry(registry)
{
}

Report::~Report() = default;

vn::Status Report::loadFile(const QString& path)
{
    // On a failed read both the template and the file name stay as they were.
    auto loaded = TemplateReader::readFile(path);
    if (!loaded.ok())
        return loaded.failure();
    m_template = std::move(loaded).value();
    m_fileName = path;
    return {};
}

vn::Status Report::loadXml(const QByteArray& xml)
{
    auto loaded = TemplateReader::read(xml);
    if (!loaded.ok())
        return loaded.failure();
    m_template = std::move(loaded).value();
    // A template read from memory has no file, so an earlier file name would be wrong.
    m_fileName.clear();
    return {};
}

ReportObject* Report::findObject(const QString& name) const
{
    return m_template ? m_template->findObject(name) : nullptr;
}

void Report::setVariable(const QString& name, const QString& value)
{
    m_variables.insert(name.toUpper(), value);
}

QString Report::variable(const QString& name) const
{
    return m_variables.value(name.toUpper());
}

void Report::clearVariables()
{
    m_variables.clear();
}

vn::Status Report::prepare(PrepareOptions options)
{
    // Cleared first, so after a failed run the warnings are those of that run.
    m_warnings.clear();
    if (!m_template)
        return vn::Status::fail(QStringLiteral("Шаблон отчета не загружен"));
    BuildInputs inputs;
    // Only datasets the template lists and the registry knows are passed on; the builder's compile
    // step fails on any that are missing.
    for (const QString& name : m_template->datasets) {
        if (DataSource* source = m_registry.find(name))
            inputs.sources.insert(name.toUpper(), source);
    }
    inputs.variables = m_variables;
    inputs.values = m_values;
    inputs.decodeRichText = m_decoder;
    inputs.progress = m_progress;
    // One shared machine clock serves every report that has none of its own.
    static const vn::SystemClock systemClock;
    inputs.clock = m_clock ? m_clock : &systemClock;

    // Build into a copy so that a failed run leaves the pages as they were.
    PreparedDocument document = options.clearLast ? PreparedDocument() : m_document;
    // The Started stage carries the pages already present: 0 when clearLast, else the earlier
    // count. A handler may cancel here, and the run then fails before any page is built.
    Progress started{Progress::Stage::Started, document.pageCount()};
    if (m_progress)
        m_progress(started);
    vn::Status status;
    if (started.cancel)
        status = vn::Status::fail(ReportBuilder::cancelledMessage());
    // Each copy is a fresh builder appending to the same document, so page numbering starts over
    // per copy. The loop stops at the first failure; with copies 0 or less it never runs and
    // prepare succeeds with nothing added.
    for (int copy = 0; copy < options.copies && status.ok(); ++copy) {
        ReportBuilder builder(*m_template, inputs, document);
        status = builder.run();
        // Warnings from all copies are merged, each kept once.
        for (const QString& warning : builder.warnings()) {
            if (!m_warnings.contains(warning))
                m_warnings << warning;
        }
    }
    // Sent even after a failure or cancel, so a progress window always closes.
    Progress finished{Progress::Stage::Finished, document.pageCount()};
    if (m_progress)
        m_progress(finished);
    if (!status.ok())
        return status;
    m_document = std::move(document);
    return {};
}

} // namespace report

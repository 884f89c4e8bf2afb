#include "gdata/GData.IssueReport.h"

#include "gdata/GData.Context.h"

namespace gdata {

namespace {

// The program's datasets with the general data's names taken by this print's own datasets.
void copyRegistry(const report::DataRegistry* program, report::DataRegistry& into)
{
    if (!program)
        return;
    for (const QString& name : program->names())
        into.add(name, program->find(name));
}

} // namespace

TIssueReport::TIssueReport(const TGDataContext& context)
    : m_data(*context.components, context.session)
    , m_report(m_data, m_registry)
{
    copyRegistry(context.registry, m_registry);
    m_data.RegisterIn(m_registry);
}

} // namespace gdata

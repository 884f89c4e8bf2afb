#include "projdoc/ProjDoc.EditorSession.h"

#include "db/DataSet.h"
#include "projdoc/ProjDoc.Context.h"
#include "ui/ActionBoundary.h"

namespace projdoc {

namespace {

db::Value currentKey(const db::DataSet& dataSet)
{
    if (!dataSet.isOpen() || dataSet.isEmpty() || dataSet.isEditing())
        return db::Value::null();
    return dataSet.fieldValue(u"ID");
}

} // namespace

TEditorSession::TEditorSession(const TProjDocContext& context, std::vector<db::DataSet*> remembered,
                               std::vector<db::DataSet*> switchedOff)
    : m_switchedOff(std::move(switchedOff))
{
    m_setRefreshable = context.setAutoRefreshable;
    m_wasRefreshable = context.isAutoRefreshable ? context.isAutoRefreshable() : true;
    if (m_setRefreshable)
        m_setRefreshable(false);
    for (db::DataSet* dataSet : remembered)
        m_positions.push_back({dataSet, currentKey(*dataSet)});
    for (db::DataSet* dataSet : m_switchedOff)
        dataSet->disableControls();
}

TEditorSession::~TEditorSession()
{
    restore();
    // A refresh refused before the editor opened stays refused.
    if (m_setRefreshable)
        m_setRefreshable(m_wasRefreshable);
}

// Each step on its own: one list that cannot go back must not keep the others switched off.
void TEditorSession::restore() noexcept
{
    for (const Position& position : m_positions) {
        if (position.key.isNullOrUnassigned() || !position.dataSet->isOpen())
            continue;
        ui::runAction(nullptr, [&] {
            if (position.dataSet->findRow({QStringLiteral("ID")}, {position.key}) >= 0)
                position.dataSet->locate(u"ID", position.key);
        });
    }
    for (auto it = m_switchedOff.rbegin(); it != m_switchedOff.rend(); ++it)
        ui::runAction(nullptr, [dataSet = *it] { dataSet->enableControls(); });
}

} // namespace projdoc

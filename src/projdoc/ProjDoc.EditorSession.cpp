#include "projdoc/ProjDoc.EditorSession.h"

#include "db/DataSet.h"
#include "projdoc/ProjDoc.Context.h"
#include "session/ClientManager.h"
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
    if (context.session)
        m_refreshPause = std::make_unique<session::TAutoRefreshPause>(*context.session);
    for (db::DataSet* dataSet : remembered)
        m_positions.push_back({dataSet, currentKey(*dataSet)});
    for (db::DataSet* dataSet : m_switchedOff)
        dataSet->disableControls();
}

TEditorSession::~TEditorSession()
{
    restore();
    // The pause ends after the lists are back; a refresh paused before the editor opened stays paused.
    m_refreshPause.reset();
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

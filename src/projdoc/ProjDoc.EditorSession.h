#pragma once

#include "db/Value.h"

#include <memory>
#include <vector>

namespace db {
class DataSet;
}

namespace session {
class TAutoRefreshPause;
}

namespace projdoc {

struct TProjDocContext;

// What every record editor's entry routine does around its dialog: while it lives the module's timed refresh is off
// and the lists below the edited level are held still (their controls switched off, their current rows
// remembered), so inserting or editing a row does not make the module's grids jump. When it ends, also by an
// error, the lists go back to their rows where those still exist, their controls come on again and the refresh is
// allowed again.
class TEditorSession {
public:
    // context: the module's (its session, whose refreshes are paused); remembered: lists whose current row is put back;
    // switchedOff: lists whose controls are off meanwhile.
    TEditorSession(const TProjDocContext& context, std::vector<db::DataSet*> remembered,
                   std::vector<db::DataSet*> switchedOff);
    ~TEditorSession();
    TEditorSession(const TEditorSession&) = delete;
    TEditorSession& operator=(const TEditorSession&) = delete;

private:
    struct Position {
        db::DataSet* dataSet;
        db::Value key;
    };

    void restore() noexcept;

    std::vector<Position> m_positions;
    std::vector<db::DataSet*> m_switchedOff;
    // Held while the editor is open, when the module has a session.
    std::unique_ptr<session::TAutoRefreshPause> m_refreshPause;
};

} // namespace projdoc

#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace session {
class TClientManager;
}

namespace common {
class TdmCommonDatasets;
}

namespace workflow {

// The register's issue tree as the work-time module uses it: a widget put into the module's panel, rebuilt when the
// module is shown, opened down to an issue (which selects it and so tells the module).
struct TIssueTreeHandle {
    QWidget* widget = nullptr;
    std::function<void()> rebuild;
    std::function<void(qint64 issueId)> expandToIssue;
};
// The levels of the tree's nodes as the register numbers them: object 0, branche 1, building 2, album 3, issue 4.
inline constexpr int kTreeLevelIssue = 4;
// Told of every node chosen in the tree: its level and the key of its record.
using TTreeNodeSelected = std::function<void(int level, qint64 recordId)>;
// Makes the tree inside parent, telling onNodeSelected of every node chosen.
using TIssueTreeFactory = std::function<TIssueTreeHandle(QWidget* parent, TTreeNodeSelected onNodeSelected)>;

// What the work-time module takes from the rest of the program: the session, its shared data module, the register's
// current issue and its issue tree, all handed down by the shell.
struct TWorkTimeContext {
    session::TClientManager* manager = nullptr;
    common::TdmCommonDatasets* common = nullptr;
    // The register's current issue, 0 when there is none.
    std::function<qint64()> currentIssueId;
    TIssueTreeFactory issueTree;
};

} // namespace workflow

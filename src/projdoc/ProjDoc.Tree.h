#pragma once

#include "projdoc/ProjDoc.Context.h"
#include "projdoc/ProjDoc.Tree.Levels.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace projdoc {

// Told of every newly selected node that stands for a record. The data belongs to the node: do not keep it.
using TNodeSelectedProcedure = std::function<void(const TNodeData& NodeData)>;

// One row of a tree level as its view gives it.
struct TTreeLevelRow {
    qint64 recordId = 0;
    QString caption;
    bool hasChildren = false;
};

// A read-only tree of the register: objects, their branches, buildings, albums and issues. Each level is read
// when its parent is expanded, and read again at every expansion, so the tree shows the database as it is then;
// a node whose row counts children gets a placeholder child until then, so that it can be expanded. A level that
// cannot be read leaves the node's children as they were (the error dialog says why). All reading goes through
// the shared query of the context's shared data module, on the read transaction.
class TfrmIssueTree : public QWidget {
    Q_OBJECT
public:
    // Builds the frame inside ParentControl, filling it; AProc hears of selections. Nothing is read yet.
    TfrmIssueTree(const TProjDocContext& context, QWidget* ParentControl, TNodeSelectedProcedure AProc);

    // Drops every node and reads the object level.
    void ReBuildTree();
    // Expands the issue's object, branche, building and album where they are loaded, then selects the issue.
    // True when the issue was found and selected; an issue the user does not see expands nothing.
    bool ExpandTreeByIssueID(qint64 IssID);
    // The first loaded node, in tree order, that stands for that record on that level; null when none.
    QTreeWidgetItem* FindNodeByData(const TNodeData& ANodeData) const;

    // The record a node stands for; null for a placeholder.
    static const TNodeData* NodeData(const QTreeWidgetItem* node);
    static QString PlaceholderText() { return QStringLiteral("Что-то есть"); }

    QTreeWidget* Tree() const { return twIssues; }

private:
    struct TIssuePath {
        qint64 objectId = 0;
        qint64 brancheId = 0;
        qint64 buildingId = 0;
        qint64 albumId = 0;
    };

    void setupUi(QWidget* ParentControl);
    void connectSignals();
    void twIssuesChange(QTreeWidgetItem* current);
    void twIssuesExpanding(QTreeWidgetItem* node);
    // Reads the level first and only then replaces the children of parent (the root when null) with its rows.
    void FillTreeLevel(QTreeWidgetItem* parent, const TDataSetParams& params);
    std::vector<TTreeLevelRow> ReadTreeLevel(const TDataSetParams& params);
    std::optional<TIssuePath> ReadIssuePath(qint64 IssID);

    TProjDocContext m_context;
    TNodeSelectedProcedure FNodeSelectedProcedure;
    QGroupBox* GroupBox1 = nullptr;
    QTreeWidget* twIssues = nullptr;
};

} // namespace projdoc

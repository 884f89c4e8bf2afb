#pragma once

#include "base/Result.h"
#include "db/DataSet.h"
#include "db/Decimal.h"
#include "bom/Bom.Context.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>


namespace bom {

// One occurrence as the element tree shows it.
struct TSpecNodeRow {
    qint64 elementRelId = -1;
    qint64 elementId = -1;
    qint64 parentElementId = -1;
    QString caption;
    bool hasChildren = false;
    int picture = 0;
};

// What the module knows of the issue it shows: nothing when the user may not see it.
struct TSpecIssue {
    qint64 id = -1;
    bool visible = false;
    // At least W on the issue's album: the bill of materials may be changed.
    bool writable = false;
    // ASR, JBK, MTK or empty.
    QString config;
};

// The operations of a drop onto the tree, numbered as the server takes them.
enum class TSpecMove { Move = 1, Copy = 2, Link = 3 };

// The bill of materials of one issue: the occurrences of one level (dsetLevelSpec), the profiles and classes an
// element may take, the usage map of the current element and the list of configurations. Every read goes through
// the read transaction and the views of the bill of materials; every change through the server's procedures
// (RSP06_ELEMENT_IUD, RSP06_ELEMENT_MOVE, RSP06_SET_CONFIG), which check the caller's rights themselves.
//
// The level row is saved explicitly (SaveElement) or implicitly when something else posts it (leaving the row): an
// edited row then asks the question the frame put here (AskSaveChanges), a new row is saved without asking.
class TdmSpec : public QObject {
    Q_OBJECT
public:
    explicit TdmSpec(TSpecContext context, QObject* parent = nullptr);
    ~TdmSpec() override;
    TdmSpec(const TdmSpec&) = delete;
    TdmSpec& operator=(const TdmSpec&) = delete;

    const TSpecContext& Context() const { return m_context; }

    // Reads what the user may do with the issue and its configuration; an issue the user may not see (or none)
    // comes back not visible.
    TSpecIssue ReadIssue(qint64 issueId);

    // The occurrences of the issue directly under the container (-1: the top level), in position order.
    std::vector<TSpecNodeRow> ReadLevelNodes(qint64 issueId, qint64 parentElementId);
    static TSpecNodeRow NodeFromLevelRow(const db::DataSet& level);

    // Opens the level grid on the children of the container (-1: the top level).
    void OpenLevel(qint64 issueId, qint64 parentElementId);
    qint64 LevelIssueId() const { return m_issueId; }
    qint64 LevelParentId() const { return m_parentId; }

    // A new row of the element type under the container (-1: the top level) in insert state.
    void InsertElement(qint64 elementType);
    // Posts the level row without the question of leaving it; false (row kept in its state) when the post failed.
    // inserted tells which kind of save it was.
    bool SaveElement(bool* inserted = nullptr);
    // The question asked when an edited row is left: true saves, false drops the changes.
    void SetAskSaveChanges(std::function<bool()> ask) { m_askSaveChanges = std::move(ask); }

    // The value of a formula as the server computes it; nothing when it has none (undefined). A failed call is a
    // database error and goes on to the caller.
    std::optional<db::Decimal> ComputeExpression(const QString& text);
    // Recomputes the element's own mass and the row's totals when its type computes a mass (Part of editing).
    void ComputeMass();
    // The mass formula of the current row: "= 78,5 (Прф) x 1,5(Дл) x 0,2(Шр) ", empty when the type has none.
    QString MassFormulaText() const;

    // Moves, copies or links the current level row under the container (-1: the top level); answers the
    // occurrence made or moved.
    qint64 MoveElement(TSpecMove operation, qint64 newParentElementId);

    // Stores the issue's configuration; answers what the server stored.
    QString SetConfig(qint64 issueId, const QString& config);

    // Opens the profiles of the type (of one standard, or all when standard is null) and the classes of a profile.
    void OpenProfiles(const db::Value& elementType, const db::Value& standard);
    void OpenClasses(const db::Value& profile, const db::Value& standard);
    // Takes the current profile or class into the level row.
    void SetProfileMain();
    void SetClass0();

    // Stores the JPEG bytes as the element's new picture (empty: no picture). Over the size limit it is refused and
    // the stored picture stays.
    [[nodiscard]] vn::Status SetPicture(const QByteArray& jpeg);

    db::DataSet dsetLevelSpec;
    db::DataSet dsetProfileMain;
    db::DataSet dsetClass0;
    db::DataSet dsetKarta;
    db::DataSet dsetConfigList;

    static const QString kTreeSql;

signals:
    // The level row was saved (posted): an insert or an edit.
    void elementSaved(bool inserted);

private:
    void setUpDataSets();
    bool beforePost(db::DataSet& level);
    void putInEdit();

    TSpecContext m_context;
    qint64 m_issueId = -1;
    qint64 m_parentId = -1;
    bool m_explicitSave = false;
    bool m_postingInsert = false;
    std::function<bool()> m_askSaveChanges;
};

} // namespace bom

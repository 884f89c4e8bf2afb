#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace projdoc {

// The levels of the register tree, from the root down; tlNoData stands below the issues (nothing to load there).
enum TTreeLevelName {
    tlObject = 0,
    tlBranche = 1,
    tlBuilding = 2,
    tlAlbum = 3,
    tlIssue = 4,
    tlNoData = 5,
};

// What a tree node stands for: the key of its record and the level it is on.
class TNodeData {
public:
    TNodeData(qint64 ARecordID, TTreeLevelName ALevel);

    void SetValue(qint64 ARecordID, TTreeLevelName ALevel);
    // The level of the node's children: object, branche, building, album, issue, then nothing.
    TTreeLevelName NextLevel() const;

    bool operator==(const TNodeData& other) const = default;

    qint64 RecordID;
    TTreeLevelName Level;
};

// One level's select, the key of the parent whose children it reads, and the level of the rows it gives.
struct TDataSetParams {
    QString SelectSQLText;
    qint64 FilterValue = 0;
    TTreeLevelName Level = tlNoData;
};

// The select of a level (FilterValue left 0); none for tlNoData.
std::optional<TDataSetParams> GetTreeLevelSQL(TTreeLevelName level);

} // namespace projdoc

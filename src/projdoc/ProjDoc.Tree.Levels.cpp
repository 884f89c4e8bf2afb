/*
 * Describes the fixed five-level register tree (object, branche, building, album, issue) and gives
 * each level its child-reading select. NextLevel walks that chain one step down, so the tree can
 * load a node's children with GetTreeLevelSQL.
 */
#include "projdoc/ProjDoc.Tree.Levels.h"

namespace projdoc {

TNodeData::TNodeData(qint64 ARecordID, TTreeLevelName ALevel)
    : RecordID(ARecordID)
    , Level(ALevel)
{
}

void TNodeData::SetValue(qint64 ARecordID, TTreeLevelName ALevel)
{
    RecordID = ARecordID;
    Level = ALevel;
}

TTreeLevelName TNodeData::NextLevel() const
{
    switch (Level) {
    case tlObject:
        return tlBranche;
    case tlBranche:
        return tlBuilding;
    case tlBuilding:
        return tlAlbum;
    case tlAlbum:
        return tlIssue;
    case tlIssue:
    // An issue has no level below it, so expanding one loads nothing.
    case tlNoData:
        break;
    }
    return tlNoData;
}

std::optional<TDataSetParams> GetTreeLevelSQL(TTreeLevelName level)
{
    QString sql;
    switch (level) {
    case tlObject:
        // The root level has no parent parameter, and the caller binds no value for it.
        sql = QStringLiteral("select RECORD_ID, CH_TREENODE_CAPTION, CHILD_COUNT from RV01_TREEOBJECT ");
        break;
    case tlBranche:
        // A null :PARENT_ID makes the condition compare PARENT_ID with itself, so every row with a
        // non-null parent matches. A key value restricts the result to that parent's children.
        sql = QStringLiteral("select RECORD_ID, CH_TREENODE_CAPTION, CHILD_COUNT from RV01_TREEBRANCHE "
                             "where PARENT_ID = Coalesce(:PARENT_ID, PARENT_ID) ");
        break;
    case tlBuilding:
        sql = QStringLiteral("select RECORD_ID, CH_TREENODE_CAPTION, CHILD_COUNT from RV01_TREEBUILDING "
                             "where PARENT_ID = Coalesce(:PARENT_ID, PARENT_ID)");
        break;
    case tlAlbum:
        sql = QStringLiteral("select RECORD_ID, CH_TREENODE_CAPTION, CHILD_COUNT from RV01_TREEALBUM "
                             "where PARENT_ID = Coalesce(:PARENT_ID, PARENT_ID)");
        break;
    case tlIssue:
        sql = QStringLiteral("select RECORD_ID, CH_TREENODE_CAPTION, CHILD_COUNT from RV01_TREEISSUES "
                             "where PARENT_ID = Coalesce(:PARENT_ID, PARENT_ID)");
        break;
    case tlNoData:
        return std::nullopt;
    }
    // FilterValue stays 0 here; the caller sets the parent key before reading a level below the
    // root.
    return TDataSetParams{sql, 0, level};
}

} // namespace projdoc

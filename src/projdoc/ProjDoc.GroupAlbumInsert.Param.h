#pragma once

#include <QString>
#include <QtGlobal>

namespace projdoc {

// What the albums of one album type get when they are added to a building: how many, their names, sheet format and
// title-block details. One per row of the group insertion list, owned by the row.
class TGroupAlbumInsertParam {
public:
    static constexpr int kMaxCount2Add = 100;

    explicit TGroupAlbumInsertParam(qint64 ALBTYPE_ID)
        : AlbumTypeID(ALBTYPE_ID)
    {
    }

    qint64 AlbumTypeID;
    qint64 AlbumPaperFormID = 1;
    int AlbCount2Add = 1; // 0 to kMaxCount2Add
    QString Album_s_name = QStringLiteral("Укажите наименование");
    QString Album_f_name;
    QString OWN_BASESHIFR;
    QString OWN_ORG_SNAME;
    QString OWN_ORG_FNAME;
    QString OWN_ORGHEADFIO;
    QString OWN_ORGHEADPOSITION;
    QString CONTRACTORNAME;
    QString SRO;
};

} // namespace projdoc

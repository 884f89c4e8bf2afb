// Rows of an album or assignment denied to the user are not readable through any view or procedure: the user
// reads nothing where the administrator reads the rows.
#include "ProbeFixture.h"

namespace {

using VisibilityProbeTest = ProbeFixture;

struct VisibilityCase {
    const char* what;
    const char* sql;
    const char* userSees;
    const char* adminSees;
};

// Album 2 and its issue 3 are denied to the user (D on the album), assignment 1 too (D on the assignment); album 1
// is the control the user does see.
const VisibilityCase kCases[] = {
    {"album pick list", "select count(*) from RV_RALBUM where ID = 2", "0", "1"},
    {"album pick list, an album the user may read", "select count(*) from RV_RALBUM where ID = 1", "1", "1"},
    {"issue summary", "select count(*) from RV01_ISSUES_TOTAL where PK_ISSUED_ID = 3", "0", "4"},
    {"issue folder", "select count(*) from RV_ISSUED_FOLDER where PK_ISSUED_ID = 3", "0", "1"},
    {"issue keys", "select count(*) from RV01_ISSUED_ID where PK_ISSUED_ID = 3", "0", "1"},
    {"stages and types of an object", "select count(*) from RV01_OBJECT_STADYTYPE where PK_ALBUM_ID = 2", "0", "1"},
    {"album count of a building in the tree", "select CHILD_COUNT from RV01_TREEBUILDING where RECORD_ID = 1", "1",
     "2"},
    {"elements", "select count(*) from RV06_ELEMENT where PK_ELEMENT_ID = 20000002", "0", "1"},
    {"occurrences", "select count(*) from RV06_ELEMENTREL where FK_ISSUE_ID = 3", "0", "1"},
    {"occurrences of an issue the user may read", "select count(*) from RV06_ELEMENTREL where FK_ISSUE_ID = 5", "1",
     "1"},
    {"assignments", "select count(*) from RV_RORDERS where ID = 1", "0", "1"},
    {"assignment groups", "select count(*) from RV01_ORDERINGROUP where PK_ORD_ID = 1", "0", "2"},
    {"album cipher", "select count(*) from RSP_GET_ALBSHIFR_V3(2)", "0", "1"},
    {"album cipher of an album the user may read", "select count(*) from RSP_GET_ALBSHIFR_V3(1)", "1", "1"},
};

TEST_F(VisibilityProbeTest, DeniedAlbumsAndAssignmentsAreReadByNoView)
{
    for (const VisibilityCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(user().column(sql), QStringList{QString::fromUtf8(c.userSees)});
        EXPECT_EQ(admin().column(sql), QStringList{QString::fromUtf8(c.adminSees)});
    }
}

// A template stored before templates were checked (or written around the procedure) cannot make the album views
// fail: the cipher is cut to its length.
TEST_F(VisibilityProbeTest, AnOversizedStoredTemplateLeavesTheAlbumViewsWorking)
{
    database.administer(QStringLiteral("update RORGANIZATION set CH_ORG_PREF = :PREF, CH_SHIFRTEMPLATE_BASE = :BASE, "
                                       "CH_SHIFRTEMPLATE_END = :BASE where ID = 1"),
                        {QStringLiteral("П").repeated(50), QStringLiteral("#ORG_PREF#").repeated(25)});
    const QStringList lengths =
        user().column(QStringLiteral("select char_length(ALBUM_SHIFR) from RV01_ALBUM where ID = 1"));
    ASSERT_EQ(lengths.size(), 1);
    EXPECT_EQ(lengths.front(), QStringLiteral("1200"));
    EXPECT_EQ(user().column(QStringLiteral("select char_length(SHIFR_BASE) from RSP_GET_ALBSHIFR_V3(1)")),
              QStringList{QStringLiteral("600")});
}

} // namespace

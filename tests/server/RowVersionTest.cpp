// Lost updates: a change that names the row version its caller read is refused once another user's change was
// committed since, with the text of a concurrent change; the current version, or no version at all, is accepted.
#include "ProbeFixture.h"

namespace {

using RowVersionTest = ProbeFixture;

struct VersionCase {
    const char* what;
    QString version; // the row's version as a dialog reads it
    QString update;  // the dialog's update, the version as :V (null: not checked)
};

const VersionCase kCases[] = {
    {"object", QStringLiteral("select N_ROW_VERSION from RV01_OBJECT where ID = 1"),
     QStringLiteral("execute procedure RSP_UPD_ROBJECT(1, 1, 1, 'Очереди', 1, 'Проба', null, null, null, :V)")},
    {"branch", QStringLiteral("select N_ROW_VERSION from RV01_BRANCHE where ID = 1"),
     QStringLiteral("execute procedure RSP_UPD_RBRANCHE(1, 1, 'Здания', 1, 'Проба', null, :V)")},
    {"building", QStringLiteral("select N_ROW_VERSION from RV01_BUILDING where ID = 1"),
     QStringLiteral("execute procedure RSP_UPD_RBUILDING(1, 1, 'Альбомы', 1, 'Проба', null, :V)")},
    {"album", QStringLiteral("select N_ROW_VERSION from RV01_ALBUM where ID = 1"),
     QStringLiteral("execute procedure RSP_UPD_RALBUM(1, 1, 5, 1, 'Проба', 'Проба', 2, null, null, null, null, "
                    "null, null, null, null, null, :V)")},
    {"issue", QStringLiteral("select N_ROW_VERSION from RV01_ISSUES where ID = 2"),
     QStringLiteral("execute procedure RSP_UPD_RISSUED(2, 1, 2, null, 1, :V)")},
    {"issue comment", QStringLiteral("select N_ROW_VERSION from RV01_ISSUES where ID = 2"),
     QStringLiteral("execute procedure RSP01_RISSUED_COMMENT_UPD(2, 'Проба', :V)")},
    {"assignment list", QStringLiteral("select N_ROW_VERSION from RV_RORDERS where ID = 1"),
     QStringLiteral("update RV_RORDERS set CH_COMMENT = 'Проба', N_ROW_VERSION = coalesce(:V, N_ROW_VERSION) "
                    "where ID = 1")},
    {"assignment handbook", QStringLiteral("select N_ROW_VERSION from RV_RORDERS where ID = 1"),
     QStringLiteral("execute procedure RSP01_RORDERS_IU(1, 1, 1, 1, 1, 1, null, 1, null, 2, 5, 'Проба', :V)")},
    {"position handbook", QStringLiteral("select N_ROW_VERSION from RV11_POSITION where PK_POSITION_ID = 1"),
     QStringLiteral("execute procedure RSP11_POSITION_IUD(1, 'Проба', 0, :V)")},
    {"user handbook", QStringLiteral("select N_ROW_VERSION from RV_RUSERS where ID = 2"),
     QStringLiteral("execute procedure RSP11_USERS_IU(2, 'IVANOV', null, null, null, 1, 'Иванов', null, null, null, "
                    "null, null, 2, 1, 2, 0, 2, :V)")},
    {"standard", QStringLiteral("select N_ROW_VERSION from RV_RSTANDART where PK_STDRT_ID = 10001001"),
     QStringLiteral("execute procedure RSP_UPD_RSTANDART(10001001, 'СТО ПБВ 01-2015', 'Проба', :V)")},
    {"sheet of the general data",
     QStringLiteral("select N_ROW_VERSION from RLAYOUTS where PK_LAYOUT_ID = (select min(PK_LAYOUT_ID) from RLAYOUTS)"),
     QStringLiteral("update RLAYOUTS set CH_COMMENT = 'Проба', N_ROW_VERSION = coalesce(:V, N_ROW_VERSION) "
                    "where PK_LAYOUT_ID = (select min(PK_LAYOUT_ID) from RLAYOUTS)")},
};

TEST_F(RowVersionTest, AStaleVersionIsRefusedTheCurrentOneAndNoneAreAccepted)
{
    for (const VersionCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const QStringList read = admin().column(c.version);
        ASSERT_EQ(read.size(), 1);
        const qint64 opened = read.front().toLongLong();

        // Another user's change, made without a version, is committed in between (the helper does not fetch, so the
        // updates are executed procedures).
        database.administer(c.update, {db::Value::null()});
        const auto stale = admin().refusal(c.update, {opened});
        ASSERT_TRUE(stale.has_value()) << "a stale version was accepted";
        EXPECT_TRUE(stale->contains(QStringLiteral("Запись одновременно изменена другим пользователем")))
            << stale->toStdString();

        const qint64 current = admin().column(c.version).front().toLongLong();
        EXPECT_GT(current, opened);
        const auto fresh = admin().refusal(c.update, {current});
        EXPECT_FALSE(fresh.has_value()) << fresh.value_or(QString()).toStdString();
        EXPECT_GT(admin().column(c.version).front().toLongLong(), current) << "each save counts";
    }
}

// The ordinary user's own saves: his change names the version he read; one made stale by another user's change
// is refused and keeps that change, the current version is accepted. :C is the stored text, :V the version.
struct OwnCase {
    const char* what;
    QString version;
    QString stored;
    QString update;
};

const OwnCase kOwnCases[] = {
    {"sheet", QStringLiteral("select N_ROW_VERSION from RV02_LAYOUTS where PK_LAYOUT_ID = 4"),
     QStringLiteral("select CH_COMMENT from RV02_LAYOUTS where PK_LAYOUT_ID = 4"),
     QStringLiteral("execute procedure RSP02_LAYOUTS_INS_UPD(4, 2, 1, 'Лист', null, null, 1, 1, 7, 14, :C, :V)")},
    {"bill-of-materials name", QStringLiteral("select N_ROW_VERSION from RV_RLAYOUT_SPEC where PK_LSPEC_ID = 2"),
     QStringLiteral("select CH_SPEC_F_NAME from RV_RLAYOUT_SPEC where PK_LSPEC_ID = 2"),
     QStringLiteral("execute procedure RSP_UPD_RLAYOUT_SPEC(2, 6, :C, :V)")},
    {"reference document", QStringLiteral("select N_ROW_VERSION from RV_RREFDOC where PK_REFDOC_ID = 1"),
     QStringLiteral("select CH_REFDOC_NAME from RV_RREFDOC where PK_REFDOC_ID = 1"),
     QStringLiteral("execute procedure RSP_UPD_RREFDOC(1, 2, 'ГОСТ 21.101-2020', :C, 1, :V)")},
};

TEST_F(RowVersionTest, TheOrdinaryUsersStaleSaveIsRefusedAndKeepsTheOtherChange)
{
    for (const OwnCase& c : kOwnCases) {
        SCOPED_TRACE(c.what);
        const QStringList read = user().column(c.version);
        ASSERT_EQ(read.size(), 1) << "the user reads the row with its version";
        const qint64 opened = read.front().toLongLong();

        database.administer(c.update, {QStringLiteral("Изменено другим"), db::Value::null()});
        const auto stale = user().refusal(c.update, {QStringLiteral("Моя правка"), opened});
        ASSERT_TRUE(stale.has_value()) << "a stale version was accepted";
        EXPECT_TRUE(stale->contains(QStringLiteral("Запись одновременно изменена другим пользователем")))
            << stale->toStdString();
        EXPECT_EQ(user().column(c.stored), QStringList{QStringLiteral("Изменено другим")});

        const qint64 current = user().column(c.version).front().toLongLong();
        EXPECT_GT(current, opened);
        const auto fresh = user().refusal(c.update, {QStringLiteral("Моя правка"), current});
        EXPECT_FALSE(fresh.has_value()) << fresh.value_or(QString()).toStdString();
        EXPECT_EQ(user().column(c.stored), QStringList{QStringLiteral("Моя правка")});
    }
}

} // namespace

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
// is refused and keeps that change, the current version is accepted. :C is the stored text (when the call takes
// one), :V the version. The other user (the administrator) makes the same change, or the one given, after which
// the row shows otherStored, and after the user's own change ownStored (empty: the texts written).
struct OwnCase {
    const char* what;
    QString version;
    QString stored;
    QString update;
    QString other = {};
    QString otherStored = {};
    QString ownStored = {};
};

const QString kElementVersion =
    QStringLiteral("select N_ROW_VERSION from RV06_ELEMENTREL where PK_ELEMENTREL_ID = 10000001");
const QString kElementStored =
    QStringLiteral("select CH_FULL_NAME from RV06_ELEMENTREL where PK_ELEMENTREL_ID = 10000001");
const QString kElementUpdate = QStringLiteral(
    "execute procedure RSP06_ELEMENT_IUD(10000001, 2, 10000001, 4, '4', null, 1, null, null, null, null, 'Кр1', "
    "null, :C, 'Каркас Кр1', 'Каркасы', null, null, null, null, null, null, null, null, null, null, null, null, "
    "0, 0, 0, 1, null, null, null, 0, null, null, 0, :V)");

// The errors of the cases below, on issue 2: 901 and 903 raised by IVANOV for the administrator, 902 raised by the
// administrator for IVANOV; all in work and waiting for an answer.
const char* const kErrorRows[] = {
    "insert into RERROR (PK_ERROR_ID, FK_ISSUED_ID, N_ORDER_NUM, N_PRIORITY, FK_ERROR_STATUS_ID, FK_QUS_USER_ID, "
    "FK_ANS_USER_ID, CH_HEADER, FK_SOLUTION_STATUS_ID) values (901, 2, 901, 5, 1, 2, 1, 'Замечание', 7)",
    "insert into RERROR (PK_ERROR_ID, FK_ISSUED_ID, N_ORDER_NUM, N_PRIORITY, FK_ERROR_STATUS_ID, FK_QUS_USER_ID, "
    "FK_ANS_USER_ID, CH_HEADER, FK_SOLUTION_STATUS_ID) values (902, 2, 902, 5, 1, 1, 2, 'Замечание', 7)",
    "insert into RERROR (PK_ERROR_ID, FK_ISSUED_ID, N_ORDER_NUM, N_PRIORITY, FK_ERROR_STATUS_ID, FK_QUS_USER_ID, "
    "FK_ANS_USER_ID, CH_HEADER, FK_SOLUTION_STATUS_ID) values (903, 2, 903, 5, 1, 2, 1, 'Замечание', 7)",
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
    // The raiser reopens his error while the assignee answers it: the answer is not wiped out unseen.
    {"error change", QStringLiteral("select N_ROW_VERSION from RV_ERROR where PK_ERROR_ID = 901"),
     QStringLiteral("select CH_HEADER || ' ' || FK_SOLUTION_STATUS_ID from RV_ERROR where PK_ERROR_ID = 901"),
     QStringLiteral("execute procedure RSP_INS_ERROR(901, 2, 5, 1, 1, :C, 7, 'Текст', null, :V)"),
     QStringLiteral("execute procedure RSP_SOLVE_ERROR(901, 4, 'Исправлено')"), QStringLiteral("Замечание 4"),
     QStringLiteral("Моя правка 7")},
    // The assignee answers an error its raiser has changed meanwhile.
    {"error answer", QStringLiteral("select N_ROW_VERSION from RV_ERROR where PK_ERROR_ID = 902"),
     QStringLiteral("select CH_HEADER || ' ' || FK_SOLUTION_STATUS_ID from RV_ERROR where PK_ERROR_ID = 902"),
     QStringLiteral("execute procedure RSP_SOLVE_ERROR(902, 4, :C, :V)"),
     QStringLiteral("execute procedure RSP_INS_ERROR(902, 2, 5, 1, 2, 'Уточнено', 7, 'Смотри лист 2', null)"),
     QStringLiteral("Уточнено 7"), QStringLiteral("Уточнено 4")},
    // The raiser closes an error whose answer came after he looked.
    {"error close", QStringLiteral("select N_ROW_VERSION from RV_ERROR where PK_ERROR_ID = 903"),
     QStringLiteral("select FK_ERROR_STATUS_ID || ' ' || FK_SOLUTION_STATUS_ID from RV_ERROR where PK_ERROR_ID = 903"),
     QStringLiteral("execute procedure RSP_CLOSE_ERROR(903, :V)"),
     QStringLiteral("execute procedure RSP_SOLVE_ERROR(903, 6, 'Уточните лист')"), QStringLiteral("1 6"),
     QStringLiteral("3 6")},
    // An element of the bill of materials (the cage Кр1 of issue 2) as its editor saves it; the row's version
    // counts the occurrence's and the element's changes.
    {"element", kElementVersion, kElementStored, kElementUpdate},
    {"element changed through another occurrence", kElementVersion, kElementStored, kElementUpdate,
     QStringLiteral("update R06ELEMENT set CH_FULL_NAME = 'Изменено другим' where PK_ELEMENT_ID = 10000001")},
    {"occurrence moved or counted anew", kElementVersion,
     QStringLiteral("select CH_FULL_NAME || ' ' || CH_QUANTITY from RV06_ELEMENTREL where PK_ELEMENTREL_ID = 10000001"),
     kElementUpdate,
     QStringLiteral("update R06ELEMENTREL set N_QUANTITY = 3, CH_QUANTITY = '3' where PK_ELEMENTREL_ID = 10000001"),
     QStringLiteral("Моя правка 3"), QStringLiteral("Моя правка 4")},
    // A report value the issue has, and one it had none of (version 0) when another user stored the first.
    {"report value", QStringLiteral("select N_ROW_VERSION from RV_ALL_REPORT_VALUE where PK_ISSUED_ID = 2 and "
                                    "PK_TYPE_ID = 'RF1'"),
     QStringLiteral("select CH_VALUE from RV_ALL_REPORT_VALUE where PK_ISSUED_ID = 2 and PK_TYPE_ID = 'RF1'"),
     QStringLiteral("execute procedure RSP_UPD_REPORTFIELD_VALUE(2, 'RF1', :C, null, null, null, :V)")},
    {"first report value", QStringLiteral("select N_ROW_VERSION from RV_ALL_REPORT_VALUE where PK_ISSUED_ID = 2 and "
                                          "PK_TYPE_ID = 'RF5'"),
     QStringLiteral("select CH_VALUE from RV_ALL_REPORT_VALUE where PK_ISSUED_ID = 2 and PK_TYPE_ID = 'RF5'"),
     QStringLiteral("execute procedure RSP_UPD_REPORTFIELD_VALUE(2, 'RF5', :C, null, null, null, :V)")},
};

// The call's values: the text when it takes one, then the version.
std::vector<db::Value> ownValues(const OwnCase& c, const QString& text, const db::Value& version)
{
    if (c.update.contains(QStringLiteral(":C")))
        return {text, version};
    return {version};
}

TEST_F(RowVersionTest, TheOrdinaryUsersStaleSaveIsRefusedAndKeepsTheOtherChange)
{
    for (const char* row : kErrorRows)
        database.administer(QString::fromUtf8(row));
    const QString mine = QStringLiteral("Моя правка");
    for (const OwnCase& c : kOwnCases) {
        SCOPED_TRACE(c.what);
        const QStringList read = user().column(c.version);
        ASSERT_EQ(read.size(), 1) << "the user reads the row with its version";
        const qint64 opened = read.front().toLongLong();

        if (c.other.isEmpty())
            database.administer(c.update, {QStringLiteral("Изменено другим"), db::Value::null()});
        else
            database.administer(c.other);
        const QString otherStored = c.otherStored.isEmpty() ? QStringLiteral("Изменено другим") : c.otherStored;
        const auto stale = user().refusal(c.update, ownValues(c, mine, opened));
        ASSERT_TRUE(stale.has_value()) << "a stale version was accepted";
        EXPECT_TRUE(stale->contains(QStringLiteral("Запись одновременно изменена другим пользователем")))
            << stale->toStdString();
        EXPECT_EQ(user().column(c.stored), QStringList{otherStored});

        const qint64 current = user().column(c.version).front().toLongLong();
        EXPECT_GT(current, opened);
        const auto fresh = user().refusal(c.update, ownValues(c, mine, current));
        EXPECT_FALSE(fresh.has_value()) << fresh.value_or(QString()).toStdString();
        EXPECT_EQ(user().column(c.stored), QStringList{c.ownStored.isEmpty() ? mine : c.ownStored});
    }
}

} // namespace

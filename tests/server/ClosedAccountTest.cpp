// An account whose access is closed holds nothing, whatever it calls after its sign-in: the session view and the
// access function give it no key, no letter and no administrator's rights.
#include "ProbeFixture.h"
#include "db/Error.h"

namespace {

// Signed in through the loopback server: a closed account that still holds its role there reads nothing.
using ClosedAccountTest = ServerProbeFixture;

constexpr qint64 kAdministrator = 1; // the demo users' rows: VNADMIN and IVANOV
constexpr qint64 kUser = 2;

struct Probe {
    const char* what;
    QString sql;
};

// What the user may do while the access is open; each is a refusal or an empty answer once it is closed.
const Probe kUserProbes[] = {
    {"reads albums", QStringLiteral("select count(*) from RV01_ALBUM where ID = 1")},
    {"holds its letter on an object", QStringLiteral("select FK_ACCESSTYPE from RV01_OBJECT where ID = 1")},
    {"creates an object",
     QStringLiteral("select ID from RSP_INS_ROBJECT(1, 1, 1, 'Очереди', 1, 'Проба', null, null, null)")},
    {"changes a branch",
     QStringLiteral("execute procedure RSP_UPD_RBRANCHE(1, 1, 'Здания', 1, 'Первая очередь', 'Проба')")},
    {"draws a key", QStringLiteral("select NEXT_ID from RSP_GET_NEXT_ID('GEN_RALBUM_ID')")},
    {"reads the users with their birthdays and e-mails", QStringLiteral("select count(*) from RV_RUSERS")},
    {"reads the users offered as assignees", QStringLiteral("select count(*) from RV11_USERS")},
    {"reads the object tree", QStringLiteral("select count(*) from RV01_TREEOBJECT")},
    {"reads the branches of the tree", QStringLiteral("select count(*) from RV01_TREEBRANCHE")},
    {"reads the buildings of the tree", QStringLiteral("select count(*) from RV01_TREEBUILDING")},
    {"reads the buildings with their objects", QStringLiteral("select count(*) from RV_RBUILDING")},
    {"asks the next album number", QStringLiteral("select N_ALBUM_NUMBER from RSP_GET_NEXT_ALBUM_NUMBER(1, 5)")},
    {"counts albums", QStringLiteral("select N_ALBUM_COUNT from RSP01_GET_ALBUM_COUNT(1, 5)")},
    {"reads the users' names", QStringLiteral("select count(*) from RV11_USER_FULLNAME")},
    {"reads who holds a letter", QStringLiteral("select count(*) from RV01_GRANTED_USERS")},
    {"reads the print requests", QStringLiteral("select count(*) from RV05_PRINTBILL")},
    {"reads the albums' print names", QStringLiteral("select count(*) from RV05_PRINTBILL_UTL")},
    {"reads the objects with waiting requests", QStringLiteral("select count(*) from RV_PB_OBJECTS")},
    {"reads the groups of waiting requests", QStringLiteral("select count(*) from RV_PB_GROUP")},
    {"reads the waybills", QStringLiteral("select count(*) from RV_WAYBILL")},
    {"reads a database setting", QStringLiteral("select CH_TEXT from RSP_GETSETTING('ClientVersion')")},
    {"computes an element's mass", QStringLiteral("select F_TOTAL from RSP06_COMPUTE_ELEMENT_MASS(4, 3, 1500, 200)")},
    {"asks the group hierarchy", QStringLiteral("select B_CHILD from RSP11_GROUP_ISCHILD(2, 1)")},
    {"reads an object's folder", QStringLiteral("select FOLDER from RSP_GETFOLDER_BYID('ROBJECT', 1)")},
};

const Probe kAdminProbes[] = {
    {"reads albums", QStringLiteral("select count(*) from RV_RALBUM")},
    {"changes a setting", QStringLiteral("execute procedure RSP_SETSETTING('Probe', 1, 'x', null, null, null)")},
    {"reads a database setting", QStringLiteral("select CH_TEXT from RSP_GETSETTING('ClientVersion')")},
};

// Closed access: status 0, or today outside the employment dates.
const char* const kClosings[] = {
    "update RUSERS set N_STATUS = 0 where ID = :ID",
    "update RUSERS set D_DEND = current_date - 1 where ID = :ID",
    "update RUSERS set D_DBEG = current_date + 1 where ID = :ID",
};

// True when the call succeeded and, when it is a query, answered something other than nothing, null or zero.
bool grants(UserSession& session, const QString& sql)
{
    QStringList answer;
    try {
        answer = session.column(sql);
    } catch (const db::Error&) {
        return false;
    }
    if (sql.startsWith(QStringLiteral("execute")))
        return true;
    return !answer.isEmpty() && !answer.front().isEmpty() && answer.front() != QStringLiteral("0");
}

void expectClosingTakesEverything(vntest::TestDatabase& database, qint64 account, UserSession& session,
                                  const Probe* first, const Probe* last)
{
    for (const char* closing : kClosings) {
        SCOPED_TRACE(closing);
        for (const Probe* p = first; p != last; ++p) {
            SCOPED_TRACE(p->what);
            EXPECT_TRUE(grants(session, p->sql)) << "the control with open access";
        }
        database.administer(QString::fromUtf8(closing), {account});
        for (const Probe* p = first; p != last; ++p) {
            SCOPED_TRACE(p->what);
            EXPECT_FALSE(grants(session, p->sql));
        }
        database.administer(
            QStringLiteral("update RUSERS set N_STATUS = 1, D_DBEG = null, D_DEND = null where ID = :ID"), {account});
    }
}

TEST_F(ClosedAccountTest, AClosedUserReadsAndChangesNothing)
{
    expectClosingTakesEverything(database, kUser, user(), std::begin(kUserProbes), std::end(kUserProbes));
}

TEST_F(ClosedAccountTest, AClosedAdministratorIsNoAdministrator)
{
    expectClosingTakesEverything(database, kAdministrator, admin(), std::begin(kAdminProbes), std::end(kAdminProbes));
}

// Every view the users' role may read answers nothing once the account is closed; the session view alone stays
// open, as it is how a session learns whether it is open.
TEST_F(ClosedAccountTest, EveryViewOfTheRoleAnswersNothingToAClosedAccount)
{
    const QStringList views = database.column(
        QStringLiteral("select trim(p.RDB$RELATION_NAME) from RDB$USER_PRIVILEGES p "
                       "join RDB$RELATIONS r on r.RDB$RELATION_NAME = p.RDB$RELATION_NAME "
                       "where p.RDB$USER = 'VN_USERS' and p.RDB$PRIVILEGE = 'S' and r.RDB$VIEW_BLR is not null "
                       "and p.RDB$RELATION_NAME <> 'RV11_SESSION' order by 1"));
    const auto rows = [&](const QString& view) {
        return user().column(QStringLiteral("select count(*) from %1").arg(view)).value(0).toInt();
    };
    QStringList answering; // the control: what the open account reads
    for (const QString& view : views) {
        if (rows(view) > 0)
            answering << view;
    }
    ASSERT_TRUE(answering.contains(QStringLiteral("RV01_OBJECT")));
    ASSERT_TRUE(answering.contains(QStringLiteral("RV_RCONTRACTORS")));
    database.administer(QStringLiteral("update RUSERS set D_DEND = current_date - 1 where ID = :ID"), {kUser});
    for (const QString& view : answering) {
        SCOPED_TRACE(view.toStdString());
        EXPECT_EQ(rows(view), 0);
    }
}

} // namespace

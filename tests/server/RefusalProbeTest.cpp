// Calls an ordinary user makes straight to the server, bypassing the client: each is refused with the server's own
// message, and a call that may be made (the same call by a user who may act, or the same user on a row the rule
// allows) succeeds, so that a refusal cannot pass for a broken call.
#include "ProbeFixture.h"

namespace {

using RefusalProbeTest = ProbeFixture;

// One call of a probe case: which demo session makes it (the administrator when asAdmin is set,
// else the ordinary user), the statement, and the values bound to its parameters in order; an
// empty list means the statement has no parameters.
struct Call {
    bool asAdmin;
    QString sql;
    std::vector<db::Value> values = {};
};

// A refused call whose server message must contain the text in message (a substring match, not the
// whole message), paired with an allowed call, the control, that must go through; what labels both
// in the test's trace.
struct RefusalCase {
    const char* what;
    Call refused;
    const char* message;
    Call allowed;
};

// Parameters in order: object ID, the buildings flag, the status. The cases bind {3, 0, 2} to
// reach archived object 3, and {1, 1, 1} as the control on object 1.
const QString kUpdateObject =
    QStringLiteral("execute procedure RSP_UPD_ROBJECT(:ID, 1, :BUILDINGS, 'Очереди', :STATUS, "
                   "'Проба', null, null, null)");
// Parameters in order: the branche and the building number, always for building 1; either sent as
// null is how the emptied-value cases are made.
const QString kUpdateBuilding =
    QStringLiteral("execute procedure RSP_UPD_RBUILDING(1, :BRANCHE, 'Альбомы', :NUM, 'Корпус 1', null)");
const QString kUpdateBranche =
    QStringLiteral("execute procedure RSP_UPD_RBRANCHE(1, :OBJECT, 'Здания', :NUM, 'Первая очередь', null)");
// Parameters in order: the building and the album type of album 1; a null in either slot probes
// the required-value checks.
const QString kUpdateAlbum =
    QStringLiteral("execute procedure RSP_UPD_RALBUM(1, :BUILDING, :TYPE, 1, 'Проба', 'Проба', 2, null, null, null, "
                   "null, null, null, null, null, null)");
// Parameters in order: issue ID and new status; {1, 3} aims at archived issue 1, {2, 1} at issue
// 2, which is in work.
const QString kUpdateIssue = QStringLiteral("execute procedure RSP_UPD_RISSUED(:ID, :STATUS, 2, null, 1)");
// KIND is a table name such as RISSUED or RORDERS, and ID the row whose folder is asked for.
const QString kFolder = QStringLiteral("select FOLDER from RSP_GETFOLDER_BYID(:KIND, :ID)");
const QString kNextId = QStringLiteral("select NEXT_ID from RSP_GET_NEXT_ID(:NAME)");
// Only the cipher template is bound; every other argument is fixed, so each case differs in the
// template alone.
const QString kNewOrganisation =
    QStringLiteral("select ID from RSP_RORGANIZATION_IU(null, 'Проба', null, 'ПР', null, null, 1, 1, 'PROBE', 0, "
                   "null, 0, null, :TEMPLATE, null, null)");
// Only the account name is bound, so the name-length and character cases differ in that one value.
const QString kNewUser = QStringLiteral("select ID from RSP_USERS_IU(null, :NAME, null, null, null, 1, 'Проба', "
                                        "null, null, null, null, null, 2, 1)");

// The cases run in this order against one database, and some controls change rows later cases rely
// on. The first control, made by the administrator, points occurrence 10000004 of issue 2 at the
// foreign element, which is why the second case's parent occurs in issue 2. The last two controls
// archive issue 2 and object 1, so they stay at the end.
std::vector<RefusalCase> refusalCases()
{
    // A null value, sent where the rule under test reads an empty argument: a new occurrence with
    // no key, no element or no parent, or a required value emptied in an update.
    const db::Value none = db::Value::null();
    const QString elementCall = ProbeFixture::elementCall();
    const qint64 foreign = ProbeFixture::kForeignElement;
    const qint64 denied = ProbeFixture::kDeniedElement;
    const qint64 own = ProbeFixture::kOwnElement;
    // Twenty-five copies of the ten-character token give a 250-character template, long enough to
    // be refused as a cipher that could overflow.
    const QString longTemplate = QStringLiteral("#ORG_PREF#").repeated(25);
    return {
        // A letter W on one album does not reach elements or parents of other albums.
        {"an own occurrence pointed at an element of another album",
         {false, elementCall, {10000004, 2, foreign, none}},
         "Недостаточно полномочий для изменения",
         {true, elementCall, {10000004, 2, foreign, none}}},
        {"a new occurrence under a parent of a read-only album (it occurs in issue 2 as well after the last case)",
         {false, elementCall, {none, 2, none, foreign}},
         "Недостаточно полномочий для изменения",
         {false, elementCall, {none, 2, none, own}}},
        {"a new occurrence under a parent of a denied album",
         {false, elementCall, {none, 2, none, denied}},
         "Элемент-контейнер не относится к выпуску",
         {true, elementCall, {none, 3, none, denied}}},
        // Archived rows stay as they are; statuses move only through their own procedures.
        {"an archived object changed",
         {false, kUpdateObject, {3, 0, 2}},
         "Объект находится в архиве",
         {false, kUpdateObject, {1, 1, 1}}},
        {"an archived issue changed",
         {false, kUpdateIssue, {1, 3}},
         "Выпуск находится в архиве",
         {false, kUpdateIssue, {2, 1}}},
        {"the comment of an archived issue changed",
         {false, QStringLiteral("execute procedure RSP01_RISSUED_COMMENT_UPD(1, 'Проба')")},
         "Выпуск находится в архиве",
         {false, QStringLiteral("execute procedure RSP01_RISSUED_COMMENT_UPD(2, 'Проба')")}},
        {"an archived issue put back to work by an update, even by the administrator",
         {true, kUpdateIssue, {1, 1}},
         "Выпуск находится в архиве",
         {true, QStringLiteral("execute procedure RSP_BACKFROMARCHIVE(1, 'ISSUED')")}},
        // Rows of denied albums and assignments cannot be read through the procedures either.
        {"the folder of an issue of a denied album",
         {false, kFolder, {QStringLiteral("RISSUED"), 3}},
         "Нет доступа",
         {true, kFolder, {QStringLiteral("RISSUED"), 3}}},
        {"the folder of a denied assignment",
         {false, kFolder, {QStringLiteral("RORDERS"), 1}},
         "Нет доступа",
         {true, kFolder, {QStringLiteral("RORDERS"), 1}}},
        // Generators: keys come from the procedure, nobody but an administrator can set one back.
        {"a generator wound back",
         {false, QStringLiteral("select gen_id(GEN_RALBUM_ID, -1000) from rdb$database")},
         "no permission",
         {false, kNextId, {QStringLiteral("GEN_RALBUM_ID")}}},
        {"a generator restarted",
         {false, QStringLiteral("alter sequence GEN_RORDERS_ID restart with 0")},
         "no permission",
         {false, kNextId, {QStringLiteral("GEN_RORDERS_ID")}}},
        {"the errors' generator wound back",
         {false, QStringLiteral("select gen_id(GEN_RERROR_ID, -1000) from rdb$database")},
         "no permission",
         {false, kNextId, {QStringLiteral("GEN_RERROR_ID")}}},
        {"a key of a generator the client never draws",
         {false, kNextId, {QStringLiteral("GEN_RUSERS_ID")}},
         "Ключи этого генератора не выдаются",
         {false, kNextId, {QStringLiteral("GEN_RBRANCHE_ID")}}},
        // Cipher templates whose cipher could overflow are refused when stored.
        {"a cipher template that could overflow",
         {true, kNewOrganisation, {longTemplate}},
         "Шаблон шифра слишком длинный",
         {true, kNewOrganisation, {QStringLiteral("#ORG_PREF#.#OBJECT_NUM#")}}},
        {"a cipher template with the part separator",
         {true, kNewOrganisation, {QStringLiteral("#ORG_PREF#&&")}},
         "не может содержать",
         {true, kNewOrganisation, {QStringLiteral("#ORG_PREF#&")}}},
        // Account names Firebird cannot use.
        {"an account name with a control character",
         {true, kNewUser, {QStringLiteral("PROBE\tNAME")}},
         "Недопустимое учетное имя",
         {true, kNewUser, {QStringLiteral("PROBE_NAME")}}},
        {"an account name of 32 characters",
         {true, kNewUser, {QStringLiteral("P").repeated(32)}},
         "Недопустимое учетное имя",
         {true, kNewUser, {QStringLiteral("P").repeated(31)}}},
        {"an account name of 32 bytes",
         {true, kNewUser, {QStringLiteral("Ж").repeated(16)}},
         "Недопустимое учетное имя",
         {true, kNewUser, {QStringLiteral("Ж").repeated(15)}}},
        // What is in the archive is not archived again, and an album whose issues are all archived stays as it is.
        {"an archived issue archived again, its archive date written anew",
         {false, QStringLiteral("execute procedure RSP_MOVE2ARCHIVE(6, 'ISSUED')")},
         "Выпуск находится в архиве",
         {true, QStringLiteral("execute procedure RSP_MOVE2ARCHIVE(5, 'ISSUED')")}},
        {"an album whose only issue is archived changed",
         {false, QStringLiteral("execute procedure RSP_UPD_RALBUM(5, 5, 4, 1, 'Проба', 'Проба', 2, null, null, null, "
                                "null, null, null, null, null, null)")},
         "Альбом находится в архиве",
         {false, QStringLiteral("execute procedure RSP_UPD_RALBUM(1, 1, 5, 1, 'Проба', 'Проба', 2, null, null, null, "
                                "null, null, null, null, null, null)")}},
        {"an archived object archived again",
         {true, QStringLiteral("execute procedure RSP_MOVE2ARCHIVE(3, 'OBJECT')")},
         "Объект находится в архиве",
         {true, QStringLiteral("execute procedure RSP_BACKFROMARCHIVE(3, 'OBJECT')")}},
        // An assignment's places belong to its object, and its album is one the caller sees.
        {"an assignment given the album of another object",
         {false, QStringLiteral("select ID from RSP_INS_RORDERS(1, 1, 1, 5, null, 5)")},
         "Очередь, здание и альбом задания должны относиться к его объекту",
         {false, QStringLiteral("select ID from RSP_INS_RORDERS(1, 1, 1, 1, null, 5)")}},
        {"an assignment given the building of another object",
         {true, QStringLiteral("select ID from RSP_INS_RORDERS(1, null, 4, null, null, 5)")},
         "Очередь, здание и альбом задания должны относиться к его объекту",
         {true, QStringLiteral("select ID from RSP_INS_RORDERS(2, null, 4, null, null, 5)")}},
        {"an assignment given a denied album",
         {false, QStringLiteral("select ID from RSP_INS_RORDERS(1, 1, 1, 2, null, 6)")},
         "Нет доступа",
         {true, QStringLiteral("select ID from RSP_INS_RORDERS(1, 1, 1, 2, null, 6)")}},
        {"an assignment moved to another object's album through the list",
         {true, QStringLiteral("update RV_RORDERS set FK_ALBUM_ID = 5 where ID = 1")},
         "Очередь, здание и альбом задания должны относиться к его объекту",
         {true, QStringLiteral("update RV_RORDERS set FK_ALBUM_ID = 2 where ID = 1")}},
        // A required value sent empty to an update is refused, not read as "keep the old one".
        {"a building's number emptied",
         {false, kUpdateBuilding, {1, none}},
         "Не указан номер здания",
         {false, kUpdateBuilding, {1, 1}}},
        {"a building's branche emptied",
         {false, kUpdateBuilding, {none, 1}},
         "Не указана очередь здания",
         {false, kUpdateBuilding, {1, 1}}},
        {"a branche's number emptied",
         {false, kUpdateBranche, {1, none}},
         "Не указан номер очереди",
         {false, kUpdateBranche, {1, 1}}},
        {"a branche's object emptied",
         {false, kUpdateBranche, {none, 1}},
         "Не указан объект очереди",
         {false, kUpdateBranche, {1, 1}}},
        {"an album's building emptied",
         {false, kUpdateAlbum, {none, 5}},
         "Не указано здание альбома",
         {false, kUpdateAlbum, {1, 5}}},
        {"an album's section emptied",
         {false, kUpdateAlbum, {1, none}},
         "Не указан раздел альбома",
         {false, kUpdateAlbum, {1, 5}}},
        {"an object's buildings flag emptied",
         {false, kUpdateObject, {1, none, 1}},
         "Не указано, показывает ли объект здания",
         {false, kUpdateObject, {1, 1, 1}}},
        // Last, as their controls change the rows above.
        {"an issue archived by an update",
         {false, kUpdateIssue, {2, 3}},
         "Действие недопустимо при текущем статусе выпуска",
         {false, QStringLiteral("execute procedure RSP_MOVE2ARCHIVE(2, 'ISSUED')")}},
        {"an object archived by an update",
         {false, kUpdateObject, {1, 1, 2}},
         "Статус объекта меняется только переносом в архив",
         {false, QStringLiteral("execute procedure RSP_MOVE2ARCHIVE(1, 'OBJECT')")}},
    };
}

// Each probe must be refused before its control runs. ASSERT stops the whole test at the first
// probe that goes through, since later cases assume the earlier controls ran; a failing control is
// only an EXPECT, so the loop goes on.
TEST_F(RefusalProbeTest, EveryProbeIsRefusedAndItsControlSucceeds)
{
    for (const RefusalCase& c : refusalCases()) {
        SCOPED_TRACE(c.what);
        // A held value is read as the server's refusal message; an empty optional means the call
        // went through.
        const auto refusal = as(c.refused.asAdmin).refusal(c.refused.sql, c.refused.values);
        ASSERT_TRUE(refusal.has_value()) << "the probe was not refused";
        // Messages are matched by containment, so the server may add context around the expected
        // text.
        EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.message))) << refusal->toStdString();
        const auto control = as(c.allowed.asAdmin).refusal(c.allowed.sql, c.allowed.values);
        // value_or prints an empty string when the control passed, so the failure text is the
        // refusal only when there is one.
        EXPECT_FALSE(control.has_value()) << control.value_or(QString()).toStdString();
    }
}

// The responsible user of a new album's first issue, and of a next issue, is the signed-in user, whatever the
// caller puts into the session's context variables.
TEST_F(RefusalProbeTest, NewIssuesTakeTheResponsibleUserFromTheSessionNotFromContextVariables)
{
    // Sets the session's context variable CURRENT_RUSERID to 1, a user other than the demo user
    // (user 2). A procedure that read the responsible user from this variable would write 1, and
    // the check below would fail.
    user().column(QStringLiteral("select rdb$set_context('USER_SESSION', 'CURRENT_RUSERID', '1') from rdb$database"));
    // A creating call and the query that reads back the responsible user of what it made, with one
    // positional parameter for the new key.
    struct Case {
        const char* what;
        QString sql;
        QString responsibleOf;
    };
    const Case cases[] = {
        {"a new album",
         QStringLiteral("select ID from RSP_INS_RALBUM(1, 5, null, 'Проба', 'Проба', 2, null, null, null, null, null, "
                        "null, null, null, null)"),
         QStringLiteral("select FK_REP_USER_ID from RISSUED where FK_ALBUM_ID = ?")},
        {"the next issue of album 5", QStringLiteral("select ID from RSP_RISSUED_CREATENEXT(6)"),
         QStringLiteral("select FK_REP_USER_ID from RISSUED where ID = ?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The creating call must return exactly one row, the new key, which is then bound to the
        // read-back query.
        const QStringList key = user().column(c.sql);
        ASSERT_EQ(key.size(), 1);
        // The responsible user is read through the fixture's database helpers, not the user's
        // session. It must be 2, the demo user's ID that the fixture's permission rows also use
        // for IVANOV.
        EXPECT_EQ(database.column(c.responsibleOf, {key.front().toLongLong()}), QStringList{QStringLiteral("2")});
    }
}

// The albums of a building are counted as the caller sees them: a denied album is not counted.
TEST_F(RefusalProbeTest, AlbumCountsLeaveOutDeniedAlbums)
{
    // Counts the albums of building 1 of the album type bound to TYPE, as the calling session sees
    // them.
    const QString count = QStringLiteral("select N_ALBUM_COUNT from RSP01_GET_ALBUM_COUNT(1, :TYPE)");
    // Type 6 in building 1 is only album 2, denied to the demo user, so the user counts 0 where
    // the administrator counts 1.
    EXPECT_EQ(user().column(count, {6}), QStringList{QStringLiteral("0")}) << "album 2 is denied to the user";
    EXPECT_EQ(admin().column(count, {6}), QStringList{QStringLiteral("1")});
    // The control for the user: type 5 in building 1 holds an album the user may see, so it is
    // counted.
    EXPECT_EQ(user().column(count, {5}), QStringList{QStringLiteral("1")});
}

} // namespace

// The database file store probed straight through SQL: a path belongs to an object only from the start, the letter
// is taken on the album of the issue (or on the assignment) whose folder holds the path, archived objects and issues
// take no writes, the listing leaves out what the caller may not read, and control characters are refused. An
// assignment's folder is its alone: its number is unique within the object, and a number assignments of a database
// made before still share opens their folder only to whoever may act on all of them. A path has one written form.
#include "ProbeFixture.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace {

using FileStoreProbeTest = ServerProbeFixture;

// The save is refused or not by the server, and only that outcome is checked; the one-byte blob
// and the other arguments stay the same for every path.
const QString kSave = QStringLiteral("select RESSTR from RSP01_SAVEFILE(cast('x' as blob sub_type 0), :NAME, 1, null)");
// Returns the stored blob's length rather than its bytes, so a readable one-byte file shows up as
// the single value "1" that the tests compare against.
const QString kGet = QStringLiteral("select octet_length(FBLOB) from RSP01_GETFILE(:NAME)");
// The listing comes back as one text value; listed() splits it into lines.
const QString kList = QStringLiteral("select VNListDirectory(:FOLDER, 1) from rdb$database");

// The '*' appended to each FILE_NAME makes a row look like a line of the text answer, so lists()
// can test both routes with one prefix match.
const QString kListRows = QStringLiteral("select FILE_NAME || '*' from RSP01_LISTFILES(:FOLDER, 1)");

// The listing of a folder as "path*..." lines, through the text answer or through the rows the program reads.
enum class Route { Text, Rows };

// For Rows each returned row is one entry. For Text, value(0) takes the first value, or an empty
// string when nothing returns, and splits it on '\n'. SkipEmptyParts drops the piece after a
// trailing newline, so it adds no line.
QStringList listed(UserSession& session, const QString& folder, Route route = Route::Text)
{
    if (route == Route::Rows)
        return session.column(kListRows, {folder});
    return session.column(kList, {folder}).value(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Matching on path + '*' rather than on the bare path keeps "a.txt" from matching a line for
// "a.txt2", because "a.txt2*" does not start with "a.txt*".
bool lists(const QStringList& lines, const QString& path)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.startsWith(path + QLatin1Char('*')); });
}

// Object 1: issue inventory 4 (issue 2, album 1, in work), 1 (issue 1, album 1, archived), 2 (issue 3, album 2,
// denied to the user); assignment 1 (denied to the user here). Object 3 is archived (the user holds W on it).
struct PathCase {
    // Passed to SCOPED_TRACE, so a failing row is named in the test output.
    const char* what;
    const char* path;
    // Expected outcome of the same save for the ordinary user; adminWrites is the same for the
    // administrator session.
    bool userWrites;
    bool adminWrites;
    // Read only when the user's save is actually refused; rows where the user writes leave it
    // empty.
    const char* refusal; // part of the user's refusal
};

// The administrator is refused only for the archived issue, the archived object and the ".." path.
// Administrator rights do not lift archive state or the name rules. The leading-zero rows show
// that "02" resolves to denied issue 2 and "04" to the user's own issue 4.
const PathCase kWrites[] = {
    {"a folder of the object", "\\VARNEL\\1\\Общие\\a.txt", true, true, ""},
    {"the folder of an issue in work", "\\VARNEL\\1\\ISSUEDS\\4\\a.txt", true, true, ""},
    {"a path without the leading separator", "VARNEL\\1\\ISSUEDS\\4\\b.txt", true, true, ""},
    {"another letter case", "\\varnel\\1\\issueds\\4\\c.txt", true, true, ""},
    {"the folder of an issue of a denied album", "\\VARNEL\\1\\ISSUEDS\\2\\a.txt", false, true,
     "Недостаточно полномочий"},
    {"the folder of an archived issue", "\\VARNEL\\1\\ISSUEDS\\1\\a.txt", false, false, "Выпуск находится в архиве"},
    {"an archived object", "\\VARNEL\\3\\a.txt", false, false, "Объект находится в архиве"},
    {"an archived issue of an archived object", "\\VARNEL\\3\\ISSUEDS\\6\\a.txt", false, false, "в архиве"},
    {"the folder of a denied assignment", "\\VARNEL\\1\\ASSIGNMENTS\\1\\a.txt", false, true, "Недостаточно полномочий"},
    {"an object folder planted further down", "\\ADMIN\\planted\\VARNEL\\1\\x.txt", false, true, "Нет доступа"},
    {"an object folder without its organisation", "\\1\\x.txt", false, true, "Нет доступа"},
    {"an object read only", "\\VARNEL\\2\\a.txt", false, true, "Недостаточно полномочий"},
    {"a parent folder", "\\VARNEL\\1\\..\\2\\a.txt", false, false, "Недопустимое имя файла"},
    // Other spellings of a folder are the folder they name; a folder of an issue or assignment that does not exist
    // takes nothing from the user (it is the administrator's, like every path outside the issues and assignments).
    {"a denied issue's folder behind a slash", "\\VARNEL\\1\\ISSUEDS/2\\a.txt", false, true, "Недостаточно полномочий"},
    {"a denied issue's folder with a leading zero", "\\VARNEL\\1\\ISSUEDS\\02\\a.txt", false, true,
     "Недостаточно полномочий"},
    {"a denied issue's folder behind a double separator", "\\VARNEL\\1\\ISSUEDS\\\\2\\a.txt", false, true,
     "Недостаточно полномочий"},
    {"the folder of an issue that does not exist", "\\VARNEL\\1\\ISSUEDS\\99\\a.txt", false, true,
     "Нет выпуска или задания с такой папкой"},
    {"the folder of an assignment that does not exist", "\\VARNEL\\1\\ASSIGNMENTS\\99\\a.txt", false, true,
     "Нет выпуска или задания с такой папкой"},
    {"the own issue's folder with a leading zero", "\\VARNEL\\1\\ISSUEDS\\04\\d.txt", true, true, ""},
};

// Each case is tried twice, first as the user and then as the administrator. The boolean
// comparison checks "not refused" against the expected flag. The refusal text is only checked for
// the user, and for the administrator only the presence of a refusal matters.
TEST_F(FileStoreProbeTest, WritesFollowTheLetterAndArchiveStateOfThePlaceFromTheStartOfThePath)
{
    for (const PathCase& c : kWrites) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromUtf8(c.path);
        const auto refused = user().refusal(kSave, {path});
        // Streaming the refusal text means a failure shows the server's message instead of just
        // true/false.
        EXPECT_EQ(!refused.has_value(), c.userWrites) << refused.value_or(QString()).toStdString();
        if (refused) {
            EXPECT_TRUE(refused->contains(QString::fromUtf8(c.refusal))) << refused->toStdString();
        }
        const auto adminRefused = admin().refusal(kSave, {path});
        EXPECT_EQ(!adminRefused.has_value(), c.adminWrites) << adminRefused.value_or(QString()).toStdString();
    }
}

TEST_F(FileStoreProbeTest, ControlCharactersNulAndDelAreRefused)
{
    for (const QChar bad : {QChar(0), QChar(9), QChar(31), QChar(127)}) {
        SCOPED_TRACE(static_cast<int>(bad.unicode()));
        // The bad character sits in the middle of the name, so it cannot be removed by trimming at
        // either end.
        const QString path = QStringLiteral("\\VARNEL\\1\\a") + bad + QStringLiteral("b.txt");
        const auto refused = user().refusal(kSave, {path});
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->contains(QStringLiteral("Недопустимое имя файла"))) << refused->toStdString();
        // Control characters are refused to the administrator too; only the presence of the
        // refusal is checked.
        EXPECT_TRUE(admin().refusal(kSave, {path}).has_value());
    }
    // Control case: a printable character in the same place goes through, so the refusals above
    // come from the character and not from the path.
    EXPECT_FALSE(user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\a~b.txt")}).has_value());
}

TEST_F(FileStoreProbeTest, ReadingAndListingLeaveOutWhatTheCallerMayNotRead)
{
    const QString own = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\own.txt");
    const QString denied = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\2\\secret.txt");
    const QString assignment = QStringLiteral("\\VARNEL\\1\\ASSIGNMENTS\\1\\secret.txt");
    const QString archived = QStringLiteral("\\VARNEL\\3\\ISSUEDS\\6\\old.txt");
    // The files are inserted as the administrator straight into RFILESTORE, past the save
    // procedure. kSave would refuse the archived path. The same name is bound both as CH_FILENAME
    // and as the argument of RSF_FILESTORE_KEY, so the stored key is computed from the stored
    // name.
    for (const QString& path : {own, denied, assignment, archived})
        database.administer(QStringLiteral("insert into RFILESTORE (CH_FILENAME, N_NAMEKEY, BL_FILE, N_SIZE, "
                                           "D_DATEMOD) values (:N, RSF_FILESTORE_KEY(:N), 'x', 1, current_timestamp)"),
                            {path});

    EXPECT_EQ(user().column(kGet, {own}), QStringList{QStringLiteral("1")});
    // Archiving blocks writes only; reading a file of an archived issue still returns its size.
    EXPECT_EQ(user().column(kGet, {archived}), QStringList{QStringLiteral("1")}) << "an archived issue stays readable";
    // The denied issue and the denied assignment are refused to the user with the no-access text.
    // The administrator still reads both, so the file is there and only the right is missing.
    for (const QString& path : {denied, assignment}) {
        SCOPED_TRACE(path.toStdString());
        const auto refused = user().refusal(kGet, {path});
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->contains(QStringLiteral("Нет доступа"))) << refused->toStdString();
        EXPECT_EQ(admin().column(kGet, {path}), QStringList{QStringLiteral("1")});
    }

    // Both the text answer and the row listing must give the same filtered picture.
    for (Route route : {Route::Text, Route::Rows}) {
        SCOPED_TRACE(route == Route::Text ? "text answer" : "rows");
        const QStringList mine = listed(user(), QStringLiteral("\\VARNEL\\1"), route);
        EXPECT_TRUE(lists(mine, own));
        EXPECT_FALSE(lists(mine, denied));
        EXPECT_FALSE(lists(mine, assignment));
        // Of the three files stored under object 1, only the own one remains, so the size must be
        // exactly 1. This catches extra lines as well as the named leaks.
        EXPECT_EQ(mine.size(), 1) << mine.join(QLatin1Char('|')).toStdString();
        const QStringList all = listed(admin(), QStringLiteral("\\VARNEL\\1"), route);
        EXPECT_TRUE(lists(all, own) && lists(all, denied) && lists(all, assignment));
        // Object 3 is archived, but its listing still shows the archived file to the user.
        EXPECT_TRUE(lists(listed(user(), QStringLiteral("\\VARNEL\\3"), route), archived));
    }
    // Listing a denied issue folder, or an object folder placed below another top folder, is
    // refused outright by both list queries rather than answered with an empty list.
    for (const QString& list : {kList, kListRows}) {
        EXPECT_TRUE(user().refusal(list, {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\2")}).has_value());
        EXPECT_TRUE(user().refusal(list, {QStringLiteral("\\ADMIN\\VARNEL\\1")}).has_value());
    }
}

TEST_F(FileStoreProbeTest, TheRowListingAsksTheRightsOfEachPlaceWhateverTheOrderOfTheFiles)
{
    // Files of an allowed and a denied issue folder, of subfolders and of the object folder itself, stored in
    // turns: each keeps the answer of its own place.
    const QStringList allowed = {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\a.txt"),
                                 QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\sub\\c.txt"),
                                 QStringLiteral("\\VARNEL\\1\\top.txt"), QStringLiteral("\\VARNEL\\1\\Общие\\e.txt")};
    const QStringList refused = {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\2\\b.txt"),
                                 QStringLiteral("\\VARNEL\\1\\ISSUEDS\\2\\sub\\d.txt"),
                                 QStringLiteral("\\VARNEL\\1\\ASSIGNMENTS\\1\\f.txt")};
    // Inserts interleave the two lists: allowed0, refused0, allowed1, refused1, allowed2,
    // refused2, allowed3. The refused list has three entries, so value(3) returns an empty
    // QString, which isEmpty() skips. Consecutive rows therefore alternate between places with
    // different answers.
    for (int i = 0; i < 4; ++i)
        for (const QString& path : {allowed.value(i), refused.value(i)})
            if (!path.isEmpty())
                database.administer(
                    QStringLiteral("insert into RFILESTORE (CH_FILENAME, N_NAMEKEY, BL_FILE, N_SIZE, "
                                   "D_DATEMOD) values (:N, RSF_FILESTORE_KEY(:N), 'x', 1, current_timestamp)"),
                    {path});
    // Both lists are sorted before comparing, because the test does not assert the order of the
    // rows, only which files appear.
    QStringList mine = listed(user(), QStringLiteral("\\VARNEL\\1"), Route::Rows);
    mine.sort();
    QStringList expected;
    for (const QString& path : allowed)
        expected << path + QLatin1Char('*');
    expected.sort();
    EXPECT_EQ(mine, expected);
}

TEST_F(FileStoreProbeTest, AGrantOnTheAlbumOpensItsIssueFoldersOnly)
{
    // An album grant above a denied object: the issue folder opens, the object's own folder stays closed.
    database.administer(QStringLiteral("update RPERMISSION set FK_ACCESSTYPE = 'D' where FK_TARGETYPE_ID = 'OBJ' and "
                                       "N_PERM_TARGET_ID = 1 and FK_USER_ID = 2"));
    // The object permission for this user was first set to 'D', and now a 'W' row is added on
    // album 1. Issue 4 (album 1) becomes writable through the album. The object's own folder stays
    // closed, and so does issue 2, which lies on album 2.
    database.administer(QStringLiteral("insert into RPERMISSION (FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, "
                                       "FK_ACCESSTYPE) values ('ALB', 1, 2, 'W')"));
    EXPECT_FALSE(user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\a.txt")}).has_value());
    EXPECT_TRUE(user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\a.txt")}).has_value());
    EXPECT_TRUE(user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\2\\a.txt")}).has_value());
}

// A file the administrator puts into the store.
void store(const vntest::TestDatabase& database, const QString& path)
{
    // Same direct insert as in the reading test, past the save procedure's checks, with the key
    // derived from the same name.
    database.administer(QStringLiteral("insert into RFILESTORE (CH_FILENAME, N_NAMEKEY, BL_FILE, N_SIZE, D_DATEMOD) "
                                       "values (:N, RSF_FILESTORE_KEY(:N), 'x', 1, current_timestamp)"),
                        {path});
}

constexpr qint64 kOwnAssignment = 20000010; // an assignment of object 1 the user may change (number 2)

void addOwnAssignment(const vntest::TestDatabase& database)
{
    // Gives object 1 a second assignment besides the denied assignment 1, so the renumbering cases
    // have something the user may change.
    database.administer(QStringLiteral("insert into RORDERS (ID, FK_OBJECT_ID, N_ORDER_INUMBER) values (:ID, 1, 2)"),
                        {kOwnAssignment});
}

// One renumbering attempt: the session that runs it, the SQL, and the expected outcome.
struct Numbering {
    const char* what;
    // Picks the session through as(): true runs the SQL as the administrator, false as the user.
    bool administrator;
    const char* sql;
    // An empty string marks a case expected to go through; the test checks that with the first
    // character.
    const char* refusal; // part of the refusal, empty when the change goes through
};

// Object 1 holds assignment 1 (denied to the user) and the user's own assignment (number 2); the store holds a
// file of assignment 1 and one the administrator put under the number 99 no assignment has.
const Numbering kNumberings[] = {
    {"the user renumbers his assignment to the denied one's number", false,
     "update RV_RORDERS set N_ORDER_INUMBER = 1 where ID = 20000010", "уже есть задание № 1"},
    {"the user gives a new assignment the denied one's number", false,
     "select ID from RSP01_RORDERS_IU(null, 1, null, null, null, null, 'Проба', 1, null, null, null, null)",
     "уже есть задание № 1"},
    {"the user moves an assignment of another object onto the number", false,
     "update RV_RORDERS set FK_OBJECT_ID = 1 where ID = 20000012", "уже есть задание № 2"},
    {"the user renumbers his assignment into a folder that holds files", false,
     "update RV_RORDERS set N_ORDER_INUMBER = 99 where ID = 20000010", "уже есть файлы"},
    {"the user gives a new assignment a number whose folder holds files", false,
     "select ID from RSP01_RORDERS_IU(null, 1, null, null, null, null, 'Проба', 99, null, null, null, null)",
     "уже есть файлы"},
    {"the administrator renumbers onto a number in use", true,
     "update RV_RORDERS set N_ORDER_INUMBER = 1 where ID = 20000010", "уже есть задание № 1"},
    // The controls.
    {"the user renumbers his assignment to a free number", false,
     "update RV_RORDERS set N_ORDER_INUMBER = 7 where ID = 20000010", ""},
    {"the user adds an assignment under the next number", false,
     "select ID from RSP01_RORDERS_IU(null, 1, null, null, null, null, 'Проба', null, null, null, null, null)", ""},
    {"the administrator takes over the folder that holds files", true,
     "update RV_RORDERS set N_ORDER_INUMBER = 99 where ID = 20000010", ""},
};

TEST_F(FileStoreProbeTest, AnAssignmentNumberNamesOneFolderAndANumberInUseIsRefused)
{
    // Object 1 gets the user's assignment with number 2. Assignment 20000012 is placed on object
    // 3, also with number 2, so moving it to object 1 collides with number 2 there.
    addOwnAssignment(database);
    database.administer(QStringLiteral("insert into RORDERS (ID, FK_OBJECT_ID, N_ORDER_INUMBER) values (20000012, 3, 2)"));
    store(database, QStringLiteral("\\VARNEL\\1\\ASSIGNMENTS\\1\\secret.txt"));
    // No assignment has number 99, but its folder holds a file. That folder can be taken over by
    // the administrator but not by the user.
    store(database, QStringLiteral("\\VARNEL\\1\\ASSIGNMENTS\\99\\admin.txt"));
    // The cases run in table order against one database. The refused cases change nothing, and the
    // controls come last. If "renumber to 7" ran earlier, the own assignment would no longer hold
    // number 2 and the move case would expect a different message.
    for (const Numbering& c : kNumberings) {
        SCOPED_TRACE(c.what);
        const auto refused = as(c.administrator).refusal(QString::fromUtf8(c.sql));
        // An empty refusal text means the change must succeed; any other text must appear inside
        // the refusal.
        if (*c.refusal == '\0') {
            EXPECT_FALSE(refused.has_value()) << refused.value_or(QString()).toStdString();
        } else {
            ASSERT_TRUE(refused.has_value());
            EXPECT_TRUE(refused->contains(QString::fromUtf8(c.refusal))) << refused->toStdString();
        }
    }
    // Grouping object 1's assignments by number with "having count(*) > 1" returns no rows only
    // when every number is unique. An empty list therefore proves no duplicate slipped through.
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from RORDERS where FK_OBJECT_ID = 1 group by "
                                             "N_ORDER_INUMBER having count(*) > 1")),
              QStringList());
    // Even after the administrator moved the user's assignment to 99, folder 1 still belongs only
    // to denied assignment 1, so its file stays closed to the user.
    const auto refused = user().refusal(kGet, {QStringLiteral("\\VARNEL\\1\\ASSIGNMENTS\\1\\secret.txt")});
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(QStringLiteral("Нет доступа"))) << refused->toStdString();
}

// Two attachments give two assignments one number at once in the program's transaction mode: whichever ends
// first, one number stays with one assignment, and the second try afterwards is refused in Russian.
TEST_F(FileStoreProbeTest, TwoRenumberingsAtOnceLeaveANumberWithOneAssignment)
{
    addOwnAssignment(database);
    // A third assignment on object 1 with number 3; both renumberings will aim at number 7.
    database.administer(QStringLiteral("insert into RORDERS (ID, FK_OBJECT_ID, N_ORDER_INUMBER) values (20000011, 1, 3)"));
    const QString renumber = QStringLiteral("update RV_RORDERS set N_ORDER_INUMBER = 7 where ID = :ID");
    for (const bool winnerFirst : {true, false}) {
        SCOPED_TRACE(winnerFirst ? "the one that went through commits first" : "the refused one ends first");
        // Resets the numbers each round: ID - 20000008 gives 20000010 → 2 and 20000011 → 3. The
        // reset is needed because the previous round left 20000010 at 7.
        database.administer(QStringLiteral("update RORDERS set N_ORDER_INUMBER = ID - 20000008 where ID in "
                                           "(20000010, 20000011)"));
        // Two separate user attachments, each with its own write transaction. Both transactions
        // are open before either statement runs.
        db::Attachment a;
        db::Attachment b;
        a.attach(userParams());
        b.attach(userParams());
        db::Transaction ta(a, db::TransactionOptions::write());
        db::Transaction tb(b, db::TransactionOptions::write());
        // run() executes the renumbering in the given transaction and returns the db::Error
        // message, or nullopt when the statement completes.
        const auto run = [&](db::Transaction& transaction, qint64 id) -> std::optional<QString> {
            try {
                db::Statement statement(transaction);
                statement.prepare(renumber);
                statement.setParams({id});
                statement.execute();
                statement.close();
            } catch (const db::Error& error) {
                return error.message();
            }
            return std::nullopt;
        };
        // The first renumbering must complete. The second, aimed at the same number while ta is
        // still uncommitted, must raise an error rather than also succeed.
        ASSERT_FALSE(run(ta, kOwnAssignment).has_value());
        EXPECT_TRUE(run(tb, 20000011).has_value()) << "the second renumbering went through while the first was open";
        // Both ways of ending are tried. The outcome must not depend on whether the successful
        // transaction commits before or after the refused one rolls back.
        if (winnerFirst) {
            ta.commit();
            tb.rollback();
        } else {
            tb.rollback();
            ta.commit();
        }
        // After both end, exactly one assignment of object 1 holds number 7, and it is the one
        // from transaction a.
        EXPECT_EQ(database.column(QStringLiteral("select ID from RORDERS where FK_OBJECT_ID = 1 and "
                                                 "N_ORDER_INUMBER = 7")),
                  QStringList{QString::number(kOwnAssignment)});
        // A later try from a fresh user session is refused with the duplicate-number message
        // naming 7.
        const auto again = user().refusal(renumber, {20000011});
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(again->contains(QStringLiteral("уже есть задание № 7"))) << again->toStdString();
    }
}

// Two assignments that shared a number before numbers were unique (an old pair, kept): their folder is open only to
// whoever may act on both; the listing leaves its files out for anybody else.
TEST_F(FileStoreProbeTest, AFolderOfASharedOldNumberNeedsTheLetterOnEveryAssignmentBearingIt)
{
    // With the trigger made inactive, the insert gives object 1 a second assignment with number 1.
    // The trigger is made active again right away, so the other cases keep the check.
    database.administer(QStringLiteral("alter trigger RORDERS_BIU_NUMBER inactive"));
    database.administer(QStringLiteral("insert into RORDERS (ID, FK_OBJECT_ID, N_ORDER_INUMBER, N_TWIN_KEY) "
                                       "values (20000011, 1, 1, 20000011)"));
    database.administer(QStringLiteral("alter trigger RORDERS_BIU_NUMBER active"));
    // The user gets 'W' on the new assignment only; assignment 1 with the same number stays
    // denied.
    database.administer(QStringLiteral("insert into RPERMISSION (FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, "
                                       "FK_ACCESSTYPE) values ('ASG', 20000011, 2, 'W')"));
    const QString file = QStringLiteral("\\VARNEL\\1\\ASSIGNMENTS\\1\\shared.txt");
    store(database, file);
    // Both reading and saving in the shared folder are refused to the user, while the
    // administrator may do both.
    for (const QString& sql : {kGet, kSave}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_TRUE(user().refusal(sql, {file}).has_value()) << "the user may act on one of the two only";
        EXPECT_FALSE(admin().refusal(sql, {file}).has_value());
    }
    // The row listing leaves the shared file out for the user as well.
    EXPECT_FALSE(lists(listed(user(), QStringLiteral("\\VARNEL\\1"), Route::Rows), file));
    // The control: with the letter on the other one as well, the folder is the user's.
    database.administer(QStringLiteral("update RPERMISSION set FK_ACCESSTYPE = 'W' where FK_TARGETYPE_ID = 'ASG' and "
                                       "N_PERM_TARGET_ID = 1 and FK_USER_ID = 2"));
    // Control: once the user also holds 'W' on assignment 1, saving, reading and listing all go
    // through.
    EXPECT_FALSE(user().refusal(kSave, {file}).has_value());
    EXPECT_EQ(user().column(kGet, {file}), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(lists(listed(user(), QStringLiteral("\\VARNEL\\1"), Route::Rows), file));
}

TEST_F(FileStoreProbeTest, TheFolderOfAnObjectIsAnsweredToWhoeverSeesTheObject)
{
    // The folder is looked up by the object's id; the expected answer carries a trailing
    // separator.
    const QString folder = QStringLiteral("select FOLDER from RSP_GETFOLDER_BYID('ROBJECT', 2)");
    EXPECT_EQ(user().column(folder), QStringList{QStringLiteral("\\VARNEL\\2\\")}) << "the control: letter R";
    // Setting the object permission to 'D' makes the same lookup refuse the user with the
    // no-access text. The administrator still gets the folder.
    database.administer(QStringLiteral("update RPERMISSION set FK_ACCESSTYPE = 'D' where FK_TARGETYPE_ID = 'OBJ' and "
                                       "N_PERM_TARGET_ID = 2 and FK_USER_ID = 2"));
    const auto refused = user().refusal(folder);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(QStringLiteral("Нет доступа"))) << refused->toStdString();
    EXPECT_EQ(admin().column(folder), QStringList{QStringLiteral("\\VARNEL\\2\\")});
    // A letter on one of its albums shows the object, and so its folder.
    database.administer(QStringLiteral("insert into RPERMISSION (FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, "
                                       "FK_ACCESSTYPE) values ('ALB', 4, 2, 'R')"));
    // After the album grant, the lookup answers the user again with the same folder.
    EXPECT_EQ(user().column(folder), QStringList{QStringLiteral("\\VARNEL\\2\\")});
}

// Spellings of one file are one stored row under one name: a leading separator, none trailing.
TEST_F(FileStoreProbeTest, SpellingsOfOneFileAreOneStoredFile)
{
    // The canonical stored form: a leading separator, backslashes, no trailing separator, and the
    // issue number as written.
    const QString written = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\v.txt");
    // Each spelling has to reduce to the written form: a trailing separator is dropped, a missing
    // leading one is added, '/' becomes '\', the double separator merges, "04" reads as issue 4
    // and "." is removed. Each save rewrites the same file.
    const char* const spellings[] = {"\\VARNEL\\1\\ISSUEDS\\4\\v.txt", "\\VARNEL\\1\\ISSUEDS\\4\\v.txt\\",
                                     "VARNEL\\1\\ISSUEDS\\4\\v.txt", "VARNEL/1//ISSUEDS/04/./v.txt/"};
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        EXPECT_FALSE(user().refusal(kSave, {QString::fromUtf8(spelling)}).has_value());
        EXPECT_EQ(user().column(kGet, {QString::fromUtf8(spelling)}), QStringList{QStringLiteral("1")});
    }
    // Searching case-insensitively with "containing" catches any other stored spelling of v.txt.
    // Exactly one row, under the canonical name, must come back.
    EXPECT_EQ(database.column(QStringLiteral("select CH_FILENAME from RFILESTORE where upper(CH_FILENAME) "
                                             "containing 'V.TXT'")),
              QStringList{written});
    // Listing the folder with a trailing separator, or without the leading one, finds the file all
    // the same.
    EXPECT_TRUE(lists(listed(user(), QStringLiteral("\\VARNEL\\1\\"), Route::Rows), written));
    EXPECT_TRUE(lists(listed(user(), QStringLiteral("VARNEL\\1"), Route::Rows), written));
}

struct BadName {
    const char* what;
    // Held as a QString, because some paths are built at run time from the issue prefix.
    QString path;
    const char* refusal;
};

TEST_F(FileStoreProbeTest, WhatTheStoreCannotHoldIsRefusedInRussian)
{
    const QString issue = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\");
    // Non-ASCII digits do not name issue 4, so the folder counts as one with no issue. The
    // invisible, bidirectional and format characters are refused by a separate rule. The last rows
    // refuse a file whose name equals an existing folder, or one placed below an existing file.
    const BadName cases[] = {
        {"full-width digits of an issue number", issue + QString::fromUtf8("４\\a.txt"), "Нет выпуска или задания"},
        {"Arabic digits of an issue number", issue + QString::fromUtf8("٤\\a.txt"), "Нет выпуска или задания"},
        {"a zero-width space after an issue number", issue + QString::fromUtf8("4\u200B\\a.txt"), "невидимые знаки"},
        {"a C1 control (next line)", issue + QString::fromUtf8("4\\a\u0085b.txt"), "невидимые знаки"},
        {"a right-to-left override", issue + QString::fromUtf8("4\\a\u202Etxt.exe"), "невидимые знаки"},
        {"a left-to-right isolate", issue + QString::fromUtf8("4\\a\u2066b.txt"), "невидимые знаки"},
        {"a soft hyphen", issue + QString::fromUtf8("4\\a\u00ADb.txt"), "невидимые знаки"},
        {"a byte order mark", issue + QString::fromUtf8("4\\\uFEFFa.txt"), "невидимые знаки"},
        {"a line separator", issue + QString::fromUtf8("4\\a\u2028b.txt"), "невидимые знаки"},
        {"a language tag", issue + QString::fromUtf8("4\\a\U000E0041b.txt"), "невидимые знаки"},
        {"a path longer than the store holds", issue + QStringLiteral("4\\") + QString(1000, QLatin1Char('a')),
         "Слишком длинный путь"},
        {"a file named like the issue's folder", QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4"), "совпадает с именем папки"},
        {"a file named like the object's folder", QStringLiteral("\\VARNEL\\1\\"), "совпадает с именем папки"},
        {"a file named like the folder of issues", QStringLiteral("\\VARNEL\\1\\ISSUEDS"), "совпадает с именем папки"},
        {"a file named like a folder that holds files", QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\docs"),
         "совпадает с именем папки"},
        {"a file below a file", QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\docs\\plan.pdf\\x.txt"),
         "совпадает с именем файла"},
    };
    // Storing docs\plan.pdf makes "docs" a folder that holds files and "plan.pdf" a file, for the
    // last two cases.
    store(database, QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\docs\\plan.pdf"));
    for (const BadName& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs for both sessions, because most of these refusals hold for the
        // administrator too.
        for (const bool administrator : {false, true}) {
            const auto refused = as(administrator).refusal(kSave, {c.path});
            // Only the "no issue" rows differ for the administrator: a folder that belongs to no
            // issue is his, so the save goes through. The comparison works on the UTF-8 bytes of
            // the literal.
            if (administrator && QByteArray(c.refusal) == "Нет выпуска или задания") {
                EXPECT_FALSE(refused.has_value()) << "a folder that is no issue's is the administrator's";
                continue;
            }
            ASSERT_TRUE(refused.has_value());
            EXPECT_TRUE(refused->contains(QString::fromUtf8(c.refusal))) << refused->toStdString();
            // The refusal must be the store's own message, not a character-set conversion error
            // text from the database coming through.
            EXPECT_FALSE(refused->contains(QStringLiteral("transliterate"))) << refused->toStdString();
        }
    }
    // The controls: Cyrillic, accented letters and other scripts are names like any other.
    for (const char* name : {"Пояснительная записка.txt", "Café № 1.txt", "設計.txt", "x\u00A0y.txt"}) {
        SCOPED_TRACE(name);
        // Control: Cyrillic, accented letters, CJK and a no-break space are accepted in a name
        // under the user's issue 4.
        EXPECT_FALSE(user().refusal(kSave, {issue + QStringLiteral("4\\") + QString::fromUtf8(name)}).has_value());
    }
}

} // namespace

// The database file store probed straight through SQL: a path belongs to an object only from the start, the letter
// is taken on the album of the issue (or on the assignment) whose folder holds the path, archived objects and issues
// take no writes, the listing leaves out what the caller may not read, and control characters are refused.
#include "ProbeFixture.h"

namespace {

using FileStoreProbeTest = ServerProbeFixture;

const QString kSave = QStringLiteral("select RESSTR from RSP01_SAVEFILE(cast('x' as blob sub_type 0), :NAME, 1, null)");
const QString kGet = QStringLiteral("select octet_length(FBLOB) from RSP01_GETFILE(:NAME)");
const QString kList = QStringLiteral("select VNListDirectory(:FOLDER, 1) from rdb$database");

const QString kListRows = QStringLiteral("select FILE_NAME || '*' from RSP01_LISTFILES(:FOLDER, 1)");

// The listing of a folder as "path*..." lines, through the text answer or through the rows the program reads.
enum class Route { Text, Rows };

QStringList listed(UserSession& session, const QString& folder, Route route = Route::Text)
{
    if (route == Route::Rows)
        return session.column(kListRows, {folder});
    return session.column(kList, {folder}).value(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool lists(const QStringList& lines, const QString& path)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.startsWith(path + QLatin1Char('*')); });
}

// Object 1: issue inventory 4 (issue 2, album 1, in work), 1 (issue 1, album 1, archived), 2 (issue 3, album 2,
// denied to the user); assignment 1 (denied to the user here). Object 3 is archived (the user holds W on it).
struct PathCase {
    const char* what;
    const char* path;
    bool userWrites;
    bool adminWrites;
    const char* refusal; // part of the user's refusal
};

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

TEST_F(FileStoreProbeTest, WritesFollowTheLetterAndArchiveStateOfThePlaceFromTheStartOfThePath)
{
    for (const PathCase& c : kWrites) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromUtf8(c.path);
        const auto refused = user().refusal(kSave, {path});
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
        const QString path = QStringLiteral("\\VARNEL\\1\\a") + bad + QStringLiteral("b.txt");
        const auto refused = user().refusal(kSave, {path});
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->contains(QStringLiteral("Недопустимое имя файла"))) << refused->toStdString();
        EXPECT_TRUE(admin().refusal(kSave, {path}).has_value());
    }
    EXPECT_FALSE(user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\a~b.txt")}).has_value());
}

TEST_F(FileStoreProbeTest, ReadingAndListingLeaveOutWhatTheCallerMayNotRead)
{
    const QString own = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\own.txt");
    const QString denied = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\2\\secret.txt");
    const QString assignment = QStringLiteral("\\VARNEL\\1\\ASSIGNMENTS\\1\\secret.txt");
    const QString archived = QStringLiteral("\\VARNEL\\3\\ISSUEDS\\6\\old.txt");
    for (const QString& path : {own, denied, assignment, archived})
        database.administer(QStringLiteral("insert into RFILESTORE (CH_FILENAME, N_NAMEKEY, BL_FILE, N_SIZE, "
                                           "D_DATEMOD) values (:N, RSF_FILESTORE_KEY(:N), 'x', 1, current_timestamp)"),
                            {path});

    EXPECT_EQ(user().column(kGet, {own}), QStringList{QStringLiteral("1")});
    EXPECT_EQ(user().column(kGet, {archived}), QStringList{QStringLiteral("1")}) << "an archived issue stays readable";
    for (const QString& path : {denied, assignment}) {
        SCOPED_TRACE(path.toStdString());
        const auto refused = user().refusal(kGet, {path});
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->contains(QStringLiteral("Нет доступа"))) << refused->toStdString();
        EXPECT_EQ(admin().column(kGet, {path}), QStringList{QStringLiteral("1")});
    }

    for (Route route : {Route::Text, Route::Rows}) {
        SCOPED_TRACE(route == Route::Text ? "text answer" : "rows");
        const QStringList mine = listed(user(), QStringLiteral("\\VARNEL\\1"), route);
        EXPECT_TRUE(lists(mine, own));
        EXPECT_FALSE(lists(mine, denied));
        EXPECT_FALSE(lists(mine, assignment));
        EXPECT_EQ(mine.size(), 1) << mine.join(QLatin1Char('|')).toStdString();
        const QStringList all = listed(admin(), QStringLiteral("\\VARNEL\\1"), route);
        EXPECT_TRUE(lists(all, own) && lists(all, denied) && lists(all, assignment));
        EXPECT_TRUE(lists(listed(user(), QStringLiteral("\\VARNEL\\3"), route), archived));
    }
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
    for (int i = 0; i < 4; ++i)
        for (const QString& path : {allowed.value(i), refused.value(i)})
            if (!path.isEmpty())
                database.administer(
                    QStringLiteral("insert into RFILESTORE (CH_FILENAME, N_NAMEKEY, BL_FILE, N_SIZE, "
                                   "D_DATEMOD) values (:N, RSF_FILESTORE_KEY(:N), 'x', 1, current_timestamp)"),
                    {path});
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
    database.administer(QStringLiteral("insert into RPERMISSION (FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, "
                                       "FK_ACCESSTYPE) values ('ALB', 1, 2, 'W')"));
    EXPECT_FALSE(user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\a.txt")}).has_value());
    EXPECT_TRUE(user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\a.txt")}).has_value());
    EXPECT_TRUE(user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\2\\a.txt")}).has_value());
}

} // namespace

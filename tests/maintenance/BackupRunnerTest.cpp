// The backup runner without any window: backup and restore with the shipped scripts against the loopback server, a
// failure or a stop in the middle, and a replacing restore that brings the database back online whatever ends it.
#include "maintenance/BackupRunner.h"

#include "ServerAdministrator.h"
#include "ServerDatabase.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <sys/types.h>

namespace {

using maintenance::TBackupRunner;
using servertest::readAll;
using servertest::rows;
using servertest::shutdownMode;
using servertest::writeScript;

const QDateTime kNow(QDate(2016, 1, 27), QTime(9, 5, 3));
const QString kSample =
    QStringLiteral("select ID || '|' || coalesce(CH_ORG_S_NAME, '') from RORGANIZATION order by ID");
const QString kAfterBackup = QStringLiteral("update RORGANIZATION set CH_ORG_S_NAME = 'после архивации'");
constexpr QFileDevice::Permissions kOthersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                     QFileDevice::WriteOther | QFileDevice::ExeOther;

class BackupRunnerTest : public ::testing::Test {
protected:
    // A runner over the scripts of utilFolder that records its steps and the scripts' lines.
    std::unique_ptr<TBackupRunner> runner(const QString& utilFolder, const QString& password = QStringLiteral("pw"))
    {
        maintenance::TBackupRunnerContext context;
        context.utilFolder = utilFolder;
        context.ownDatabase = ownDatabase;
        context.releaseConnection = [this] { ++released; };
        context.now = [] { return kNow; };
        context.settleMs = settleMs;
        context.progress = [this](const QString& step) {
            steps << step;
            if (onStep)
                onStep(step);
        };
        context.logLine = [this](const QString& line) {
            lines << line;
            if (onLine)
                onLine(line);
        };
        return std::make_unique<TBackupRunner>(std::move(context), maintenance::TBackupAccount{server, user, password});
    }

    QString utilScript(const char* name) const { return QDir(util.path()).filePath(QString::fromLatin1(name)); }

    QString server = QStringLiteral("dbhost");
    QString user = QStringLiteral("SYSDBA");
    QString ownDatabase = QStringLiteral("/data/varnel.fdb");
    int settleMs = 0;
    QTemporaryDir util;    // scripts standing in for the shipped ones
    QTemporaryDir backups; // backup files
    QStringList steps;
    QStringList lines;
    std::function<void(const QString&)> onStep;
    std::function<void(const QString&)> onLine;
    int released = 0;
};

TEST_F(BackupRunnerTest, AFailedOrStoppedBackupLeavesAnOlderFileAsItWas)
{
    const QString file = backups.filePath(QStringLiteral("varnel.fbk"));
    struct Case {
        const char* name;
        QByteArray script;
        bool stop; // stopped once the script has written its line
        QString message;
        QString detail; // a part of the technical page; empty: none
    };
    const Case cases[] = {
        {"gbak cannot write",
         "echo partial > \"$3\"\necho 'gbak: ERROR:I/O error during \"write\" operation'\nexit 1\n", false,
         QStringLiteral("Архивация не выполнена: файл не удалось прочитать или записать."),
         QStringLiteral("Код завершения: 1\n\ngbak: ERROR:I/O error during \"write\" operation")},
        {"stopped while writing",
         "echo partial > \"$3\"\necho writing\nsleep 120 &\nwait\n",
         true,
         QStringLiteral("Архивация прервана, архивная копия не создана; файл ") + file + QStringLiteral(" не изменён."),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile older(file);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older backup");
        }
        writeScript(utilScript("vn_backupdb.sh"), c.script);
        auto run = runner(util.path());
        onLine = [&](const QString& line) {
            if (c.stop && line == QStringLiteral("writing"))
                run->stop();
        };
        const vn::Status status = run->backup(QStringLiteral("/data/varnel.fdb"), file);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), c.message);
        EXPECT_EQ(status.failure().detail.isEmpty(), c.detail.isEmpty());
        EXPECT_TRUE(status.failure().detail.contains(c.detail)) << status.failure().detail.toStdString();
        EXPECT_EQ(run->stopped(), c.stop);
        EXPECT_FALSE(run->running());
        EXPECT_EQ(readAll(file), QStringLiteral("older backup"));
        EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnel.fbk")})
            << "the partial copy is gone";
    }
    EXPECT_EQ(steps, QStringList(std::size(cases), QStringLiteral("Выполняется архивация...")));
}

// Against the loopback server with the shipped scripts.
class BackupRunnerServerTest : public BackupRunnerTest {
protected:
    void SetUp() override
    {
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "no loopback Firebird server";
        server = vntest::testServer();
        ownDatabase = database.path();
    }

    std::unique_ptr<TBackupRunner> shippedRunner() { return runner(QStringLiteral(VARNEL_UTIL_DIR), password()); }
    static QString password() { return vntest::sysdbaPassword(); }
    // The old database's copy, on this computer beside the backup file restored.
    QString safetyCopy() const { return backups.filePath(QStringLiteral("test.fdb_2016.1.27_9.5.3.fbk")); }
    // The new database a replacing restore makes beside the old one first.
    QString besideDatabase() const { return database.path() + QStringLiteral("_2016.1.27_9.5.3.new.fdb"); }
    QString backupFile()
    {
        const QString file = backups.filePath(QStringLiteral("whole.fbk"));
        if (!QFile::exists(file)) {
            EXPECT_TRUE(runner(QStringLiteral(VARNEL_UTIL_DIR), password())->backup(database.path(), file).ok());
        }
        return file;
    }
    // The first half of a whole backup file.
    QString cutShortFile()
    {
        const QString cut = backups.filePath(QStringLiteral("cut.fbk"));
        QFile whole(backupFile());
        EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile part(cut);
        EXPECT_TRUE(part.open(QIODevice::WriteOnly));
        part.write(whole.read(whole.size() / 2));
        return cut;
    }

    // The moment a step of the scripts starts: a gbak on PATH that, the first time its arguments match `pattern` (a
    // shell pattern over " $* "), writes its process number into hitFile(), waits `pauseSeconds` and then becomes
    // the real gbak under that process number.
    void hookGbak(const QByteArray& pattern, const QByteArray& pauseSeconds = "0")
    {
        // Found before the hook is on PATH, which would otherwise find itself.
        static const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
        ASSERT_FALSE(gbak.isEmpty());
        ASSERT_FALSE(gbak.startsWith(hookBin.path()));
        const QByteArray hit = QFile::encodeName(hitFile());
        writeScript(hookBin.filePath(QStringLiteral("gbak")),
                    "case \" $* \" in\n" + pattern + ")\n  if [ ! -e '" + hit + "' ]; then\n    echo $$ > '" + hit +
                        ".part'\n    mv '" + hit + ".part' '" + hit + "'\n    sleep " + pauseSeconds +
                        "\n  fi ;;\nesac\nexec '" + QFile::encodeName(gbak) + "' \"$@\"\n");
        if (m_path.isNull()) {
            m_path = qgetenv("PATH");
            qputenv("PATH", QFile::encodeName(hookBin.path()) + ':' + m_path);
        }
    }
    void TearDown() override
    {
        if (!m_path.isNull())
            qputenv("PATH", m_path);
    }
    QString hitFile() const { return hookBin.filePath(QStringLiteral("hit")); }
    // Calls `act` with the hooked gbak's process number `delayMs` after it has started, while `running` runs, for
    // the first `hits` gbaks the hook marks (act may hook the next one).
    template <class Running>
    auto atHookedGbak(int delayMs, const std::function<void(pid_t)>& act, Running running, int hits = 1)
    {
        QTimer poll;
        QString seen;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const QString marked = readAll(hitFile()).trimmed();
            if (marked.isEmpty() || marked == seen)
                return;
            seen = marked;
            if (--hits == 0)
                poll.stop();
            const auto gbak = static_cast<pid_t>(marked.toLongLong());
            QTimer::singleShot(delayMs, [gbak, &act] { act(gbak); });
        });
        poll.start(10);
        return running();
    }
    // Kills the hooked gbak unless it has ended already (its number is then no gbak's any more).
    static void killGbak(pid_t gbak)
    {
        if (readAll(QStringLiteral("/proc/%1/comm").arg(gbak)).trimmed() == QStringLiteral("gbak"))
            ::kill(gbak, SIGKILL);
    }

    vntest::TestDatabase database;
    QTemporaryDir hookBin;

private:
    QByteArray m_path;
};

TEST_F(BackupRunnerServerTest, ABackupARestoreAndAReplacingRestoreRunWithoutAWindow)
{
    auto run = shippedRunner();
    const QString file = backups.filePath(QStringLiteral("copy.fbk"));
    const vn::Status backedUp = run->backup(database.path(), file);
    ASSERT_TRUE(backedUp.ok()) << backedUp.error().toStdString();
    EXPECT_EQ(run->outcome(), QStringLiteral("Архивация завершена: ") + file);
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files), QStringList{QStringLiteral("copy.fbk")});

    const QString copy = QFileInfo(database.path()).absolutePath() + QStringLiteral("/runner-copy.fdb");
    const vn::Status restored = run->restoreNew(file, copy);
    ASSERT_TRUE(restored.ok()) << restored.error().toStdString();
    EXPECT_EQ(run->outcome(), QStringLiteral("Восстановление завершено: ") + copy);
    EXPECT_EQ(rows(copy, kSample), rows(database.path(), kSample));
    EXPECT_EQ(released, 0) << "nothing was stopped";

    const QStringList before = rows(database.path(), kSample);
    database.administer(kAfterBackup);
    const vn::Status replaced = run->restoreOver(file, database.path());
    ASSERT_TRUE(replaced.ok()) << replaced.error().toStdString();
    EXPECT_EQ(run->outcome(), QStringLiteral("Восстановление завершено: ") + database.path() +
                                  QStringLiteral("\nКопия прежней базы сохранена: ") + safetyCopy() +
                                  QStringLiteral("\nБаза данных работает."));
    EXPECT_EQ(rows(database.path(), kSample), before);
    EXPECT_EQ(shutdownMode(database.path()), 0);
    ASSERT_TRUE(QFile::exists(safetyCopy()));
    EXPECT_EQ(QFile::permissions(safetyCopy()) & kOthersAndGroup, QFileDevice::Permissions())
        << "the safety copy is readable by its owner only";
    EXPECT_FALSE(QFile::exists(besideDatabase())) << "the new database made beside the old one is gone";
    EXPECT_EQ(released, 1) << "the program's own database: its connection is closed before the stop";
    EXPECT_EQ(
        steps,
        QStringList({QStringLiteral("Выполняется архивация..."), QStringLiteral("Выполняется восстановление..."),
                     QStringLiteral("Выполняется восстановление в новую базу..."),
                     QStringLiteral("Выполняется остановка базы..."), QStringLiteral("Выполняется замена базы...")}));
}

TEST_F(BackupRunnerServerTest, AGbakThatFailsLeavesAnOlderBackupFileAsItWas)
{
    const QString file = backups.filePath(QStringLiteral("varnel.fbk"));
    {
        QFile older(file);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older backup");
    }
    auto run = shippedRunner();
    const vn::Status status = run->backup(database.path() + QStringLiteral(".missing"), file);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().startsWith(QStringLiteral("Архивация не выполнена"))) << status.error().toStdString();
    EXPECT_TRUE(status.failure().detail.contains(QStringLiteral("Код завершения: 1\n\n")))
        << status.failure().detail.toStdString();
    EXPECT_EQ(readAll(file), QStringLiteral("older backup"));
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnel.fbk")});
    EXPECT_FALSE(status.error().contains(password()));
}

// The stop comes after gbak has replaced the database: the script puts the old one back from the safety copy, and
// the runner brings it online.
TEST_F(BackupRunnerServerTest, AReplacingRestoreStoppedAfterTheReplacementPutsTheOldDatabaseBackOnline)
{
    auto run = shippedRunner();
    const QString file = backups.filePath(QStringLiteral("copy.fbk"));
    ASSERT_TRUE(run->backup(database.path(), file).ok());
    database.administer(kAfterBackup);
    const QStringList before = rows(database.path(), kSample);

    // A gbak on the path that, having restored over the database, waits to be stopped.
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    ASSERT_FALSE(gbak.isEmpty());
    QTemporaryDir bin;
    const QByteArray real = '\'' + QFile::encodeName(gbak) + '\'';
    writeScript(bin.filePath(QStringLiteral("gbak")), "case \" $* \" in\n*service_mgr*) exec " + real +
                                                          " \"$@\" ;;\n*' -rep '*copy.fbk*) " + real +
                                                          " \"$@\" || exit $?\n  echo 'restored, waiting'\n"
                                                          "  sleep 120 &\n  wait\n  exit 0 ;;\nesac\nexec " +
                                                          real + " \"$@\"\n");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    onLine = [&](const QString& line) {
        if (line == QStringLiteral("restored, waiting"))
            run->stop();
    };

    const vn::Status status = run->restoreOver(file, database.path());
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(run->stopped());
    EXPECT_EQ(status.error(), QStringLiteral("Восстановление прервано, прежняя база данных восстановлена из копии.\n"
                                             "Прежняя база данных возвращена в работу.\n"
                                             "Копия прежней базы сохранена: ") +
                                  safetyCopy());
    EXPECT_TRUE(status.failure().detail.contains(QStringLiteral("Код завершения: 4")))
        << status.failure().detail.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("restored, waiting")));
    EXPECT_EQ(rows(database.path(), kSample), before) << "the old database, not the restored one";
    EXPECT_EQ(shutdownMode(database.path()), 0);
    EXPECT_FALSE(QFile::exists(besideDatabase()));
}

// How a replacing restore with the shipped scripts is interrupted: at which gbak (the safety copy, the replacement,
// putting the old database back after the replacement's gbak was killed) and how (stop(), or the gbak killed).
struct Interruption {
    const char* name;
    QByteArray gbak;  // the hooked gbak's arguments (a shell pattern)
    int delayMs;      // how long after that gbak has started
    bool stop;        // stop(); else the gbak is killed
    bool serverAdmin; // run by a server administrator other than SYSDBA
    bool killPutBack; // the first gbak that puts the old database back is killed as well
    QString message;  // the text, up to the copy's line
    bool copyKept;
};

const QByteArray kSafetyCopyGbak = "*' -b '*'_2016.1.27_9.5.3.fbk '*";
const QByteArray kReplacingGbak = "*' -rep '*'whole.fbk '*";
const QByteArray kPuttingBackGbak = "*' -rep '*'_2016.1.27_9.5.3.fbk '*";

// Whatever interrupts it, a replacing restore ends with the old database online and whole, the safety copy kept
// once made, nothing beside it, and says so.
class ReplaceInterruptionTest : public BackupRunnerServerTest {
public:
    void expectOldDatabaseBack(const Interruption& c)
    {
        const QString file = backupFile();
        database.administer(kAfterBackup);
        const QStringList before = rows(database.path(), kSample);
        std::optional<ServerAdministrator> admin;
        if (c.serverAdmin) {
            admin.emplace(database);
            user = admin->name();
        }
        QFile::remove(hitFile());
        QFile::remove(safetyCopy());
        hookGbak(c.gbak);
        auto run = runner(QStringLiteral(VARNEL_UTIL_DIR), admin ? admin->password() : password());
        const std::function<void(pid_t)> act = [&](pid_t gbak) {
            if (c.stop) {
                run->stop();
                return;
            }
            killGbak(gbak);
            if (c.killPutBack && QFile::exists(hitFile())) {
                // The next gbak, the first that puts the old database back, is killed as well.
                QFile::remove(hitFile());
                hookGbak(kPuttingBackGbak);
            }
        };
        const vn::Status status = atHookedGbak(
            c.delayMs, act, [&] { return run->restoreOver(file, database.path()); }, c.killPutBack ? 2 : 1);
        ASSERT_FALSE(status.ok());
        const QString copyLine = QStringLiteral("\nКопия прежней базы сохранена: ") + safetyCopy();
        EXPECT_EQ(status.error(), c.message + (c.copyKept ? copyLine : QString()));
        EXPECT_EQ(run->stopped(), c.stop);
        EXPECT_EQ(shutdownMode(database.path()), 0) << "online";
        EXPECT_EQ(rows(database.path(), kSample), before) << "the old database with its rows";
        EXPECT_EQ(QFile::exists(safetyCopy()), c.copyKept);
        EXPECT_FALSE(QFile::exists(besideDatabase())) << "the new database beside the old one is gone";
        user = QStringLiteral("SYSDBA");
    }
};

TEST_F(ReplaceInterruptionTest, AStopAtEachStepOfTheReplacementPutsTheOldDatabaseBackOnline)
{
    const Interruption cases[] = {
        {"a stop while the safety copy is made", kSafetyCopyGbak, 100, true, false, false,
         QStringLiteral("Восстановление прервано до замены базы, база не изменена.\n"
                        "Прежняя база данных возвращена в работу."),
         false},
        {"a stop while gbak replaces the database", kReplacingGbak, 500, true, true, false,
         QStringLiteral("Восстановление прервано, прежняя база данных восстановлена из копии.\n"
                        "Прежняя база данных возвращена в работу."),
         true},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        expectOldDatabaseBack(c);
    }
}

TEST_F(ReplaceInterruptionTest, AKilledGbakAtEachStepOfTheReplacementLeavesTheOldDatabaseOnline)
{
    const QString failedAndPutBack = QStringLiteral(
        "Восстановление не выполнено. Прежняя база данных восстановлена из копии.\nПрежняя база данных возвращена в "
        "работу.");
    const Interruption cases[] = {
        {"the safety copy's gbak killed", kSafetyCopyGbak, 100, false, true, false,
         QStringLiteral("Восстановление не выполнено: прежнюю базу не удалось сохранить, база не изменена.\n"
                        "Прежняя база данных возвращена в работу."),
         false},
        {"the replacing gbak killed", kReplacingGbak, 500, false, false, false, failedAndPutBack, true},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        expectOldDatabaseBack(c);
    }
}

// The server may hold the attachment of a killed gbak for a moment, and a gbak putting the old database back may fail
// as well: putting it back is tried again.
TEST_F(ReplaceInterruptionTest, AGbakPuttingTheOldDatabaseBackThatIsKilledIsRunAgain)
{
    expectOldDatabaseBack({"the replacing gbak and then the one putting the old database back killed", kReplacingGbak,
                           0, false, false, true,
                           QStringLiteral("Восстановление не выполнено. Прежняя база данных восстановлена из копии.\n"
                                          "Прежняя база данных возвращена в работу."),
                           true});
}

// The replacement holds the database for itself: an administrator (of the server, or of this database only, whom the
// multi-user shutdown admits) who signs in while the safety copy is made or between the copy and the replacement is
// cut off before gbak replaces the database, one who tries while gbak replaces it is turned away, and the
// replacement completes.
class ReplaceHoldTest : public BackupRunnerServerTest {
protected:
    struct SignIn {
        const char* name;
        bool serverAdmin; // an administrator of the server; else of this database only
        QByteArray gbak;
        QByteArray pause; // the hooked gbak waits that long before it starts
        int delayMs;      // the other administrator signs in that long after the hooked gbak began
        bool getsIn;      // whether the sign-in is let in (it is then cut off before the replacement)
    };

    void expectReplaced(const SignIn& c)
    {
        SCOPED_TRACE(c.name);
        const ServerAdministrator other(database, c.serverAdmin ? ServerAdministrator::Rights::Server
                                                                : ServerAdministrator::Rights::DatabaseOnly);
        const QString file = backupFile();
        const QStringList restored = rows(database.path(), kSample);
        database.administer(kAfterBackup);
        hookGbak(c.gbak, c.pause);
        auto run = shippedRunner();
        std::optional<db::Attachment> attachment;
        bool signedIn = false;
        const std::function<void(pid_t)> signIn = [&](pid_t) {
            const db::ErrorHandler::Suspension quiet;
            try {
                attachment.emplace();
                attachment->attach(
                    {database.serverPath(), other.name(), other.password(), QStringLiteral("RDB$ADMIN")});
                signedIn = true;
            } catch (const db::Error&) {
                attachment.reset();
            }
        };
        const vn::Status status =
            atHookedGbak(c.delayMs, signIn, [&] { return run->restoreOver(file, database.path()); });
        {
            const db::ErrorHandler::Suspension quiet;
            try {
                attachment.reset();
            } catch (...) {
                // Cut off by the server: its detach is refused.
            }
        }
        ASSERT_TRUE(status.ok()) << status.error().toStdString() << "\n" << status.failure().detail.toStdString();
        EXPECT_EQ(signedIn, c.getsIn) << "the database stopped for administrators lets them in, the one gbak is "
                                         "restoring does not";
        EXPECT_TRUE(run->outcome().startsWith(QStringLiteral("Восстановление завершено: ")));
        EXPECT_TRUE(run->outcome().endsWith(QStringLiteral("\nБаза данных работает."))) << run->outcome().toStdString();
        EXPECT_EQ(rows(database.path(), kSample), restored) << "the rows of the backup";
        EXPECT_EQ(shutdownMode(database.path()), 0);
        EXPECT_FALSE(QFile::exists(besideDatabase()));
    }
};

TEST_F(ReplaceHoldTest, AnAdministratorOfTheDatabaseWhoSignedInBetweenTheCopyAndTheReplacementIsCutOff)
{
    expectReplaced({"an administrator of the database", false, kReplacingGbak, "0.5", 0, true});
}

TEST_F(ReplaceHoldTest, AnAdministratorOfTheServerWhoSignedInWhileTheSafetyCopyIsMadeIsCutOff)
{
    expectReplaced({"an administrator of the server", true, kSafetyCopyGbak, "0", 100, true});
}

TEST_F(ReplaceHoldTest, AnAdministratorIsTurnedAwayWhileGbakReplacesTheDatabase)
{
    expectReplaced({"an administrator of the database", false, kReplacingGbak, "0", 400, false});
}

// No room for the safety copy: nothing is changed, and the summary says the disk is full. The test stands a full
// disk in with a file size limit on the shipped script, as for a backup.
TEST_F(BackupRunnerServerTest, AReplacingRestoreWithoutRoomForTheSafetyCopySaysSoAndChangesNothing)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARNEL_UTIL_DIR "/vn_restoreCdb.sh"), utilScript("vn_restoreCdb.sh")));
    writeScript(utilScript("vn_restoreRdb.sh"),
                "ulimit -f 64\ntrap '' XFSZ\nexec '" VARNEL_UTIL_DIR "/vn_restoreRdb.sh' \"$@\"\n");
    const QString file = backupFile();
    database.administer(kAfterBackup);
    const QStringList before = rows(database.path(), kSample);
    auto run = runner(util.path(), password());
    const vn::Status status = run->restoreOver(file, database.path());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), QStringLiteral("Восстановление не выполнено: в папке ") + backups.path() +
                                  QStringLiteral(" не хватило места для копии прежней базы (диск заполнен), база не "
                                                 "изменена.\nПрежняя база данных возвращена в работу."));
    EXPECT_EQ(rows(database.path(), kSample), before);
    EXPECT_EQ(shutdownMode(database.path()), 0);
    EXPECT_FALSE(QFile::exists(safetyCopy()));
    EXPECT_FALSE(QFile::exists(besideDatabase()));
}

// The new database beside the old one is made with the shipped script; the replacing script is a stand-in.
TEST_F(BackupRunnerServerTest, AReplacingRestoreBringsTheDatabaseBackOnlineWhateverEndsIt)
{
    struct Case {
        const char* name;
        const char* script; // the replacing script; nullptr: none in the folder
        bool wrongPassword = false;
        bool stopInThePause = false;
        bool throwAtTheReplacement = false;
        QString begins;
        QString ends;
    };
    const QString copyLine = QStringLiteral("\nКопия прежней базы сохранена: ") + safetyCopy();
    const Case cases[] = {
        {"the server refuses the account", "touch \"$0.ran\"\n", true, false, false,
         QStringLiteral("Восстановление не выполнено: неверное имя пользователя или пароль. База данных не изменена."),
         QStringLiteral("База данных не изменена.")},
        {"no script", nullptr, false, false, false, QStringLiteral("Файл не найден "),
         QStringLiteral("\nБаза данных работает.")},
        {"no safety copy", "echo 'gbak: ERROR:no permission for shutdown access to database'\nexit 3\n", false, false,
         false,
         QStringLiteral("Восстановление не выполнено: прежнюю базу не удалось сохранить, база не изменена.\n"
                        "Прежняя база данных возвращена в работу."),
         QStringLiteral("возвращена в работу.")},
        {"failed and put back", "echo 'gbak: ERROR:expected backup description record'\nexit 1\n", false, false, false,
         QStringLiteral("Восстановление не выполнено: файл не является архивной копией базы данных или повреждён. "
                        "Прежняя база данных восстановлена из копии.\nПрежняя база данных возвращена в работу."),
         copyLine},
        {"stopped in the pause after the stop", "touch \"$0.ran\"\n", false, true, false,
         QStringLiteral("Восстановление прервано до замены базы, база не изменена.\n"
                        "Прежняя база данных возвращена в работу."),
         QStringLiteral("возвращена в работу.")},
        {"an exception after the stop", "touch \"$0.ran\"\n", false, false, true, {}, {}},
    };
    const QString file = backupFile();
    const QStringList before = rows(database.path(), kSample);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARNEL_UTIL_DIR "/vn_restoreCdb.sh"), utilScript("vn_restoreCdb.sh")));
    const QString script = utilScript("vn_restoreRdb.sh");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(script);
        QFile::remove(script + QStringLiteral(".ran"));
        if (c.script)
            writeScript(script, c.script);
        released = 0;
        settleMs = c.stopInThePause ? 60000 : 0;
        auto run = runner(util.path(), c.wrongPassword ? QStringLiteral("wrong") : password());
        onStep = [&](const QString& step) {
            if (c.throwAtTheReplacement && step == QStringLiteral("Выполняется замена базы..."))
                throw std::runtime_error("broken");
        };
        if (c.stopInThePause)
            onStep = [&](const QString& step) {
                if (step == QStringLiteral("Выполняется остановка базы..."))
                    QTimer::singleShot(200, [&] { run->stop(); });
            };
        if (c.throwAtTheReplacement) {
            EXPECT_THROW((void)run->restoreOver(file, database.path()), std::runtime_error);
        } else {
            const vn::Status status = run->restoreOver(file, database.path());
            ASSERT_FALSE(status.ok());
            EXPECT_TRUE(status.error().startsWith(c.begins)) << status.error().toStdString();
            EXPECT_TRUE(status.error().endsWith(c.ends)) << status.error().toStdString();
            EXPECT_EQ(status.failure().detail.isEmpty(), c.stopInThePause)
                << "a failure has its technical part for the failure window, a stop needs none";
            EXPECT_EQ(run->stopped(), c.stopInThePause);
        }
        EXPECT_FALSE(run->running());
        EXPECT_EQ(shutdownMode(database.path()), 0);
        EXPECT_EQ(rows(database.path(), kSample), before);
        EXPECT_EQ(released, c.wrongPassword ? 0 : 1) << "a refused account never stops the database";
        EXPECT_FALSE(QFile::exists(script + QStringLiteral(".ran"))) << "the replacement never started";
        EXPECT_FALSE(QFile::exists(besideDatabase())) << "the new database beside the old one is gone again";
    }
}

// An administrator of the database only, as the demo's is, may not create a database on the server, so a replacing
// restore could never put the old database back: it is refused before anything is touched, whatever the file.
TEST_F(BackupRunnerServerTest, AReplacingRestoreByAnAdministratorOfTheDatabaseOnlyIsRefusedBeforeAnythingIsTouched)
{
    const ServerAdministrator admin(database, ServerAdministrator::Rights::DatabaseOnly);
    const std::pair<const char*, QString> files[] = {{"a whole backup", backupFile()},
                                                     {"a cut-short backup", cutShortFile()}};
    const QStringList before = rows(database.path(), kSample);
    user = admin.name();
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        released = 0;
        auto run = runner(QStringLiteral(VARNEL_UTIL_DIR), admin.password());
        const vn::Status status = run->restoreOver(file, database.path());
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(),
                  QStringLiteral("Восстановление с заменой невозможно: сервер не разрешает пользователю ") +
                      admin.name() +
                      QStringLiteral(" создавать базы данных, а без этого права заменяемую базу нельзя было бы "
                                     "вернуть при сбое. Восстановление с заменой может выполнить администратор "
                                     "сервера (например, SYSDBA). База данных не изменена."));
        EXPECT_TRUE(status.failure().detail.contains(QStringLiteral("no permission for CREATE access to DATABASE")))
            << status.failure().detail.toStdString();
        EXPECT_EQ(released, 0) << "the database was never stopped";
        EXPECT_EQ(shutdownMode(database.path()), 0);
        EXPECT_EQ(rows(database.path(), kSample, admin.name(), admin.password()), before)
            << "the old database opens for the administrator with its data";
        EXPECT_FALSE(QFile::exists(besideDatabase()));
        EXPECT_FALSE(QFile::exists(safetyCopy()));
    }
}

// A server administrator may create databases; a file that cannot be restored, or a stop while the new database is
// being made beside the old one, still leaves the old database as it was, online, and nothing beside it.
TEST_F(BackupRunnerServerTest, AReplacingRestoreThatFailsOrStopsBesideTheOldDatabaseChangesNothing)
{
    const ServerAdministrator admin(database);
    struct Case {
        const char* name;
        bool cutShort;
        QString message;
    };
    const Case cases[] = {
        {"a cut-short backup", true,
         QStringLiteral("Восстановление не выполнено: архивная копия неполна: файл обрывается. База данных не "
                        "изменена.")},
        {"a stop while the new database is restored", false,
         QStringLiteral("Восстановление прервано до замены базы, база не изменена.")},
    };
    const QString whole = backupFile();
    database.administer(kAfterBackup);
    const QStringList before = rows(database.path(), kSample);
    user = admin.name();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        released = 0;
        auto run = runner(QStringLiteral(VARNEL_UTIL_DIR), admin.password());
        // Stopped once the server has begun the new database, so that a half-restored one is left to remove.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QFile::exists(besideDatabase())) {
                poll.stop();
                run->stop();
            }
        });
        if (!c.cutShort)
            poll.start(20);
        const vn::Status status = run->restoreOver(c.cutShort ? cutShortFile() : whole, database.path());
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), c.message);
        EXPECT_EQ(run->stopped(), !c.cutShort);
        EXPECT_EQ(released, 0) << "the database was never stopped";
        EXPECT_EQ(shutdownMode(database.path()), 0);
        EXPECT_EQ(rows(database.path(), kSample, admin.name(), admin.password()), before)
            << "the old database opens for the administrator with its data";
        EXPECT_FALSE(QFile::exists(besideDatabase())) << "what the restore had made beside it is gone";
        EXPECT_FALSE(QFile::exists(safetyCopy()));
    }
}

// A failed or stopped restore as a new database leaves nothing at its place, so that the next try is not refused
// as "already exists"; for an administrator of the database only the server's refusal is said in Russian.
TEST_F(BackupRunnerServerTest, AFailedRestoreAsANewDatabaseLeavesNothingAtItsPlace)
{
    const ServerAdministrator serverAdmin(database);
    const ServerAdministrator databaseAdmin(database, ServerAdministrator::Rights::DatabaseOnly);
    const QString target = QFileInfo(database.path()).absolutePath() + QStringLiteral("/restored.fdb");
    struct Case {
        const char* name;
        const ServerAdministrator& admin;
        bool cutShort;
        bool stop;
        bool killGbak;
        QString message;
    };
    const QString stopped = QStringLiteral("Восстановление прервано; база ") + target +
                            QStringLiteral(" не создана, на сервере от неё ничего не осталось.");
    const Case cases[] = {
        {"a cut-short backup", serverAdmin, true, false, false,
         QStringLiteral("Восстановление не выполнено: архивная копия неполна: файл обрывается.")},
        {"a stop in the middle", serverAdmin, false, true, false, stopped},
        {"gbak killed in the middle", serverAdmin, false, false, true, stopped},
        {"an administrator of the database only", databaseAdmin, false, false, false,
         QStringLiteral("Восстановление не выполнено: сервер не разрешает этому пользователю создавать базы данных.")},
    };
    const QString whole = backupFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user = c.admin.name();
        auto run = runner(QStringLiteral(VARNEL_UTIL_DIR), c.admin.password());
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QFile::exists(target)) {
                poll.stop();
                run->stop();
            }
        });
        if (c.stop)
            poll.start(20);
        QFile::remove(hitFile());
        if (c.killGbak)
            hookGbak("*' -c '*");
        const vn::Status status = c.killGbak
                                      ? atHookedGbak(300, killGbak, [&] { return run->restoreNew(whole, target); })
                                      : run->restoreNew(c.cutShort ? cutShortFile() : whole, target);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), c.message);
        EXPECT_EQ(status.failure().detail.isEmpty(), c.stop) << "a gbak killed from outside shows what happened";
        EXPECT_FALSE(QFile::exists(target)) << "nothing is left at the target";
    }
    user = serverAdmin.name();
    const vn::Status again = runner(QStringLiteral(VARNEL_UTIL_DIR), serverAdmin.password())->restoreNew(whole, target);
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    EXPECT_EQ(rows(target, kSample), rows(database.path(), kSample));
}

// A destination without room: gbak cannot write the file to its end. The test stands a full disk in with a file
// size limit on the shipped script (gbak then fails writing exactly as on a full disk), since a small file system
// of its own would need rights a test run may not have.
TEST_F(BackupRunnerServerTest, ABackupToADestinationWithoutRoomSaysSoInRussian)
{
    writeScript(utilScript("vn_backupdb.sh"),
                "ulimit -f 64\ntrap '' XFSZ\nexec '" VARNEL_UTIL_DIR "/vn_backupdb.sh' \"$@\"\n");
    const QString file = backups.filePath(QStringLiteral("varnel.fbk"));
    {
        QFile older(file);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older backup");
    }
    auto run = runner(util.path(), password());
    const vn::Status status = run->backup(database.path(), file);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), QStringLiteral("Архивация не выполнена: в папке ") + backups.path() +
                                  QStringLiteral(" не хватило места для архивной копии (диск заполнен)."));
    EXPECT_TRUE(status.failure().detail.contains(QStringLiteral("Backup incomplete"), Qt::CaseInsensitive))
        << "gbak's own text is on the technical page: " << status.failure().detail.toStdString();
    EXPECT_FALSE(status.error().contains(QStringLiteral("gbak")));
    EXPECT_EQ(readAll(file), QStringLiteral("older backup"));
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnel.fbk")});
}

TEST(GbakFaultTest, KnownGbakFaultsAreSaidInRussian)
{
    const std::pair<const char*, const char*> cases[] = {
        {"gbak: ERROR:Your user name and password are not defined. Ask your database administrator",
         "неверное имя пользователя или пароль"},
        {"gbak: ERROR:expected backup description record",
         "файл не является архивной копией базы данных или повреждён"},
        {"gbak: ERROR:Unexpected end of file on backup file", "архивная копия неполна: файл обрывается"},
        {"gbak: ERROR:database /x.fdb already exists.  To replace it, use the -REP switch",
         "база данных с таким именем уже существует"},
        {"gbak: ERROR:no permission for shutdown access to database", "у пользователя нет прав на эту операцию"},
        {"gbak: something new", ""},
    };
    for (const auto& [output, fault] : cases)
        EXPECT_EQ(maintenance::GbakFault(QString::fromUtf8(output)), QString::fromUtf8(fault)) << output;
}

} // namespace

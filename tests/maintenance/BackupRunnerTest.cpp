// The backup runner without any window: backup and restore with the shipped scripts against the loopback server, a
// failure or a stop in the middle, and a replacing restore that brings the database back online whatever ends it.
#include "maintenance/BackupRunner.h"

#include "ServerDatabase.h"
#include "support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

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
        return std::make_unique<TBackupRunner>(std::move(context),
                                               maintenance::TBackupAccount{server, QStringLiteral("SYSDBA"), password});
    }

    QString utilScript(const char* name) const { return QDir(util.path()).filePath(QString::fromLatin1(name)); }

    QString server = QStringLiteral("dbhost");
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
    };
    const Case cases[] = {
        {"gbak cannot write",
         "echo partial > \"$3\"\necho 'gbak: ERROR:I/O error during \"write\" operation'\nexit 1\n", false,
         QStringLiteral(
             "Архивация не выполнена (код завершения 1):\ngbak: ERROR:I/O error during \"write\" operation")},
        {"stopped while writing", "echo partial > \"$3\"\necho writing\nsleep 120 &\nwait\n", true,
         QStringLiteral("Архивация прервана, архивная копия не создана; файл ") + file +
             QStringLiteral(" не изменён.")},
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
    QString safetyCopy() const { return database.path() + QStringLiteral("_2016.1.27_9.5.3.fbk"); }

    vntest::TestDatabase database;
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
                                  QStringLiteral("\nКопия прежней базы сохранена на сервере: ") + safetyCopy() +
                                  QStringLiteral("\nБаза данных работает."));
    EXPECT_EQ(rows(database.path(), kSample), before);
    EXPECT_EQ(shutdownMode(database.path()), 0);
    EXPECT_TRUE(QFile::exists(safetyCopy()));
    EXPECT_EQ(released, 1) << "the program's own database: its connection is closed before the stop";
    EXPECT_EQ(steps,
              QStringList({QStringLiteral("Выполняется архивация..."), QStringLiteral("Выполняется восстановление..."),
                           QStringLiteral("Выполняется остановка базы..."),
                           QStringLiteral("Выполняется восстановление...")}));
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
    EXPECT_TRUE(status.error().startsWith(QStringLiteral("Архивация не выполнена (код завершения 1):\n")))
        << status.error().toStdString();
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
                                                          " \"$@\" ;;\n*' -rep '*) " + real +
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
                                             "Копия прежней базы сохранена на сервере: ") +
                                  safetyCopy());
    EXPECT_TRUE(status.failure().detail.contains(QStringLiteral("Код завершения: 4")))
        << status.failure().detail.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("restored, waiting")));
    EXPECT_EQ(rows(database.path(), kSample), before) << "the old database, not the restored one";
    EXPECT_EQ(shutdownMode(database.path()), 0);
}

TEST_F(BackupRunnerServerTest, AReplacingRestoreBringsTheDatabaseBackOnlineWhateverEndsIt)
{
    struct Case {
        const char* name;
        const char* script; // the replacing script; nullptr: none in the folder
        bool wrongPassword = false;
        bool stopInThePause = false;
        bool throwAtTheRestore = false;
        QString begins;
        QString ends;
    };
    const QString copyLine = QStringLiteral("\nКопия прежней базы сохранена на сервере: ") + safetyCopy();
    const Case cases[] = {
        {"the server refuses the stop",
         "touch \"$0.ran\"\n",
         true,
         false,
         false,
         QStringLiteral("Не удалось остановить базу данных ") + database.path() +
             QStringLiteral(": неверное имя пользователя или пароль."),
         {}},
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
    const QStringList before = rows(database.path(), kSample);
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
            if (c.throwAtTheRestore && step == QStringLiteral("Выполняется восстановление..."))
                throw std::runtime_error("broken");
        };
        if (c.stopInThePause)
            QTimer::singleShot(200, [&] { run->stop(); });
        if (c.throwAtTheRestore) {
            EXPECT_THROW((void)run->restoreOver(backups.filePath(QStringLiteral("x.fbk")), database.path()),
                         std::runtime_error);
        } else {
            const vn::Status status = run->restoreOver(backups.filePath(QStringLiteral("x.fbk")), database.path());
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
        EXPECT_EQ(released, 1);
        EXPECT_FALSE(QFile::exists(script + QStringLiteral(".ran"))) << "the replacement never started";
    }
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

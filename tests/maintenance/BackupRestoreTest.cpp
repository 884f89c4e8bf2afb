// The backup-and-restore dialog: its field checks and defaults, the scripts' arguments as a recording stub sees
// them, and backup, restore, stop and start against the loopback Firebird server.
#include "maintenance/BackupRestore.h"

#include "ServerAdministrator.h"
#include "ServerDatabase.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionBoundary.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using maintenance::TfrmBackupRestore;

// Fixed date given to the dialog as today and, with 09:05:03, as now, so derived names are
// predictable: the proposed backup file ends in varnel_2016-01-27.fbk, and a safety copy of
// test.fdb is test.fdb_2016.1.27_9.5.3.fbk, with no zero padding.
const QDate kToday(2016, 1, 27);

using servertest::readAll;
using servertest::rows;
using servertest::shutdownMode;
using servertest::writeScript;

// Each test gets its own scripted dialogs, installed globally in SetUp; every information, warning
// or error window a test causes must have been announced with an expect call beforehand, and
// TearDown's verify checks that all announced windows appeared.
class BackupRestoreTest : public ::testing::Test {
protected:
    // Keeps the dialogs that were current so TearDown can put them back.
    void SetUp() override { previousDialogs = ui::setCurrentDialogs(&dialogs); }
    void TearDown() override
    {
        // The previous dialogs go back before verify, so the global pointer stops naming this
        // fixture's member before the fixture is torn down.
        ui::setCurrentDialogs(previousDialogs);
        dialogs.verify();
    }

    // Builds a dialog whose side effects are all observable: releaseConnection only counts calls,
    // the file chooser returns chosenFile, the clock is fixed, and failures are recorded rather
    // than shown. The context is moved into the dialog, so fixture fields changed after this call
    // do not reach it.
    std::unique_ptr<TfrmBackupRestore> dialog(const QString& utilFolder, const QString& storedPath)
    {
        maintenance::TBackupRestoreContext context;
        context.server = QStringLiteral("dbhost");
        context.databasePath = storedPath;
        context.programFolder = programFolder;
        // With the default program folder not writable, the proposed backup lands under this
        // folder's DBBackup subfolder.
        context.documentsFolder = QStringLiteral("/home/user/Документы");
        context.utilFolder = utilFolder;
        context.today = kToday;
        // A test expects 1 here only when the database stopped is the one the dialog was opened
        // with, the program's own; 0 means the program's connection was left alone.
        context.releaseConnection = [this] { ++released; };
        // An empty chosenFile behaves as a cancelled choice, which leaves the field unchanged.
        context.chooseBackupFile = [this](QWidget*, const QString&) { return chosenFile; };
        context.settleMs = 0;
        context.now = [] { return QDateTime(kToday, QTime(9, 5, 3)); };
        // Failed runs are collected with both the Russian summary and the technical text, so tests
        // can check each separately.
        context.showFailure = [this](QWidget*, const QString& summary, const QString& technical) {
            failures.push_back({summary, technical});
        };
        return std::make_unique<TfrmBackupRestore>(std::move(context));
    }

    // Setting the text emits the same change signals as typing, so dependent fields, such as the
    // restored database name, update as they would for a user.
    static void fill(TfrmBackupRestore& form, const std::vector<std::pair<const char*, QString>>& values)
    {
        for (const auto& [name, value] : values)
            form.edit(QString::fromLatin1(name))->setText(value);
    }

    // Held for the fixture's whole life; as it is declared first, it is built before the other
    // members and destroyed after them.
    const db::ErrorHandler::Suspension quiet;
    vntest::ScriptedDialogs dialogs;
    ui::Dialogs* previousDialogs = nullptr;
    // Scripts that a test writes here, such as vn_backupdb.sh, are the ones the dialog runs,
    // because this path is passed as its script folder.
    QTemporaryDir util;
    int released = 0;
    QString chosenFile;
    struct Failure {
        QString summary;
        QString technical;
    };
    std::vector<Failure> failures; // the failed restores shown
    // Default program folder, which the tests treat as not writable; a test that wants a writable
    // one replaces it before calling dialog.
    QString programFolder = QStringLiteral("/opt/varnel");
};

// Where a test would otherwise wait for ever, the harness interrupts the run and fails the test.
class RunLimit {
public:
    // Bounds a blocking run: after ms milliseconds, if the form is still running, it records a
    // failure naming what hung and cancels the run, so the call that started it returns. The
    // connection's context is the form, and the timer is a member, so a RunLimit going out of
    // scope stops the check.
    RunLimit(TfrmBackupRestore& form, int ms, const char* what)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &form, [&form, what] {
            // A run that already finished means the limit was not needed.
            if (!form.running())
                return;
            ADD_FAILURE() << what;
            form.cancelRun();
        });
        m_timer.setSingleShot(true);
        m_timer.start(ms);
    }

private:
    QTimer m_timer;
};

// The backup file name is built from the stored database's base name and the ISO date of today.
TEST_F(BackupRestoreTest, DefaultsNameTheBackupByAnIsoDateAndTheRestoreByTheFile)
{
    auto form = dialog(util.path(), QStringLiteral("/data/varnel.fdb"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Архивация\\Восстановление"));
    EXPECT_EQ(form->edit(QStringLiteral("leServer"))->text(), QStringLiteral("dbhost"));
    EXPECT_EQ(form->edit(QStringLiteral("leUser"))->text(), QStringLiteral("SYSDBA"));
    EXPECT_TRUE(form->edit(QStringLiteral("lePasswd"))->text().isEmpty());
    EXPECT_EQ(form->edit(QStringLiteral("leBackupDB"))->text(), QStringLiteral("/data/varnel.fdb"));
    // The trailing message explains why the documents folder, not the program folder, is expected
    // here.
    EXPECT_EQ(form->edit(QStringLiteral("leBackupFile"))->text(),
              QStringLiteral("/home/user/Документы/DBBackup/varnel_2016-01-27.fbk"))
        << "a program folder nobody may write is not proposed";

    // Each restore file proposes a database in the stored database's folder, /data, not in the
    // backup's folder: trailing .fbk endings are dropped, even repeated (old.fbk.fbk gives
    // old.fdb), other dotted parts stay (old.2015.fbk gives old.2015.fdb), and a name without an
    // ending just gains .fdb.
    const std::pair<const char*, const char*> restores[] = {
        {"/backups/old.fbk", "/data/old.fdb"},
        {"/backups/old.fbk.fbk", "/data/old.fdb"},
        {"/backups/old.2015.fbk", "/data/old.2015.fdb"},
        {"/backups/plain", "/data/plain.fdb"},
    };
    for (const auto& [file, database] : restores) {
        form->edit(QStringLiteral("leRestoreFile"))->setText(QString::fromUtf8(file));
        EXPECT_EQ(form->edit(QStringLiteral("leRestoreDB"))->text(), QString::fromUtf8(database)) << file;
    }

    // An empty chosen file plays the user cancelling the file window.
    chosenFile.clear();
    form->chooseBackupFile(form->edit(QStringLiteral("leRestoreFile")));
    EXPECT_EQ(form->edit(QStringLiteral("leRestoreFile"))->text(), QStringLiteral("/backups/plain"))
        << "a cancelled choice keeps the field";

    // Ticking the replace box shows a notice that everything in the replaced database will be
    // lost; it must be expected before the tick.
    dialogs.expectInfo(QStringLiteral("Внимание: вся информация в заменяемой базе будет утеряна"));
    form->replaceCheck()->setChecked(true);
}

// A stopped database still lets every administrator in, not SYSDBA alone: the state page says who.
TEST_F(BackupRestoreTest, TheStatePageSaysWhoMayConnectToAStoppedDatabase)
{
    // Exactly one label describes the stopped state; the test checks that it names SYSDBA, the
    // database owner and RDB$ADMIN users, and not the older SYSDBA-only wording.
    auto form = dialog(util.path(), QStringLiteral("/data/varnel.fdb"));
    QStringList texts;
    for (const QLabel* label : form->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("Остановлено")))
            texts << label->text();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("SYSDBA, владелец базы и пользователи с ролью RDB$ADMIN")))
        << texts.first().toStdString();
    EXPECT_FALSE(texts.first().contains(QStringLiteral("только администратор сервера SYSDBA")));
}

// A writable program folder is preferred to the documents folder for the proposal.
TEST_F(BackupRestoreTest, TheProposedBackupFileFollowsTheDatabaseUntilTheUserTypesOne)
{
    QTemporaryDir program;
    programFolder = program.path();
    auto form = dialog(util.path(), QStringLiteral("/data/varnel.fdb"));
    QLineEdit* file = form->edit(QStringLiteral("leBackupFile"));
    const QString proposed = QDir(program.path()).filePath(QStringLiteral("DBBackup/varnel_2016-01-27.fbk"));
    EXPECT_EQ(file->text(), proposed) << "a writable program folder is proposed";
    form->edit(QStringLiteral("leBackupDB"))->setText(QStringLiteral("/data/other.fdb"));
    EXPECT_EQ(file->text(), proposed);

    // A name typed by the user is no longer replaced when the database field changes.
    file->setText(QStringLiteral("/mnt/archive/my.fbk"));
    form->edit(QStringLiteral("leBackupDB"))->setText(QStringLiteral("/data/third.fdb"));
    EXPECT_EQ(file->text(), QStringLiteral("/mnt/archive/my.fbk")) << "a typed name stays";

    // Emptying the field counts as having no typed name, so the proposal is filled in again.
    file->clear();
    form->edit(QStringLiteral("leBackupDB"))->setText(QStringLiteral("/data/fourth.fdb"));
    EXPECT_EQ(file->text(), proposed) << "an emptied field gets the proposal again";
}

// The script exits 0 only if a line can be read from its standard input; the expected exit code 7
// shows the script got end of input rather than waiting for an answer, and the 30 second limit
// catches a run that would hang.
TEST_F(BackupRestoreTest, AScriptThatAsksAQuestionGetsNoInputAndEnds)
{
    writeScript(
        QDir(util.path()).filePath(QStringLiteral("vn_backupdb.sh")),
        "if read answer; then echo \"answered $answer\"; exit 0; fi\necho 'Could not open file name'\nexit 7\n");
    auto form = dialog(util.path(), QStringLiteral("/data/varnel.fdb"));
    fill(*form, {{"lePasswd", QStringLiteral("secret")}, {"leBackupFile", util.filePath(QStringLiteral("a.fbk"))}});
    const RunLimit limit(*form, 30000, "the script still waits for input");
    form->runBackup();
    ASSERT_EQ(failures.size(), 1u);
    // A failure without a recognised tool message reports only the exit code in the summary.
    EXPECT_EQ(failures[0].summary, QStringLiteral("Архивация не выполнена (код завершения 7)."));
    // The technical text ends with the exit code line, a blank line and the script's own output.
    EXPECT_TRUE(failures[0].technical.endsWith(QStringLiteral("Код завершения: 7\n\nCould not open file name")))
        << failures[0].technical.toStdString();
}

// runBackup returns only when the script has ended, yet timers fire during it, so the test drives
// the cancel from a timer while the run is in progress.
TEST_F(BackupRestoreTest, CancelStopsTheScriptAndWhatItStartedAndTheDialogWorksAgain)
{
    // The script starts a child of its own that would outlive a signal sent to the script alone.
    writeScript(QDir(util.path()).filePath(QStringLiteral("vn_backupdb.sh")),
                "sleep 120 &\necho $! > \"$0.child\"\nwait\n");
    auto form = dialog(util.path(), QStringLiteral("/data/varnel.fdb"));
    fill(*form, {{"lePasswd", QStringLiteral("secret")}, {"leBackupFile", util.filePath(QStringLiteral("a.fbk"))}});
    const QString childFile = QDir(util.path()).filePath(QStringLiteral("vn_backupdb.sh.child"));
    // Records the widget state seen at the moment of the cancel, checked after runBackup returns.
    bool seenRunning = false;
    QTimer press;
    press.setInterval(100);
    QObject::connect(&press, &QTimer::timeout, form.get(), [&] {
        // Waits until the run is under way and the script has written its background child's pid,
        // so the cancel is sure to meet both processes.
        if (!form->running() || !QFile::exists(childFile) || readAll(childFile).trimmed().isEmpty())
            return;
        press.stop();
        // While running, only the cancel button is usable: it is shown and enabled, while the tabs
        // and the password field are disabled.
        seenRunning = !form->cancelButton()->isHidden() && form->cancelButton()->isEnabled() &&
                      !form->findChild<QTabWidget*>()->isEnabled() &&
                      !form->edit(QStringLiteral("lePasswd"))->isEnabled();
        form->cancelButton()->click();
    });
    press.start();
    const RunLimit limit(*form, 60000, "the cancel did not end the script");
    // A cancelled backup ends with an information window rather than the failure window.
    dialogs.expectInfo(QStringLiteral("Архивация прервана"));
    form->runBackup();
    EXPECT_TRUE(seenRunning) << "while it runs only the cancel button works";
    EXPECT_TRUE(form->cancelButton()->isHidden());
    EXPECT_TRUE(form->findChild<QTabWidget*>()->isEnabled());
    // The pid file was written by the script through $0.child; a zero or unreadable value fails
    // the assertion below.
    const pid_t child = readAll(childFile).trimmed().toInt();
    ASSERT_GT(child, 0);
    // kill with signal 0 only probes whether the process exists; up to 50 checks 100 ms apart give
    // the child 5 seconds to disappear.
    for (int i = 0; i < 50 && ::kill(child, 0) == 0; ++i)
        QThread::msleep(100);
    EXPECT_NE(::kill(child, 0), 0) << "the script's child is gone too";

    // Closing the dialog while a script runs interrupts it as well, and the dialog stays open.
    form->show();
    // Rejecting the dialog 300 ms into the run acts like the cancel button: the run is interrupted
    // and the dialog is not closed.
    QTimer::singleShot(300, form.get(), [&] { form->reject(); });
    dialogs.expectInfo(QStringLiteral("Архивация прервана"));
    form->runBackup();
    EXPECT_TRUE(form->isVisible());
    // With no run in progress the same reject closes the dialog.
    form->reject();
    EXPECT_FALSE(form->isVisible()) << "with nothing running the dialog closes";
}

// Any run would leave a .ran marker beside the script, so its absence at the end proves no field
// failure got as far as running a script.
TEST_F(BackupRestoreTest, FieldsAreCheckedInOrderAndNothingRunsBeforeAllAreFilled)
{
    writeScript(QDir(util.path()).filePath(QStringLiteral("vn_backupdb.sh")), "touch \"$0.ran\"\n");
    struct Case {
        const char* emptied;
        const char* message;
    };
    // For the backup, server, user, password, backup file and database are checked in that order;
    // each case empties one field with all earlier ones filled, so its message must be the first
    // shown.
    const Case backup[] = {{"leServer", "Укажите сервер"},
                           {"leUser", "Укажите пользователя"},
                           {"lePasswd", "Укажите пароль"},
                           {"leBackupFile", "Укажите файл для архивной копии"},
                           {"leBackupDB", "Укажите базу данных"}};
    // The restore checks no user field, and stop and start check only the user and the controlled
    // database in these cases.
    const Case restore[] = {{"leServer", "Укажите сервер"},
                            {"lePasswd", "Укажите пароль"},
                            {"leRestoreFile", "Укажите архивную копию"},
                            {"leRestoreDB", "Укажите базу данных"}};
    const Case control[] = {{"leUser", "Укажите пользователя"}, {"leControlledDB", "Укажите базу данных"}};
    // A fresh dialog per case keeps one case's field contents from reaching the next.
    const auto run = [&](const Case& c, void (TfrmBackupRestore::*action)()) {
        auto form = dialog(util.path(), QStringLiteral("/data/varnel.fdb"));
        // Fields without a default are filled here, so only the emptied field can be missing.
        fill(*form, {{"lePasswd", QStringLiteral("secret")},
                     {"leRestoreFile", QStringLiteral("/b/x.fbk")},
                     {"leControlledDB", QStringLiteral("/data/varnel.fdb")}});
        // Every field before the emptied one is filled, so its message is the first one.
        form->edit(QString::fromLatin1(c.emptied))->setText(QStringLiteral("  "));
        dialogs.expectError(QString::fromUtf8(c.message));
        (form.get()->*action)();
        // Verifying per case ties each expected error to the case that caused it.
        dialogs.verify();
    };
    for (const Case& c : backup)
        run(c, &TfrmBackupRestore::runBackup);
    for (const Case& c : restore)
        run(c, &TfrmBackupRestore::runRestore);
    for (const Case& c : control) {
        run(c, &TfrmBackupRestore::stopDatabase);
        run(c, &TfrmBackupRestore::startDatabase);
    }
    EXPECT_FALSE(QFile::exists(QDir(util.path()).filePath(QStringLiteral("vn_backupdb.sh.ran"))));
    // No field check reaches the step that closes the program's own connection.
    EXPECT_EQ(released, 0);
}

// The script records each argument on its own line and the ISC_PASSWORD environment value, so the
// test sees exactly what the process received.
TEST_F(BackupRestoreTest, TypedValuesReachTheScriptIntactAndThePasswordOnlyInTheEnvironment)
{
    writeScript(QDir(util.path()).filePath(QStringLiteral("vn_restoreCdb.sh")),
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                "printf '%s' \"$ISC_PASSWORD\" > \"$0.password\"\n");
    auto form = dialog(util.path(), QStringLiteral("/data/varnel.fdb"));
    // Spaces, quotes, semicolons, ampersands, $( ) and backquotes must arrive unchanged as single
    // arguments, which holds only if no shell reinterprets them on the way.
    const QString server = QStringLiteral("db host;rm -rf x&");
    const QString database = QStringLiteral("/data/new base 'a' \"b\".fdb");
    const QString file = util.filePath(QStringLiteral("my backup; $(echo x) & `y`.fbk"));
    const QString password = QStringLiteral("p a'ss\"; echo &");
    fill(*form, {{"leServer", server},
                 {"leUser", QStringLiteral("SYS DBA")},
                 {"lePasswd", password},
                 {"leRestoreFile", file},
                 {"leRestoreDB", database}});
    // With the replace box unticked the restore runs vn_restoreCdb.sh and reports success through
    // an information window.
    dialogs.expectInfo(QStringLiteral("Восстановление завершено"));
    form->runRestore();
    const QString script = QDir(util.path()).filePath(QStringLiteral("vn_restoreCdb.sh"));
    // Arguments arrive in the order server, new database, backup file, user, then an empty
    // argument; the password is not among them.
    EXPECT_EQ(readAll(script + QStringLiteral(".args")),
              QStringList({server, database, file, QStringLiteral("SYS DBA"), {}}).join(u'\n'));
    // The password reaches the script only through ISC_PASSWORD.
    EXPECT_EQ(readAll(script + QStringLiteral(".password")), password);
}

TEST_F(BackupRestoreTest, AFailingScriptIsReportedWithItsExitAndLastLines)
{
    // The script prints gbak's I/O error lines and exits 3, the way a real failed backup would
    // report.
    writeScript(QDir(util.path()).filePath(QStringLiteral("vn_backupdb.sh")),
                "echo 'gbak: ERROR:I/O error during \"open\" operation'\necho 'gbak:Exiting before completion'\n"
                "exit 3\n");
    auto form = dialog(util.path(), QStringLiteral("/data/varnel.fdb"));
    fill(*form,
         {{"lePasswd", QStringLiteral("secret")}, {"leBackupFile", util.filePath(QStringLiteral("out/varnel.fbk"))}});
    form->runBackup();
    ASSERT_EQ(failures.size(), 1u);
    // The gbak I/O error text is recognised and turned into a Russian summary about a file that
    // could not be read or written.
    EXPECT_EQ(failures[0].summary, QStringLiteral("Архивация не выполнена: файл не удалось прочитать или записать."));
    EXPECT_TRUE(failures[0].technical.endsWith(QStringLiteral("Код завершения: 3\n\ngbak: ERROR:I/O error during "
                                                              "\"open\" operation\ngbak:Exiting before completion")))
        << failures[0].technical.toStdString();
    // The backup file's folder is created before the script runs, and it stays even when the
    // script fails.
    EXPECT_TRUE(QDir(util.filePath(QStringLiteral("out"))).exists()) << "the backup's folder is made";

    // With the script gone, nothing runs and an error window names the missing file.
    QFile::remove(QDir(util.path()).filePath(QStringLiteral("vn_backupdb.sh")));
    dialogs.expectError(QStringLiteral("Файл не найден "));
    form->runBackup();
    // Neither shown window may contain the password typed earlier.
    EXPECT_FALSE(dialogs.shownTexts().join(u'\n').contains(QStringLiteral("secret")));
}

// Against the loopback server with the shipped scripts.
class BackupRestoreServerTest : public BackupRestoreTest {
protected:
    // Without a configured server the test is skipped before the base SetUp installs the scripted
    // dialogs.
    void SetUp() override
    {
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "no loopback Firebird server";
        BackupRestoreTest::SetUp();
    }

    std::unique_ptr<TfrmBackupRestore> serverDialog(const QString& storedPath)
    {
        // VARNEL_UTIL_DIR names the folder of the real scripts, so these tests run gbak and the
        // shutdown commands for real; the server name and SYSDBA password come from the test
        // environment.
        auto form = dialog(QStringLiteral(VARNEL_UTIL_DIR), storedPath);
        fill(*form, {{"leServer", vntest::testServer()}, {"lePasswd", vntest::sysdbaPassword()}});
        return form;
    }

    // Database created on the test server for each test; the tests compare its rows before and
    // after each operation.
    vntest::TestDatabase database;
    QTemporaryDir backups;
};

// One string per organisation row, id and short name joined, ordered by id, so two databases can
// be compared as whole lists.
const QString kSample =
    QStringLiteral("select ID || '|' || coalesce(CH_ORG_S_NAME, '') from RORGANIZATION order by ID");

// The restored name copy.fdb is derived from copy.fbk and placed in the stored database's folder.
TEST_F(BackupRestoreServerTest, BackupAndRestoreUnderANewNameGiveTheSameRows)
{
    auto form = serverDialog(database.path());
    const QString file = backups.filePath(QStringLiteral("copy.fbk"));
    form->edit(QStringLiteral("leBackupFile"))->setText(file);
    dialogs.expectInfo(QStringLiteral("Архивация завершена"));
    form->runBackup();
    ASSERT_TRUE(QFile::exists(file));

    form->edit(QStringLiteral("leRestoreFile"))->setText(file);
    const QString restored = QFileInfo(database.path()).absolutePath() + QStringLiteral("/copy.fdb");
    EXPECT_EQ(form->edit(QStringLiteral("leRestoreDB"))->text(), restored);
    dialogs.expectInfo(QStringLiteral("Восстановление завершено"));
    form->runRestore();
    EXPECT_EQ(rows(restored, kSample), rows(database.path(), kSample));
    // Non-empty rows keep the equality above from passing on two empty tables.
    EXPECT_FALSE(rows(restored, kSample).isEmpty());

    // Over the original: a change made after the backup is gone, and the database works again.
    const QStringList before = rows(database.path(), kSample);
    // A change made after the backup must disappear once the backup replaces this database.
    database.administer(QStringLiteral("update RORGANIZATION set CH_ORG_S_NAME = 'после архивации'"));
    dialogs.expectInfo(QStringLiteral("будет утеряна"));
    form->replaceCheck()->setChecked(true);
    form->edit(QStringLiteral("leRestoreDB"))->setText(database.path());
    // Answering Yes to the replace warning lets the restore stop the database and go ahead.
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Продолжить?"));
    dialogs.expectInfo(QStringLiteral("Восстановление завершено"));
    form->runRestore();
    EXPECT_EQ(rows(database.path(), kSample), before);
    // shutdownMode 0 is what the tests expect of a database in normal work; after a stop they
    // expect 1.
    EXPECT_EQ(shutdownMode(database.path()), 0);
}

TEST_F(BackupRestoreServerTest, StopThrowsOthersOutAndStartLetsThemBackSeenInTheMonitoringTable)
{
    // A direct attachment made before the stop, through the server as SYSDBA, to see whether the
    // stop drops it.
    db::Attachment other;
    other.attach(servertest::overServer(database.path(), QStringLiteral("SYSDBA")));
    // Opened with another stored path, so the controlled database is not the program's own and its
    // connection is not released.
    auto form = serverDialog(QStringLiteral("/elsewhere.fdb"));
    form->edit(QStringLiteral("leControlledDB"))->setText(database.path());
    dialogs.expectInfo(QStringLiteral("База данных остановлена"));
    form->stopDatabase();
    EXPECT_EQ(shutdownMode(database.path()), 1);
    EXPECT_EQ(released, 0) << "another database than the program's own";
    // Any query on the old attachment must throw once the database has been stopped.
    EXPECT_ANY_THROW({
        db::Transaction transaction(other);
        db::Statement statement(transaction);
        statement.prepare(QStringLiteral("select 1 from RDB$DATABASE"));
        statement.execute();
    }) << "the attachment made before the stop is gone";

    dialogs.expectInfo(QStringLiteral("База данных готова к работе"));
    form->startDatabase();
    EXPECT_EQ(shutdownMode(database.path()), 0);
}

// A refused stop or start is told in Russian in the failure window, the server's own text on its technical page.
TEST_F(BackupRestoreServerTest, AStopOrStartTheServerRefusesIsToldInTheFailureWindow)
{
    // The stored path is the test database, so a stop of it releases the program's connection
    // first, even though the server then refuses the wrong password.
    auto form = serverDialog(database.path());
    fill(*form, {{"lePasswd", QStringLiteral("wrong")}, {"leControlledDB", database.path()}});
    form->stopDatabase();
    form->startDatabase();
    ASSERT_EQ(failures.size(), 2u);
    // Refused commands give Russian summaries that name the database and the cause; the server's
    // own wording, which mentions the password, goes to the technical text.
    EXPECT_EQ(failures[0].summary, QStringLiteral("Не удалось остановить базу данных ") + database.path() +
                                       QStringLiteral(": неверное имя пользователя или пароль."));
    EXPECT_EQ(failures[1].summary, QStringLiteral("Не удалось перевести базу данных ") + database.path() +
                                       QStringLiteral(" в работу: неверное имя пользователя или пароль."));
    for (const Failure& failure : failures)
        EXPECT_TRUE(failure.technical.contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << failure.technical.toStdString();
    EXPECT_EQ(released, 1) << "the program's own database: its connection is closed before the stop";
    // A refused stop leaves the database online and the dialog usable again.
    EXPECT_EQ(shutdownMode(database.path()), 0);
    EXPECT_FALSE(form->running());
    EXPECT_TRUE(form->findChild<QTabWidget*>()->isEnabled());
}

TEST_F(BackupRestoreServerTest, AFailedReplaceRestoreLeavesTheOldDatabaseOnlineAndSaysSo)
{
    // A file of plain text that gbak cannot read as a backup.
    const QString broken = backups.filePath(QStringLiteral("broken.fbk"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no backup");
    }
    const QStringList before = rows(database.path(), kSample);
    auto form = serverDialog(database.path());
    dialogs.expectInfo(QStringLiteral("будет утеряна"));
    form->replaceCheck()->setChecked(true);
    form->edit(QStringLiteral("leRestoreFile"))->setText(broken);
    form->edit(QStringLiteral("leRestoreDB"))->setText(database.path());
    // The replace warning says that all users will be disconnected before the update.
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Перед обновлением все пользователи"));
    form->runRestore();
    // A replace restore first restores the file into a new database beside the old one; that step
    // fails here, so the old database is never stopped and the program's connection is never
    // released.
    EXPECT_EQ(released, 0) << "a file that cannot be restored beside the database never stops it";
    EXPECT_EQ(shutdownMode(database.path()), 0);
    EXPECT_EQ(rows(database.path(), kSample), before);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].summary,
              QStringLiteral("Восстановление не выполнено: файл не является архивной копией базы данных или повреждён. "
                             "База данных не изменена."));
    EXPECT_FALSE(failures[0].summary.contains(QStringLiteral("gbak"))) << "the summary is Russian";
    // The technical text carries gbak's exit code and output, while the password the dialog passed
    // never appears in it.
    EXPECT_TRUE(failures[0].technical.contains(QStringLiteral("Код завершения: 1")));
    EXPECT_TRUE(failures[0].technical.contains(QStringLiteral("gbak"))) << "gbak's own output on the technical page";
    EXPECT_FALSE(failures[0].technical.contains(vntest::sysdbaPassword()));
}

TEST_F(BackupRestoreServerTest, AnAdministratorOtherThanSysdbaBacksUpReplacesStopsAndStarts)
{
    // A second administrator that is not SYSDBA, made on the test database for this test.
    const ServerAdministrator admin(database);
    auto form = serverDialog(database.path());
    fill(*form, {{"leUser", admin.name()}, {"lePasswd", admin.password()}});
    const QString file = backups.filePath(QStringLiteral("admin.fbk"));
    {
        // An older file of that name that everybody could read.
        QFile older(file);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        // The older file is readable by group and others, to show the backup does not keep those
        // rights when it writes over it.
        older.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    }
    form->edit(QStringLiteral("leBackupFile"))->setText(file);
    dialogs.expectInfo(QStringLiteral("Архивация завершена"));
    form->runBackup();
    ASSERT_TRUE(QFile::exists(file));
    // Removing the owner read and write bits must leave nothing, so no group or other rights
    // remain.
    EXPECT_EQ(QFile::permissions(file) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
              QFileDevice::Permissions())
        << "a backup file is readable by its owner only";

    const QStringList before = rows(database.path(), kSample);
    // The change is made as SYSDBA; it must be gone after the replace restore.
    admin.runAsSysdba(QStringLiteral("update RORGANIZATION set CH_ORG_S_NAME = 'после архивации'"));
    form->edit(QStringLiteral("leRestoreFile"))->setText(file);
    form->edit(QStringLiteral("leRestoreDB"))->setText(database.path());
    dialogs.expectInfo(QStringLiteral("будет утеряна"));
    form->replaceCheck()->setChecked(true);
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Продолжить?"));
    // The old database is saved beside the backup file under its file name plus the date and time
    // from now, without zero padding.
    const QString safetyCopy = backups.filePath(QStringLiteral("test.fdb_2016.1.27_9.5.3.fbk"));
    // The dialog tells where the safety copy of the old database was saved.
    dialogs.expectInfo(QStringLiteral("Копия прежней базы сохранена: ") + safetyCopy);
    form->runRestore();
    EXPECT_EQ(rows(database.path(), kSample), before);
    EXPECT_EQ(shutdownMode(database.path()), 0);
    ASSERT_TRUE(QFile::exists(safetyCopy)) << "the copy of the old database stays beside the backup file";
    EXPECT_EQ(QFile::permissions(safetyCopy) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
              QFileDevice::Permissions())
        << "the safety copy is readable by its owner only";

    // The same administrator can also stop and start the database.
    form->edit(QStringLiteral("leControlledDB"))->setText(database.path());
    dialogs.expectInfo(QStringLiteral("База данных остановлена"));
    form->stopDatabase();
    EXPECT_EQ(shutdownMode(database.path()), 1);
    dialogs.expectInfo(QStringLiteral("База данных готова к работе"));
    form->startDatabase();
    EXPECT_EQ(shutdownMode(database.path()), 0);
}

// A database already stopped from the state page can still be replaced and is online afterwards.
TEST_F(BackupRestoreServerTest, ADatabaseStoppedFromTheStatePageIsReplaceRestored)
{
    auto form = serverDialog(database.path());
    const QString file = backups.filePath(QStringLiteral("copy.fbk"));
    form->edit(QStringLiteral("leBackupFile"))->setText(file);
    dialogs.expectInfo(QStringLiteral("Архивация завершена"));
    form->runBackup();
    form->edit(QStringLiteral("leControlledDB"))->setText(database.path());
    dialogs.expectInfo(QStringLiteral("База данных остановлена"));
    form->stopDatabase();
    ASSERT_EQ(shutdownMode(database.path()), 1);

    form->edit(QStringLiteral("leRestoreFile"))->setText(file);
    form->edit(QStringLiteral("leRestoreDB"))->setText(database.path());
    dialogs.expectInfo(QStringLiteral("будет утеряна"));
    form->replaceCheck()->setChecked(true);
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Продолжить?"));
    dialogs.expectInfo(QStringLiteral("Восстановление завершено"));
    form->runRestore();
    EXPECT_EQ(shutdownMode(database.path()), 0);
    EXPECT_FALSE(rows(database.path(), kSample).isEmpty());
}

// Half of a good backup file is read by gbak as a multi-volume backup missing its next volume; the
// restore must fail within 120 seconds instead of waiting for one.
TEST_F(BackupRestoreServerTest, ACutShortBackupFileFailsInsteadOfWaitingForTheNextVolume)
{
    auto form = serverDialog(database.path());
    const QString file = backups.filePath(QStringLiteral("whole.fbk"));
    form->edit(QStringLiteral("leBackupFile"))->setText(file);
    dialogs.expectInfo(QStringLiteral("Архивация завершена"));
    form->runBackup();
    const QString cut = backups.filePath(QStringLiteral("cut.fbk"));
    {
        QFile whole(file);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile part(cut);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        // Copies exactly the first half, rounded down, of the complete backup.
        part.write(whole.read(whole.size() / 2));
    }
    const QString restored = QFileInfo(database.path()).absolutePath() + QStringLiteral("/cut.fdb");
    form->edit(QStringLiteral("leRestoreFile"))->setText(cut);
    EXPECT_EQ(form->edit(QStringLiteral("leRestoreDB"))->text(), restored);
    const RunLimit limit(*form, 120000, "gbak still waits for the next volume");
    form->runRestore();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].summary.startsWith(QStringLiteral("Восстановление не выполнено: ")))
        << failures[0].summary.toStdString();
    // The technical text names the script that failed, here vn_restoreCdb.sh for a restore under a
    // new name.
    EXPECT_TRUE(failures[0].technical.contains(QStringLiteral("vn_restoreCdb.sh")));
    // A partly restored database file is deleted after the failure.
    EXPECT_FALSE(QFile::exists(restored)) << "the half-restored database is gone";

    // Over the original: the file is found cut short beside it, and the old database stays as it was.
    const QStringList before = rows(database.path(), kSample);
    form->edit(QStringLiteral("leRestoreDB"))->setText(database.path());
    dialogs.expectInfo(QStringLiteral("будет утеряна"));
    form->replaceCheck()->setChecked(true);
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Продолжить?"));
    form->runRestore();
    EXPECT_EQ(rows(database.path(), kSample), before);
    EXPECT_EQ(shutdownMode(database.path()), 0);
    ASSERT_EQ(failures.size(), 2u);
    // Beside the original, the cut-short file is recognised and reported in Russian as an
    // incomplete backup, with the database unchanged.
    EXPECT_EQ(failures[1].summary, QStringLiteral("Восстановление не выполнено: архивная копия неполна: файл "
                                                  "обрывается. База данных не изменена."));
    EXPECT_EQ(released, 0) << "the database was never stopped";
    // The side database, named from the database path with the date, the time and .new.fdb, is not
    // left behind.
    EXPECT_FALSE(QFile::exists(database.path() + QStringLiteral("_2016.1.27_9.5.3.new.fdb")));
}

// Interrupted while the old database is still being saved: nothing was replaced, and the database works again.
TEST_F(BackupRestoreServerTest, ARestoreInterruptedBeforeTheReplacementSaysSoAndTheDatabaseWorks)
{
    // Test scripts in the temporary folder: vn_restoreCdb.sh succeeds at once, while
    // vn_restoreRdb.sh waits in the background until a TERM makes it print a line and exit 3.
    writeScript(QDir(util.path()).filePath(QStringLiteral("vn_restoreCdb.sh")), "exit 0\n");
    writeScript(QDir(util.path()).filePath(QStringLiteral("vn_restoreRdb.sh")),
                "trap 'echo interrupted; exit 3' TERM\nsleep 120 &\nwait\n");
    auto form = dialog(util.path(), database.path());
    fill(*form, {{"leServer", vntest::testServer()}, {"lePasswd", vntest::sysdbaPassword()}});
    form->edit(QStringLiteral("leRestoreFile"))->setText(backups.filePath(QStringLiteral("x.fbk")));
    form->edit(QStringLiteral("leRestoreDB"))->setText(database.path());
    dialogs.expectInfo(QStringLiteral("будет утеряна"));
    form->replaceCheck()->setChecked(true);
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Продолжить?"));
    // The cancel comes one second in, while vn_restoreRdb.sh is still waiting.
    QTimer::singleShot(1000, form.get(), [&] { form->cancelButton()->click(); });
    const RunLimit limit(*form, 60000, "the cancel did not end the script");
    form->runRestore();
    ASSERT_EQ(failures.size(), 1u);
    // The summary says the restore stopped before the replacement and that the old database was
    // brought back into work, which shutdownMode 0 confirms.
    EXPECT_EQ(failures[0].summary, QStringLiteral("Восстановление прервано до замены базы, база не изменена.\n"
                                                  "Прежняя база данных возвращена в работу."));
    EXPECT_EQ(shutdownMode(database.path()), 0);
}

TEST_F(BackupRestoreServerTest, ANoAnswerToTheReplaceWarningStopsNothing)
{
    auto form = serverDialog(database.path());
    form->edit(QStringLiteral("leRestoreFile"))->setText(backups.filePath(QStringLiteral("x.fbk")));
    form->edit(QStringLiteral("leRestoreDB"))->setText(database.path());
    dialogs.expectInfo(QStringLiteral("будет утеряна"));
    form->replaceCheck()->setChecked(true);
    // Answering No ends the restore with no further window; verify in TearDown would fail on any
    // window not expected here.
    dialogs.expectWarning(ui::Answer::No, QStringLiteral("Продолжить?"));
    form->runRestore();
    EXPECT_EQ(released, 0);
    EXPECT_EQ(shutdownMode(database.path()), 0);
}

} // namespace

#include "support/app/ClientManagerTestSupport.h"

#include <QSignalSpy>

namespace {

// The dialog closes the program's own connection the way a connection the server refused is closed, so the main
// window, which listens to connectionClosed, shows itself signed out instead of working on a closed connection.
class BackupRestoreConnectionTest : public vntest::ClientManagerTest {};

// releaseConnection from the real context closes the signed-in connection, turns off reconnecting
// and emits connectionClosed once with the maintenance reason; a second call finds nothing open
// and emits nothing.
TEST_F(BackupRestoreConnectionTest, TheProgramsOwnConnectionIsClosedAsAnyClosedConnection)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("VNADMIN"), true)));
    QSignalSpy closed(&manager->ConnectionManager(), &session::TConnectionManager::connectionClosed);
    const maintenance::TBackupRestoreContext context = maintenance::BackupRestoreContext(*manager);
    ASSERT_TRUE(context.releaseConnection);
    context.releaseConnection();
    EXPECT_FALSE(manager->Connected());
    EXPECT_FALSE(manager->ConnectionManager().KeepConnection()) << "no attempt to connect again";
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("база данных остановлена для обслуживания"));
    context.releaseConnection();
    EXPECT_EQ(closed.count(), 1) << "a closed connection is not reported twice";
}

// While the dialog is open the program stays quiet: no timed refresh, and a connection the dialog closes for the stop
// is told once, after the dialog has gone, instead of a window over the running stop.
TEST_F(BackupRestoreConnectionTest, TheClosedConnectionIsToldOnceWhenTheDialogHasGone)
{
    // ShowBackupRestore runs the dialog modally; the zero timer fires inside its loop, where the
    // dialog is the active modal widget.
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("VNADMIN"), true)));
    QSignalSpy closed(&manager->ConnectionManager(), &session::TConnectionManager::connectionClosed);
    bool refreshesWhileOpen = true;
    int closedWhileOpen = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<maintenance::TfrmBackupRestore*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Timed refresh is off while the dialog is open.
        refreshesWhileOpen = manager->AutoRefreshAllowed();
        // What the dialog's stop of the program's own database does first.
        maintenance::BackupRestoreContext(*manager).releaseConnection();
        // The release while the dialog is open must not emit connectionClosed yet.
        closedWhileOpen = static_cast<int>(closed.count());
        dialog->reject();
    });
    maintenance::ShowBackupRestore(nullptr, *manager);
    EXPECT_FALSE(refreshesWhileOpen);
    EXPECT_EQ(closedWhileOpen, 0) << "nothing is told while the dialog runs";
    EXPECT_FALSE(manager->Connected());
    ASSERT_EQ(closed.count(), 1) << "told once, at the end";
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("база данных остановлена для обслуживания"));
    // Once the dialog has gone the single delayed signal is sent and timed refresh is allowed
    // again.
    EXPECT_TRUE(manager->AutoRefreshAllowed());
}

// Signed in with "-db:server:path", the database names its server itself: the dialog proposes them apart, as the
// server splits them, so that its stop of that database closes the program's own connection first.
TEST(SplitDatabaseTest, AServerNamedInTheDatabaseIsProposedApart)
{
    struct Case {
        const char* server;
        const char* database;
        const char* proposedServer;
        const char* proposedPath;
    };
    // With no server given, the text before the first colon becomes the server, a /port suffix
    // included; a Windows drive colon after it stays in the path. A given server is trimmed and
    // the path kept whole, and a bare drive path gets no server.
    const Case cases[] = {
        {"", "127.0.0.1:/data/varnel.fdb", "127.0.0.1", "/data/varnel.fdb"},
        {"", "dbhost/3051:/data/varnel.fdb", "dbhost/3051", "/data/varnel.fdb"},
        {"", "dbhost:c:\\work\\varnel.fdb", "dbhost", "c:\\work\\varnel.fdb"},
        {"dbhost", "/data/varnel.fdb", "dbhost", "/data/varnel.fdb"},
        {" dbhost ", "/data/varnel.fdb", "dbhost", "/data/varnel.fdb"},
        {"", "/data/varnel.fdb", "", "/data/varnel.fdb"},
        {"", "c:\\work\\varnel.fdb", "", "c:\\work\\varnel.fdb"},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with the database string of its case.
        SCOPED_TRACE(c.database);
        const maintenance::DatabaseOnServer split =
            maintenance::SplitDatabase(QString::fromUtf8(c.server), QString::fromUtf8(c.database));
        EXPECT_EQ(split.server, QString::fromUtf8(c.proposedServer));
        EXPECT_EQ(split.path, QString::fromUtf8(c.proposedPath));
    }
}

} // namespace

#include "maintenance/RunFailure.h"

#include <QPlainTextEdit>

namespace {

// The failure window shows the summary on its first page, selected when it opens, and the tool's
// technical text on a second page.
TEST(RunFailureTest, TheSummaryComesFirstAndTheToolsOutputOnTheTechnicalPage)
{
    maintenance::TfrmRunFailure form(QStringLiteral("Восстановление не выполнено."),
                                     QStringLiteral("Команда: vn_restoreCdb.sh\ngbak: ERROR:I/O error"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ошибка"));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pcPages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Главная"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Техническая информация"));
    EXPECT_EQ(form.findChild<QPlainTextEdit*>(QStringLiteral("mmSummary"))->toPlainText(),
              QStringLiteral("Восстановление не выполнено."));
    EXPECT_TRUE(form.findChild<QPlainTextEdit*>(QStringLiteral("mmTechnical"))->toPlainText().contains(u"I/O error"));
}

} // namespace

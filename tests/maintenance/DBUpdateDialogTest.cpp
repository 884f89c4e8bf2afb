// The update dialog's own code path: version check, a run on a real database of the older version, a failing
// script and an empty one.
#include "base/ManualClock.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dbupdate/UpdatePackage.h"
#include "maintenance/Main.DBUpdate.h"
#include "makedb/DatabaseBuilder.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/Dialogs.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using maintenance::TDBUpdateContext;
using maintenance::TfrmDBUpdate;

// Time reported by the dialog's clock. Its fields appear unpadded in the backup's file name, as in
// the expected suffix "_9.5.3.bak".
const QDateTime kStamp(QDate(2016, 1, 27), QTime(9, 5, 3));

// A copy of one database of the older version (built once) in a folder of the test's own.
class OlderDatabaseCopy {
public:
    // m_dir is declared before m_path, so it exists by the time filePath is called. Each object
    // gets a fresh folder, so the copy's target never exists in advance.
    OlderDatabaseCopy()
        : m_path(m_dir.filePath(QStringLiteral("varnel.fdb")))
    {
        // Function-local statics build the older database once per process, and every later copy
        // reuses it. If the build throws, the static stays uninitialised and the next construction
        // tries the build again.
        static QTemporaryDir templateDir;
        static const QString built = [] {
            makedb::BuildOptions options;
            options.path = templateDir.filePath(QStringLiteral("old.fdb"));
            options.old = true;
            if (const vn::Status status = makedb::DatabaseBuilder().build(options); !status.ok())
                throw std::runtime_error(status.error().toStdString());
            return options.path;
        }();
        if (!QFile::copy(built, m_path))
            throw std::runtime_error("copy of the older database failed");
    }

    const QString& path() const { return m_path; }

    // Opens its own attachment and read transaction. It returns an empty string when the setting
    // gives no row.
    QString version() const
    {
        db::Attachment attachment;
        attachment.attach({m_path, QStringLiteral("SYSDBA"), {}, {}});
        db::Transaction transaction(attachment, db::TransactionOptions::read());
        db::Statement statement(transaction);
        statement.prepare(QStringLiteral("select CH_TEXT from RSP_GETSETTING('ClientVersion')"));
        statement.execute();
        return statement.fetch() ? statement.value(0).toString() : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

class DBUpdateDialogTest : public ::testing::Test {
protected:
    TDBUpdateContext context(const QString& path, const QString& version, const QString& script)
    {
        TDBUpdateContext c;
        c.databaseVersion = version;
        c.database = path;
        c.signedInAsAdmin = false; // the SYSDBA password field is used (the embedded engine does not check it)
        // Counts how often the dialog gives up the connection, so tests can check that it did so
        // once, or not at all.
        c.releaseConnection = [this] { ++released; };
        c.clock = &clock;
        c.script = script;
        return c;
    }

    // Installs the scripted dialogs for the test. TearDown restores the previous ones and then
    // checks that every expected dialog appeared.
    void SetUp() override { previousDialogs = ui::setCurrentDialogs(&dialogs); }
    void TearDown() override
    {
        ui::setCurrentDialogs(previousDialogs);
        dialogs.verify();
    }

    // db::ErrorHandler stays suspended for as long as each test runs, because failing statements
    // are part of the cases.
    const db::ErrorHandler::Suspension quiet;
    vntest::ScriptedDialogs dialogs;
    ui::Dialogs* previousDialogs = nullptr;
    vn::ManualClock clock{kStamp};
    // A minute after kStamp. A second run in the same test then names its backup differently from
    // the first run's file, which is still there.
    vn::ManualClock later{kStamp.addSecs(60)};
    int released = 0;
};

TEST_F(DBUpdateDialogTest, VersionDecidesWhetherTheUpdateMayStart)
{
    // A full version of the older line and its three-part prefix allow the update. An empty
    // string, the updated version and a shorter prefix do not.
    const std::pair<const char*, bool> cases[] = {
        {"2.2.03.11.150915", true}, {"2.2.03", true}, {"", false}, {"2.3.02.09.280116", false}, {"2.2.0", false}};
    for (const auto& [version, allowed] : cases) {
        // The path is never opened and the script is never run, so the version string alone
        // decides.
        TfrmDBUpdate dialog(context(QStringLiteral("/nowhere.fdb"), QString::fromUtf8(version), QStringLiteral("x")));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Обновление базы данных"));
        EXPECT_EQ(dialog.updateAllowed(), allowed) << version;
        EXPECT_EQ(dialog.infoText(), allowed ? QStringLiteral("Обновление возможно.")
                                             : QStringLiteral("ОБНОВЛЕНИЕ НЕВОЗМОЖНО. Обратитесь в техническую "
                                                              "поддержку для получения обновления для вашей версии БД"))
            << version;
    }
}

TEST_F(DBUpdateDialogTest, UpdatesAnOlderDatabaseOnceAndSaysSo)
{
    OlderDatabaseCopy database;
    TfrmDBUpdate dialog(context(database.path(), database.version(), dbupdate::UpdatePackage::script()));
    ASSERT_TRUE(dialog.updateAllowed());

    dialog.acExecuteSQLExecute();

    EXPECT_EQ(dialog.resultText(), QStringLiteral("Обновление выполнено успешно")) << dialog.logText().toStdString();
    EXPECT_FALSE(dialog.updateAllowed()) << "a second run is not offered";
    // The connection is released once for the run.
    EXPECT_EQ(released, 1);
    EXPECT_EQ(database.version(), QStringLiteral("2.3.02.09.280116"));
    // The backup lies next to the database, named as the path plus the clock's stamp.
    EXPECT_TRUE(QFile::exists(database.path() + QStringLiteral("_2016.1.27_9.5.3.bak")));
    EXPECT_TRUE(dialog.logText().contains(QStringLiteral("_2016.1.27_9.5.3.bak")));

    // A new dialog on the updated version refuses to start.
    TfrmDBUpdate again(context(database.path(), database.version(), dbupdate::UpdatePackage::script()));
    EXPECT_FALSE(again.updateAllowed());
}

// What the script reports it found in the data is shown on the log page after a run that went well.
TEST_F(DBUpdateDialogTest, WhatTheScriptFoundIsShownOnTheLog)
{
    OlderDatabaseCopy database;
    TfrmDBUpdate dialog(context(database.path(), database.version(),
                                QStringLiteral("SET AUTODDL ON;\nSELECT 'Найдено: ' || 2 FROM RDB$DATABASE;\n")));
    const auto* pages = dialog.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    // Before the run another page is current. A run that went well brings the log page forward.
    EXPECT_NE(pages->tabText(pages->currentIndex()), QStringLiteral("Лог обновления"));
    dialog.acExecuteSQLExecute();

    EXPECT_EQ(dialog.resultText(), QStringLiteral("Обновление выполнено успешно")) << dialog.logText().toStdString();
    EXPECT_TRUE(dialog.logText().contains(QStringLiteral("Найдено: 2")));
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Лог обновления"));
}

TEST_F(DBUpdateDialogTest, FailingStatementShowsTheLogAndTheErrorState)
{
    OlderDatabaseCopy database;
    TfrmDBUpdate dialog(context(database.path(), database.version(),
                                QStringLiteral("SET AUTODDL ON;\nSELECT * FROM NO_SUCH_TABLE;\n")));
    dialog.acExecuteSQLExecute();

    EXPECT_EQ(dialog.resultText(), QStringLiteral("В процессе обновления произошла ошибка"));
    EXPECT_TRUE(dialog.logText().contains(QStringLiteral("StatementNo: 2 Line:2")));
    EXPECT_TRUE(dialog.logText().contains(QStringLiteral("SQLCode: -204")));
    EXPECT_TRUE(dialog.updateAllowed()) << "the version is unchanged, the update may be tried again";
    // Only the three-part prefix is compared, because the failed run left the stored version as it
    // was.
    EXPECT_EQ(database.version().left(6), QStringLiteral("2.2.03"));
    EXPECT_TRUE(dialog.infoText().contains(QStringLiteral("Копия базы данных до обновления: ") +
                                           database.path() + QStringLiteral("_2016.1.27_9.5.3.bak")))
        << dialog.infoText().toStdString();
}

// A run that broke off in the middle of the carried script is finished by the next run in the same dialog.
TEST_F(DBUpdateDialogTest, AnUpdateThatBrokeOffIsFinishedByRunningItAgain)
{
    OlderDatabaseCopy database;
    const QString script = dbupdate::UpdatePackage::script();
    // indexOf returns -1 when the marker is missing, and ASSERT_GT(rows, 0) catches that as well.
    const qsizetype rows = script.indexOf(QStringLiteral("/* ---- Rows ---- */"));
    ASSERT_GT(rows, 0);
    // The script keeps everything before the marker, then breaks on an insert into a table that
    // does not exist.
    auto broken = context(database.path(), database.version(),
                          script.left(rows) + QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);\n"));
    TfrmDBUpdate first(std::move(broken));
    first.acExecuteSQLExecute();
    ASSERT_EQ(first.resultText(), QStringLiteral("В процессе обновления произошла ошибка"));

    auto whole = context(database.path(), database.version(), script);
    // The later clock gives this run a backup name different from the file the first run left
    // behind.
    whole.clock = &later;
    TfrmDBUpdate second(std::move(whole));
    ASSERT_TRUE(second.updateAllowed());
    second.acExecuteSQLExecute();
    EXPECT_EQ(second.resultText(), QStringLiteral("Обновление выполнено успешно")) << second.logText().toStdString();
    EXPECT_EQ(database.version(), QStringLiteral("2.3.02.09.280116"));
}

TEST_F(DBUpdateDialogTest, EmptyScriptIsToldAndTheConnectionKept)
{
    OlderDatabaseCopy database;
    // The error is expected before the dialog exists. A script holding only SET AUTODDL has no
    // statement to run, and released staying 0 shows the connection was kept.
    dialogs.expectError(QStringLiteral("Скрипт обновления пуст"));
    TfrmDBUpdate dialog(context(database.path(), database.version(), QStringLiteral("SET AUTODDL ON;")));
    dialog.acExecuteSQLExecute();

    EXPECT_EQ(dialog.resultText(), QStringLiteral("В процессе обновления произошла ошибка"));
    EXPECT_EQ(released, 0);
}

} // namespace

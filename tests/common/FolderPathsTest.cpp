/*
 * Tests the folder helpers of common/FolderPaths. It covers asking the database for the folder of
 * an object or an issue, creating and opening that folder under a work folder, finding a report
 * among given folders, and choosing a file to open through a dialog. TargetFolderTest attaches to
 * the test database and can replace RSP_GETFOLDER_BYID with a procedure whose answer the test
 * writes. FakeDesktop records the folder-open requests, which tests compare, and ScriptedDialogs
 * is told which error text to expect. The file-dialog test answers a modal dialog from a
 * zero-delay timer that fires inside the dialog's event loop.
 */
#include "common/FolderPaths.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/db/TestDatabase.h"
#include "support/ui/FakeDesktop.h"
#include "support/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Kind = vntest::FakeDesktop::Kind;

// The demo database, whose RSP_GETFOLDER_BYID answers the folders of the demo register.
class TargetFolderTest : public ::testing::Test {
protected:
    void SetUp() override { m_attachment.attach(m_database.params()); }

    void run(const QString& ddl)
    {
        // The DDL runs in its own transaction and is committed at once, so the new table or
        // procedure is in place before m_update or another attachment uses it.
        db::Transaction ddlTransaction(m_attachment);
        db::Statement statement(ddlTransaction);
        statement.prepare(ddl, db::ParameterStyle::Verbatim);
        statement.execute();
        ddlTransaction.commit();
    }

    QStringList column(db::Attachment& attachment, const QString& sql)
    {
        db::Transaction read(attachment, db::TransactionOptions::read());
        db::Statement q(read);
        q.prepare(sql);
        q.execute();
        QStringList values;
        while (q.fetch())
            values.append(q.value(0).toString());
        return values;
    }

    // Puts a procedure of the same inputs in the server's place that answers folder.
    void answerFolder(const QString& body)
    {
        // Create or alter keeps the procedure's name and inputs, so GetTargetFolder calls it
        // unchanged but gets back whatever the body puts into FOLDER.
        run(QStringLiteral("create or alter procedure RSP_GETFOLDER_BYID (TARGET_TYPE varchar(31), TARGET_ID bigint) "
                           "returns (FOLDER varchar(1100)) as begin ") +
            body + QStringLiteral(" end"));
    }

    vntest::TestDatabase m_database;
    db::Attachment m_attachment;
    db::Transaction m_update{m_attachment};
    db::Statement m_proc{m_update, QStringLiteral("spCommonProc")};
};

TEST_F(TargetFolderTest, GetTargetFolderAnswersTheServersFoldersOfObjectsAndIssues)
{
    // The expected folders are read from the views and given a leading backslash, which
    // GetTargetFolder's answer is expected to carry.
    const QStringList objects = column(m_attachment, QStringLiteral("select '\\' || OBJECT_FOLDER from RV01_OBJECT "
                                                                    "where ID = 2"));
    const QStringList issues = column(m_attachment, QStringLiteral("select '\\' || ISSUED_FOLDER from "
                                                                   "RV_ISSUED_FOLDER where PK_ISSUED_ID = 3"));
    ASSERT_EQ(objects.size(), 1);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(common::GetTargetFolder(m_proc, common::TargetType::Object, 2), objects.first());
    EXPECT_EQ(common::GetTargetFolder(m_proc, common::TargetType::Issue, 3), issues.first());
    EXPECT_NE(objects.first(), issues.first());
}

TEST_F(TargetFolderTest, GetTargetFolderSendsTableNameThenKeyAndCommits)
{
    run(QStringLiteral("create table FOLDER_CALLS (TARGET_TYPE varchar(31), TARGET_ID bigint)"));
    // The replacing procedure records each call and answers '\type\id\', so the answers show which
    // table name and key each target type sends.
    answerFolder(QStringLiteral("insert into FOLDER_CALLS values (:TARGET_TYPE, :TARGET_ID); "
                                "FOLDER = '\\' || TARGET_TYPE || '\\' || TARGET_ID || '\\';"));

    EXPECT_EQ(common::GetTargetFolder(m_proc, common::TargetType::Object, 12), QStringLiteral("\\ROBJECT\\12\\"));
    EXPECT_EQ(common::GetTargetFolder(m_proc, common::TargetType::Issue, 10000005),
              QStringLiteral("\\RISSUED\\10000005\\"));

    // A second attachment sees the recorded rows only if GetTargetFolder committed; ordering by
    // text puts RISSUED before ROBJECT.
    db::Attachment other;
    other.attach(m_database.params());
    EXPECT_EQ(column(other, QStringLiteral("select TARGET_TYPE || ':' || TARGET_ID from FOLDER_CALLS order by 1")),
              (QStringList{QStringLiteral("RISSUED:10000005"), QStringLiteral("ROBJECT:12")}));
}

TEST_F(TargetFolderTest, OpenTargetFolderCreatesTheMissingFolderAndOpensIt)
{
    QTemporaryDir work;
    vntest::FakeDesktop desktop;
    vntest::ScriptedDialogs dialogs;
    // The server's folder uses backslashes and ends with one; the expected path is that folder
    // under the work path, written with '/'.
    const QString expected = QDir(work.path()).filePath(QStringLiteral("VARNEL/1/ISSUEDS/2"));
    ASSERT_EQ(column(m_attachment, QStringLiteral("select ISSUED_FOLDER from RV_ISSUED_FOLDER where PK_ISSUED_ID = 3")),
              QStringList{QStringLiteral("VARNEL\\1\\ISSUEDS\\2\\")});

    // The folder doesn't exist yet, so the call has to create it before asking the desktop to open
    // it.
    EXPECT_TRUE(common::OpenTargetFolder(m_proc, work.path(), common::TargetType::Issue, 3));
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // A folder that exists already is simply opened.
    EXPECT_TRUE(common::OpenTargetFolder(m_proc, work.path(), common::TargetType::Issue, 3));

    const vntest::FakeDesktop::Request request{Kind::Folder, expected};
    // Both calls, the one that created the folder and the one that didn't, send the same single
    // open request.
    EXPECT_EQ(desktop.requests(), (std::vector<vntest::FakeDesktop::Request>{request, request}));
}

TEST_F(TargetFolderTest, OpenTargetFolderRefusesAPathLeavingTheWorkFolder)
{
    // The answer climbs two levels up from the work folder root/a/b, so it would land in
    // root/escaped.
    answerFolder(QStringLiteral("FOLDER = '\\..\\..\\escaped\\';"));
    QTemporaryDir root;
    const QString work = QDir(root.path()).filePath(QStringLiteral("a/b"));
    vntest::FakeDesktop desktop;
    vntest::ScriptedDialogs dialogs;
    dialogs.expectError(QStringLiteral("за пределы рабочей папки"));

    EXPECT_FALSE(common::OpenTargetFolder(m_proc, work, common::TargetType::Object, 1));
    dialogs.verify();
    EXPECT_TRUE(desktop.requests().empty());
    // The refusal comes before any folder is made: nothing appears where the path pointed.
    EXPECT_FALSE(QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("escaped"))));
}

TEST_F(TargetFolderTest, ADatabaseErrorEndsOpenTargetFolderWithNothingOpened)
{
    QTemporaryDir work;
    vntest::FakeDesktop desktop;
    // The test expects key 999999 to raise db::Error out of OpenTargetFolder, with no open request
    // and the work folder left empty.
    EXPECT_THROW(common::OpenTargetFolder(m_proc, work.path(), common::TargetType::Object, 999999), db::Error);
    EXPECT_TRUE(desktop.requests().empty());
    EXPECT_EQ(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST(ReportsPathTest, ReportsFolderBesideTheProgramComesFirstThenTheSharedOne)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    const QString program = dir.filePath(QStringLiteral("bin"));
    const QString shared = dir.filePath(QStringLiteral("share/varnel"));
    const QStringList folders = {program, shared};
    const QString name = QStringLiteral("WayBill.fr3");

    // Neither has one: the place beside the program, so that the "not found" message names it.
    EXPECT_EQ(common::GetReportsPath(name, folders), program + QStringLiteral("/Reports/WayBill.fr3"));

    // Once only the shared folder has a Reports folder, its path is answered.
    ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("/Reports")));
    EXPECT_EQ(common::GetReportsPath(name, folders), shared + QStringLiteral("/Reports/WayBill.fr3"));

    // With both present, the program's folder comes first.
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Reports")));
    EXPECT_EQ(common::GetReportsPath(name, folders), program + QStringLiteral("/Reports/WayBill.fr3"));
    // Backslashes in the name become '/' separators under Reports.
    EXPECT_EQ(common::GetReportsPath(QStringLiteral("Forms\\Form_M1.fr3"), folders),
              program + QStringLiteral("/Reports/Forms/Form_M1.fr3"));
}

TEST(ReportsPathTest, NamesLeadingOutOfTheReportsFolderNameNoFile)
{
    QTemporaryDir root;
    const QStringList folders = {root.path()};
    // Names that climb out with '..', absolute Unix or drive paths, and a null name all give a
    // null result.
    for (const QString& name :
         {QStringLiteral("..\\err_rus.txt"), QStringLiteral("/etc/passwd"), QStringLiteral("C:\\x.fr3"), QString()}) {
        EXPECT_EQ(common::GetReportsPath(name, folders), QString()) << name.toStdString();
    }
}

TEST(ReportsPathTest, WithoutFoldersGivenTheProgramsFolderIsUsed)
{
    // The one-argument form answers the path under the program's own folder.
    EXPECT_EQ(common::GetReportsPath(QStringLiteral("x.fr3")),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reports/x.fr3")));
}

// Answers the open-file dialog that is about to run with answer(dialog).
void answerFileDialog(std::function<void(QFileDialog&)> answer)
{
    // The zero-delay timer fires once the dialog's event loop is running, so the active modal
    // widget is the file dialog that the call under test opened.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST(SelectFileToOpenTest, TakesTheChosenFileOnlyWhenConfirmed)
{
    QTemporaryDir dir;
    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("Записка.doc"));
    // The file is created so the dialog has an existing file to select.
    QFile(chosen).open(QIODevice::WriteOnly);
    QString fileName = QStringLiteral("before.doc");
    QStringList filtersShown;
    QString titleShown;
    QString suffixShown;

    // First run: read what the dialog was given, then reject it.
    answerFileDialog([&](QFileDialog& dialog) {
        titleShown = dialog.windowTitle();
        filtersShown = dialog.nameFilters();
        suffixShown = dialog.defaultSuffix();
        dialog.reject();
    });
    EXPECT_FALSE(common::SelectFileToOpen(nullptr, QStringLiteral("Открыть документ"),
                                          QStringLiteral("Документы Word|*.doc;*.docx|Все файлы|*.*"),
                                          QStringLiteral("doc"), fileName));
    // Rejecting returns false and leaves fileName unchanged.
    EXPECT_EQ(fileName, QStringLiteral("before.doc"));
    EXPECT_EQ(titleShown, QStringLiteral("Открыть документ"));
    // The '|' separated name and pattern pairs become Qt filters, with ';' between patterns turned
    // into spaces and '*.*' into '*'.
    EXPECT_EQ(filtersShown,
              (QStringList{QStringLiteral("Документы Word (*.doc *.docx)"), QStringLiteral("Все файлы (*)")}));
    EXPECT_EQ(suffixShown, QStringLiteral("doc"));

    answerFileDialog([&](QFileDialog& dialog) {
        dialog.selectFile(chosen);
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides accept() from callers
    });
    EXPECT_TRUE(common::SelectFileToOpen(nullptr, QStringLiteral("Открыть"), QStringLiteral("Документы (*.doc)"),
                                         QStringLiteral("doc"), fileName));
    // Accepting writes the chosen path into fileName.
    EXPECT_EQ(fileName, chosen);
}

} // namespace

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

using Kind = test::FakeDesktop::Kind;

// A database whose RSP_GETFOLDER_BYID answers "\<table>\<key>\" (and refuses key 0), noting each call in
// FOLDER_CALLS so that a second connection can see whether the call was committed.
class TargetFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_attachment.attach(m_database.params());
        run("create table FOLDER_CALLS (TABLE_NAME varchar(31), ID bigint)");
        run("create exception E_FOLDER_TEST 'no such target'");
        run("create or alter procedure RSP_GETFOLDER_BYID (TABLE_NAME varchar(31), ID bigint) "
            "returns (FOLDER varchar(255)) as begin "
            "  if (ID = 0) then exception E_FOLDER_TEST; "
            "  insert into FOLDER_CALLS values (:TABLE_NAME, :ID); "
            "  FOLDER = '\\' || TABLE_NAME || '\\' || ID || '\\'; "
            "end");
        m_proc = std::make_unique<db::Statement>(m_update, QStringLiteral("spCommonProc"));
    }

    void run(const char* ddl)
    {
        db::Transaction ddlTransaction(m_attachment);
        db::Statement statement(ddlTransaction);
        statement.prepare(QString::fromUtf8(ddl), db::ParameterStyle::Verbatim);
        statement.execute();
        ddlTransaction.commit();
    }

    // What another connection sees of the calls.
    QStringList committedCalls()
    {
        db::Attachment other;
        other.attach(m_database.params());
        db::Transaction read(other, db::TransactionOptions::read());
        db::Statement q(read);
        q.prepare(QStringLiteral("select TABLE_NAME || ':' || ID from FOLDER_CALLS order by 1"));
        q.execute();
        QStringList calls;
        while (q.fetch())
            calls.append(q.value(0).toString());
        return calls;
    }

    vntest::TestDatabase m_database;
    db::Attachment m_attachment;
    db::Transaction m_update{m_attachment};
    std::unique_ptr<db::Statement> m_proc;
};

TEST_F(TargetFolderTest, GetTargetFolderSendsTheTableNameAndKeyAndCommits)
{
    EXPECT_EQ(common::GetTargetFolder(*m_proc, common::TargetType::Object, 12), QStringLiteral("\\ROBJECT\\12\\"));
    EXPECT_EQ(common::GetTargetFolder(*m_proc, common::TargetType::Issue, 10000005),
              QStringLiteral("\\RISSUED\\10000005\\"));
    EXPECT_EQ(committedCalls(), (QStringList{QStringLiteral("RISSUED:10000005"), QStringLiteral("ROBJECT:12")}));
}

TEST_F(TargetFolderTest, OpenTargetFolderCreatesTheMissingFolderAndOpensIt)
{
    QTemporaryDir work;
    test::FakeDesktop desktop;
    test::ScriptedDialogs dialogs;
    const QString expected = QDir(work.path()).filePath(QStringLiteral("RISSUED/77"));

    EXPECT_TRUE(common::OpenTargetFolder(*m_proc, work.path(), common::TargetType::Issue, 77));
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // A folder that exists already is simply opened.
    EXPECT_TRUE(common::OpenTargetFolder(*m_proc, work.path(), common::TargetType::Issue, 77));

    const test::FakeDesktop::Request request{Kind::Folder, expected};
    EXPECT_EQ(desktop.requests(), (std::vector<test::FakeDesktop::Request>{request, request}));
}

TEST_F(TargetFolderTest, OpenTargetFolderRefusesAPathLeavingTheWorkFolder)
{
    run("create or alter procedure RSP_GETFOLDER_BYID (TABLE_NAME varchar(31), ID bigint) "
        "returns (FOLDER varchar(255)) as begin FOLDER = '\\..\\..\\escaped\\'; end");
    QTemporaryDir root;
    const QString work = QDir(root.path()).filePath(QStringLiteral("a/b"));
    test::FakeDesktop desktop;
    test::ScriptedDialogs dialogs;
    dialogs.expectError(QStringLiteral("за пределы рабочей папки"));

    EXPECT_FALSE(common::OpenTargetFolder(*m_proc, work, common::TargetType::Object, 1));
    dialogs.verify();
    EXPECT_TRUE(desktop.requests().empty());
    EXPECT_FALSE(QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("escaped"))));
}

TEST_F(TargetFolderTest, ADatabaseErrorEndsOpenTargetFolderWithNothingOpened)
{
    QTemporaryDir work;
    test::FakeDesktop desktop;
    EXPECT_THROW(common::OpenTargetFolder(*m_proc, work.path(), common::TargetType::Object, 0), db::Error);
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

    ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("/Reports")));
    EXPECT_EQ(common::GetReportsPath(name, folders), shared + QStringLiteral("/Reports/WayBill.fr3"));

    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Reports")));
    EXPECT_EQ(common::GetReportsPath(name, folders), program + QStringLiteral("/Reports/WayBill.fr3"));
    EXPECT_EQ(common::GetReportsPath(QStringLiteral("Spec\\Spec_M1.fr3"), folders),
              program + QStringLiteral("/Reports/Spec/Spec_M1.fr3"));
}

TEST(ReportsPathTest, NamesLeadingOutOfTheReportsFolderNameNoFile)
{
    QTemporaryDir root;
    const QStringList folders = {root.path()};
    for (const QString& name :
         {QStringLiteral("..\\err_rus.txt"), QStringLiteral("/etc/passwd"), QStringLiteral("C:\\x.fr3"), QString()}) {
        EXPECT_EQ(common::GetReportsPath(name, folders), QString()) << name.toStdString();
    }
}

TEST(ReportsPathTest, WithoutFoldersGivenTheProgramsFolderIsUsed)
{
    EXPECT_EQ(common::GetReportsPath(QStringLiteral("x.fr3")),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reports/x.fr3")));
}

// Answers the open-file dialog that is about to run with answer(dialog).
void answerFileDialog(std::function<void(QFileDialog&)> answer)
{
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
    QFile(chosen).open(QIODevice::WriteOnly);
    QString fileName = QStringLiteral("before.doc");
    QStringList filtersShown;
    QString titleShown;
    QString suffixShown;

    answerFileDialog([&](QFileDialog& dialog) {
        titleShown = dialog.windowTitle();
        filtersShown = dialog.nameFilters();
        suffixShown = dialog.defaultSuffix();
        dialog.reject();
    });
    EXPECT_FALSE(common::SelectFileToOpen(nullptr, QStringLiteral("Открыть документ"),
                                          QStringLiteral("Документы Word|*.doc;*.docx|Все файлы|*.*"),
                                          QStringLiteral("doc"), fileName));
    EXPECT_EQ(fileName, QStringLiteral("before.doc"));
    EXPECT_EQ(titleShown, QStringLiteral("Открыть документ"));
    EXPECT_EQ(filtersShown,
              (QStringList{QStringLiteral("Документы Word (*.doc *.docx)"), QStringLiteral("Все файлы (*)")}));
    EXPECT_EQ(suffixShown, QStringLiteral("doc"));

    answerFileDialog([&](QFileDialog& dialog) {
        dialog.selectFile(chosen);
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides accept() from callers
    });
    EXPECT_TRUE(common::SelectFileToOpen(nullptr, QStringLiteral("Открыть"), QStringLiteral("Документы (*.doc)"),
                                         QStringLiteral("doc"), fileName));
    EXPECT_EQ(fileName, chosen);
}

} // namespace

// What the register module's actions hand to the handbook window, the archive procedures and the synchronisation
// dialog, and how the lists follow afterwards.
#include "ModuleFixture.h"
#include "ui/StandInLabel.h"

#include <QDir>
#include <QTextEdit>

namespace {

using ModuleActionsTest = ModuleFixture;
using namespace projdoc;

// The named values of a handbook call as "name=value" lines.
QStringList paramsOf(const THandBookCall& call)
{
    // Names and values are parallel lists, and value i belongs to name i. The values container is
    // indexed with size_t, while names is indexed with qsizetype.
    QStringList lines;
    for (qsizetype i = 0; i < call.names.size(); ++i)
        lines << call.names[i] + u'=' + call.values[static_cast<size_t>(i)].toString();
    return lines;
}

TEST_F(ModuleActionsTest, HandBookAssignmentsAreAddedAndEditedWithTheirObject)
{
    std::vector<THandBookCall> calls;
    // The handbook service is replaced by a lambda that records each call. On insert it writes row
    // 500 itself and hands that id back through call.recordId, and the module then positions the
    // list on the new row.
    dm->Services().executeHandBook = [&](THandBookCall& call) {
        calls.push_back(call);
        if (call.action == THandBookAction::haInsertRecord) {
            administer(QStringLiteral("insert into RORDERS (ID, FK_OBJECT_ID, FK_CONTRACTOR_ID, N_ORDER_INUMBER, "
                                      "D_DATECR, FK_ALBTYPE_ID) values (500, 1, 1, 2, current_date, 6)"));
            call.recordId = qint64(500);
        }
        // Returning true tells the module the handbook finished successfully, so it refreshes the
        // list.
        return true;
    };
    ASSERT_TRUE(goTo(1));
    enter(gAssignment);
    ASSERT_TRUE(run(QStringLiteral("acCreateOrder")));
    EXPECT_EQ(dm->dsetAssignment.fieldValue(u"ID").toInt64(), 500);
    // The list is moved back to existing assignment 1 so the edit action has a record to open.
    ASSERT_TRUE(dm->dsetAssignment.locate(u"ID", 1));
    ASSERT_TRUE(run(QStringLiteral("acEditOrder")));
    EXPECT_EQ(dm->dsetAssignment.fieldValue(u"ID").toInt64(), 1);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, QStringLiteral("ORD"));
    EXPECT_EQ(calls[0].action, THandBookAction::haInsertRecord);
    // An insert carries no record id, only the object the new row belongs to.
    EXPECT_TRUE(calls[0].recordId.isNull());
    EXPECT_EQ(paramsOf(calls[0]), QStringList{QStringLiteral("FK_OBJECT_ID=1")});
    EXPECT_EQ(calls[1].action, THandBookAction::haEditRecord);
    EXPECT_EQ(calls[1].recordId.toInt64(), 1);
    // An edit passes the object id, an SQL condition with a parameter, and that parameter's value.
    EXPECT_EQ(paramsOf(calls[1]), (QStringList{QStringLiteral("FK_OBJECT_ID=1"), QStringLiteral("SQLCond=ID=:PARAM_ID"),
                                               QStringLiteral("PARAM_ID=1")}));
}

TEST_F(ModuleActionsTest, TheIssueCommentIsEditedInItsHandBookAndReadAgain)
{
    THandBookCall seen;
    dm->Services().executeHandBook = [&](THandBookCall& call) {
        // The handbook window is replaced by an update written directly to the database, so the
        // new comment can only appear if the module reads the row again.
        seen = call;
        administer(QStringLiteral("update RISSUED set CH_COMMENT = 'Новый' where ID = 2"));
        return true;
    };
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    enter(gIsuies);
    ASSERT_TRUE(run(QStringLiteral("acCommentIssue")));
    EXPECT_EQ(seen.code, QStringLiteral("ISS"));
    EXPECT_EQ(seen.action, THandBookAction::haEditRecord);
    EXPECT_EQ(paramsOf(seen), (QStringList{QStringLiteral("KeyFieldName=ID"), QStringLiteral("KeyFieldValue=2")}));
    // After rereading, the list is still on issue 2.
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"ID").toInt64(), 2);
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"CH_COMMENT").toString(), QStringLiteral("Новый"));
}

// Issue 2 (in work) goes to the archive and back; the list and the actions follow each time.
TEST_F(ModuleActionsTest, AnIssueGoesToTheArchiveAndBack)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    enter(gIsuies);
    ASSERT_TRUE(run(QStringLiteral("acMoveIssueToArchive")));
    // Archiving sets the row's FK_STATUS_ID to 3 in the database, and the open list is reread to
    // show the same value.
    EXPECT_EQ(column(QStringLiteral("select FK_STATUS_ID from RISSUED where ID = 2")), QStringList{"3"});
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"ID").toInt64(), 2);
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"FK_STATUS_ID").toInt64(), 3);
    // Once the issue is archived, only the action that brings it back is enabled.
    EXPECT_FALSE(enabled(QStringLiteral("acMoveIssueToArchive")));
    EXPECT_TRUE(enabled(QStringLiteral("acBackIssueFromArchive")));
    ASSERT_TRUE(run(QStringLiteral("acBackIssueFromArchive")));
    // Bringing the issue back only has to change the status away from 3. No exact status is
    // checked.
    EXPECT_NE(column(QStringLiteral("select FK_STATUS_ID from RISSUED where ID = 2")), QStringList{"3"});
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
}

// Copies take the folder of the active grid's row; synchronisation needs F and the user's own issue.
TEST_F(ModuleActionsTest, CopiesAndSynchronisationGetTheActiveRowsFolder)
{
    std::vector<std::pair<QString, TSyncDirection>> opened;
    dm->Services().showSyncForm = [&](const QString& folder, TSyncDirection direction) {
        // Each opening is recorded as a folder path relative to the work directory, together with
        // its direction.
        opened.emplace_back(QDir(work.path()).relativeFilePath(folder), direction);
    };
    // Permission row 4 is raised to F and the form is renewed, so the module reads the new right
    // before acSync is checked.
    administer(QStringLiteral("update RPERMISSION set FK_ACCESSTYPE = 'F' where PK_PERMISSION_ID = 4"));
    dm->rRenewProjectDocForm();
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    enter(gObject);
    // From the object grid the copies come from the object's folder.
    ASSERT_TRUE(run(QStringLiteral("acGetObjectCopies")));
    enter(gIsuies);
    // From the issue grid the copies come from issue 2's folder. acSync then opens the same folder
    // for upload, giving three openings in all.
    ASSERT_TRUE(run(QStringLiteral("acGetIssueCopies")));
    ASSERT_TRUE(enabled(QStringLiteral("acSync")));
    ASSERT_TRUE(run(QStringLiteral("acSync")));
    const std::vector<std::pair<QString, TSyncDirection>> expected = {
        {QStringLiteral("VARNEL/1"), TSyncDirection::dDownload},
        {QStringLiteral("VARNEL/1/ISSUEDS/4"), TSyncDirection::dDownload},
        {QStringLiteral("VARNEL/1/ISSUEDS/4"), TSyncDirection::dUpload},
    };
    EXPECT_EQ(opened, expected);
}

TEST_F(ModuleActionsTest, EnterOpensTheActiveRowsFolderMakingItFirst)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    // Each grid is paired with the action that opens its active row's folder.
    const std::pair<TProjdocGridTag, const char*> cases[] = {
        {gBuilding, "actOpenObjectDirectory"},
        {gIsuies, "acOpenIssueDirectory"},
        {gAssignment, "acOpenAssigmentDirectory"},
    };
    for (const auto& [grid, name] : cases) {
        enter(grid);
        EXPECT_TRUE(run(QString::fromLatin1(name))) << name;
    }
    QStringList folders;
    // The desktop records every open request, and each one must be a folder that exists by the
    // time it is opened.
    for (const vntest::FakeDesktop::Request& request : desktop.requests()) {
        EXPECT_EQ(request.kind, vntest::FakeDesktop::Kind::Folder);
        EXPECT_TRUE(QDir(request.target).exists()) << request.target.toStdString();
        folders << QDir(work.path()).relativeFilePath(request.target);
    }
    EXPECT_EQ(folders, (QStringList{QStringLiteral("VARNEL/1"), QStringLiteral("VARNEL/1/ISSUEDS/4"),
                                    QStringLiteral("VARNEL/1/ASSIGNMENTS/1")}));
}

TEST_F(ModuleActionsTest, EmptyFolderPanesAndSummarySayWhatIsMissing)
{
    // With no folders created yet, each folder pane shows a label saying its folder is not
    // created. The summary editor shows its own placeholder text.
    for (const char* pane : {"tshIssueFolder", "gbAssigmFolder"}) {
        SCOPED_TRACE(pane);
        const auto* standIn = frame->findChild<QWidget*>(QString::fromLatin1(pane))->findChild<ui::StandInLabel*>();
        ASSERT_NE(standIn, nullptr);
        EXPECT_TRUE(standIn->text().contains(QStringLiteral("папка ещё не создана")));
    }
    EXPECT_EQ(frame->findChild<QTextEdit*>(QStringLiteral("reTotalInfo"))->placeholderText(),
              QStringLiteral("Сводных данных по выпуску нет"));
}

} // namespace

namespace {

// An assignment folder follows the assignment's own letter: R on the assignment under C on its object.
TEST_F(ModuleActionsTest, AnAssignmentFolderIsMadeOnlyWithWOnTheAssignmentItself)
{
    // Adds an R permission on assignment 1 for user 2 before signing in as IVANOV.
    administer(QStringLiteral("insert into RPERMISSION (FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, FK_ACCESSTYPE) "
                              "values ('ASG', 1, 2, 'R')"));
    signIn(QStringLiteral("IVANOV"));
    ASSERT_TRUE(goTo(1));
    ASSERT_TRUE(dm->dsetAssignment.locate(u"ID", 1));
    EXPECT_EQ(dm->dsetAssignment.fieldValue(u"FK_ACCESSTYPE").toString(), QStringLiteral("R"));
    enter(gAssignment);
    // An information message is expected in place of creating the folder.
    dialogs.expectInfo(QStringLiteral("Создать её может пользователь с правом изменения"));
    // The action still reports success, even though it only showed the message.
    EXPECT_TRUE(run(QStringLiteral("acOpenAssigmentDirectory")));
    dialogs.verify();
    // Neither a folder nor a desktop request may result.
    EXPECT_FALSE(QDir(work.filePath(QStringLiteral("VARNEL/1/ASSIGNMENTS/1"))).exists());
    EXPECT_TRUE(desktop.requests().empty());
}

} // namespace

namespace {

// A connection closed for maintenance (a backup dialog stopping the database) leaves the module's lists as they are:
// the timed refresh waits for a connection instead of raising "no connection" over the running maintenance.
TEST_F(ModuleActionsTest, TheTimedRefreshIsQuietWhileTheConnectionIsClosedForMaintenance)
{
    // The object ids are kept so the list can be compared after the failed refresh.
    const QStringList objects = vntest::fieldTexts(dm->dsetObject, QStringLiteral("ID"));
    ASSERT_FALSE(objects.isEmpty());
    // The connection is closed with a maintenance reason, as a backup dialog would do.
    manager->ConnectionManager().CloseConnection(QStringLiteral("база данных остановлена для обслуживания"));
    ASSERT_FALSE(manager->Connected());
    // The refresh must not throw or show an error, and must leave the object list as it was.
    EXPECT_NO_THROW(dm->rRenewProjectDocForm());
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
    EXPECT_EQ(vntest::fieldTexts(dm->dsetObject, QStringLiteral("ID")), objects);
}

} // namespace

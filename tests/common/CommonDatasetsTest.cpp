/*
 * Tests the shared data module dm and its lists against the database schema. It covers the
 * stored-procedure helpers, which commit each call and show a refusal once, and the opening of
 * each shared lookup list. It also covers choosing print-kit bodies by stage, paper format and
 * date, and saving users and organisations, including the refusal when another user changed the
 * row. Last come the permission lists with their grant, change and revoke actions. The fixture's
 * administer and column write and read outside the module, signIn switches the acting user, and
 * form->shown records the messages the error form showed.
 */
#include "base/PrintQt.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/PermissionLists.h"
#include "db/SilentAbort.h"
#include "support/app/CommonDatasetsFixture.h"
#include "support/ui/FakeDesktop.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionUtils.h"

#include <QAction>
#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using CommonDatasetsTest = CommonDatasetsFixture;

// Reads one field of every row by index through value(row, column) and returns the texts in row
// order.
QStringList fieldTexts(db::DataSet& dataSet, const QString& field)
{
    QStringList texts;
    for (int row = 0; row < dataSet.recordCount(); ++row)
        texts << dataSet.value(row, dataSet.fieldIndex(field)).toString();
    return texts;
}

TEST_F(CommonDatasetsTest, ExecDBProcCommitsEachCallAndBindsValuesByPosition)
{
    // The values bind by position: the first goes to :PK_SET_NAME and the second to :CH_TEXT.
    dm->ExecDBProc(QStringLiteral("execute procedure RSP_SETSETTING(:PK_SET_NAME, 1, :CH_TEXT, null, null, null)"),
                   {QStringLiteral("RightsCheck"), QStringLiteral("Проверка")});
    // column reads through the fixture's own query, so the text shows up only once the call has
    // been committed.
    EXPECT_EQ(column(QStringLiteral("select CH_TEXT from RSETTINGS where PK_SET_NAME = 'RightsCheck'")),
              QStringList{QStringLiteral("Проверка")});

    // The same text again with other values: a second commit, no leftovers from the first call.
    dm->ExecDBProc(QStringLiteral("execute procedure RSP_SETSETTING(:PK_SET_NAME, 1, :CH_TEXT, null, null, null)"),
                   {QStringLiteral("RightsCheck"), QStringLiteral("Снова")});
    EXPECT_EQ(column(QStringLiteral("select CH_TEXT from RSETTINGS where PK_SET_NAME = 'RightsCheck'")),
              QStringList{QStringLiteral("Снова")});

    // ExecProcResult hands back the procedure's result as a db::Value. The 1 expected here is the
    // number passed as the second argument when the setting was stored.
    EXPECT_EQ(dm->ExecProcResult(QStringLiteral("execute procedure RSP_GETSETTING(:pk_set_name)"),
                                 {QStringLiteral("RightsCheck")}),
              db::Value(1));
    // None of these calls showed an error.
    EXPECT_TRUE(form->shown.empty());
}

TEST_F(CommonDatasetsTest, ExecDBProcWithoutValuesRunsAProcedureWithoutParameters)
{
    // Without a value list the procedure runs with no parameters. It sets the session's user
    // context, which is read back below.
    dm->ExecDBProc(QStringLiteral("execute procedure RSP_INIT_USERCONTEXT"));
    // OpenCommonQuery opens the given SQL on the shared dm->qry and hands it back as a lease.
    common::QueryLease context =
        common::OpenCommonQuery(dm->qry, QStringLiteral("select rdb$get_context('USER_SESSION', 'CURRENT_USER') from "
                                               "rdb$database"));
    ASSERT_TRUE(context->fetch());
    // Without signIn, the session's user is VNADMIN.
    EXPECT_EQ(context->value(0).toString(), QStringLiteral("VNADMIN"));
}

TEST_F(CommonDatasetsTest, ExecDBProcRefusalIsShownOnceReachesTheCallerAndTheNextCallWorks)
{
    signIn(QStringLiteral("IVANOV"));
    // As IVANOV the server refuses the settings procedure. The refusal is shown, then reaches the
    // caller as db::SilentAbort, so the caller stops without showing it a second time.
    EXPECT_THROW(dm->ExecDBProc(QStringLiteral("execute procedure RSP_SETSETTING('RightsCheck', 1, 'x', null, null, "
                                               "null)")),
                 db::SilentAbort);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Операция доступна только администратору")});
    // Nothing was stored for the refused call.
    EXPECT_TRUE(column(QStringLiteral("select 1 from RSETTINGS where PK_SET_NAME = 'RightsCheck'")).isEmpty());

    // The connection is still usable after the refusal: the next procedure runs, and form->shown
    // still holds only the one earlier message.
    dm->ExecDBProc(QStringLiteral("execute procedure RSP_INIT_USERCONTEXT"));
    EXPECT_EQ(form->shown.size(), 1u);
}

TEST_F(CommonDatasetsTest, EveryListOpensOnTheSchema)
{
    // Each case names a list, a field to read and one value that must be among its rows.
    struct Case {
        db::DataSet* list;
        const char* keyField;
        QString mustHold;
    };
    const Case cases[] = {
        {&dm->dsetUsersControl, "NAME", QStringLiteral("IVANOV")},
        {&dm->dsetRoles, "PK_ROLE_ID", QStringLiteral("2")},
        {&dm->dsetOrganisation, "ID", QStringLiteral("1")},
        {&dm->dsetAccessType, "PK_ACCESSTYPE", QStringLiteral("C")},
        {&dm->dsetAllAlbType, "PK_ALBTYPE_ID", QStringLiteral("5")},
        {&dm->dsetPrintKit, "PK_PRINTKIT_ID", QStringLiteral("2")},
        {&dm->dsetCHANGESTATUS_L, "PK_STATUS_ID", QStringLiteral("8")},
        {&dm->dsetREASONSTATUS_L, "PK_STATUS_ID", QStringLiteral("15")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        // Every list starts closed. A list whose query or key field does not fit the schema fails
        // at the open or at the contains check below.
        EXPECT_FALSE(c.list->isOpen());
        common::OpenDataSetStdCompare(*c.list);
        EXPECT_TRUE(fieldTexts(*c.list, QString::fromLatin1(c.keyField)).contains(c.mustHold));
    }
    // The access-type list holds exactly five letters.
    EXPECT_EQ(fieldTexts(dm->dsetAccessType, QStringLiteral("PK_ACCESSTYPE")).size(), 5);
}

TEST_F(CommonDatasetsTest, PrintKitBodiesFitTheStagePaperFormatAndToday)
{
    // The dates are relative to today, so the checks on the validity window hold on any day the
    // test runs.
    const QDate today = QDate::currentDate();
    // Templates for stage 1: of the kit's second body one ended yesterday and one begins tomorrow; of its first body
    // one is valid today only.
    const QString insertTemplate =
        QStringLiteral("insert into RREPORTS (PK_REP_ID, FK_REPNAME_ID, FILENAME, FK_ALBSTADY_ID, DATE_BEG, DATE_END) "
                       "values (:ID, :KIND, :FILENAME, 1, :DATE_BEG, :DATE_END)");
    // Body 102 gets one template that ended yesterday and one that begins tomorrow; neither is
    // valid today, so neither appears for stage 1.
    administer(insertTemplate, {201, 102, QStringLiteral("Title_old.fr3"), QDate(2015, 1, 1), today.addDays(-1)});
    administer(insertTemplate, {202, 102, QStringLiteral("Title_next.fr3"), today.addDays(1), db::Value::null()});
    administer(insertTemplate, {203, 101, QStringLiteral("Cover_today.fr3"), today, today});

    struct Case {
        int stage;
        db::Value paperForm;
        QStringList files;
    };
    // For stage 2, paper 1 brings GenData.fr3 and paper 2 brings GenData_A3.fr3. Stage 1 adds
    // Cover_today.fr3, valid from today to today, and keeps Title.fr3 while its two dated
    // templates stay out.
    const Case cases[] = {
        {2, 1, {QStringLiteral("Cover.fr3"), QStringLiteral("Title.fr3"), QStringLiteral("GenData.fr3")}},
        {2, 2, {QStringLiteral("Cover.fr3"), QStringLiteral("Title.fr3"), QStringLiteral("GenData_A3.fr3")}},
        // No paper format counts as 0: only the bodies without a format of their own fit.
        {2, db::Value::null(), {QStringLiteral("Cover.fr3"), QStringLiteral("Title.fr3")}},
        {2, db::Value(), {QStringLiteral("Cover.fr3"), QStringLiteral("Title.fr3")}},
        {1, 1, {QStringLiteral("Cover.fr3"), QStringLiteral("Cover_today.fr3"), QStringLiteral("Title.fr3")}},
    };
    db::DataSet& bodies = dm->dsetPrintKitBody;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("stage %1, paper %2").arg(c.stage).arg(c.paperForm.toString()).toStdString());
        bodies.close();
        // Clearing the parameters keeps a paper format from an earlier case out of a case that
        // sets none.
        bodies.clearParams();
        bodies.setParam(u"FK_PRINTKIT_ID", 1);
        bodies.setParam(u"PK_ALBSTADY_ID", c.stage);
        // An unassigned value leaves the paper parameter unset after clearParams, and that yields
        // the same bodies as an explicit null.
        if (!c.paperForm.isUnassigned())
            bodies.setParam(u"FK_PAPERFORM_ID", c.paperForm);
        bodies.open();
        QStringList files = fieldTexts(bodies, QStringLiteral("FILENAME"));
        // Bodies in their kit order; two templates of one body in no particular order.
        EXPECT_EQ(fieldTexts(bodies, QStringLiteral("N_ORDERNUM")), [&] {
            QStringList sorted = fieldTexts(bodies, QStringLiteral("N_ORDERNUM"));
            sorted.sort();
            return sorted;
        }());
        // The file names are compared sorted, since the templates within one body come in no fixed
        // order.
        QStringList expected = c.files;
        files.sort();
        expected.sort();
        EXPECT_EQ(files, expected);
    }
}

TEST_F(CommonDatasetsTest, SavedUserIsReadAgainByItsKeyAlsoWhenItsAccountNameChanged)
{
    db::DataSet& users = dm->dsetUsersControl;
    users.open();
    const int count = users.recordCount();
    // IVANOV is found by his account name before the rename changes it.
    ASSERT_TRUE(users.locate(u"NAME", QStringLiteral("IVANOV")));
    users.edit();
    // The server keeps account names in capitals: only the key finds the saved row again.
    users.setFieldValue(u"NAME", QStringLiteral("ivanov_i "));
    users.setFieldValue(u"CH_FIRST_NAME", QStringLiteral("Илья"));
    users.post();
    // The row is replaced in place, so the count is unchanged. It shows the name trimmed and in
    // capitals as the server stored it, and FULL_NAME now includes the new first name.
    EXPECT_EQ(users.recordCount(), count);
    EXPECT_EQ(users.fieldValue(u"NAME").toString(), QStringLiteral("IVANOV_I"));
    EXPECT_EQ(users.fieldValue(u"FULL_NAME").toString(), QStringLiteral("Иванов Илья Иванович"));

    // The new user gets an organisation and a role. After the post the row carries its generated
    // key and the joined role name.
    users.append();
    users.setFieldValue(u"NAME", QStringLiteral("petrov"));
    users.setFieldValue(u"CH_FAMILY_NAME", QStringLiteral("Петров"));
    users.setFieldValue(u"FK_ORG_ID", 1);
    users.setFieldValue(u"FK_ROLE_ID", 2);
    users.post();
    EXPECT_EQ(users.recordCount(), count + 1);
    const qint64 newId = users.fieldValue(u"ID").toInt64();
    EXPECT_GT(newId, 0);
    EXPECT_EQ(users.fieldValue(u"NAME").toString(), QStringLiteral("PETROV"));
    EXPECT_EQ(users.fieldValue(u"CH_ROLE_NAME_FULL").toString(), QStringLiteral("Проектировщик"));

    // User 2 is the renamed IVANOV; both names are read back through the fixture's own query.
    EXPECT_EQ(column(QStringLiteral("select NAME from RUSERS where ID in (2, :NEW_ID) order by ID"), {newId}),
              (QStringList{QStringLiteral("IVANOV_I"), QStringLiteral("PETROV")}));
    EXPECT_TRUE(form->shown.empty());
}

TEST_F(CommonDatasetsTest, SavedOrganisationIsCommittedAndReadAgain)
{
    db::DataSet& organisations = dm->dsetOrganisation;
    organisations.open();
    organisations.edit();
    organisations.setFieldValue(u"CH_ORG_S_NAME", QStringLiteral("ПБ «Варнель-2»"));
    organisations.post();
    // The edited short name appears both in the list and, committed, in the table.
    EXPECT_EQ(organisations.fieldValue(u"CH_ORG_S_NAME").toString(), QStringLiteral("ПБ «Варнель-2»"));
    EXPECT_EQ(column(QStringLiteral("select CH_ORG_S_NAME from RORGANIZATION where ID = 1")),
              QStringList{QStringLiteral("ПБ «Варнель-2»")});
}

// A user or organisation row another user changed since it was read is not overwritten: the save is refused with
// the concurrent-change text and the other change stays; read again, the row saves.
TEST_F(CommonDatasetsTest, ARowChangedByAnotherUserIsRefusedAndKeepsTheOtherChange)
{
    struct Case {
        const char* what;
        db::DataSet* list;
        const char* key;
        QString other;  // another user's change
        QString stored; // the changed value as stored
    };
    const Case cases[] = {
        {"user", &dm->dsetUsersControl, "2",
         QStringLiteral("update RUSERS set CH_EMAIL = 'other@example.org' where ID = 2"),
         QStringLiteral("select CH_EMAIL from RUSERS where ID = 2")},
        {"organisation", &dm->dsetOrganisation, "1",
         QStringLiteral("update RORGANIZATION set CH_SRO = 'other@example.org' where ID = 1"),
         QStringLiteral("select CH_SRO from RORGANIZATION where ID = 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The field name is the second word of the stored query: CH_EMAIL for the user and CH_SRO
        // for the organisation.
        const QString field = c.stored.section(u' ', 1, 1);
        db::DataSet& list = *c.list;
        list.open();
        ASSERT_TRUE(list.locate(u"ID", QString::fromLatin1(c.key).toLongLong()));
        // The other change is made after the list read the row, so the list's copy of the row is
        // out of date.
        administer(c.other);

        list.edit();
        list.setFieldValue(field, QStringLiteral("mine@example.org"));
        QString refusal;
        // The refusal may come as a db::Error carrying the text, or as a SilentAbort after the
        // error form showed it. Both sources are joined before the check.
        try {
            list.post();
        } catch (const db::SilentAbort&) {
            // shown by the error form, recorded below
        } catch (db::Error& error) {
            refusal = error.message();
        }
        refusal += shownMessages().join(u'|');
        EXPECT_TRUE(refusal.contains(QStringLiteral("одновременно изменена другим пользователем")))
            << refusal.toStdString();
        // A refused post can leave the row in edit state; cancelling drops the local change before
        // the stored value is checked.
        if (list.isEditing())
            list.cancel();
        EXPECT_EQ(column(c.stored), QStringList{QStringLiteral("other@example.org")});

        // Reopening reads the other user's change, and after that the same edit posts without a
        // conflict.
        list.close();
        list.open();
        ASSERT_TRUE(list.locate(u"ID", QString::fromLatin1(c.key).toLongLong()));
        list.edit();
        list.setFieldValue(field, QStringLiteral("mine@example.org"));
        list.post();
        EXPECT_EQ(column(c.stored), QStringList{QStringLiteral("mine@example.org")});
    }
}

TEST_F(CommonDatasetsTest, SharedActionsGrantChangeAndRevokeSeenFromAnotherConnection)
{
    // PETROV is a new user with no grant on album 3 yet.
    const qint64 petrov = addUser(QStringLiteral("PETROV"), QStringLiteral("Петров"));
    const auto grantOfPetrov = [&] {
        return column(QStringLiteral("select FK_ACCESSTYPE from RPERMISSION where FK_TARGETYPE_ID = 'ALB' and "
                                     "N_PERM_TARGET_ID = 3 and FK_USER_ID = :USER_ID"),
                      {petrov});
    };
    // The scripted dialogs answer the revoke confirmations below; verify checks that each expected
    // warning was shown.
    vntest::ScriptedDialogs dialogs;
    common::TPermissionLists& lists = dm->Permissions;
    // The target is album 3. OpenDatasets fills the granted list, empty so far, and the list of
    // users without a grant, where the cursor is put on PETROV for the grant action.
    lists.SetTarget(QStringLiteral("ALB"), 3);
    lists.OpenDatasets();
    EXPECT_EQ(lists.dsetGrantPermission.recordCount(), 0);
    ASSERT_TRUE(lists.dsetNotGrantedUsers.locate(u"ID", petrov));

    // The grant action gives the user at the cursor read access and moves him from the not-granted
    // list to the granted one.
    EXPECT_TRUE(dm->aclCommonAList.execute(dm->acCommGrantPermission));
    EXPECT_EQ(grantOfPetrov(), QStringList{QStringLiteral("R")});
    EXPECT_EQ(lists.dsetGrantPermission.fieldValue(u"USERNAME_PERM").toString(), QStringLiteral("Петров (Чтение)"));
    EXPECT_FALSE(fieldTexts(lists.dsetNotGrantedUsers, QStringLiteral("ID")).contains(QString::number(petrov)));

    // The change takes the letter kept in the action's keyword, never an empty one.
    ui::SetActionHelpKeyword(dm->acCommPermissionChange, QString());
    // With an empty keyword the change action stores nothing new, and the letter stays R.
    EXPECT_TRUE(dm->aclCommonAList.execute(dm->acCommPermissionChange));
    EXPECT_EQ(grantOfPetrov(), QStringList{QStringLiteral("R")});
    ui::SetActionHelpKeyword(dm->acCommPermissionChange, QStringLiteral("W"));
    EXPECT_TRUE(dm->aclCommonAList.execute(dm->acCommPermissionChange));
    EXPECT_EQ(grantOfPetrov(), QStringList{QStringLiteral("W")});
    EXPECT_EQ(lists.dsetGrantPermission.fieldValue(u"USERNAME_PERM").toString(), QStringLiteral("Петров (Изменение)"));

    // Answering No to the confirmation keeps the grant.
    dialogs.expectWarning(ui::Answer::No, QStringLiteral("Удалить полномочия?"));
    EXPECT_TRUE(dm->aclCommonAList.execute(dm->acCommRevokePermission));
    EXPECT_EQ(grantOfPetrov(), QStringList{QStringLiteral("W")});

    // Answering Yes removes the grant and puts PETROV back in the not-granted list.
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Удалить полномочия?"));
    EXPECT_TRUE(dm->aclCommonAList.execute(dm->acCommRevokePermission));
    EXPECT_TRUE(grantOfPetrov().isEmpty());
    EXPECT_EQ(lists.dsetGrantPermission.recordCount(), 0);
    EXPECT_TRUE(fieldTexts(lists.dsetNotGrantedUsers, QStringLiteral("ID")).contains(QString::number(petrov)));
    dialogs.verify();
    EXPECT_TRUE(form->shown.empty());
}

// IVANOV manages object 1 (C) and so its albums, but only reads object 2 (R) and its album 4. New users get read
// access to every object at once (the organisation's rule), so the grants here are on albums.
TEST_F(CommonDatasetsTest, OrdinaryUserGrantsWithinHisOwnRightsOnly)
{
    const qint64 petrov = addUser(QStringLiteral("PETROV"), QStringLiteral("Петров"));
    const auto albumGrantsOfPetrov = [&] {
        return column(QStringLiteral("select N_PERM_TARGET_ID || ':' || FK_ACCESSTYPE from RPERMISSION where "
                                     "FK_USER_ID = :USER_ID and FK_TARGETYPE_ID = 'ALB' order by 1"),
                      {petrov});
    };
    signIn(QStringLiteral("IVANOV"));
    common::TPermissionLists& lists = dm->Permissions;

    // Album 1 belongs to object 1, which IVANOV manages, so both the grant and the raise to W
    // succeed without any message.
    lists.SetTarget(QStringLiteral("ALB"), 1);
    lists.OpenDatasets();
    ASSERT_TRUE(lists.dsetNotGrantedUsers.locate(u"ID", petrov));
    EXPECT_TRUE(lists.GrantPermission());
    EXPECT_TRUE(lists.ChangePermission(QStringLiteral("W")));
    EXPECT_EQ(albumGrantsOfPetrov(), QStringList{QStringLiteral("1:W")});
    EXPECT_TRUE(form->shown.empty());

    // Above his own letter: refused, shown once, the row shows the stored letter again.
    EXPECT_THROW(lists.ChangePermission(QStringLiteral("F")), db::SilentAbort);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Нельзя выдавать и менять полномочия выше своих")});
    // The refused change leaves the granted list in browse state, showing the stored W and not the
    // refused F.
    EXPECT_EQ(lists.dsetGrantPermission.state(), db::DataSet::State::Browse);
    EXPECT_EQ(lists.CurrentLetter(), QStringLiteral("W"));
    EXPECT_EQ(albumGrantsOfPetrov(), QStringList{QStringLiteral("1:W")});

    // Without C on the target: the grant is refused, shown once, and nothing changes.
    form->shown.clear();
    // Album 4 belongs to object 2, where IVANOV holds only R. GrantPermission returns false and
    // moves nobody between the lists.
    lists.SetTarget(QStringLiteral("ALB"), 4);
    lists.OpenDatasets();
    ASSERT_TRUE(lists.dsetNotGrantedUsers.locate(u"ID", petrov));
    EXPECT_FALSE(lists.GrantPermission());
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Недостаточно полномочий для управления доступом")});
    EXPECT_EQ(lists.dsetGrantPermission.state(), db::DataSet::State::Browse);
    EXPECT_EQ(lists.dsetGrantPermission.recordCount(), 0);
    EXPECT_TRUE(fieldTexts(lists.dsetNotGrantedUsers, QStringLiteral("ID")).contains(QString::number(petrov)));
    EXPECT_EQ(albumGrantsOfPetrov(), QStringList{QStringLiteral("1:W")});

    // Nor may he revoke a grant on object 2: it stays.
    form->shown.clear();
    lists.SetTarget(QStringLiteral("OBJ"), 2);
    lists.OpenDatasets();
    const QStringList grantedBefore = fieldTexts(lists.dsetGrantPermission, QStringLiteral("PK_PERMISSION_ID"));
    ASSERT_TRUE(lists.dsetGrantPermission.locate(u"FK_USER_ID", petrov));
    // RevokePermission gives no result here. The refusal shows in the message, in the unchanged
    // granted keys and in the R still stored.
    lists.RevokePermission();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Недостаточно полномочий для управления доступом")});
    EXPECT_EQ(fieldTexts(lists.dsetGrantPermission, QStringLiteral("PK_PERMISSION_ID")), grantedBefore);
    EXPECT_EQ(column(QStringLiteral("select FK_ACCESSTYPE from RPERMISSION where FK_TARGETYPE_ID = 'OBJ' and "
                                    "N_PERM_TARGET_ID = 2 and FK_USER_ID = :USER_ID"),
                     {petrov}),
              QStringList{QStringLiteral("R")});
}

TEST_F(CommonDatasetsTest, SharedOtherUsersAreReadAgainWhenTheCurrentObjectChanges)
{
    // A local objects list becomes the module's object master; moving its cursor is what makes the
    // module read the lists again.
    db::DataSet objects(components.pFIBTransaction, QStringLiteral("objects"));
    objects.setSelectSql(QStringLiteral("select ID from ROBJECT order by ID"));
    objects.open();
    dm->SetObjectMaster(&objects);
    common::TPermissionLists& lists = dm->Permissions;
    lists.SetTarget(QStringLiteral("ALB"), 3);
    lists.OpenDatasets();
    // Two users lack a grant on album 3 before PETROV exists.
    EXPECT_EQ(lists.dsetNotGrantedUsers.recordCount(), 2);

    const qint64 petrov = addUser(QStringLiteral("PETROV"), QStringLiteral("Петров"));
    // Moving to the next object reads the not-granted list again, so PETROV, added after it was
    // opened, appears while the target stays album 3.
    objects.next();
    EXPECT_TRUE(fieldTexts(lists.dsetNotGrantedUsers, QStringLiteral("ID")).contains(QString::number(petrov)));
    EXPECT_EQ(lists.TargetType(), QStringLiteral("ALB"));
    EXPECT_EQ(lists.TargetID(), 3);

    // A closed list stays closed.
    lists.CloseDatasets();
    objects.next();
    EXPECT_FALSE(lists.dsetNotGrantedUsers.isOpen());
    // The master is detached so that dm no longer refers to the local dataset once the test ends
    // and destroys it.
    dm->SetObjectMaster(nullptr);
}

TEST_F(CommonDatasetsTest, OpenDirectoryOpensTheFolderOfTheIssueInItsTagOnly)
{
    // The work folder is a temporary directory and the desktop is faked, so a request to open a
    // folder is recorded instead of carried out.
    QTemporaryDir work;
    dm->SetWorkFolderSource([&work] { return work.path(); });
    vntest::FakeDesktop desktop;

    // With tag 0 the action runs but asks the desktop for nothing.
    ui::SetActionTag(dm->acOpenDirectory, 0);
    EXPECT_TRUE(dm->aclCommonAList.execute(dm->acOpenDirectory));
    EXPECT_TRUE(desktop.requests().empty());

    // With tag 3 the action makes exactly one request, for a folder below the work folder.
    ui::SetActionTag(dm->acOpenDirectory, 3);
    EXPECT_TRUE(dm->aclCommonAList.execute(dm->acOpenDirectory));
    ASSERT_EQ(desktop.requests().size(), 1u);
    EXPECT_EQ(desktop.requests().front().target, QDir(work.path()).filePath(QStringLiteral("VARNEL/1/ISSUEDS/2")));
}

} // namespace

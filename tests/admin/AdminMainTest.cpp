// The administration module against copies of the demo database: the users' editing cycle through RSP_USERS_IU,
// grants by object, the server's refusal for an ordinary user, the main window's item, and (with the loopback
// server) database registration and password change of another account.
#include "admin/Admin.Main.h"
#include "common/Admin.Permition.h"
#include "common/PermissionLists.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "session/DBErrorHook.h"
#include "support/app/ClientManagerTestSupport.h"
#include "support/app/CommonDatasetsFixture.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QHeaderView>
#include <QTableView>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The refusal text the test expects among the shown messages when an ordinary account posts a user
// edit.
const QString kUsersOnly = QStringLiteral("Операция доступна только администратору");

// What the administration frame offers, driven the way its buttons and editors are.
class AdminFrameDriver {
public:
    explicit AdminFrameDriver(admin::TAdminFrame& frame)
        : m_frame(frame)
    {
    }

    // Runs the named action through the frame's action list and returns whatever that list's
    // execute reports.
    bool run(const char* action) { return m_frame.Actions().execute(m_frame.action(QString::fromLatin1(action))); }
    bool enabled(const char* action) const { return m_frame.action(QString::fromLatin1(action))->isEnabled(); }
    QLineEdit* edit(const char* name) const { return m_frame.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QComboBox* combo(const char* name) const { return m_frame.findChild<QComboBox*>(QString::fromLatin1(name)); }

    // Replaces the editor's text as typing does (an edit, not a programmatic setText).
    void type(const char* editor, const QString& text)
    {
        QLineEdit* line = edit(editor);
        // Fails the test rather than typing into a field a user could not change.
        ASSERT_FALSE(line->isReadOnly()) << editor;
        // Select all then insert replaces the text and emits textEdited, as a keyboard edit does,
        // unlike setText.
        line->selectAll();
        line->insert(text);
    }
    void choose(const char* name, qint64 key)
    {
        QComboBox* box = combo(name);
        const int index = box->findData(key);
        ASSERT_GE(index, 0) << name << " has no item " << key;
        // setCurrentIndex alone does not emit activated, so it is emitted by hand to run what a
        // user's pick would run.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

private:
    admin::TAdminFrame& m_frame;
};

class AdminFrameTest : public CommonDatasetsFixture {
protected:
    void SetUp() override
    {
        CommonDatasetsFixture::SetUp();
        // Ordering by object number fixes which object is first and second for the grants test.
        objects.setSelectSql(QStringLiteral("select * from RV01_OBJECT order by N_I_OBJECT_INUMBER"));
    }
    void TearDown() override
    {
        // The frame is destroyed before the fixture's teardown because it was built over dm and
        // objects.
        frame.reset();
        CommonDatasetsFixture::TearDown();
    }

    void openFrame()
    {
        frame = std::make_unique<admin::TAdminFrame>(*dm, &objects);
        // Replaces the password dialog: it counts the questions and answers newPassword, which the
        // cancellation test leaves empty.
        frame->SetPasswordPrompt([this](QWidget*) {
            ++passwordAsked;
            return newPassword;
        });
        frame->resize(1000, 600);
        frame->show();
        // Called by hand after show so the frame opens its data as when it becomes the visible
        // module.
        frame->showingChanged(true);
        driver = std::make_unique<AdminFrameDriver>(*frame);
    }

    // Moves the current row of the users dataset to the account and reports whether it was found.
    bool locateUser(const QString& account) { return dm->dsetUsersControl.locate(u"NAME", account); }

    db::DataSet objects{components.pFIBTransaction, QStringLiteral("dsetObject")};
    std::unique_ptr<admin::TAdminFrame> frame;
    std::unique_ptr<AdminFrameDriver> driver;
    vntest::ScriptedDialogs dialogs;
    QString newPassword;
    int passwordAsked = 0;
};

TEST_F(AdminFrameTest, TheUserPageComesFirstWithTheUsersAndTheirLookupsAndNothingEditable)
{
    openFrame();
    EXPECT_EQ(frame->PageControl().currentWidget()->objectName(), QStringLiteral("UserControlTabSheet"));
    ASSERT_TRUE(dm->dsetUsersControl.isOpen());
    ASSERT_TRUE(locateUser(QStringLiteral("IVANOV")));
    EXPECT_EQ(driver->edit("edCH_FAMILY_NAME")->text(), dm->dsetUsersControl.fieldValue(u"CH_FAMILY_NAME").toString());
    EXPECT_TRUE(driver->edit("edNAME")->isReadOnly());
    EXPECT_GT(driver->combo("cbFK_ORG_ID")->count(), 0);
    EXPECT_GT(driver->combo("cbFK_ROLE_ID")->count(), 0);
    EXPECT_EQ(driver->combo("cbFK_ORG_ID")->currentText(),
              dm->dsetUsersControl.fieldValue(u"CH_ORG_S_NAME").toString());

    // In browse mode editing, adding, password and registration are offered, while post and cancel
    // are not.
    const struct {
        const char* action;
        bool enabled;
    } browse[] = {{"acEditUser", true},  {"acAddUser", true},    {"acChangePWD", true}, {"acUSER_DBREGISTRATION", true},
                  {"acPostUser", false}, {"acCancelUser", false}};
    for (const auto& [action, enabled] : browse)
        EXPECT_EQ(driver->enabled(action), enabled) << action;
}

TEST_F(AdminFrameTest, AnEditIsPostedThroughTheProcedureAndCancelDropsOne)
{
    openFrame();
    ASSERT_TRUE(locateUser(QStringLiteral("IVANOV")));
    const QString emailSql = QStringLiteral("select CH_EMAIL from RUSERS where NAME = 'IVANOV'");
    const QStringList before = column(emailSql);
    // The fields look read only (the window's background) until "Редактировать".
    const auto looksReadOnly = [this](const char* name) {
        const QLineEdit* edit = driver->edit(name);
        return edit->palette().color(QPalette::Base) == edit->palette().color(QPalette::Window);
    };
    EXPECT_TRUE(looksReadOnly("edCH_EMAIL"));
    EXPECT_TRUE(looksReadOnly("edNAME"));

    ASSERT_TRUE(driver->run("acEditUser"));
    EXPECT_FALSE(looksReadOnly("edCH_EMAIL"));
    EXPECT_FALSE(driver->enabled("acEditUser"));
    EXPECT_FALSE(driver->enabled("acChangePWD"));
    EXPECT_TRUE(driver->enabled("acPostUser"));
    // The users grid is disabled while editing, so the current row cannot change under the pending
    // edit.
    EXPECT_FALSE(frame->findChild<ui::DbGrid*>(QStringLiteral("UserControlDBGrid"))->isEnabled())
        << "no other row until Ok or Отмена";
    driver->type("edCH_EMAIL", QStringLiteral("dropped@example.org"));
    ASSERT_TRUE(driver->run("acCancelUser"));
    // Cancel leaves the stored email untouched and puts the old value back in the editor.
    EXPECT_EQ(column(emailSql), before);
    EXPECT_EQ(driver->edit("edCH_EMAIL")->text(), before.value(0));
    EXPECT_TRUE(driver->edit("edCH_EMAIL")->isReadOnly());
    EXPECT_TRUE(looksReadOnly("edCH_EMAIL"));

    ASSERT_TRUE(driver->run("acEditUser"));
    driver->type("edCH_EMAIL", QStringLiteral("ivanov@example.org"));
    ASSERT_TRUE(driver->run("acPostUser"));
    EXPECT_EQ(column(emailSql), QStringList{QStringLiteral("ivanov@example.org")});
    EXPECT_FALSE(driver->enabled("acPostUser"));
    EXPECT_TRUE(driver->enabled("acEditUser"));
}

TEST_F(AdminFrameTest, ANewUserIsAddedAndSeenFromAnotherConnection)
{
    openFrame();
    ASSERT_TRUE(driver->run("acAddUser"));
    driver->type("edNAME", QStringLiteral("sidorov"));
    driver->type("edCH_FAMILY_NAME", QStringLiteral("Сидоров"));
    driver->type("edCH_FIRST_NAME", QStringLiteral("Сидор"));
    driver->choose("cbFK_ORG_ID", 1);
    driver->choose("cbFK_ROLE_ID", 2);
    ASSERT_TRUE(driver->run("acPostUser"));
    // No database error was shown while adding.
    EXPECT_TRUE(form->shown.empty());

    // One concatenated string checks four fields at once: the name stored upper-cased, status 1,
    // organisation 1 and role 2, exactly as chosen.
    EXPECT_EQ(column(QStringLiteral("select CH_FAMILY_NAME || ' ' || N_STATUS || ' ' || FK_ORG_ID || ' ' || FK_ROLE_ID "
                                    "from RUSERS where NAME = 'SIDOROV'")),
              QStringList{QStringLiteral("Сидоров 1 1 2")})
        << "the account name is the server's capitals, access allowed by default";
    // The new row stays current under the key the server gave it.
    const QStringList key = column(QStringLiteral("select ID from RUSERS where NAME = 'SIDOROV'"));
    EXPECT_EQ(dm->dsetUsersControl.fieldValue(u"ID").toString(), key.value(0));
    EXPECT_EQ(dm->dsetUsersControl.fieldValue(u"NAME").toString(), QStringLiteral("SIDOROV"));
    // Its key reads whole in the list, also when it has more digits than the keys the list opened with.
    auto* grid = frame->findChild<ui::DbGrid*>(QStringLiteral("UserControlDBGrid"));
    ASSERT_NE(grid, nullptr);
    const QTableView* view = grid->view();
    // The test takes the key to be the grid's first column.
    const int idColumn = 0;
    const QString shown = view->model()->index(view->currentIndex().row(), idColumn).data().toString();
    EXPECT_EQ(shown, key.value(0));
    // The column must fit the new key and also 2147483647, the largest 32-bit integer, with 8
    // pixels to spare.
    for (const QString& id : {shown, QStringLiteral("2147483647")})
        EXPECT_GE(view->horizontalHeader()->sectionSize(idColumn), view->fontMetrics().horizontalAdvance(id) + 8)
            << id.toStdString() << " is cut";
}

TEST_F(AdminFrameTest, HidingTheModuleDropsAPendingEdit)
{
    openFrame();
    ASSERT_TRUE(driver->run("acAddUser"));
    driver->type("edNAME", QStringLiteral("left_behind"));
    // Hiding the module cancels the pending insert, so the dataset leaves edit mode and no row
    // reaches the table.
    frame->showingChanged(false);
    EXPECT_FALSE(dm->dsetUsersControl.isEditing());
    EXPECT_TRUE(column(QStringLiteral("select 1 from RUSERS where NAME = 'LEFT_BEHIND'")).isEmpty());
}

TEST_F(AdminFrameTest, AnOrdinaryUserWhoReachesTheFrameIsRefusedByTheServer)
{
    // Signs in as an ordinary account before the frame is opened, so the server sees a user
    // without admin rights.
    signIn(QStringLiteral("IVANOV"));
    openFrame();
    ASSERT_TRUE(locateUser(QStringLiteral("IVANOV")));
    ASSERT_TRUE(driver->run("acEditUser"));
    driver->type("edCH_EMAIL", QStringLiteral("not@allowed.org"));
    // The procedure's refusal makes post fail and shows its message, while the dataset keeps
    // editing.
    EXPECT_FALSE(driver->run("acPostUser"));
    EXPECT_EQ(shownMessages(), QStringList{kUsersOnly});
    EXPECT_TRUE(dm->dsetUsersControl.isEditing()) << "the typed values stay for another try or Отмена";
    EXPECT_TRUE(column(QStringLiteral("select 1 from RUSERS where CH_EMAIL = 'not@allowed.org'")).isEmpty());
    ASSERT_TRUE(driver->run("acCancelUser"));

    // Password and registration are refused before a password is asked for.
    for (const char* action : {"acChangePWD", "acUSER_DBREGISTRATION"}) {
        dialogs.expectError(admin::TAdminFrame::kAdminRequiredText);
        driver->run(action);
        dialogs.verify();
    }
    // Both refusals came before the password prompt, which was never called.
    EXPECT_EQ(passwordAsked, 0);
}

TEST_F(AdminFrameTest, CancellingTheNewPasswordChangesNothing)
{
    openFrame();
    ASSERT_TRUE(locateUser(QStringLiteral("IVANOV")));
    // An empty answer from the prompt counts as cancelling: the prompt is asked once, and no
    // dialog or error form appears.
    newPassword.clear();
    EXPECT_TRUE(driver->run("acChangePWD"));
    EXPECT_EQ(passwordAsked, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form->shown.empty());
}

TEST_F(AdminFrameTest, GrantsFollowTheCurrentObjectAndAGrantIsSeenFromAnotherConnection)
{
    // A fresh account so that its grants can be checked from a clean start.
    const qint64 user = addUser(QStringLiteral("GRANTEE"), QStringLiteral("Получатель"));
    objects.open();
    ASSERT_GE(objects.recordCount(), 2);
    openFrame();
    // The first page carries the permission frame whose target follows the objects grid.
    frame->PageControl().setCurrentIndex(0);
    common::TfrmPermition& rights = frame->PermissionFrame();
    EXPECT_EQ(rights.TargetType(), QStringLiteral("OBJ"));
    // With the objects freshly opened the current row is the first, and the rights target is that
    // object.
    EXPECT_EQ(rights.TargetID(), objects.fieldValue(u"ID").toInt64());

    objects.moveTo(1);
    const qint64 object = objects.fieldValue(u"ID").toInt64();
    EXPECT_EQ(rights.TargetID(), object) << "the object grid moves the target";
    // Binds the user and the object as parameters and returns the access types granted on that
    // object.
    const auto grantOnObject = [&] {
        return column(QStringLiteral("select FK_ACCESSTYPE from RV01_GRANTED_USERS where FK_USER_ID = :user and "
                                     "FK_TARGETYPE_ID = 'OBJ' and N_PERM_TARGET_ID = :object"),
                      {user, object});
    };
    ASSERT_EQ(grantOnObject(), QStringList{QStringLiteral("R")}) << "the organisation grants new users R";

    // The scripted answer Yes to the revoke confirmation is queued before the action runs.
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Удалить полномочия?"));
    ASSERT_TRUE(rights.Lists().dsetGrantPermission.locate(u"FK_USER_ID", user));
    ASSERT_TRUE(frame->Actions().execute(frame->action(QStringLiteral("acRevokePermission"))));
    EXPECT_TRUE(grantOnObject().isEmpty());

    // The revoked user must appear among the users without a grant before it can be granted again.
    ASSERT_TRUE(rights.Lists().dsetNotGrantedUsers.locate(u"ID", user)) << "the user is among the other users";
    ASSERT_TRUE(frame->Actions().execute(frame->action(QStringLiteral("acGrantPermission"))));
    EXPECT_EQ(grantOnObject().size(), 1);
    EXPECT_FALSE(rights.Lists().dsetNotGrantedUsers.locate(u"ID", user)) << "the user left the other users";
    EXPECT_TRUE(form->shown.empty());
}

// Account registration and the password of another account need the server, where accounts and passwords live.
// Runs only when VARNEL_TEST_FB_SERVER names the loopback server; the account it makes is dropped again.
class AdminFrameServerTest : public AdminFrameTest {
protected:
    void SetUp() override
    {
        // Skipped runs leave account empty, which TearDown uses to do nothing.
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "VARNEL_TEST_FB_SERVER is not set: no loopback Firebird server";
        // Replaces the base SetUp's query, so the objects come unordered here.
        objects.setSelectSql(QStringLiteral("select * from RV01_OBJECT"));
        // The fixture's database is attached with SYSDBA parameters, so account registration and
        // password change run with those rights.
        components.pFIBDatabase.attach(sysdbaParams());
        // An empty message file for the recording error form, created in the test folder.
        QFile messages(folder.filePath(QStringLiteral("err_rus.txt")));
        ASSERT_TRUE(messages.open(QIODevice::WriteOnly));
        messages.close();
        form = std::make_unique<RecordingExeptionForm>(messages.fileName());
        hook = std::make_unique<session::DBErrorHook>(*form);
        dm = std::make_unique<common::TdmCommonDatasets>(components);
        // "VNA" plus twelve upper-case hex characters of a new UUID, so each run makes a distinct
        // account.
        account = QStringLiteral("VNA%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper());
    }

    void TearDown() override
    {
        // Nothing was set up if SetUp skipped or stopped before naming the account.
        if (account.isEmpty())
            return;
        AdminFrameTest::TearDown();
        // The fixture's attachment is released before a separate SYSDBA attachment drops the
        // account.
        components.pFIBDatabase.detach();
        db::Attachment sysdba;
        sysdba.attach(sysdbaParams());
        db::Transaction transaction(sysdba);
        db::Statement drop(transaction);
        // The block drops the user only if it exists, so teardown also works when the test failed
        // before registration.
        drop.prepare(QStringLiteral("execute block (name varchar(31) = :name) as begin "
                                    "if (exists(select 1 from sec$users where sec$user_name = :name)) then "
                                    "execute statement 'drop user \"' || name || '\"'; end"));
        drop.setParams({account});
        drop.execute();
        transaction.commit();
    }

    db::ConnectParams sysdbaParams() const
    {
        return {database.serverPath(), QStringLiteral("SYSDBA"), vntest::sysdbaPassword(), {}, QStringLiteral("UTF8")};
    }

    bool canSignIn(const QString& password) const
    {
        // Quietly: a refused sign-in is the answer here, not an error to show.
        db::ErrorHandler::Suspension quiet;
        db::Attachment probe;
        try {
            // Signs in as the account with the VN_USERS role; any db::Error counts as a refused
            // sign-in.
            probe.attach(
                {database.serverPath(), account, password, QStringLiteral("VN_USERS"), QStringLiteral("UTF8")});
        } catch (const db::Error&) {
            return false;
        }
        probe.detach();
        return true;
    }

    QString account;
};

TEST_F(AdminFrameServerTest, ANewUserIsRegisteredAndGivenAPasswordWithWhichHeSignsIn)
{
    openFrame();
    ASSERT_TRUE(driver->run("acAddUser"));
    driver->type("edNAME", account);
    driver->type("edCH_FAMILY_NAME", QStringLiteral("Временный"));
    driver->choose("cbFK_ORG_ID", 1);
    driver->choose("cbFK_ROLE_ID", 2);
    ASSERT_TRUE(driver->run("acPostUser"));

    dialogs.expectInfo(QStringLiteral("Учетная запись зарегистрирована на сервере. Новой учетной записи задайте "
                                      "пароль кнопкой \"Сменить пароль\"."));
    ASSERT_TRUE(driver->run("acUSER_DBREGISTRATION"));
    dialogs.verify();
    // Right after registration no password, empty included, lets the account sign in.
    EXPECT_FALSE(canSignIn(QString())) << "a registered account has no known password yet";

    // Quotes and Cyrillic: bound as a value, the text never becomes SQL.
    newPassword = QStringLiteral("нов'ый\"1");
    dialogs.expectInfo(QStringLiteral("Пароль изменен"));
    ASSERT_TRUE(driver->run("acChangePWD"));
    dialogs.verify();
    EXPECT_TRUE(canSignIn(newPassword));
    // A wrong password must still be refused, so the success above is not a side effect of an open
    // server.
    EXPECT_FALSE(canSignIn(QStringLiteral("wrong")));
    EXPECT_TRUE(form->shown.empty());
}

TEST(AdminFrameRules, OnlyUsersWithAccessWithinTheirDatesMaySignIn)
{
    // A fixed day keeps the date cases independent of the clock.
    const QDate today(2024, 5, 20);
    const db::Value none = db::Value::null();
    const struct {
        const char* what;
        db::Value status;
        db::Value begin;
        db::Value end;
        bool may;
    } cases[] = {
        {"allowed, no dates", 1, none, none, true},
        {"access refused", 0, none, none, false},
        {"no status", none, none, none, false},
        {"taken on today, leaves today", 1, today, today, true},
        {"not taken on yet", 1, today.addDays(1), none, false},
        {"dismissed yesterday", 1, none, today.addDays(-1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(admin::TAdminFrame::UserMaySignIn(c.status, c.begin, c.end, today), c.may) << c.what;
}

} // namespace

/*
 * Tests the link grids of two handbook editors. The assignment editor ("ORD") has a group grid
 * whose INGROUP check column puts the assignment in a group, a field for a new group name and a
 * contractor box where a customer can be typed. The operation editor ("OPR") has a role grid whose
 * INROLE column is ticked together with an access letter. Each test queues a script with
 * onNextWindow that drives the editor and presses OK or Cancel, then calls ExecuteHandBook and
 * checks the committed rows on a separate connection through column and scalar. Refused saves are
 * checked to leave the window open, show one error and keep what the user entered.
 */
#include "HandBookFixture.h"
#include "HandBookTestSupport.h"
#include "handbook/HandBook.EditOPER.h"
#include "handbook/HandBook.EditORDER.h"
#include "ui/DbGrid.h"
#include "ui/DbGridModel.h"

#include <QComboBox>
#include <QLineEdit>

using namespace handbook;

namespace {

// Ticks or clears the check column of the row whose nameField is name, as a click in the grid does.
void tick(ui::DbGrid& grid, const QString& nameField, const QString& name, const QString& checkField, bool checked)
{
    // locate makes the matching row current, so currentRow then gives the model row to edit. A
    // name with no row fails the assertion and returns before the model is touched.
    db::DataSet& rows = *grid.dataSet();
    ASSERT_TRUE(rows.locate(nameField, name)) << name.toStdString();
    // The check column is looked up by field name through columnOfField rather than by a fixed
    // column number.
    const QModelIndex cell = grid.model()->index(rows.currentRow(), grid.columnOfField(checkField));
    // Setting CheckStateRole on the model takes the same path as a click in the check column. A
    // false result means the model refused the change.
    ASSERT_TRUE(grid.model()->setData(cell, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

} // namespace

// Builds the handbook calls for assignments of object 1 and reads their group membership back from
// the database.
class AssignmentGroupsTest : public HandBookFixture {
protected:
    // The assignment editor as the project-documentation module opens it for an existing assignment.
    THandBookData editAssignment(qint64 id)
    {
        // SQLCond with :PARAM_ID limits the editor's query to the one assignment. The edit test
        // checks this with a record count of 1.
        THandBookData data(QStringLiteral("ORD"), haEditRecord, id);
        data.AddParam(QStringLiteral("FK_OBJECT_ID"), 1);
        data.AddParam(QStringLiteral("SQLCond"), QStringLiteral("ID=:PARAM_ID"));
        data.AddParam(QStringLiteral("PARAM_ID"), id);
        return data;
    }
    THandBookData newAssignment()
    {
        // An insert has no record id yet. ExecuteHandBook fills RecordID in after a save.
        THandBookData data(QStringLiteral("ORD"), haInsertRecord, db::Value::null());
        data.AddParam(QStringLiteral("FK_OBJECT_ID"), 1);
        return data;
    }
    QStringList groupsOf(const db::Value& id) const
    {
        // Ordering by name makes the comparison independent of the order the rows were written. A
        // typed new group shows up here alongside the ticked ones.
        return column(QStringLiteral("select CH_GROUPNAME from RV01_ORDERINGROUP where PK_ORD_ID = ? order by 1"),
                      {id});
    }
    // The count comes back as text through scalar. The refused-save test compares it both as text
    // and as a number.
    QString assignmentCount() const { return scalar(QStringLiteral("select count(*) from RORDERS")); }
};

TEST_F(AssignmentGroupsTest, NewAssignmentIsSavedWithItsTickedAndTypedGroupsAndTypedCustomer)
{
    THandBookData data = newAssignment();
    onNextWindow([](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditORD*>(window.HandBookEditFrame());
        EXPECT_NE(editor, nullptr);
        // Every group name of the object, none ticked for a new assignment.
        EXPECT_EQ(editor->Groups().recordCount(), 2);
        // No row with INGROUP = 1 means nothing starts ticked for a new assignment.
        EXPECT_FALSE(editor->Groups().locate({"INGROUP"}, {1}));
        tick(*editor->GroupGrid(), QStringLiteral("CH_GROUPNAME"), QStringLiteral("Фундаменты"),
             QStringLiteral("INGROUP"), true);
        editor->NewGroupEdit()->setText(QStringLiteral("Новая группа"));
        // The customer is typed as text, not picked from the list. The save keeps it as a name
        // with no contractor link.
        editor->ContractorBox()->setEditText(QStringLiteral("ООО «Новый заказчик»"));
        return pressOk(window);
    });
    // true means the window was accepted and the save succeeded. RecordID then holds the new
    // assignment's id.
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    const db::Value id = data.RecordID();
    ASSERT_TRUE(id.hasValue());
    // The expected list holds both the typed new group and the ticked existing one, each recorded
    // as a membership of the new assignment.
    EXPECT_EQ(groupsOf(id), QStringList({"Новая группа", "Фундаменты"}));
    EXPECT_EQ(scalar(QStringLiteral("select CH_CONTRACTOR_SNAME from RORDERS where ID = ?"), {id}),
              QStringLiteral("ООО «Новый заказчик»"));
    // coalesce maps a null contractor link to -1, so a missing link is not mistaken for an empty
    // result with no row.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(FK_CONTRACTOR_ID, -1) from RORDERS where ID = ?"), {id}),
              QStringLiteral("-1"));
    EXPECT_EQ(scalar(QStringLiteral("select FK_OBJECT_ID from RORDERS where ID = ?"), {id}), QStringLiteral("1"));
}

TEST_F(AssignmentGroupsTest, UntickingAGroupTakesTheAssignmentOutOfThatGroupOnly)
{
    // Precondition from the demo database: assignment 1 starts in two groups.
    ASSERT_EQ(groupsOf(1), QStringList({"Срочные", "Фундаменты"}));
    THandBookData data = editAssignment(1);
    onNextWindow([](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditORD*>(window.HandBookEditFrame());
        EXPECT_EQ(window.dsetData.recordCount(), 1);
        tick(*editor->GroupGrid(), QStringLiteral("CH_GROUPNAME"), QStringLiteral("Срочные"), QStringLiteral("INGROUP"),
             false);
        return pressOk(window);
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    // Only the unticked group is gone. The other membership is left as it was.
    EXPECT_EQ(groupsOf(1), QStringList({"Фундаменты"}));
}

TEST_F(AssignmentGroupsTest, CancelDropsTheTicks)
{
    THandBookData data = editAssignment(1);
    onNextWindow([](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditORD*>(window.HandBookEditFrame());
        tick(*editor->GroupGrid(), QStringLiteral("CH_GROUPNAME"), QStringLiteral("Срочные"), QStringLiteral("INGROUP"),
             false);
        editor->NewGroupEdit()->setText(QStringLiteral("Лишняя"));
        return pressCancel(window);
    });
    // Cancel gives false, and neither the untick nor the typed group reaches the database.
    EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    EXPECT_EQ(groupsOf(1), QStringList({"Срочные", "Фундаменты"}));
}

// The new group's name is too long, so the whole save fails. The window must stay open with the
// user's entries kept, and a second OK with a short name must then save everything.
TEST_F(AssignmentGroupsTest, GroupsThatCannotBeSavedUndoTheAssignmentAndStayInTheWindowForAnotherTry)
{
    const QString before = assignmentCount();
    THandBookData data = newAssignment();
    onNextWindow([&](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditORD*>(window.HandBookEditFrame());
        tick(*editor->GroupGrid(), QStringLiteral("CH_GROUPNAME"), QStringLiteral("Срочные"), QStringLiteral("INGROUP"),
             true);
        window.dsetData.setFieldValue(u"CH_COMMENT", QStringLiteral("Задание с группами"));
        // Longer than a group name may be: the server refuses the group, and with it the assignment.
        editor->NewGroupEdit()->setText(QString(150, QChar(u'Г')));
        // The result is not returned here: after the refusal the window stays open for the second
        // attempt below.
        pressOk(window);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(shownErrors().size(), 1);
        // The count is unchanged, so the assignment row written before the groups was undone along
        // with them.
        EXPECT_EQ(assignmentCount(), before);
        // Nothing the user entered is lost.
        EXPECT_EQ(window.dsetData.state(), db::DataSet::State::Insert);
        EXPECT_EQ(window.dsetData.fieldValue(u"CH_COMMENT").toString(), QStringLiteral("Задание с группами"));
        EXPECT_EQ(editor->NewGroupEdit()->text().size(), 150);
        EXPECT_TRUE(editor->Groups().locate(u"CH_GROUPNAME", QStringLiteral("Срочные")));
        EXPECT_EQ(editor->Groups().fieldValue(u"INGROUP").toInt64(), 1);

        editor->NewGroupEdit()->setText(QStringLiteral("Короткая"));
        return pressOk(window);
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    EXPECT_EQ(groupsOf(data.RecordID()), QStringList({"Короткая", "Срочные"}));
    EXPECT_EQ(scalar(QStringLiteral("select CH_COMMENT from RORDERS where ID = ?"), {data.RecordID()}),
              QStringLiteral("Задание с группами"));
    // Exactly one more row than before shows that the refused attempt left nothing behind.
    EXPECT_EQ(assignmentCount().toInt(), before.toInt() + 1);
}

class OperationRolesTest : public HandBookFixture {
protected:
    QStringList rolesOf(qint64 operation) const
    {
        // Each role comes back as "role:letter", with '-' for a null access type. This gives one
        // comparable string per row, ordered by role id.
        return column(QStringLiteral("select FK_ROLE_ID || ':' || coalesce(FK_ACCESSTYPE, '-') from ROPERATION_INROLE "
                                     "where FK_OPER_ID = ? order by FK_ROLE_ID"),
                      {operation});
    }
    // Gives the role's row the minimum access letter and ticks it.
    static void grant(TFREditOPR& editor, const QString& role, const QString& letter)
    {
        // The tick leaves the role's row current, so the edit below sets the letter on that same
        // row.
        tick(*editor.RoleGrid(), QStringLiteral("CH_ROLE_NAME_FULL"), role, QStringLiteral("INROLE"), true);
        editor.Roles().edit();
        editor.Roles().setFieldValue(u"FK_ACCESSTYPE", letter);
        editor.Roles().post();
    }
};

TEST_F(OperationRolesTest, TickedAndUntickedRolesAreSavedWithTheOperation)
{
    // Precondition: operation 2 starts with role 3 at access W.
    ASSERT_EQ(rolesOf(2), QStringList({"3:W"}));
    THandBookData data(QStringLiteral("OPR"), haEditRecord, 2);
    onNextWindow([](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditOPR*>(window.HandBookEditFrame());
        EXPECT_EQ(editor->Roles().recordCount(), 3);
        grant(*editor, QStringLiteral("Проектировщик"), QStringLiteral("R"));
        tick(*editor->RoleGrid(), QStringLiteral("CH_ROLE_NAME_FULL"), QStringLiteral("Главный инженер проекта"),
             QStringLiteral("INROLE"), false);
        typeInto(window.HandBookEditFrame(), QStringLiteral("CH_OPERNAME"), QStringLiteral("Изменение справочников!"));
        return pressOk(window);
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    // Only the granted role with R is left: the unticked role's row was removed and the granted
    // one inserted in the same save as the new name.
    EXPECT_EQ(rolesOf(2), QStringList({"2:R"}));
    EXPECT_EQ(scalar(QStringLiteral("select CH_OPERNAME from ROPERATION where PK_OPER_ID = 2")),
              QStringLiteral("Изменение справочников!"));
}

TEST_F(OperationRolesTest, ARefusedRoleUndoesTheOperationsOwnChange)
{
    const QString name = scalar(QStringLiteral("select CH_OPERNAME from ROPERATION where PK_OPER_ID = 2"));
    THandBookData data(QStringLiteral("OPR"), haEditRecord, 2);
    onNextWindow([&](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditOPR*>(window.HandBookEditFrame());
        typeInto(window.HandBookEditFrame(), QStringLiteral("CH_OPERNAME"), QStringLiteral("Не сохранится"));
        // No such access letter: the server refuses the role.
        grant(*editor, QStringLiteral("Проектировщик"), QStringLiteral("Q"));
        pressOk(window);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(shownErrors().size(), 1);
        EXPECT_EQ(scalar(QStringLiteral("select CH_OPERNAME from ROPERATION where PK_OPER_ID = 2")), name);
        // The role rows are unchanged, and the name check just above it confirms the whole save
        // was rolled back.
        EXPECT_EQ(rolesOf(2), QStringList({"3:W"}));
        // The rejected name stays in the window's data set, so the user could correct the role and
        // retry.
        EXPECT_EQ(window.dsetData.fieldValue(u"CH_OPERNAME").toString(), QStringLiteral("Не сохранится"));
        return pressCancel(window);
    });
    EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    EXPECT_EQ(rolesOf(2), QStringList({"3:W"}));
}

TEST_F(OperationRolesTest, ANewOperationHasNoRolesToSave)
{
    THandBookData data(QStringLiteral("OPR"), haInsertRecord, db::Value::null());
    onNextWindow([](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditOPR*>(window.HandBookEditFrame());
        // A record that is not yet saved has no id to link roles to, so the role grid is empty.
        EXPECT_EQ(editor->Roles().recordCount(), 0);
        window.dsetData.setFieldValue(u"CH_OPERCODE", QStringLiteral("HB_NEW"));
        window.dsetData.setFieldValue(u"CH_OPERNAME", QStringLiteral("Новая"));
        return pressOk(window);
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    EXPECT_TRUE(rolesOf(data.RecordID().toInt64()).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select CH_OPERCODE from ROPERATION where PK_OPER_ID = ?"), {data.RecordID()}),
              QStringLiteral("HB_NEW"));
}

// A customer saved only as typed text must show in the box when the assignment is reopened. A
// later edit of another field must not clear it.
TEST_F(AssignmentGroupsTest, ATypedCustomerIsShownAgainAndSurvivesAnEdit)
{
    THandBookData created = newAssignment();
    onNextWindow([](TfmHBMain& window) {
        qobject_cast<TFREditORD*>(window.HandBookEditFrame())
            ->ContractorBox()
            ->setEditText(QStringLiteral("ИП Петров"));
        return pressOk(window);
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), created));
    const qint64 id = created.RecordID().toInt64();

    THandBookData data = editAssignment(id);
    onNextWindow([](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditORD*>(window.HandBookEditFrame());
        // The name is shown again although the assignment has no contractor link.
        EXPECT_EQ(editor->ContractorBox()->currentText(), QStringLiteral("ИП Петров"));
        window.dsetData.setFieldValue(u"CH_COMMENT", QStringLiteral("Уточнено"));
        return pressOk(window);
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    // The edit of CH_COMMENT saved the row again without clearing the typed customer.
    EXPECT_EQ(scalar(QStringLiteral("select CH_CONTRACTOR_SNAME from RORDERS where ID = ?"), {id}),
              QStringLiteral("ИП Петров"));
    EXPECT_EQ(scalar(QStringLiteral("select CH_COMMENT from RORDERS where ID = ?"), {id}), QStringLiteral("Уточнено"));
}

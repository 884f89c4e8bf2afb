/*
 * Checks that a database error reaching the installed hook is shown once in the recording error
 * form, and then either raised marked as shown or ended with a silent abort. It also checks that a
 * user action's boundary shows only errors not yet shown, and sends other exceptions to a plain
 * error box. SetUp writes a message list keyed by SQL code and optional number, creates a database
 * with twelve numbered user exceptions and a one-row table, then builds the form with that file
 * and the hook over the form. TearDown removes the hook, uninstalls any handler and drops the
 * database, attaching again first if a test left it disconnected.
 */
#include "session/DBErrorHook.h"

#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/app/RecordingExeptionForm.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionBoundary.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Only a file path and the SYSDBA user are set; no server name or password is given.
db::ConnectParams embedded(const QString& path)
{
    db::ConnectParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    return params;
}

// A database with twelve user exceptions numbered 1..12 (numbers follow the order of creation), and the error
// dialog hooked in as the program does it.
class DBErrorHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears any handler left by an earlier test, so that removing the hook can be checked to
        // leave no handler installed.
        db::ErrorHandler::uninstall();
        QFile messages(dir.filePath(QStringLiteral("err_rus.txt")));
        ASSERT_TRUE(messages.open(QIODevice::WriteOnly));
        // The file starts with a UTF-8 byte order mark. The key "-803" gives the text for a unique
        // violation, and "-836,11" gives the text for user exception 11.
        messages.write("\xEF\xBB\xBF-803=Значение должно быть уникальным\n-836,11=Вход запрещен\n");
        messages.close();
        attachment.createDatabase(embedded(dir.filePath(QStringLiteral("hook.fdb"))));
        // Created in order, so exception E<n> gets number n, which the "-836,11" line relies on.
        for (int number = 1; number <= 12; ++number)
            run(QStringLiteral("create exception E%1 'Исключение %1'").arg(number));
        run(QStringLiteral("create table T (ID integer not null primary key)"));
        run(QStringLiteral("insert into T values (1)"));
        form = std::make_unique<RecordingExeptionForm>(messages.fileName());
        hook = std::make_unique<session::DBErrorHook>(*form);
    }

    void TearDown() override
    {
        hook.reset();
        db::ErrorHandler::uninstall();
        if (!attachment.isConnected())
            attachment.attach(embedded(dir.filePath(QStringLiteral("hook.fdb"))));
        attachment.dropDatabase();
    }

    // Each statement is committed at once. A statement that fails throws before the commit, so the
    // tests roll back afterwards.
    void run(const QString& sql)
    {
        db::Statement statement(transaction, QStringLiteral("qryTest"));
        statement.prepare(sql, db::ParameterStyle::Verbatim);
        statement.execute();
        transaction.commit();
    }

    QTemporaryDir dir;
    db::Attachment attachment;
    db::Transaction transaction{attachment};
    std::unique_ptr<RecordingExeptionForm> form;
    std::unique_ptr<session::DBErrorHook> hook;
};

enum class Outcome { SilentAbort, RaisedShown, Other };

Outcome outcomeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const db::SilentAbort&) {
        return Outcome::SilentAbort;
    } catch (const db::Error& error) {
        // A db::Error counts as RaisedShown only when it carries the shown mark; an unmarked one
        // or a normal return is Other.
        return error.shown() ? Outcome::RaisedShown : Outcome::Other;
    }
    return Outcome::Other;
}

struct ServerErrorCase {
    const char* what;
    QString sql;
    Outcome outcome;
    QString shownText;
};

// E12 carries its text in braces, which is shown and then ends silently. E11 and the duplicate key
// are shown with their texts from the message list and raised further. In each case a second run
// through ui::runAction returns false and adds no second dialog.
TEST_F(DBErrorHookTest, ServerErrorsAreShownOnceThenRaisedOrEndedSilently)
{
    const std::vector<ServerErrorCase> cases = {
        {"user exception 12 with a braced text: shown, then a silent end",
         QStringLiteral("execute block as begin exception E12 '{Шифр объекта занят}'; end"), Outcome::SilentAbort,
         QStringLiteral("Шифр объекта занят")},
        {"user exception 11: shown, then raised further", QStringLiteral("execute block as begin exception E11; end"),
         Outcome::RaisedShown, QStringLiteral("Вход запрещен")},
        {"unique violation: shown, then raised further", QStringLiteral("insert into T values (1)"),
         Outcome::RaisedShown, QStringLiteral("Значение должно быть уникальным")},
    };
    for (const ServerErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        form->shown.clear();
        vntest::ScriptedDialogs dialogs;
        EXPECT_EQ(outcomeOf([&] { run(c.sql); }), c.outcome);
        // The failed statement left the transaction open, so it is rolled back before the next
        // step.
        transaction.rollback();
        ASSERT_EQ(form->shown.size(), 1u);
        EXPECT_EQ(form->shown[0].userMessage, c.shownText);

        // Through a user action's boundary: nothing more is shown, and the action has not succeeded.
        form->shown.clear();
        EXPECT_FALSE(ui::runAction(nullptr, [&] { run(c.sql); }));
        transaction.rollback();
        EXPECT_EQ(form->shown.size(), 1u);
    }
}

// An unshown db::Error thrown straight into the boundary is shown in the form through its code
// -803. An error already marked shown, and a SilentAbort, show nothing more. Any other exception
// goes to the error box that ScriptedDialogs expects.
TEST_F(DBErrorHookTest, ActionBoundaryShowsAnUnshownDatabaseErrorInTheDialogAndOthersInAnErrorBox)
{
    vntest::ScriptedDialogs dialogs;
    db::Error unshown(QStringLiteral("violation"), -803, 335544665);
    EXPECT_FALSE(ui::runAction(nullptr, [&] { throw unshown; }));
    ASSERT_EQ(form->shown.size(), 1u);
    EXPECT_EQ(form->shown[0].userMessage, QStringLiteral("Значение должно быть уникальным"));

    db::Error alreadyShown(QStringLiteral("violation"), -803, 335544665);
    alreadyShown.setShown(true);
    EXPECT_FALSE(ui::runAction(nullptr, [&] { throw alreadyShown; }));
    EXPECT_FALSE(ui::runAction(nullptr, [] { throw db::SilentAbort(); }));
    EXPECT_EQ(form->shown.size(), 1u);

    dialogs.expectError(QStringLiteral("Файл не найден"));
    EXPECT_FALSE(ui::runAction(nullptr, [] { throw std::runtime_error("Файл не найден"); }));
}

// With the hook removed no handler remains, and a db::Error falls through to the plain error box
// with its own text; the form shows nothing.
TEST_F(DBErrorHookTest, RemovingTheHookRestoresThePreviousHandlers)
{
    hook.reset();
    EXPECT_FALSE(db::ErrorHandler::isInstalled());
    vntest::ScriptedDialogs dialogs;
    dialogs.expectError(QStringLiteral("violation"));
    EXPECT_FALSE(ui::runAction(nullptr, [] { throw db::Error(QStringLiteral("violation"), -803, 335544665); }));
    EXPECT_TRUE(form->shown.empty());
}

} // namespace

// Every statement the client sends, run through the loopback Firebird server as the ordinary demo user and as the
// demo administrator, each signed in with the role the program gives him: none may be refused for want of a grant
// ("no permission for ... access to ..."). The statements are not picked by hand: they are every SQL text of the
// client's sources (string literals, adjacent pieces joined, as the compiler joins them) and every statement of the
// handbook catalogue, so that a new dataset or call is checked as soon as it is written. A text that does not
// prepare even for SYSDBA is a piece of a statement put together at run time (a column list or a clause comes in
// through arg()): besides the whole statements, every table, view and procedure any text names is read or called on
// its own. Each statement runs with null parameters in a transaction that is rolled back; refusals by the server's
// own rules (exceptions, constraints) are answers here, not faults.
// Runs only when VARNEL_TEST_FB_SERVER names the server (scripts/start-test-servers sets it).
#include "UserSession.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/db/ServerDemoAccount.h"
#include "support/db/TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <map>

namespace {

struct ClientStatement {
    QString sql;
    QString where; // file:line, or the handbook and its column
};

// The string literals of a C++ source whose joined text starts like a statement, with the line they start on.
// Comments and character literals are stepped over so that a quote inside them starts nothing.
std::vector<ClientStatement> statementsOfSource(const QString& text, const QString& file)
{
    static const QRegularExpression statementStart(
        QStringLiteral("^\\s*(select|insert|update|delete|execute\\s+procedure|execute\\s+block|merge|with)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<ClientStatement> found;
    QString joined;
    int joinedLine = 0;
    int line = 1;
    bool joining = false; // only blanks and comments since the last literal
    const auto flush = [&] {
        if (!joined.isEmpty() && statementStart.match(joined).hasMatch())
            found.push_back({joined, QStringLiteral("%1:%2").arg(file).arg(joinedLine)});
        joined.clear();
        joining = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'\n') {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += static_cast<int>(QStringView(text).mid(i, stop - i).count(u'\n'));
            i = stop;
        } else if (c == u'\'') {
            flush();
            for (++i; i < n && text[i] != u'\'' && text[i] != u'\n'; ++i) {
                if (text[i] == u'\\')
                    ++i;
            }
            ++i;
        } else if (c == u'"') {
            if (!joining) {
                flush();
                joinedLine = line;
                joining = true;
            }
            for (++i; i < n && text[i] != u'"' && text[i] != u'\n'; ++i) {
                if (text[i] == u'\\' && i + 1 < n) {
                    ++i;
                    const QChar escaped = text[i];
                    joined += escaped == u'n' ? QChar(u'\n') : escaped == u't' ? QChar(u'\t') : escaped;
                } else {
                    joined += text[i];
                }
            }
            ++i;
        } else {
            flush();
            ++i;
        }
    }
    flush();
    return found;
}

// The client's sources outside the database maintenance (run by SYSDBA through the services) and the database
// library (which only passes statements on).
std::vector<ClientStatement> statementsOfSources()
{
    const QDir root(QStringLiteral(VARNEL_SOURCE_DIR));
    std::vector<ClientStatement> all;
    QDirIterator files(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = root.relativeFilePath(files.next());
        if (path.startsWith(QStringLiteral("maintenance/")) || path.startsWith(QStringLiteral("platform/db/")))
            continue;
        QFile file(root.filePath(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (ClientStatement& statement : statementsOfSource(QString::fromUtf8(file.readAll()), path))
            all.push_back(std::move(statement));
    }
    return all;
}

// The statements every handbook of the catalogue runs (its list, its row's refresh and its changes).
std::vector<ClientStatement> statementsOfHandbooks(UserSession& sysdba)
{
    std::vector<ClientStatement> all;
    for (const char* column : {"CH_SELECTSQL", "CH_REFRESHSQL", "CH_INSERTSQL", "CH_UPDATESQL", "CH_DELETESQL"}) {
        const QStringList codes = sysdba.column(
            QStringLiteral("select PK_HANDBOOK_ID from RHANDBOOK where %1 is not null order by 1").arg(column));
        const QStringList texts = sysdba.column(
            QStringLiteral("select %1 from RHANDBOOK where %1 is not null order by PK_HANDBOOK_ID").arg(column));
        for (qsizetype i = 0; i < texts.size(); ++i)
            all.push_back({texts[i], QStringLiteral("handbook %1, %2").arg(codes[i].trimmed(), column)});
    }
    return all;
}

// One statement for every table, view and procedure the texts name (after FROM, JOIN, UPDATE, INSERT INTO or
// EXECUTE PROCEDURE): a view or table is read, a procedure called with nulls for all its inputs.
std::vector<ClientStatement> statementsOfObjects(UserSession& sysdba, const std::vector<ClientStatement>& texts)
{
    static const QRegularExpression named(
        QStringLiteral("\\b(?:from|join|update|insert\\s+into|execute\\s+procedure)\\s+([A-Za-z][A-Za-z0-9_$]{2,})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList relations =
        sysdba.column(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0"));
    const QStringList procedures =
        sysdba.column(QStringLiteral("select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where RDB$SYSTEM_FLAG = 0"));
    std::map<QString, QString> whereNamed;
    for (const ClientStatement& text : texts) {
        for (auto m = named.globalMatch(text.sql); m.hasNext();) {
            const QString name = m.next().captured(1).toUpper();
            if (relations.contains(name) || procedures.contains(name))
                whereNamed.emplace(name, text.where);
        }
    }
    std::vector<ClientStatement> probes;
    for (const auto& [name, where] : whereNamed) {
        if (relations.contains(name)) {
            probes.push_back({QStringLiteral("select first 1 * from %1").arg(name), where});
            continue;
        }
        const int inputs = sysdba
                               .column(QStringLiteral("select count(*) from RDB$PROCEDURE_PARAMETERS where "
                                                      "RDB$PROCEDURE_NAME = :name and RDB$PARAMETER_TYPE = 0"),
                                       {name})
                               .front()
                               .toInt();
        const bool selectable = sysdba
                                    .column(QStringLiteral("select RDB$PROCEDURE_TYPE from RDB$PROCEDURES where "
                                                           "RDB$PROCEDURE_NAME = :name"),
                                            {name})
                                    .front() == QStringLiteral("1");
        QStringList nulls;
        for (int i = 0; i < inputs; ++i)
            nulls << QStringLiteral("null");
        const QString arguments = inputs > 0 ? QStringLiteral("(%1)").arg(nulls.join(QStringLiteral(", "))) : QString();
        probes.push_back({selectable ? QStringLiteral("select * from %1%2").arg(name, arguments)
                                     : QStringLiteral("execute procedure %1%2").arg(name, arguments),
                          where});
    }
    return probes;
}

// True when SYSDBA, who may do everything, can prepare the text: it is a whole statement.
bool prepares(db::Attachment& attachment, const QString& sql)
{
    db::Transaction transaction(attachment);
    db::Statement statement(transaction);
    try {
        statement.prepare(sql);
    } catch (const db::Error&) {
        return false;
    }
    transaction.rollback();
    return true;
}

bool isPermissionError(const db::Error& error)
{
    return error.sqlCode() == -551 || error.message().contains(QStringLiteral("no permission")) ||
           error.serverMessage().contains(QStringLiteral("no permission"));
}

// Runs the statement as the session's user with null parameters, reads its first row and rolls back; the server's
// text when it refuses for want of a grant.
std::optional<QString> permissionRefusal(db::Attachment& attachment, const QString& sql)
{
    db::Transaction transaction(attachment);
    db::Statement statement(transaction);
    try {
        statement.prepare(sql);
        statement.execute();
        if (statement.isOpen())
            statement.fetch();
        statement.close();
    } catch (const db::Error& error) {
        if (isPermissionError(error))
            return error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
    }
    transaction.rollback();
    return std::nullopt;
}

class ClientStatementsServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "VARNEL_TEST_FB_SERVER is not set: no loopback Firebird server";
        sysdba = std::make_unique<UserSession>(database.serverSysdbaParams());
    }

    db::ErrorHandler::Suspension quiet; // the server's refusals are looked at here, not shown
    vntest::TestDatabase database;
    std::unique_ptr<UserSession> sysdba;
};

TEST_F(ClientStatementsServerTest, TheSourcesSplitIntoStatementsAsTheCompilerJoinsThem)
{
    const auto found =
        statementsOfSource(QStringLiteral("// \"select 1 from X\"\n"
                                          "q.prepare(QStringLiteral(\"select A \"\n"
                                          "   /* a */ \"from \\\"T\\\" where C = '\\\"'\"));\n"
                                          "const QChar quote('\"'); f(\"Выберите\", \"update T set A = 1\");"),
                           QStringLiteral("f.cpp"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].sql, QStringLiteral("select A from \"T\" where C = '\"'"));
    EXPECT_EQ(found[0].where, QStringLiteral("f.cpp:2"));
    EXPECT_EQ(found[1].sql, QStringLiteral("update T set A = 1"));
    EXPECT_EQ(found[1].where, QStringLiteral("f.cpp:4"));
}

TEST_F(ClientStatementsServerTest, TheDemoUserAndTheDemoAdministratorMayRunEveryStatementOfTheClient)
{
    std::vector<ClientStatement> statements = statementsOfSources();
    const size_t fromSources = statements.size();
    for (ClientStatement& statement : statementsOfHandbooks(*sysdba))
        statements.push_back(std::move(statement));

    std::vector<ClientStatement> runnable;
    for (const ClientStatement& statement : statements) {
        if (prepares(sysdba->attachment(), statement.sql))
            runnable.push_back(statement);
    }
    const std::vector<ClientStatement> objects = statementsOfObjects(*sysdba, statements);
    // The sources hold some 240 statements, the catalogue some 80, and they name some 200 objects: a scan that finds
    // far fewer is broken.
    EXPECT_GT(fromSources, 200u);
    EXPECT_GT(runnable.size(), 200u);
    EXPECT_GT(objects.size(), 150u);
    runnable.insert(runnable.end(), objects.begin(), objects.end());

    // The administrator signs in with RDB$ADMIN when he asks for it at the sign-in, else with the users' role.
    for (const auto& [demoUser, role] :
         {std::pair{"IVANOV", "VN_USERS"}, std::pair{"VNADMIN", "RDB$ADMIN"}, std::pair{"VNADMIN", "VN_USERS"}}) {
        SCOPED_TRACE(std::string(demoUser) + " as " + role);
        vntest::ServerDemoAccount account(database, QString::fromLatin1(demoUser), QString::fromLatin1(role));
        UserSession session(account.params());
        session.column(QStringLiteral("execute procedure RSP_INIT_USERCONTEXT")); // as the program's sign-in does
        QStringList refused;
        for (const ClientStatement& statement : runnable) {
            if (const auto refusal = permissionRefusal(session.attachment(), statement.sql))
                refused << QStringLiteral("%1: %2\n    %3").arg(statement.where, *refusal, statement.sql.simplified());
        }
        EXPECT_TRUE(refused.isEmpty()) << refused.size() << " statements refused:\n"
                                       << refused.join(u'\n').toStdString();
    }
}

} // namespace

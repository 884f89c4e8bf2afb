/*
 * Checks that ScriptParser::split cuts an isql-style script into statements. Terminators inside
 * literals, quoted identifiers and comments stay in the text, SET TERM changes the terminator, and
 * empty commands are dropped. Each statement also gets a kind, and line numbers count from where
 * each command starts. A parameterized suite runs the split cases, comparing only statement texts.
 */
#include "db/ScriptParser.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Kind = db::ScriptStatement::Kind;

// Keeps only each statement's text, in order, so a split case compares against a plain string
// list.
QStringList texts(const std::vector<db::ScriptStatement>& statements)
{
    QStringList out;
    for (const auto& s : statements)
        out << s.text;
    return out;
}

struct SplitCase {
    const char* name;
    const char* script;
    QStringList expected;
};

class ScriptSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ScriptSplit, FindsTheCommands)
{
    const SplitCase& c = GetParam();
    // The case name labels any mismatch in the failure output.
    EXPECT_EQ(texts(db::ScriptParser::split(QString::fromUtf8(c.script))), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptSplit,
    ::testing::Values(
        SplitCase{"plain", "select 1 from a;\nselect 2 from b;", {"select 1 from a", "select 2 from b"}},
        SplitCase{
            "last without terminator", "select 1 from a; select 2 from b ", {"select 1 from a", "select 2 from b"}},
        SplitCase{"only comments after the last", "select 1 from a; -- done;\n/* end; */ ", {"select 1 from a"}},
        SplitCase{"terminator in literal",
                  "insert into t values ('a;b'); insert into t values ('it''s;');",
                  {"insert into t values ('a;b')", "insert into t values ('it''s;')"}},
        SplitCase{"terminator in quoted identifier", "select \"a;b\" from t;", {"select \"a;b\" from t"}},
        SplitCase{"terminator in comments",
                  "-- x;\nselect 1 /* ; */ from t; select 2 -- ;\n from u;",
                  {"select 1 /* ; */ from t", "select 2 -- ;\n from u"}},
        SplitCase{"set term",
                  "set term ^ ;\ncreate procedure p as begin x = 1; y = 2; end^\nset term ; ^\nselect 1 from t;",
                  {"set term ^", "create procedure p as begin x = 1; y = 2; end", "set term ;", "select 1 from t"}},
        SplitCase{"two-character terminator",
                  "SET TERM !! ;\nexecute block as begin end!!\nSET TERM ; !!",
                  {"SET TERM !!", "execute block as begin end", "SET TERM ;"}},
        SplitCase{"empty commands skipped", ";;select 1 from t;;", {"select 1 from t"}}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character becomes an underscore: "set term" gives "set_term".
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ScriptParser, ClassifiesIsqlCommands)
{
    const auto statements = db::ScriptParser::split(QStringLiteral(
        "SET SQL DIALECT 3; SET NAMES UTF8; set autoddl off; SET AUTODDL ON; commit work; COMMIT; rollback;"
        " Rollback Work; reconnect; rollback to savepoint s1; set generator g to 5; set term ^ ;"));
    // SET SQL DIALECT and SET NAMES are Ignored, and both COMMIT and both ROLLBACK spellings share
    // a kind. ROLLBACK TO SAVEPOINT and SET GENERATOR stay plain Sql.
    const std::vector<Kind> expected = {Kind::Ignored,   Kind::Ignored, Kind::AutoDdl,  Kind::AutoDdl,
                                        Kind::Commit,    Kind::Commit,  Kind::Rollback, Kind::Rollback,
                                        Kind::Reconnect, Kind::Sql,     Kind::Sql,      Kind::SetTerm};
    ASSERT_EQ(statements.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(statements[i].kind, expected[i]) << statements[i].text.toStdString();
    // autoDdl carries the OFF or ON of the AUTODDL commands at indexes 2 and 3.
    EXPECT_FALSE(statements[2].autoDdl);
    EXPECT_TRUE(statements[3].autoDdl);
    // The SET TERM statement at index 11 carries the terminator it switches to.
    EXPECT_EQ(statements[11].terminator, "^");
}

TEST(ScriptParser, CountsLinesFromTheStartOfEachCommand)
{
    const auto statements = db::ScriptParser::split(
        QStringLiteral("/* header\n comment */\nselect 1\n from t;\n\n-- note\nselect 2 from u;"));
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].line, 3);
    EXPECT_EQ(statements[1].line, 7);
}

} // namespace

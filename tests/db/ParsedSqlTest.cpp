/*
 * Checks that db::ParsedSql turns :name parameters into positional question marks, and that
 * db::Statement then binds each distinct name once. The parser lists names upper-cased, in order
 * of first appearance, and maps every marker to an index in that list, so a repeated name shares
 * one slot. Markers are left as written inside literals, quoted identifiers and comments, inside
 * an execute block's body, and in DDL. A bare ? keeps its own slot with an empty name, and a
 * trailing terminator with its surrounding blanks is dropped.
 */
#include "db/ParsedSql.h"

#include "DbTest.h"
#include "db/Statement.h"

namespace {

struct ParseCase {
    const char* name;
    const char* sql;
    const char* text;
    QStringList names;
    std::vector<int> positions;
};

class ParameterMapping : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParameterMapping, RewritesNamesToPositions)
{
    const ParseCase& c = GetParam();
    const db::ParsedSql parsed = db::ParsedSql::parse(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.names(), c.names);
    EXPECT_EQ(parsed.positions(), c.positions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterMapping,
    ::testing::Values(
        ParseCase{"order of first appearance",
                  "select * from t where b = :B and a = :a",
                  "select * from t where b = ? and a = ?",
                  {"B", "A"},
                  {0, 1}},
        ParseCase{"repeated and case-insensitive",
                  "update t set x = :Val where id = :ID or x = :val",
                  "update t set x = ? where id = ? or x = ?",
                  {"VAL", "ID"},
                  {0, 1, 0}},
        ParseCase{"literal, quoted name and comments",
                  "select ':a', \":b\" from t -- :c\n where d = :d /* :e */",
                  "select ':a', \":b\" from t -- :c\n where d = ? /* :e */",
                  {"D"},
                  {0}},
        ParseCase{"quote inside a literal",
                  "select 'it''s :x' from t where y = :y",
                  "select 'it''s :x' from t where y = ?",
                  {"Y"},
                  {0}},
        ParseCase{
            "trailing terminator", "  select :p1 from rdb$database ;  \n", "select ? from rdb$database", {"P1"}, {0}},
        ParseCase{"names with $ and digits", "select :a$1, :_b2 from t", "select ?, ? from t", {"A$1", "_B2"}, {0, 1}},
        ParseCase{"question marks stay positional",
                  "select ? , :n, ? from t",
                  "select ? , ?, ? from t",
                  {"", "N", ""},
                  {0, 1, 2}},
        ParseCase{"execute block body keeps its variables",
                  "execute block (p integer = :p) returns (r integer) as begin r = :p; suspend; end",
                  "execute block (p integer = ?) returns (r integer) as begin r = :p; suspend; end",
                  {"P"},
                  {0}},
        ParseCase{"DDL has no parameters",
                  "create procedure x (a integer) as begin insert into t values (:a); end",
                  "create procedure x (a integer) as begin insert into t values (:a); end",
                  {},
                  {}},
        ParseCase{"a colon alone", "select 1 from t where a = : b", "select 1 from t where a = : b", {}, {}}),
    [](const auto& info) {
        // gtest test names may hold only letters, digits and underscores, so every other character
        // of the case name becomes an underscore.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(DbTest, RepeatedNameIsBoundOnceAtEveryPosition)
{
    run({"create table t (id integer, a varchar(10), b varchar(10))"});
    db::Statement insert(transaction);
    // :Text and :TEXT are one name, so the statement has two parameters. setParams therefore binds
    // the id first and then the text, which fills both columns.
    insert.prepare("insert into t (id, a, b) values (:id, :Text, :TEXT);");
    ASSERT_EQ(insert.paramCount(), 2);
    insert.setParams({1, QStringLiteral("same")});
    insert.execute();
    insert.setParam(u"id", 2);
    insert.setParam(u"text", QStringLiteral("other"));
    insert.execute();

    db::Statement select(transaction);
    // Names come back in order of first use, TEXT then ID, so index 1 addresses ID. The literal
    // ':TEXT' and the commented :ignored are not parameters. Row 1 matches on a = 'same' and row 2
    // on id = 2, and both come back in id order.
    select.prepare("select id, a, b, ':TEXT' as lit from t where a = :text or id = :id -- :ignored\n order by id");
    EXPECT_EQ(select.paramNames(), (QStringList{"TEXT", "ID"}));
    select.setParam(u"TeXt", QStringLiteral("same"));
    select.setParam(1, 2);
    select.execute();
    const std::vector<db::Row> rows = select.fetchAll();
    ASSERT_EQ(rows.size(), 2u);
    // Row values are looked up by column name without regard to case.
    EXPECT_EQ(rows[0].value(u"a").toString(), "same");
    EXPECT_EQ(rows[0].value(u"B").toString(), "same");
    EXPECT_EQ(rows[1].value(u"b").toString(), "other");
    EXPECT_EQ(rows[1].value(u"lit").toString(), ":TEXT");
}

} // namespace

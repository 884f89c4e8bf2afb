/*
 * Table-driven tests of db::addWhereConditions, which returns a select text with the given
 * conditions joined by AND into the statement's own WHERE. An existing WHERE body and each
 * condition get parentheses; without a WHERE, an upper-case one goes before GROUP BY, ORDER BY,
 * the second select of a UNION or a terminator, or at the end. Keywords inside sub-selects,
 * derived tables, literals, quoted names, comments and parameter names are skipped. A line comment
 * gets a newline before the closing parenthesis, and an empty list leaves the text unchanged.
 */
#include "db/WhereConditions.h"

#include <gtest/gtest.h>

namespace {

// name also becomes the generated test name below; expected is the exact output, with spaces and
// letter case included.
struct WhereCase {
    const char* name;
    const char* sql;
    QStringList conditions;
    const char* expected;
};

class WhereConditionsTest : public ::testing::TestWithParam<WhereCase> {};

TEST_P(WhereConditionsTest, JoinsTheConditionsToTheTopLevelWhere)
{
    const WhereCase& c = GetParam();
    // Both sides are compared as std::string so that a failure prints the two SQL texts readably.
    EXPECT_EQ(db::addWhereConditions(QString::fromUtf8(c.sql), c.conditions).toStdString(), std::string(c.expected));
}

const WhereCase whereCases[] = {
    {"no conditions", "select * from t where a = 1", {}, "select * from t where a = 1"},
    {"into an existing where", "select * from t where a = 1 or b = 2", {"c = 3"},
     "select * from t where (a = 1 or b = 2) AND (c = 3)"},
    {"several, before order by", "select * from t where a = 1 order by b", {"c = 3", "d = :D"},
     "select * from t where (a = 1) AND (c = 3) AND (d = :D) order by b"},
    {"a where made before group by", "select a, count(*) from t group by a having count(*) > 1", {"a > 0"},
     "select a, count(*) from t WHERE (a > 0) group by a having count(*) > 1"},
    {"a where made at the end", "select * from t", {"a = 1"}, "select * from t WHERE (a = 1)"},
    {"a trailing terminator stays after it", "select * from t;", {"a = 1"}, "select * from t WHERE (a = 1);"},
    {"the where of a sub-select is not the statement's",
     "select * from t where t.id in (select id from u where u.x = 1 order by 1) order by t.id", {"t.y = 2"},
     "select * from t where (t.id in (select id from u where u.x = 1 order by 1)) AND (t.y = 2) order by t.id"},
    {"a sub-select in the column list", "select (select max(x) from u where u.t = t.id) m from t order by 1",
     {"t.a = 1"}, "select (select max(x) from u where u.t = t.id) m from t WHERE (t.a = 1) order by 1"},
    {"keywords in literals, names and comments",
     "select 'where order' as \"ORDER\", t.order from t /* where */ order by 1", {"t.a = 'x'"},
     "select 'where order' as \"ORDER\", t.order from t /* where */ WHERE (t.a = 'x') order by 1"},
    {"a line comment ending the condition keeps its line",
     "SELECT *\nFROM b\nwhere\nb.X=:X  -- kit\norder by b.N", {"b.Y = 1"},
     "SELECT *\nFROM b\nwhere (b.X=:X  -- kit\n) AND (b.Y = 1)\norder by b.N"},
    {"a line comment at the end without a where", "select * from t -- all rows", {"a = 1"},
     "select * from t -- all rows\nWHERE (a = 1)"},
    {"a condition ending in a line comment", "select * from t order by a", {"a = 1 -- first", "b = 2"},
     "select * from t WHERE (a = 1 -- first\n) AND (b = 2) order by a"},
    {"joins and a derived table",
     "SELECT u.ID FROM users u LEFT JOIN (SELECT p.ID FROM p WHERE p.T = :T) p ON (u.ID = p.ID) WHERE p.ID is null "
     "order by u.NAME",
     {"u.ORG = :ORG"},
     "SELECT u.ID FROM users u LEFT JOIN (SELECT p.ID FROM p WHERE p.T = :T) p ON (u.ID = p.ID) WHERE (p.ID is null) "
     "AND (u.ORG = :ORG) order by u.NAME"},
    {"a common table expression", "with x as (select id from u where a = 1) select * from x where id > 0 rows 5",
     {"id < 9"}, "with x as (select id from u where a = 1) select * from x where (id > 0) AND (id < 9) rows 5"},
    {"union: the first select", "select a from t union select a from u", {"a > 1"},
     "select a from t WHERE (a > 1) union select a from u"},
    {"for update", "select * from t where a = 1 for update with lock", {"b = 2"},
     "select * from t where (a = 1) AND (b = 2) for update with lock"},
    {"a selectable procedure with a parameter named like a keyword", "select * from p(:order) order by 1", {"x = 1"},
     "select * from p(:order) WHERE (x = 1) order by 1"},
};

// Each case name becomes its test name; gtest accepts only letters, digits and underscores, so
// every other character turns into '_', e.g. "for update" becomes for_update. Names that differ
// only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, WhereConditionsTest, ::testing::ValuesIn(whereCases),
                         [](const auto& info) {
                             std::string name;
                             // The cast keeps std::isalnum defined for bytes above 127, which a
                             // plain char may hold as negative values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace

/*
 * Checks db::DynVars, a name-to-value map whose lookups ignore case. An absent name reads as
 * unassigned without being added. Null and empty-parameter values stay distinct. operator[]
 * creates a name, and the first spelling of a name is the one kept.
 */
#include "db/DynVars.h"

#include <gtest/gtest.h>

namespace {

TEST(DynVars, TellsAbsentFromNullFromEmptyParameter)
{
    db::DynVars vars;
    vars.set(u"NullOne", db::Value::null());
    vars.set(u"EmptyOne", db::Value::emptyParameter());
    vars.set(u"Value", 7);

    EXPECT_FALSE(vars.contains(u"absent"));
    EXPECT_TRUE(vars.value(u"absent").isUnassigned());
    EXPECT_FALSE(vars.contains(u"absent")) << "value() does not add the name";
    EXPECT_TRUE(vars.value(u"NULLONE").isNull());
    EXPECT_TRUE(vars.value(u"emptyone").isEmptyParameter());
    EXPECT_EQ(vars.value(u"vAlUe"), db::Value(7));
    EXPECT_EQ(vars.size(), 3);
}

TEST(DynVars, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling)
{
    db::DynVars vars;
    vars[u"SQLText"] = QStringLiteral("select 1 from rdb$database");
    vars[u"sqltext"] = QStringLiteral("select 2 from rdb$database");
    vars[u"KeyFieldName"];
    EXPECT_EQ(vars.names(), (QStringList{"SQLText", "KeyFieldName"}));
    EXPECT_EQ(vars.value(u"SQLTEXT").toString(), "select 2 from rdb$database");
    EXPECT_TRUE(vars.value(u"keyfieldname").isUnassigned()) << "reading through [] creates the name unassigned";

    // remove reports whether the name was there, so a second removal under another spelling
    // returns false.
    EXPECT_TRUE(vars.remove(u"sqlTEXT"));
    EXPECT_FALSE(vars.remove(u"sqltext"));
    vars.clear();
    EXPECT_TRUE(vars.isEmpty());
}

} // namespace

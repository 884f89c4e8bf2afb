/*
 * Checks THandBookData as a bag of named parameters, without any window. It covers the handbook
 * code and action it is built with, and the key and caption stored as the parameters KeyFieldValue
 * and CaptionFieldValue. It also covers how null and empty values are told apart, and how
 * InitParam rebuilds the bag from parallel lists of names and values.
 */
#include "handbook/HandBook.HBData.h"

#include <gtest/gtest.h>

using namespace handbook;

TEST(THandBookDataTest, KeepsOnlyTheFirstThreeCharactersOfACode)
{
    // Codes longer than three characters are cut to their first three, both in the constructor and
    // in InitParam.
    EXPECT_EQ(THandBookData(QStringLiteral("PKTX"), haBrowseHandBook, db::Value()).HandBookID(), QStringLiteral("PKT"));
    THandBookData data;
    data.InitParam(QStringLiteral("GRPS"), haSelectRecord, {}, {});
    EXPECT_EQ(data.HandBookID(), QStringLiteral("GRP"));
    EXPECT_EQ(data.RequiredAction(), haSelectRecord);
}

TEST(THandBookDataTest, StoresTheKeyAlwaysAndTheFieldNamesOnlyWhenGiven)
{
    const THandBookData plain(QStringLiteral("STD"), haSelectRecord, db::Value::null());
    // The key parameter exists even when its value is null, while the field names are added only
    // when passed.
    EXPECT_TRUE(plain.HasParam(QStringLiteral("KeyFieldValue")));
    EXPECT_TRUE(plain.RecordID().isNull());
    EXPECT_FALSE(plain.HasParam(QStringLiteral("KeyFieldName")));
    EXPECT_FALSE(plain.HasParam(QStringLiteral("CaptionFieldName")));
    EXPECT_TRUE(plain.KeyFieldName().isEmpty());

    const THandBookData named(QStringLiteral("GRP"), haSelectRecord, 7, QStringLiteral("PK_GROUP_ID"),
                              QStringLiteral("CH_SNAME"));
    EXPECT_EQ(named.RecordID().toInt64(), 7);
    EXPECT_EQ(named.KeyFieldName(), QStringLiteral("PK_GROUP_ID"));
    EXPECT_EQ(named.CaptionFieldName(), QStringLiteral("CH_SNAME"));
    // Names of parameters compare without regard to case, as SQL parameter names do.
    EXPECT_EQ(named.GetParam(QStringLiteral("keyfieldvalue")).toInt64(), 7);
}

TEST(THandBookDataTest, TellsNullParametersFromEmptyText)
{
    THandBookData data;
    // db::Value::null() and a default db::Value both count as null, and so does a name never
    // added; an empty QString is a value.
    data.AddParam(QStringLiteral("NULLED"), db::Value::null());
    data.AddParam(QStringLiteral("UNSET"), db::Value());
    data.AddParam(QStringLiteral("EMPTY"), QString());
    data.AddParam(QStringLiteral("TEXT"), QStringLiteral("x"));
    struct Case {
        const char* name;
        bool isNull;
    };
    for (const Case c :
         {Case{"NULLED", true}, Case{"UNSET", true}, Case{"ABSENT", true}, Case{"EMPTY", false}, Case{"TEXT", false}})
        EXPECT_EQ(data.ParamIsNull(QString::fromLatin1(c.name)), c.isNull) << c.name;
    EXPECT_FALSE(data.HasParam(QStringLiteral("ABSENT")));
    // UNSET was added, so it is present though null, while ABSENT only reads as null.
    EXPECT_TRUE(data.HasParam(QStringLiteral("UNSET")));
}

TEST(THandBookDataTest, InitParamClearsTheBagAndPairsNamesWithValuesUpToTheShorterList)
{
    THandBookData data(QStringLiteral("ORD"), haEditRecord, 5);
    data.AddParam(QStringLiteral("OLD"), 1);
    // Three names but two values: EXTRA gets no value and is not added, and OLD goes with the
    // cleared bag.
    data.InitParam(QStringLiteral("ISS"), haEditRecord, {"KeyFieldName", "KeyFieldValue", "EXTRA"},
                   {QStringLiteral("ID"), 12});
    EXPECT_FALSE(data.HasParam(QStringLiteral("OLD")));
    EXPECT_FALSE(data.HasParam(QStringLiteral("EXTRA")));
    EXPECT_EQ(data.KeyFieldName(), QStringLiteral("ID"));
    EXPECT_EQ(data.RecordID().toInt64(), 12);
    EXPECT_EQ(data.SelectParams().size(), 2);
}

TEST(THandBookDataTest, RecordAndCaptionAreTheParametersOfTheirNames)
{
    THandBookData data;
    // SetRecordID and SetCaption write the same parameters the getters read.
    data.SetRecordID(42);
    data.SetCaption(QStringLiteral("Сорок два"));
    EXPECT_EQ(data.GetParam(QStringLiteral("KeyFieldValue")).toInt64(), 42);
    EXPECT_EQ(data.GetParam(QStringLiteral("CaptionFieldValue")).toString(), QStringLiteral("Сорок два"));
}

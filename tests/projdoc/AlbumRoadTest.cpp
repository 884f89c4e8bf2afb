#include "ProjDocFixture.h"
#include "base/PrintQt.h"

namespace {

using AlbumRoadTest = ProjDocFixture;

// Object 1 (the user manages it), branch 1, building 1: its albums are of stage 2 ("Р"), types 5 (КЖ, album 1
// number 1) and 6 (КМ, album 2 number 1, denied to the user, so its type is not offered); building 2 has album 3
// of type 5, number 1.
TEST_F(AlbumRoadTest, NewAlbumTakesTheCurrentRowsPlaceAndTheNextNumberWithoutNames)
{
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_EQ(fieldTexts(dm->dsetObjectStady, QStringLiteral("PK_ALBSTADY_ID")), QStringList{QStringLiteral("2")});
    ASSERT_EQ(fieldTexts(dm->dsetObjectTypes, QStringLiteral("FK_ALBTYPE_ID")), QStringList{QStringLiteral("5")});
    ASSERT_TRUE(dm->dsetObjectTypes.locate(u"FK_ALBTYPE_ID", 5));

    dm->dsetAlbum.append();
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"FK_BRANCHE_ID").toInt64(), 1);
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"FK_BUILDING_ID").toInt64(), 1);
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"FK_ALBSTADY_ID").toInt64(), 2);
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"FK_ALBTYPE_ID").toInt64(), 5);
    // The editor shows its prompts; none is stored as a name.
    EXPECT_TRUE(dm->dsetAlbum.fieldValue(u"CH_ALBUM_S_NAME").isNullOrUnassigned());
    EXPECT_TRUE(dm->dsetAlbum.fieldValue(u"NAME").isNullOrUnassigned());
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"N_ALBUM_NUMBER").toInt64(), 2);
    // The key is drawn only at the post.
    EXPECT_TRUE(dm->dsetAlbum.fieldValue(u"ID").isNull());
    dm->dsetAlbum.cancel();
}

TEST_F(AlbumRoadTest, WithoutAStageShownTheFirstStageAndItsFirstTypeAreTaken)
{
    ASSERT_TRUE(goTo(1, 1, 1));
    dm->dsetObjectStady.close();
    dm->dsetObjectTypes.close();

    dm->dsetAlbum.append();
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"FK_ALBSTADY_ID").toInt64(), 1);
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"FK_ALBTYPE_ID").toInt64(), 1); // "ПЗ", the first of stage 1 by priority
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"N_ALBUM_NUMBER").toInt64(), 1);
    dm->dsetAlbum.cancel();
}

// What the album editor does after a change of stage, type, branch or building: the number is asked again.
TEST_F(AlbumRoadTest, NumberIsAskedAgainForTheNewBuildingAndType)
{
    struct Case {
        const char* change;
        qint64 branch;
        qint64 building;
        qint64 stage;
        qint64 type;
        int number;
    };
    const Case cases[] = {
        {"type without albums in the building", 1, 1, 2, 7, 1}, {"type with album 1 in the building", 1, 1, 2, 5, 2},
        {"stage and type of the other stage", 1, 1, 1, 2, 1},   {"building with album 1 of the type", 1, 2, 2, 5, 2},
        {"branch and building without albums", 2, 3, 2, 5, 1},
    };
    ASSERT_TRUE(goTo(1, 1, 1));
    dm->dsetAlbum.append();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        dm->dsetAlbum.setFieldValue(u"FK_BRANCHE_ID", c.branch);
        dm->dsetAlbum.setFieldValue(u"FK_BUILDING_ID", c.building);
        dm->dsetAlbum.setFieldValue(u"FK_ALBSTADY_ID", c.stage);
        dm->dsetAlbum.setFieldValue(u"FK_ALBTYPE_ID", c.type);
        EXPECT_EQ(dm->SetNewAlbumNumer(), c.number);
        EXPECT_EQ(dm->dsetAlbum.fieldValue(u"N_ALBUM_NUMBER").toInt64(), c.number);
    }
    dm->dsetAlbum.cancel();
}

TEST_F(AlbumRoadTest, PostStoresTheAlbumUnderTheDrawnKeyAndCommitsAtOnce)
{
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetObjectTypes.locate(u"FK_ALBTYPE_ID", 5));
    dm->dsetAlbum.append();
    dm->dsetAlbum.setFieldValue(u"CH_ALBUM_S_NAME", QStringLiteral("КЖ2 Каркас"));
    dm->dsetAlbum.setFieldValue(u"NAME", QStringLiteral("Монолитный каркас"));
    dm->dsetAlbum.setFieldValue(u"FK_PAPERFORM_ID", 2);
    dm->dsetAlbum.post();

    const qint64 key = dm->dsetAlbum.fieldValue(u"ID").toInt64();
    EXPECT_GE(key, 10000000);
    // The key the row holds is the one the generator gave, and the one the database stored it under.
    EXPECT_EQ(column(QStringLiteral("select gen_id(GEN_RALBUM_ID, 0) from rdb$database")),
              QStringList{QString::number(key)});
    EXPECT_EQ(column(QStringLiteral("select CH_ALBUM_S_NAME || '|' || CH_ALBUM_F_NAME || '|' || N_ALBUM_NUMBER || "
                                    "'|' || FK_BUILDING_ID || '|' || FK_ALBTYPE_ID || '|' || FK_PAPERFORM_ID "
                                    "from RALBUM where ID = :ID"),
                     {key}),
              QStringList{QStringLiteral("КЖ2 Каркас|Монолитный каркас|2|1|5|2")});
    // The row was read back through the view: the stage follows from the type.
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"FK_ALBSTADY_ID").toInt64(), 2);
    EXPECT_EQ(dm->dsetAlbum.state(), db::DataSet::State::Browse);

    // A later refresh finds the album by the same key.
    dm->rRenewProjectDocForm();
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"ID").toInt64(), key);
}

} // namespace

// The bill-of-materials procedures called as the ordinary user with the program bypassed: the quantity and mass
// walks answer nothing for a denied album, a parent and a picture key must belong to the issue written, the issue
// copy checks the destination parent, and archived issues (also those of archived objects) keep their bills of
// materials; each paired with the same call by a user who may act.
#include "ProbeFixture.h"

namespace {

using BillOfMaterialsTrustTest = ProbeFixture;

const QString kQuantity = QStringLiteral("select count(*) from RSP06_GET_ELEMENTS_QUANTITY(:ISSUE, :PARENT, null) q");
const QString kMass = QStringLiteral("select count(*) from RSP06_GET_INCLUDED_MASS(:ELEMENT) m");
const QString kMove = QStringLiteral("select NEW_ELEMENTREL_ID from RSP06_ELEMENT_MOVE(:E, :R, :P, :A, null)");
const QString kCopy = QStringLiteral("execute procedure RSP06_COPY_ISSUE_ELEM(:SRC, :DST, :SRCPARENT, :DSTPARENT)");
// A new container in an issue with a parent and a picture key, everything else empty.
const QString kInsertWithPicture = QStringLiteral(
    "select NEW_ELEMENTREL_ID from RSP06_ELEMENT_IUD(null, :ISSUE, null, 1, '1', :PARENT, 1, null, null, null, "
    "null, 'Проба', null, null, null, null, null, null, null, null, null, null, :IMAGE, null, null, null, null, "
    "null, 0, 0, 0, 1, null, null, null, 0, null, null, 0)");

TEST_F(BillOfMaterialsTrustTest, QuantityAndMassWalksAnswerNothingForADeniedAlbum)
{
    struct Case {
        const char* what;
        QString sql;
        std::vector<db::Value> args;
        bool userSees;
    };
    const Case cases[] = {
        {"quantities of an issue the user may change", kQuantity, {2, db::Value::null()}, true},
        {"quantities of an issue the user reads", kQuantity, {5, db::Value::null()}, true},
        {"quantities of an issue of a denied album", kQuantity, {3, db::Value::null()}, false},
        {"quantities under a denied element", kQuantity, {3, kDeniedElement}, false},
        {"mass inside an element the user sees", kMass, {kOwnElement}, true},
        {"mass inside an element of a denied album", kMass, {kDeniedElement}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString adminCount = admin().column(c.sql, c.args).value(0);
        EXPECT_EQ(user().column(c.sql, c.args).value(0), c.userSees ? adminCount : QStringLiteral("0"));
        if (c.sql == kMass || c.args[1].isNull()) {
            EXPECT_NE(adminCount, QStringLiteral("0")) << "the administrator gets the answer";
        }
    }
    // A closed account sees nothing either.
    database.administer(QStringLiteral("update RUSERS set D_DEND = current_date - 1 where NAME = 'IVANOV'"));
    EXPECT_EQ(user().column(kQuantity, {2, db::Value::null()}).value(0), QStringLiteral("0"));
}

TEST_F(BillOfMaterialsTrustTest, AParentAndAPictureKeyMustBelongToTheIssueWritten)
{
    database.administer(QStringLiteral("insert into R06STDRTIMAGESBLOBS (PK_IMAGEBL_ID, BL_IMAGE) values (900, 'a')"));
    database.administer(QStringLiteral("insert into R06STDRTIMAGESBLOBS (PK_IMAGEBL_ID, BL_IMAGE) values (901, 'b')"));
    database.administer(QStringLiteral("update R06ELEMENT set FK_IMAGE_ID = 900 where PK_ELEMENT_ID = :E"),
                        {kDeniedElement});
    database.administer(QStringLiteral("update R06ELEMENT set FK_IMAGE_ID = 901 where PK_ELEMENT_ID = :E"),
                        {kOwnElement});

    struct Case {
        const char* what;
        db::Value parent;
        db::Value image;
        const char* refusal; // empty: accepted
    };
    const Case cases[] = {
        {"a parent and a picture of the same issue", kOwnElement, 901, ""},
        {"no parent, no picture", db::Value::null(), db::Value::null(), ""},
        {"the picture of an element of a denied album", db::Value::null(), 900, "Рисунок не относится к выпуску"},
        {"a picture nobody shows", db::Value::null(), 12345, "Рисунок не относится к выпуску"},
        {"a parent of a read-only issue", kForeignElement, db::Value::null(),
         "Элемент-контейнер не относится к выпуску"},
        {"a parent of a denied album", kDeniedElement, db::Value::null(), "Элемент-контейнер не относится к выпуску"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refused = user().refusal(kInsertWithPicture, {2, c.parent, c.image});
        const QString expected = QString::fromUtf8(c.refusal);
        EXPECT_EQ(refused.has_value(), !expected.isEmpty()) << refused.value_or(QString()).toStdString();
        if (refused) {
            EXPECT_TRUE(refused->contains(expected)) << refused->toStdString();
        }
    }
    // The administrator, who may change every issue, is held to the same issue as well.
    EXPECT_TRUE(admin().refusal(kInsertWithPicture, {2, kDeniedElement, db::Value::null()}).has_value());
    EXPECT_FALSE(admin().refusal(kInsertWithPicture, {3, kDeniedElement, 900}).has_value());

    // A move or link under an element of another issue is refused the same way.
    const auto moved = user().refusal(kMove, {kOwnElement, 10000001, kForeignElement, 3});
    ASSERT_TRUE(moved.has_value());
    EXPECT_TRUE(moved->contains(QStringLiteral("Элемент-контейнер не относится к выпуску"))) << moved->toStdString();
}

TEST_F(BillOfMaterialsTrustTest, TheIssueCopyChecksBothParents)
{
    // The user reads issue 5 and may change issue 2; the parent named on either side must be of its issue, and the
    // destination parent must occur only where the user may change.
    struct Case {
        const char* what;
        qint64 source;
        qint64 destination;
        db::Value sourceParent;
        db::Value destinationParent;
        bool accepted;
    };
    const Case cases[] = {
        {"the whole of a read issue into an own one", 5, 2, db::Value::null(), db::Value::null(), true},
        {"into an own container", 5, 2, kForeignElement, kOwnElement, true},
        {"into a container of a denied album", 5, 2, kForeignElement, kDeniedElement, false},
        {"a source parent of another issue", 5, 2, kDeniedElement, kOwnElement, false},
        {"into the archived issue of the own album", 2, 1, db::Value::null(), db::Value::null(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refused = user().refusal(kCopy, {c.source, c.destination, c.sourceParent, c.destinationParent});
        EXPECT_EQ(!refused.has_value(), c.accepted) << refused.value_or(QString()).toStdString();
    }
    // The administrator copies into the container of the denied album, in its own issue.
    EXPECT_FALSE(admin().refusal(kCopy, {5, 3, kForeignElement, kDeniedElement}).has_value());
    EXPECT_TRUE(admin().refusal(kCopy, {5, 2, kForeignElement, kDeniedElement}).has_value());
}

TEST_F(BillOfMaterialsTrustTest, ArchivedIssuesKeepTheirBillOfMaterials)
{
    // Issue 1 (album 1, where the user holds C) is archived; issue 6 lies in the archived object 3 (letter W).
    database.administer(QStringLiteral("insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, CH_POS_NAME) "
                                       "values (30000001, 1, 'Архив')"));
    database.administer(QStringLiteral("insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, "
                                       "N_QUANTITY, CH_QUANTITY) values (30000001, 1, 30000001, 1, '1')"));
    database.administer(QStringLiteral("insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, "
                                       "N_QUANTITY, CH_QUANTITY) values (30000002, 2, 30000001, 1, '1')"));
    const QString archived = QStringLiteral("Выпуск находится в архиве");
    struct Case {
        const char* what;
        QString sql;
        std::vector<db::Value> args;
    };
    const Case cases[] = {
        {"a new element", elementCall(), {db::Value::null(), 1, db::Value::null(), db::Value::null()}},
        {"a new element in an archived issue of an archived object",
         elementCall(),
         {db::Value::null(), 6, db::Value::null(), db::Value::null()}},
        {"a changed element", elementCall(), {30000001, 1, 30000001, db::Value::null()}},
        {"a deleted element",
         QStringLiteral("select NEW_ELEMENTREL_ID from RSP06_ELEMENT_IUD(30000001, null, null, null, null, null, "
                        "null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                        "null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                        "null, null, 1)"),
         {}},
        {"a moved element", kMove, {30000001, 30000001, -1, 2}},
        {"a configuration", QStringLiteral("select NEW_CONFIG_ID from RSP06_SET_CONFIG(1, 'MTK')"), {}},
        {"a copy into it", kCopy, {2, 1, db::Value::null(), db::Value::null()}},
        {"its element changed through an occurrence in an issue in work",
         elementCall(),
         {30000002, 2, 30000001, db::Value::null()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool administrator : {false, true}) {
            const auto refused = as(administrator).refusal(c.sql, c.args);
            ASSERT_TRUE(refused.has_value()) << administrator;
            EXPECT_TRUE(refused->contains(archived)) << refused->toStdString();
        }
    }
    // The same calls on the issue in work go through, and the archived issue is still read.
    EXPECT_FALSE(user().refusal(QStringLiteral("select NEW_CONFIG_ID from RSP06_SET_CONFIG(2, 'MTK')")).has_value());
    EXPECT_FALSE(user().refusal(kCopy, {1, 2, db::Value::null(), db::Value::null()}).has_value());
    EXPECT_EQ(user().column(kQuantity, {1, db::Value::null()}).value(0), QStringLiteral("1"));
}

} // namespace

namespace {

TEST_F(BillOfMaterialsTrustTest, AFormulaIsEvaluatedWithoutEverRaising)
{
    const QString longest = QStringLiteral("1+").repeated(511) + QStringLiteral("10"); // 1024 characters
    ASSERT_EQ(longest.size(), 1024);
    const std::pair<db::Value, const char*> cases[] = {
        {QStringLiteral("2*3"), "6.00"},
        {longest, "521.00"},
        {longest + QLatin1Char('0'), "NULL"},
        {QStringLiteral("1+").repeated(5000) + QLatin1Char('1'), "NULL"},
        {QStringLiteral("КОРЕНЬ(16)").repeated(200), "NULL"},
        {QStringLiteral("2*3 ") + QChar(0x4E2D) + QString::fromUtf8("\xF0\x9F\x98\x80"), "NULL"},
        {db::Value::null(), "NULL"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(expected);
        const auto got = user().refusal(
            QStringLiteral("select coalesce(cast(F_RESULT as varchar(30)), 'NULL') from RSP06_COMPUTE_EXPR(:X)"),
            {text});
        ASSERT_FALSE(got.has_value()) << got->toStdString();
        EXPECT_EQ(user()
                      .column(QStringLiteral("select coalesce(cast(F_RESULT as varchar(30)), 'NULL') from "
                                             "RSP06_COMPUTE_EXPR(:X)"),
                              {text})
                      .value(0),
                  QString::fromUtf8(expected));
    }
}

} // namespace

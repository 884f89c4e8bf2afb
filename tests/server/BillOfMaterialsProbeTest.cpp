// The bill-of-materials schema as the update script leaves it, probed straight through SQL: masses, position keys,
// validation texts, cycle refusals, cascades, copies, configurations, formulas that try to read data, and the
// letter R refused by every writing procedure.
#include "ProbeFixture.h"

namespace {

using BillOfMaterialsProbeTest = ProbeFixture;

// Part of the text every cycle refusal carries; the checks use contains, so the braces must match
// as written.
const QString kCircular = QStringLiteral("{Ошибка - обнаружено зацикливание связей}");
// The refusal text expected from each writing procedure on an album where the ordinary user holds
// R, while the administrator's same call goes through.
const QString kNoRight = QStringLiteral("Недостаточно полномочий для изменения");

// A new occurrence in issue 2 (album 1, where the ordinary user may change) with the element values that matter.
const QString kInsert = QStringLiteral(
    "select NEW_ELEMENT_ID from RSP06_ELEMENT_IUD(null, 2, null, 1, '1', :PARENT, :TYPE, :PROFILE, :CLASS, null, "
    "null, :POS, null, null, null, :GRP, :GRP2, :LEN, :WID, null, null, null, null, null, null, null, null, null, 0, "
    "0, 0, :COPYFLAG, null, null, null, 0, :PREF, :SUF, 0)");
// Binds element :E, its occurrence (relation row) :R, target parent :P and action :A. Actions 1, 2
// and 3 all meet the cycle check, and parent -1 with action 2 puts a copy at the top level, as the
// cycle test shows.
const QString kMove = QStringLiteral("select NEW_ELEMENTREL_ID from RSP06_ELEMENT_MOVE(:E, :R, :P, :A, null)");

// The element values that kInsert binds. The defaults give a top-level container (type 1) with
// position "К" and copy flag 1, so each test names only what it varies. Designated initializers
// must keep this declaration order.
struct Element {
    db::Value parent = db::Value::null();
    qint64 type = 1;
    db::Value profile = db::Value::null();
    db::Value klass = db::Value::null();
    QString pos = QStringLiteral("К");
    db::Value length = db::Value::null();
    db::Value width = db::Value::null();
    // A child with 0 is linked, not copied, when its parent is copied, so its element gains a
    // second occurrence instead of a duplicate.
    db::Value copyFlag = 1;
};

// Gives one value per kInsert placeholder in the order they appear (PARENT, TYPE, PROFILE, CLASS,
// POS, GRP, GRP2, LEN, WID, COPYFLAG, PREF, SUF). Both groups and the prefix and suffix are always
// null here. A new field in Element needs a matching entry in both places.
std::vector<db::Value> values(const Element& e)
{
    return {e.parent,
            e.type,
            e.profile,
            e.klass,
            e.pos,
            db::Value::null(),
            db::Value::null(),
            e.length,
            e.width,
            e.copyFlag,
            db::Value::null(),
            db::Value::null()};
}

// Casts the result to text and turns NULL into the literal 'NULL', so a formula that cannot be
// evaluated compares as an ordinary string; value(0) reads the single row.
QString formula(UserSession& session, const QString& text)
{
    return session
        .column(QStringLiteral("select coalesce(cast(F_RESULT as varchar(30)), 'NULL') from RSP06_COMPUTE_EXPR(:X)"),
                {text})
        .value(0);
}

TEST_F(BillOfMaterialsProbeTest, FormulasComputeAndNeverReachData)
{
    // Comma and point both serve as decimal separators, function names are matched in either case,
    // and a semicolon separates arguments: "окрвверх(2,1)" is 2.1 rounded up to 3.00, and 41*2.115
    // = 86.715 shows as 86.72. Division by zero, empty text and every attempt to read data,
    // context, generators, comments or concatenation must give NULL, not a value and not an error.
    const std::pair<const char*, const char*> cases[] = {{"=2,5*2", "5.00"},
                                                         {"41*2.115", "86.72"},
                                                         {"56,6/2", "28.30"},
                                                         {"КОРЕНЬ(16)", "4.00"},
                                                         {"окрвверх(2,1)", "3.00"},
                                                         {"СТЕПЕНЬ(2;3)", "8.00"},
                                                         {"1/0", "NULL"},
                                                         {"", "NULL"},
                                                         {"(select count(*) from RUSERS)", "NULL"},
                                                         {"Select 1", "NULL"},
                                                         {"1); delete from RUSERS; --", "NULL"},
                                                         {"RDB$GET_CONTEXT('SYSTEM';'DB_NAME')", "NULL"},
                                                         {"CURRENT_USER", "NULL"},
                                                         {"1--1", "NULL"},
                                                         {"GEN_ID(GEN_R06ELEMENT_ID; 1)", "NULL"},
                                                         {"(1) || (1)", "NULL"}};
    // The failing formula text is streamed with each check so one bad case is named without
    // stopping the rest.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(formula(user(), QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;

    // A word with empty text cannot stall the evaluation.
    database.administer(QStringLiteral("insert into R06RESERVEDWORD (PK_RWORD_ID, CH_ENG_WORD, CH_RUS_WORD, "
                                       "N_OPTIONFLAG) values (900, '', '', 2)"));
    // The second row has only a blank English word and no Russian one, covering a null word next
    // to an empty one; 2*2 must still give 4.00 afterwards.
    database.administer(QStringLiteral("insert into R06RESERVEDWORD (PK_RWORD_ID, CH_ENG_WORD, N_OPTIONFLAG) "
                                       "values (901, ' ', 1)"));
    EXPECT_EQ(formula(user(), QStringLiteral("2*2")), QStringLiteral("4.00"));
}

TEST_F(BillOfMaterialsProbeTest, MassIsCutToTwoDecimalsAndRaisedByACent)
{
    // Three profiles whose masses sit around the point where a cent is added; standard 3 goes with
    // type 3 and standard 2 with type 2 in the cases below.
    database.administer(QStringLiteral("insert into R06PROFILE (PK_PROFILE_ID, FK_STDRT_ID, F_MASS, FK_TYPE_ID) values "
                                       "(9001, 3, 78.5, 'PR0')"));
    database.administer(QStringLiteral("insert into R06PROFILE (PK_PROFILE_ID, FK_STDRT_ID, F_MASS, FK_TYPE_ID) values "
                                       "(9002, 2, 1534.009, 'PR0')"));
    database.administer(QStringLiteral("insert into R06PROFILE (PK_PROFILE_ID, FK_STDRT_ID, F_MASS, FK_TYPE_ID) values "
                                       "(9003, 2, 1534.010, 'PR0')"));
    struct Case {
        db::Value profile;
        int type, length, width;
        const char* expected;
    };
    // Lengths are in thousandths: type 3 uses length and width, 78.5 × 1.5 × 0.2 = 23.55; type 2
    // uses length only, 1534.009 × 0.01 = 15.34009 gives 15.34 while 1534.010 × 0.01 = 15.3401
    // gives 15.35. With no profile there is no mass at all, not zero.
    const Case cases[] = {{9001, 3, 1500, 200, "23.55"},
                          {9002, 2, 10, 0, "15.34"},
                          {9003, 2, 10, 0, "15.35"},
                          {db::Value::null(), 2, 1000, 0, "NULL"}};
    for (const Case& c : cases)
        EXPECT_EQ(user()
                      .column(QStringLiteral("select coalesce(cast(F_TOTAL as varchar(30)), 'NULL') from "
                                             "RSP06_COMPUTE_ELEMENT_MASS(:P, :T, :L, :W)"),
                              {c.profile, c.type, c.length, c.width})
                      .value(0),
                  QString::fromUtf8(c.expected))
            << c.expected;
}

TEST_F(BillOfMaterialsProbeTest, PositionNamesGiveTheirSortKeys)
{
    // A name splits into its leading text and its number: digits alone leave an empty text part,
    // and a name with no digits has a NULL number.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"А12", "А", "12"}, {"123", "", "123"}, {"Кр", "Кр", "NULL"}};
    for (const auto& [pos, part, number] : cases) {
        Element e;
        e.pos = QString::fromUtf8(pos);
        // The element is written as the ordinary user and read back through the database's own
        // connection, which sees the stored sort columns directly.
        const QString id = user().column(kInsert, values(e)).value(0);
        EXPECT_EQ(database.column(QStringLiteral("select CH_POS_NAME_PART1 || '|' || coalesce(N_POS_NUMBER, 'NULL') "
                                                 "from R06ELEMENT where PK_ELEMENT_ID = :ID"),
                                  {id.toLongLong()}),
                  QStringList{QString::fromUtf8(part) + QLatin1Char('|') + QString::fromUtf8(number)})
            << pos;
    }
}

TEST_F(BillOfMaterialsProbeTest, ElementsMissingWhatTheirTypeNeedsAreRefused)
{
    // Each element lacks one thing its type needs. Type 2 needs a profile, a class that fits the
    // profile, and a length; type 3 also needs a width. Class 103 is refused with profile 1 but
    // serves with profile 4.
    Element noProfile{.type = 2, .klass = 101, .length = 1000};
    Element noClass{.type = 2, .profile = 1, .length = 1000};
    Element foreignClass{.type = 2, .profile = 1, .klass = 103, .length = 1000};
    Element noLength{.type = 2, .profile = 1, .klass = 101};
    Element noWidth{.type = 3, .profile = 4, .klass = 103, .length = 1000};
    const std::pair<Element, const char*> cases[] = {{noProfile, "{Не указан профиль}"},
                                                     {noClass, "{Не указан класс}"},
                                                     {foreignClass, "{Несовместимые профиль и класс}"},
                                                     {noLength, "{Не указана длинна}"},
                                                     {noWidth, "{Не указана ширина}"}};
    for (const auto& [element, message] : cases) {
        // refusal yields the error text or nothing. The ASSERT stops the loop before the
        // dereference on the next line whenever a call was accepted.
        const std::optional<QString> refused = user().refusal(kInsert, values(element));
        ASSERT_TRUE(refused.has_value()) << message;
        EXPECT_TRUE(refused->contains(QString::fromUtf8(message))) << refused->toStdString();
    }
    Element rod{.type = 2, .profile = 1, .klass = 101, .length = 1000};
    EXPECT_FALSE(user().refusal(kInsert, values(rod)).has_value());
    // A container given a profile and a class still stores a total of 0.00.
    Element container{.profile = 1, .klass = 101};
    const QString id = user().column(kInsert, values(container)).value(0);
    EXPECT_EQ(
        database.column(QStringLiteral("select F_TOTAL from R06ELEMENT where PK_ELEMENT_ID = :ID"), {id.toLongLong()}),
        QStringList{QStringLiteral("0.00")})
        << "a container always weighs nothing of its own";
}

TEST_F(BillOfMaterialsProbeTest, CyclesAreRefusedCopiesKeepTheirColumnsAndTheLastOccurrenceTakesItsContent)
{
    // Every element here has one occurrence when this is called, so value(0) picks that
    // occurrence.
    const auto relOf = [this](const QString& element) {
        return database
            .column(QStringLiteral("select PK_ELEMENTREL_ID from R06ELEMENTREL where FK_ELEMENT_ID = :E"),
                    {element.toLongLong()})
            .value(0)
            .toLongLong();
    };
    Element a{.pos = QStringLiteral("А")};
    const QString outer = user().column(kInsert, values(a)).value(0);
    Element b{.parent = outer.toLongLong(), .pos = QStringLiteral("Б")};
    const QString inner = user().column(kInsert, values(b)).value(0);
    // The tree is outer > inner > rod, and the rod's copy flag 0 makes it shared rather than
    // duplicated by the copy below.
    Element rod{.parent = inner.toLongLong(),
                .type = 2,
                .profile = 1,
                .klass = 101,
                .pos = QStringLiteral("1"),
                .length = 1000,
                .copyFlag = 0};
    const QString linked = user().column(kInsert, values(rod)).value(0);
    // Prefix, suffix and second group are set directly because kInsert always leaves them null;
    // the copy must carry them over.
    database.administer(QStringLiteral("update R06ELEMENT set CH_CLASS_PREF = 'п', CH_CLASS_SUF = 'с', "
                                       "CH_GROUPNAME2 = 'Г2' where PK_ELEMENT_ID = :E"),
                        {inner.toLongLong()});

    // Moving outer under itself or under its own child is refused for every action, and the
    // refusal must name the cycle.
    for (int action : {1, 2, 3}) {
        for (const QString& target : {outer, inner}) {
            const std::optional<QString> refused =
                user().refusal(kMove, {outer.toLongLong(), relOf(outer), target.toLongLong(), action});
            ASSERT_TRUE(refused.has_value()) << action;
            EXPECT_TRUE(refused->contains(kCircular)) << refused->toStdString();
        }
    }

    // A top-level copy of inner: exactly one top-level element named "Копия Б" with the same
    // prefix, suffix and second group.
    user().column(kMove, {inner.toLongLong(), relOf(inner), -1, 2});
    EXPECT_EQ(database.column(QStringLiteral("select CH_POS_NAME || '|' || CH_CLASS_PREF || CH_CLASS_SUF || '|' || "
                                             "CH_GROUPNAME2 from R06ELEMENT e join R06ELEMENTREL r on "
                                             "r.FK_ELEMENT_ID = e.PK_ELEMENT_ID where r.FK_PARENT_ELEM_ID is null "
                                             "and e.CH_POS_NAME starting with 'Копия'")),
              QStringList{QStringLiteral("Копия Б|пс|Г2")});
    // The rod now occurs twice, under inner and under the copy.
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from R06ELEMENTREL where FK_ELEMENT_ID = :E"),
                              {linked.toLongLong()}),
              QStringList{QStringLiteral("2")})
        << "a child with copy flag 0 is linked into the copy";

    // Deleting outer's occurrence, whose relation id comes first and whose last flag is 1, removes
    // outer and inner, while the rod keeps only its occurrence in the copy.
    user().column(QStringLiteral("select NEW_ELEMENTREL_ID from RSP06_ELEMENT_IUD(:R, null, null, null, null, null, "
                                 "null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                                 "null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                                 "null, null, null, null, 1)"),
                  {relOf(outer)});
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from R06ELEMENT where PK_ELEMENT_ID in (:A, :B)"),
                              {outer.toLongLong(), inner.toLongLong()}),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from R06ELEMENTREL where FK_ELEMENT_ID = :E"),
                              {linked.toLongLong()}),
              QStringList{QStringLiteral("1")})
        << "the linked child lives on in the copy";
}

TEST_F(BillOfMaterialsProbeTest, IssueCopyMakesEveryOccurrenceAnElementOfItsOwn)
{
    database.administer(QStringLiteral("update R06ELEMENT set CH_GROUPNAME2 = 'Г2', CH_CLASS_PREF = 'п' "
                                       "where PK_ELEMENT_ID = 10000001"));
    // Issue 2 is copied into issue 3 by the administrator.
    admin().column(QStringLiteral("execute procedure RSP06_COPY_ISSUE_ELEM(2, 3, null, null)"));
    // Issue 3 ends with one occurrence per occurrence of issue 2 plus the one it already held.
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from R06ELEMENTREL where FK_ISSUE_ID = 3")),
              database.column(QStringLiteral("select count(*) + 1 from R06ELEMENTREL where FK_ISSUE_ID = 2")))
        << "the element already in issue 3 stays";
    // The copy of Кр1 keeps the columns set above and its quantity of 4.00.
    EXPECT_EQ(database.column(QStringLiteral("select e.CH_GROUPNAME2 || e.CH_CLASS_PREF || '|' || r2.N_QUANTITY "
                                             "from R06ELEMENTREL r2 join R06ELEMENT e on e.PK_ELEMENT_ID = "
                                             "r2.FK_ELEMENT_ID where r2.FK_ISSUE_ID = 3 and e.CH_POS_NAME = 'Кр1'")),
              QStringList{QStringLiteral("Г2п|4.00")});
    // No element is shared between the two issues, so each copied occurrence has an element of its
    // own.
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from R06ELEMENTREL r join R06ELEMENTREL s on "
                                             "s.FK_ELEMENT_ID = r.FK_ELEMENT_ID where r.FK_ISSUE_ID = 3 and "
                                             "s.FK_ISSUE_ID = 2")),
              QStringList{QStringLiteral("0")});
}

TEST_F(BillOfMaterialsProbeTest, ConfigurationsAreListedAndStored)
{
    // Three configurations, compared in sorted order.
    EXPECT_EQ(user().column(QStringLiteral("select FK_CONFIG_ID from RV06_CONFIGLIST order by 1")),
              (QStringList{QStringLiteral("ASR"), QStringLiteral("JBK"), QStringLiteral("MTK")}));
    EXPECT_EQ(user().column(QStringLiteral("select NEW_CONFIG_ID from RSP06_SET_CONFIG(2, 'MTK')")),
              QStringList{QStringLiteral("MTK")});
    // The configuration set on issue 2 is then read through occurrence 10000001.
    EXPECT_EQ(user().column(QStringLiteral("select FK_CONFIG_ID from RV06_ELEMENTREL where PK_ELEMENTREL_ID = "
                                           "10000001")),
              QStringList{QStringLiteral("MTK")});
}

TEST_F(BillOfMaterialsProbeTest, ReportViewsCountTheSubtreeOfEachIssue)
{
    // Issue 2: four cages of six bars of 3 m (0.617 kg/m) and four of 2.5 m (profile 3), and 12.5 of concrete.
    EXPECT_EQ(user().column(QStringLiteral("select ELEMENT_ID || ':' || QUANTITY from "
                                           "RSP06_GET_ELEMENTS_QUANTITY(2, null, null) order by ELEMENT_ID")),
              (QStringList{QStringLiteral("10000001:4.00"), QStringLiteral("10000002:24.00"),
                           QStringLiteral("10000003:16.00"), QStringLiteral("10000004:12.50")}));
    EXPECT_EQ(
        user().column(QStringLiteral("select F_T0TAL_QUANTITY from RV06_ELEMENTREL_REP_CON where FK_ISSUE_ID = 2")),
        QStringList{QStringLiteral("12.50")});
    EXPECT_EQ(user().column(QStringLiteral("select count(*) from RV06_ELEMENTREL_REP_M1 where FK_ISSUE_ID = 2")),
              QStringList{QStringLiteral("2")});
    // Quantities per position, ordered by position name: 24 first, then 16.
    EXPECT_EQ(user().column(QStringLiteral("select N_QUANTITY_POS from RV06_ELEMENTREL_REP_M2 where FK_ISSUE_ID = 2 "
                                           "order by CH_POS_NAME")),
              (QStringList{QStringLiteral("24.0000"), QStringLiteral("16.0000")}));
    // These views are only checked to run for issue 2, not for their contents.
    for (const char* view : {"RV06_ELEMENTREL_REP_KG", "RV06_ELEMENTREL_REP_KM", "RV06_ELEMENTREL_REP_M3",
                             "RV06_ELEMENTREL_REP_DRAFTS", "RV06_ELEMENTREL_REP_SPECDETAIL"})
        EXPECT_NO_THROW(user().column(
            QStringLiteral("select count(*) from %1 where FK_ISSUE_ID = 2").arg(QString::fromLatin1(view))))
            << view;
    // Issue 3 belongs to an album denied to the user, so the view gives no row for it.
    EXPECT_EQ(user().column(QStringLiteral("select count(*) from RV06_ELEMENTREL_REP_CON where FK_ISSUE_ID = 3")),
              QStringList{QStringLiteral("0")})
        << "issues of a denied album stay out";
}

TEST_F(BillOfMaterialsProbeTest, LetterROnTheAlbumRefusesEveryWritingProcedure)
{
    const qint64 foreign = kForeignElement; // in issue 5, where the user holds R
    // Five writing calls on issue 5 or on an element and occurrence in it: setting a
    // configuration, moves with actions 2 and 3, a copy into issue 5 and an element write.
    const std::pair<QString, std::vector<db::Value>> calls[] = {
        {QStringLiteral("select NEW_CONFIG_ID from RSP06_SET_CONFIG(5, 'ASR')"), {}},
        {kMove, {foreign, 20000001, -1, 2}},
        {kMove, {foreign, 20000001, -1, 3}},
        {QStringLiteral("execute procedure RSP06_COPY_ISSUE_ELEM(2, 5, null, null)"), {}},
        {elementCall(), {20000001, 5, foreign, db::Value::null()}}};
    // Each call must be refused to the user with kNoRight and accepted for the administrator with
    // the same arguments.
    for (const auto& [sql, args] : calls) {
        const std::optional<QString> refused = user().refusal(sql, args);
        ASSERT_TRUE(refused.has_value()) << sql.toStdString();
        EXPECT_TRUE(refused->contains(kNoRight)) << refused->toStdString();
        EXPECT_FALSE(admin().refusal(sql, args).has_value()) << "the administrator may: " << sql.toStdString();
    }
}

} // namespace

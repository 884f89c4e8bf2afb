// Rules that read other rows before they write, called by two attachments of the ordinary demo user at once in the
// program's transaction mode (READ COMMITTED, no wait): the day's 24 hours and the element tree without cycles hold
// whichever call commits first. Also: new elements take the server's keys, and a tree that holds a cycle all the
// same is walked to a clear error instead of without end.
#include "OpenChange.h"
#include "ProbeFixture.h"

namespace {

// Which of the two calls ends its transaction first: the one that went through, or the one that was refused.
enum class Order { WinnerFirst, LoserFirst };

class ConcurrentRulesTest : public ServerProbeFixture, public ::testing::WithParamInterface<Order> {
protected:
    static constexpr qint64 kX = 10000701; // two containers at the top of issue 2 (album 1, letter C)
    static constexpr qint64 kY = 10000702;

    // Both attachments call; the first goes through and the second is refused; both end in the order of the test.
    void race(const QString& sql, const std::vector<db::Value>& first, const std::vector<db::Value>& second)
    {
        OpenChange a(userParams());
        OpenChange b(userParams());
        const std::optional<QString> won = a.run(sql, first);
        ASSERT_FALSE(won.has_value()) << won->toStdString();
        const std::optional<QString> lost = b.run(sql, second);
        ASSERT_TRUE(lost.has_value()) << "the second call went through while the first was open";
        EXPECT_TRUE(lost->contains(QStringLiteral("повторите позже"))) << lost->toStdString();
        if (GetParam() == Order::WinnerFirst) {
            a.commit();
            b.rollback();
        } else {
            b.rollback();
            a.commit();
        }
    }

    static QString move()
    {
        return QStringLiteral("select NEW_ELEMENTREL_ID from RSP06_ELEMENT_MOVE(:E, :R, :P, 1, null)");
    }
};

TEST_P(ConcurrentRulesTest, TwoBookingsOfOneDayNeverPassTwentyFourHours)
{
    const QString book = QStringLiteral("execute procedure RSP04_UPD_RTASKDATE(:TASK, :DAY, :HOURS)");
    const QDate day(2015, 9, 1);
    race(book, {1, day, 16}, {2, day, 16});
    const std::optional<QString> again = user().refusal(book, {2, day, 16});
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->contains(QStringLiteral("не больше 24 часов"))) << again->toStdString();
    EXPECT_FALSE(user().refusal(book, {2, day, 8}).has_value()) << "the control: what is left of the day";
    EXPECT_EQ(database.column(QStringLiteral("select sum(F_TASK_QUANT) from RTASKDATE where FK_USER_ID = 2 "
                                             "and D_QUANT_DATE = :DAY"),
                              {day}),
              QStringList{QStringLiteral("24.00")});
}

TEST_P(ConcurrentRulesTest, TwoCrossedMovesNeverMakeACycle)
{
    addContainer(kX);
    addContainer(kY);
    race(move(), {kX, kX, kY}, {kY, kY, kX});
    const std::optional<QString> again = user().refusal(move(), {kY, kY, kX});
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->contains(QStringLiteral("зацикливание"))) << again->toStdString();
    EXPECT_EQ(database.column(QStringLiteral("select FK_PARENT_ELEM_ID from R06ELEMENTREL where PK_ELEMENTREL_ID = :R"),
                              {kY}),
              QStringList{QString()});
    EXPECT_EQ(database.column(QStringLiteral("select FK_PARENT_ELEM_ID from R06ELEMENTREL where PK_ELEMENTREL_ID = :R"),
                              {kX}),
              QStringList{QString::number(kY)});
}

INSTANTIATE_TEST_SUITE_P(EachOrderOfCommits, ConcurrentRulesTest,
                         ::testing::Values(Order::WinnerFirst, Order::LoserFirst),
                         [](const ::testing::TestParamInfo<Order>& info) {
                             return info.param == Order::WinnerFirst ? std::string("WinnerCommitsFirst")
                                                                     : std::string("LoserEndsFirst");
                         });

using TreeKeysTest = ServerProbeFixture;

// Element keys named by the caller are not taken: the keys the generator hands out next stay free for others.
TEST_F(TreeKeysTest, ANewElementTakesTheServersKeyNotTheCallers)
{
    const qint64 next =
        database.column(QStringLiteral("select gen_id(GEN_R06ELEMENT_ID, 0) from rdb$database")).value(0).toLongLong();
    for (qint64 ahead = 1; ahead <= 3; ++ahead) {
        const QStringList made = user().column(
            QStringLiteral("select NEW_ELEMENT_ID from RSP06_ELEMENT_IUD(null, 2, :ELEMENT, 1, '1', null, 1, null, "
                           "null, null, null, 'Проба', null, null, null, null, null, null, null, null, null, null, "
                           "null, null, null, null, null, null, 0, 0, 0, 1, null, null, null, 0, null, null, 0)"),
            {next + 3 + ahead});
        ASSERT_EQ(made.size(), 1);
        EXPECT_NE(made.front().toLongLong(), next + 3 + ahead);
    }
    // The control: the administrator's next insert goes through under the next key of the generator.
    const QStringList made = admin().column(
        QStringLiteral("select NEW_ELEMENT_ID from RSP06_ELEMENT_IUD(null, 2, null, 1, '1', null, 1, null, null, "
                       "null, null, 'Проба', null, null, null, null, null, null, null, null, null, null, null, null, "
                       "null, null, null, null, 0, 0, 0, 1, null, null, null, 0, null, null, 0)"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.front().toLongLong(), next + 4);
}

// A tree stored with a cycle (written past the checks) is walked to a clear refusal, not recursed without end.
TEST_F(TreeKeysTest, AWalkOfATreeWithACycleStopsWithAClearError)
{
    for (const qint64 element : {qint64{10000711}, qint64{10000712}}) {
        database.administer(QStringLiteral("insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, CH_POS_NAME) "
                                           "values (:id, 1, 'К')"),
                            {element});
    }
    database.administer(QStringLiteral("alter trigger R06ELEMENTREL_BI_CHECK_CICLE inactive"));
    database.administer(QStringLiteral("insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, "
                                       "FK_PARENT_ELEM_ID, N_QUANTITY, CH_QUANTITY) values "
                                       "(10000711, 2, 10000711, 10000712, 1, '1')"));
    database.administer(QStringLiteral("insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, "
                                       "FK_PARENT_ELEM_ID, N_QUANTITY, CH_QUANTITY) values "
                                       "(10000712, 2, 10000712, 10000711, 1, '1')"));
    database.administer(QStringLiteral("alter trigger R06ELEMENTREL_BI_CHECK_CICLE active"));
    for (const QString& walk :
         {QStringLiteral("select F_TOTAL from RSP06_GET_INCLUDED_MASS(10000711)"),
          QStringLiteral("select count(*) from RSP06_GET_ELEMENTS_QUANTITY(2, 10000711, null)")}) {
        SCOPED_TRACE(walk.toStdString());
        const std::optional<QString> refusal = user().refusal(walk);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_TRUE(refusal->contains(QStringLiteral("слишком глубокая вложенность"))) << refusal->toStdString();
    }
    // The control: a walk of a sound subtree answers.
    EXPECT_FALSE(user().refusal(QStringLiteral("select F_TOTAL from RSP06_GET_INCLUDED_MASS(10000001)")).has_value());
}

} // namespace

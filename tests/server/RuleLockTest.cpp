// The rules that read other rows before they write (no cycle in an issue's tree, a unique error number within the
// issue, at most 24 hours a day) lock rows of their own: an edit of the issue (or of the user) made by another
// attachment while such a change is open goes through instead of meeting an update conflict, whichever commits
// first. Both attachments work in the program's transaction mode (READ COMMITTED, waiting a few seconds for a lock),
// as the ordinary demo user through the loopback server; the rules still hold when the second waits for the first.
#include "OpenChange.h"
#include "ProbeFixture.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

// The program's update transaction (TClientManagerComponents::UpdateOptions): a lock is waited for 5 seconds.
const db::TransactionOptions kProgramMode{db::TransactionOptions::Access::Write, 5};

const QString kMove = QStringLiteral("select NEW_ELEMENTREL_ID from RSP06_ELEMENT_MOVE(:E, :R, :P, 1, null)");
const QString kRaise =
    QStringLiteral("select N_ORDER_NUM from RSP_INS_ERROR(null, 2, 5, 1, 1, 'Проба', 7, 'Текст', null)");
const QString kBook = QStringLiteral("execute procedure RSP04_UPD_RTASKDATE(:TASK, :DAY, :HOURS)");

enum class End { HolderFirst, EditFirst };

class RuleLockTest : public ServerProbeFixture {
public:
    using ServerProbeFixture::addContainer; // the case table's set-ups call it
    QString parentOf(qint64 rel)
    {
        return database
            .column(QStringLiteral("select FK_PARENT_ELEM_ID from R06ELEMENTREL where PK_ELEMENTREL_ID = :R"), {rel})
            .value(0);
    }
};

// What holds a rule's lock: a change of the issue's tree or error list, left open by the first attachment.
struct Holder {
    const char* what;
    std::function<std::vector<db::Value>(RuleLockTest&, qint64 key)> prepare; // the call's values
    QString sql;
};

// An edit of the issue row itself by the second attachment.
struct IssueEdit {
    const char* what;
    QString sql;
    std::vector<db::Value> values;
    QString check; // a statement whose first column shows the edit once it is committed
    QString expected;
};

class IssueEditTest : public RuleLockTest, public ::testing::WithParamInterface<End> {};

TEST_P(IssueEditTest, AnIssueEditGoesThroughWhileItsTreeOrErrorsChange)
{
    const Holder holders[] = {
        {"an element moved into a container",
         [](RuleLockTest& t, qint64 key) {
             t.addContainer(key);
             t.addContainer(key + 1);
             return std::vector<db::Value>{key, key, key + 1};
         },
         kMove},
        {"a new element inside a container",
         [](RuleLockTest&, qint64) {
             return std::vector<db::Value>{db::Value::null(), 2, db::Value::null(), kOwnElement};
         },
         ProbeFixture::elementCall()},
        {"an error raised", [](RuleLockTest&, qint64) { return std::vector<db::Value>{}; }, kRaise},
    };
    const IssueEdit edits[] = {
        {"the issue's comment",
         QStringLiteral("execute procedure RSP01_RISSUED_COMMENT_UPD(2, 'Новый комментарий')"),
         {},
         QStringLiteral("select CH_COMMENT from RISSUED where ID = 2"),
         QStringLiteral("Новый комментарий")},
        {"the issue's people",
         QStringLiteral("execute procedure RSP_UPD_RISSUED(2, null, 2, null, null)"),
         {},
         QStringLiteral("select FK_REP_USER_ID from RISSUED where ID = 2"),
         QStringLiteral("2")},
        {"the issue's album configuration",
         QStringLiteral("select NEW_CONFIG_ID from RSP06_SET_CONFIG(2, 'JBK')"),
         {},
         QStringLiteral("select FK_CONFIG_ID from RISSUED where ID = 2"),
         QStringLiteral("JBK")},
    };
    qint64 key = 10000801;
    for (const Holder& holder : holders) {
        for (const IssueEdit& edit : edits) {
            SCOPED_TRACE(std::string(holder.what) + " / " + edit.what);
            database.administer(QStringLiteral("update RISSUED set CH_COMMENT = null, FK_REP_USER_ID = null, "
                                               "FK_CONFIG_ID = null where ID = 2"));
            const std::vector<db::Value> values = holder.prepare(*this, key);
            const QString errorsBefore =
                database.column(QStringLiteral("select count(*) from RERROR where FK_ISSUED_ID = 2")).value(0);
            OpenChange holding(userParams(), kProgramMode);
            OpenChange editing(userParams(), kProgramMode);
            const std::optional<QString> held = holding.run(holder.sql, values);
            ASSERT_FALSE(held.has_value()) << held->toStdString();
            const auto started = std::chrono::steady_clock::now();
            const std::optional<QString> edited = editing.run(edit.sql, edit.values);
            EXPECT_FALSE(edited.has_value()) << edited->toStdString();
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
                << "the edit waited for the open change";
            if (GetParam() == End::HolderFirst) {
                EXPECT_NO_THROW(holding.commit());
                EXPECT_NO_THROW(editing.commit());
            } else {
                EXPECT_NO_THROW(editing.commit());
                EXPECT_NO_THROW(holding.commit());
            }
            EXPECT_EQ(database.column(edit.check).value(0), edit.expected);
            if (holder.sql == kMove) {
                EXPECT_EQ(parentOf(key), QString::number(key + 1)) << "the move is kept";
            }
            if (holder.sql == kRaise) {
                EXPECT_EQ(database.column(QStringLiteral("select count(*) from RERROR where FK_ISSUED_ID = 2"))
                              .value(0)
                              .toInt(),
                          errorsBefore.toInt() + 1)
                    << "the error is kept";
            }
            key += 2;
        }
    }
}

// Archiving the issue, the administrator's edit of it, goes through while the user's move in it is open.
TEST_P(IssueEditTest, ArchivingAnIssueGoesThroughWhileItsTreeChanges)
{
    addContainer(10000901);
    addContainer(10000902);
    OpenChange holding(userParams(), kProgramMode);
    OpenChange archiving(adminParams(), kProgramMode);
    ASSERT_FALSE(holding.run(kMove, {10000901, 10000901, 10000902}).has_value());
    const std::optional<QString> archived =
        archiving.run(QStringLiteral("execute procedure RSP_MOVE2ARCHIVE(2, 'ISSUED')"));
    EXPECT_FALSE(archived.has_value()) << archived->toStdString();
    if (GetParam() == End::HolderFirst) {
        EXPECT_NO_THROW(holding.commit());
        EXPECT_NO_THROW(archiving.commit());
    } else {
        EXPECT_NO_THROW(archiving.commit());
        EXPECT_NO_THROW(holding.commit());
    }
    EXPECT_EQ(database.column(QStringLiteral("select FK_STATUS_ID from RISSUED where ID = 2")),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(parentOf(10000901), QStringLiteral("10000902"));
}

// The administrator's edit of a user's row goes through while the user's booking of hours is open.
TEST_P(IssueEditTest, AUsersRowIsEditedWhileHisHoursAreBooked)
{
    OpenChange booking(userParams(), kProgramMode);
    OpenChange editing(adminParams(), kProgramMode);
    ASSERT_FALSE(booking.run(kBook, {1, QDate(2015, 9, 2), 8}).has_value());
    const std::optional<QString> edited =
        editing.run(QStringLiteral("update RUSERS set CH_EMAIL = 'ivanov@varnel.test' where ID = 2"));
    EXPECT_FALSE(edited.has_value()) << edited->toStdString();
    if (GetParam() == End::HolderFirst) {
        EXPECT_NO_THROW(booking.commit());
        EXPECT_NO_THROW(editing.commit());
    } else {
        EXPECT_NO_THROW(editing.commit());
        EXPECT_NO_THROW(booking.commit());
    }
    EXPECT_EQ(database.column(QStringLiteral("select CH_EMAIL from RUSERS where ID = 2")),
              QStringList{QStringLiteral("ivanov@varnel.test")});
    EXPECT_EQ(database.column(QStringLiteral("select sum(F_TASK_QUANT) from RTASKDATE where FK_USER_ID = 2 and "
                                             "D_QUANT_DATE = '2015-09-02'")),
              QStringList{QStringLiteral("8.00")});
}

INSTANTIATE_TEST_SUITE_P(EachOrderOfCommits, IssueEditTest, ::testing::Values(End::HolderFirst, End::EditFirst),
                         [](const ::testing::TestParamInfo<End>& info) {
                             return info.param == End::HolderFirst ? std::string("HolderCommitsFirst")
                                                                   : std::string("EditCommitsFirst");
                         });

// How the first of two calls of one rule ends while the second waits for its lock.
enum class FirstEnds { Committed, RolledBack };

struct RuleCase {
    const char* what;
    QString sql;
    std::vector<db::Value> first;
    std::vector<db::Value> second;
    const char* refusalAfterCommit; // empty: the second goes through either way
};

class WaitingRuleTest : public RuleLockTest, public ::testing::WithParamInterface<FirstEnds> {};

// The second call waits for the first (the program's mode) and then sees what it did: refused when the first
// committed what the rule forbids to add, accepted when it rolled back; error numbers stay unique either way.
TEST_P(WaitingRuleTest, TheSecondCallWaitsAndSeesWhatTheFirstDid)
{
    addContainer(10000711);
    addContainer(10000712);
    const QDate day(2015, 9, 1);
    const RuleCase cases[] = {
        {"crossed moves", kMove, {10000711, 10000711, 10000712}, {10000712, 10000712, 10000711}, "зацикливание"},
        {"two bookings of one day", kBook, {1, day, 16}, {2, day, 16}, "не больше 24 часов"},
        {"two raises on one issue", kRaise, {}, {}, ""},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        OpenChange first(userParams(), kProgramMode);
        OpenChange second(userParams(), kProgramMode);
        ASSERT_FALSE(first.run(c.sql, c.first).has_value());
        std::future<std::optional<QString>> waiting =
            std::async(std::launch::async, [&] { return second.run(c.sql, c.second); });
        // The second call is left to meet the lock before the first ends.
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
            << "the second call did not wait for the first";
        if (GetParam() == FirstEnds::Committed)
            first.commit();
        else
            first.rollback();
        const std::optional<QString> answer = waiting.get();
        const QString refusal = QString::fromUtf8(c.refusalAfterCommit);
        if (GetParam() == FirstEnds::Committed && !refusal.isEmpty()) {
            ASSERT_TRUE(answer.has_value()) << "the second call broke the rule";
            EXPECT_TRUE(answer->contains(refusal)) << answer->toStdString();
            second.rollback();
        } else {
            EXPECT_FALSE(answer.has_value()) << answer->toStdString();
            second.commit();
        }
    }
    EXPECT_EQ(database.column(QStringLiteral("select count(*) - count(distinct N_ORDER_NUM) from RERROR "
                                             "where FK_ISSUED_ID = 2")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(database.column(QStringLiteral("select coalesce(sum(F_TASK_QUANT), 0) from RTASKDATE "
                                             "where FK_USER_ID = 2 and D_QUANT_DATE = '2015-09-01'")),
              QStringList{QStringLiteral("16.00")});
    // Whichever move stayed, the two containers do not hold each other.
    EXPECT_TRUE(parentOf(10000711).isEmpty() || parentOf(10000712).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachEndOfTheFirst, WaitingRuleTest,
                         ::testing::Values(FirstEnds::Committed, FirstEnds::RolledBack),
                         [](const ::testing::TestParamInfo<FirstEnds>& info) {
                             return info.param == FirstEnds::Committed ? std::string("FirstCommits")
                                                                       : std::string("FirstRollsBack");
                         });

} // namespace

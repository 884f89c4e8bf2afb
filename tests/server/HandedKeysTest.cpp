// A new row takes a key the server made: an inserting procedure given no key makes a new one, and takes a caller's
// key only when RSP_GET_NEXT_ID handed it to the caller's own attachment (a new error takes no caller's key at all).
// Called as the ordinary demo user signed in through the loopback server with the program bypassed, with the
// administrator's inserts as the control. The record of handed keys does not grow: a taken key's row goes with the
// post, an attachment's rows go with it, and an attachment holds a bounded number of keys it did not use.
#include "ProbeFixture.h"
#include "db/Error.h"
#include "db/Generator.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <variant>

namespace {

class HandedKeysTest : public ServerProbeFixture {
protected:
    qint64 generatorValue(const QString& generator)
    {
        return database.column(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator))
            .value(0)
            .toLongLong();
    }

    static qint64 drawKey(UserSession& session, const QString& generator)
    {
        return session.column(QStringLiteral("select NEXT_ID from RSP_GET_NEXT_ID(:NAME)"), {generator})
            .value(0)
            .toLongLong();
    }

    // The key of the new row, or the server's refusal.
    static std::variant<qint64, QString> insert(UserSession& session, const QString& sql, const db::Value& key)
    {
        try {
            return session.column(sql, {key}).value(0).toLongLong();
        } catch (const db::Error& error) {
            return error.serverMessage();
        }
    }
};

// The register's inserting procedures, each with the key last; IVANOV may write on object 1 (branch 1).
struct Insert {
    const char* generator;
    const char* sql;
};
const Insert kInserts[] = {
    {"GEN_RBRANCHE_ID", "select ID from RSP_INS_RBRANCHE(1, 'Здания', null, 'Проба', 'Проба', :ID)"},
    {"GEN_RBUILDING_ID", "select ID from RSP_INS_RBUILDING(1, 'Альбомы', null, 'Проба', 'Проба', :ID)"},
    {"GEN_RALBUM_ID", "select ID from RSP_INS_RALBUM(1, 5, null, 'Проба', 'Проба', 2, null, null, null, null, null, "
                      "null, null, null, null, :ID)"},
    {"GEN_RORDERS_ID", "select ID from RSP_INS_RORDERS(1, null, null, null, null, 5, :ID)"},
    {"GEN_RCONTRACTORS_ID", "select ID from RSP_INS_RCONTRACTORS(null, 'Проба', 'Проба', null, null, null, null, "
                            "null, null, null, null, null, null, :ID)"},
};

bool refusedAsNotHanded(const std::variant<qint64, QString>& result)
{
    return std::holds_alternative<QString>(result) &&
           std::get<QString>(result).contains(QStringLiteral("не выдан сервером"));
}

TEST_F(HandedKeysTest, AKeyAheadOfTheGeneratorIsRefusedAndTheAdministratorsNextInsertWorks)
{
    for (const Insert& c : kInserts) {
        SCOPED_TRACE(c.generator);
        const QString sql = QString::fromUtf8(c.sql);
        const qint64 next = generatorValue(QString::fromLatin1(c.generator)) + 1;
        for (qint64 ahead : {next, next + 1, next + 2})
            EXPECT_TRUE(refusedAsNotHanded(insert(user(), sql, ahead))) << ahead;
        // The control: the administrator draws the next key, as the program does before it posts, and posts with it.
        const qint64 drawn = drawKey(admin(), QString::fromLatin1(c.generator));
        EXPECT_EQ(drawn, next);
        const auto made = insert(admin(), sql, drawn);
        ASSERT_TRUE(std::holds_alternative<qint64>(made)) << std::get<QString>(made).toStdString();
        EXPECT_EQ(std::get<qint64>(made), drawn);
    }
}

TEST_F(HandedKeysTest, AKeyHandedToAnotherAttachmentIsRefusedAndAKeyHandedToTheCallerIsTaken)
{
    for (const Insert& c : kInserts) {
        SCOPED_TRACE(c.generator);
        const QString sql = QString::fromUtf8(c.sql);
        const QString generator = QString::fromLatin1(c.generator);
        const qint64 administrators = drawKey(admin(), generator);
        EXPECT_TRUE(refusedAsNotHanded(insert(user(), sql, administrators)));
        // Without a key the procedure makes a new one: not the administrator's, drawn and not posted yet.
        const auto madeByServer = insert(user(), sql, db::Value::null());
        ASSERT_TRUE(std::holds_alternative<qint64>(madeByServer)) << std::get<QString>(madeByServer).toStdString();
        EXPECT_GT(std::get<qint64>(madeByServer), administrators);
        const auto administratorsRow = insert(admin(), sql, administrators);
        ASSERT_TRUE(std::holds_alternative<qint64>(administratorsRow))
            << std::get<QString>(administratorsRow).toStdString();
        // The control: the user's own drawn key is taken.
        const qint64 own = drawKey(user(), generator);
        const auto made = insert(user(), sql, own);
        ASSERT_TRUE(std::holds_alternative<qint64>(made)) << std::get<QString>(made).toStdString();
        EXPECT_EQ(std::get<qint64>(made), own);
    }
}

TEST_F(HandedKeysTest, ANewFragmentOrStandardTakesNoKeyTheServerDidNotHandOut)
{
    // A fragment key drawn by the administrator and not used yet, and a standard key ahead of the generator.
    const qint64 fragment = database.column(QStringLiteral("select gen_id(GEN_RISSUED_MEMO_ID, 1) from rdb$database"))
                                .value(0)
                                .toLongLong();
    const QString memo = QStringLiteral("select NEW_MEMO_ID from RSP_RISSUED_MEMO_IU(:ID, 2, null, 'Проба', null, "
                                        "null, null, 1)");
    EXPECT_TRUE(refusedAsNotHanded(insert(user(), memo, fragment)));
    const qint64 standard = generatorValue(QStringLiteral("GEN_R06STANDART_ID")) + 1;
    const QString newStandard =
        QStringLiteral("select NEW_STDRT_ID from RSP_INS_RSTANDART(:ID, 'ГОСТ Проба', 'Проба')");
    EXPECT_TRUE(refusedAsNotHanded(insert(user(), newStandard, standard)));
    // The control: without a key both are made, by the user and by the administrator.
    for (const bool administrator : {false, true}) {
        SCOPED_TRACE(administrator ? "administrator" : "user");
        const auto madeFragment = insert(as(administrator), memo, db::Value::null());
        ASSERT_TRUE(std::holds_alternative<qint64>(madeFragment)) << std::get<QString>(madeFragment).toStdString();
        EXPECT_GT(std::get<qint64>(madeFragment), fragment);
    }
    const auto madeStandard = insert(user(), newStandard, db::Value::null());
    ASSERT_TRUE(std::holds_alternative<qint64>(madeStandard)) << std::get<QString>(madeStandard).toStdString();
    EXPECT_EQ(std::get<qint64>(madeStandard), standard);
}

// An error raised by the user under the key the administrator's new error is about to get is refused; the
// administrator's raise takes the server's key and his later save of that error is his.
TEST_F(HandedKeysTest, AnErrorUnderAKeyAheadIsRefusedAndTheAdministratorsErrorStaysHis)
{
    const QString raise = QStringLiteral("select NEW_ERROR_ID from RSP_INS_ERROR(:ID, 2, 5, 1, 1, 'Проба', 7, "
                                         "'Текст', null)");
    const qint64 next = generatorValue(QStringLiteral("GEN_RERROR_ID")) + 1;
    EXPECT_TRUE(refusedAsNotHanded(insert(user(), raise, next)));
    const auto raised = insert(admin(), raise, db::Value::null());
    ASSERT_TRUE(std::holds_alternative<qint64>(raised)) << std::get<QString>(raised).toStdString();
    EXPECT_EQ(std::get<qint64>(raised), next);
    const auto saved = insert(admin(), raise, next);
    EXPECT_TRUE(std::holds_alternative<qint64>(saved)) << std::get<QString>(saved).toStdString();
    const auto foreign = insert(user(), raise, next);
    ASSERT_TRUE(std::holds_alternative<QString>(foreign));
    EXPECT_TRUE(std::get<QString>(foreign).contains(QStringLiteral("только тот, кто ее назначил")))
        << std::get<QString>(foreign).toStdString();
}

// The rows the record of handed keys holds for a key, or for an attachment.
int handedRows(const vntest::TestDatabase& database, const QString& condition, const db::Value& value)
{
    return database.column(QStringLiteral("select count(*) from RHANDED_KEY where %1").arg(condition), {value})
        .value(0)
        .toInt();
}

const QString kContractor = QStringLiteral("select ID from RSP_INS_RCONTRACTORS(null, 'Проба', 'Проба', null, null, "
                                           "null, null, null, null, null, null, null, null, :ID)");

TEST_F(HandedKeysTest, ATakenKeyAndTheKeysOfAnEndedAttachmentLeaveNoRow)
{
    const qint64 taken = drawKey(user(), QStringLiteral("GEN_RCONTRACTORS_ID"));
    EXPECT_EQ(handedRows(database, QStringLiteral("N_KEY = :V"), taken), 1);
    ASSERT_TRUE(std::holds_alternative<qint64>(insert(user(), kContractor, taken)));
    EXPECT_EQ(handedRows(database, QStringLiteral("N_KEY = :V"), taken), 0) << "the post took the key's row along";

    // An attachment that draws and disconnects leaves nothing; the one that stays keeps its keys.
    qint64 attachment = 0;
    {
        UserSession other(userParams());
        attachment = other.column(QStringLiteral("select current_connection from rdb$database")).value(0).toLongLong();
        for (int i = 0; i < 3; ++i)
            drawKey(other, QStringLiteral("GEN_RALBUM_ID"));
        drawKey(user(), QStringLiteral("GEN_RALBUM_ID"));
        EXPECT_EQ(handedRows(database, QStringLiteral("N_ATTACHMENT = :V"), attachment), 3);
    }
    EXPECT_EQ(handedRows(database, QStringLiteral("N_ATTACHMENT = :V"), attachment), 0);
    EXPECT_EQ(handedRows(database, QStringLiteral("CH_GENERATOR = 'GEN_RALBUM_ID' and N_ATTACHMENT <> :V"), attachment), 1);
}

// An attachment that ended without disconnecting (a lost connection) leaves rows the disconnect never removed: its
// user's next draw finds it gone from the monitoring tables and takes them away. Another user's rows, which the
// user cannot see among the attachments, stay for that user.
TEST_F(HandedKeysTest, TheKeysOfAnAttachmentThatIsGoneGoWhenItsUserDrawsAgain)
{
    const QString account = user().column(QStringLiteral("select trim(current_user) from rdb$database")).value(0);
    const QString stale = QStringLiteral("insert into RHANDED_KEY (CH_GENERATOR, N_KEY, N_ATTACHMENT, CH_USER) "
                                         "values ('GEN_RALBUM_ID', :KEY, 1, :USER)");
    database.administer(stale, {qint64{900000001}, account});
    database.administer(stale, {qint64{900000002}, QStringLiteral("SOMEBODY_ELSE")});
    ASSERT_EQ(handedRows(database, QStringLiteral("N_ATTACHMENT = :V"), qint64{1}), 2);
    drawKey(user(), QStringLiteral("GEN_RALBUM_ID"));
    EXPECT_EQ(database.column(QStringLiteral("select N_KEY from RHANDED_KEY where N_ATTACHMENT = 1")),
              QStringList{QStringLiteral("900000002")});
}

// Keys drawn and never used are bounded per attachment; the program draws one before each post and takes it with
// the post, so its work never reaches the bound, and another attachment is not held back.
TEST_F(HandedKeysTest, AnAttachmentHoldsABoundedNumberOfUnusedKeys)
{
    constexpr int bound = 1000;
    for (int i = 0; i < bound - 1; ++i)
        drawKey(user(), QStringLiteral("GEN_RALBUM_ID"));
    // The program's way: a key drawn in its change transaction, posted with it.
    db::Transaction change(user().attachment(), db::TransactionOptions::write());
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const qint64 key = db::nextGeneratorValue(change, u"GEN_RCONTRACTORS_ID");
        db::Statement post(change);
        post.prepare(kContractor);
        post.setParams({key});
        post.execute();
        ASSERT_TRUE(post.fetch());
        EXPECT_EQ(post.value(0).toInt64(), key);
        post.close();
        change.commitRetaining();
    }
    change.commit();
    drawKey(user(), QStringLiteral("GEN_RALBUM_ID"));
    const auto refused = user().refusal(QStringLiteral("select NEXT_ID from RSP_GET_NEXT_ID('GEN_RALBUM_ID')"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(QStringLiteral("слишком много ключей"))) << refused->toStdString();
    UserSession other(userParams());
    EXPECT_GT(drawKey(other, QStringLiteral("GEN_RALBUM_ID")), 0) << "the control: another attachment draws";
    EXPECT_GT(drawKey(admin(), QStringLiteral("GEN_RALBUM_ID")), 0);
}

} // namespace

// A database made before the assignment numbers were unique, the store kept one written form of a path and the
// record of handed keys was emptied, brought up to date by the update script the program carries, then probed as
// the demo users through the loopback server: what the update found is in its log, the rules hold for old data.
#include "ProbeFixture.h"
#include "base/SystemClock.h"
#include "dbupdate/DatabaseUpdate.h"
#include "dbupdate/UpdatePackage.h"

namespace {

constexpr qint64 kTwin = 20000011;          // shares number 1 of object 1 with assignment 1 (denied to the user)
constexpr qint64 kOwnAssignment = 20000010; // the user's own assignment of object 1, number 2

const QString kSave = QStringLiteral("select RESSTR from RSP01_SAVEFILE(cast('x' as blob sub_type 0), :NAME, 1, null)");
const QString kGet = QStringLiteral("select cast(FBLOB as varchar(10)) from RSP01_GETFILE(:NAME)");
const QString kShared = QStringLiteral("\\VARNEL\\1\\ASSIGNMENTS\\1\\shared.txt");

class MadeBeforeProbeTest : public ProbeFixture {
protected:
    void SetUp() override
    {
        ProbeFixture::SetUp();
        makeItOld();
        const vn::SystemClock clock;
        dbupdate::DatabaseUpdate update({database.path(), QStringLiteral("SYSDBA"), {}}, clock);
        update.setSafeguards(false);
        update.setHooks({{}, {}, [this](const QString& line) { m_log << line; }});
        const vn::Status status = update.run(dbupdate::UpdatePackage::script());
        ASSERT_TRUE(status.ok()) << status.error().toStdString() << "\n" << status.failure().detail.toStdString();
        signInThroughServer();
    }

    bool logged(const QString& part) const
    {
        return std::any_of(m_log.begin(), m_log.end(), [&](const QString& line) { return line.contains(part); });
    }

    QStringList m_log;

private:
    // What the older version held: no unique number (and a pair sharing one), store rows in several spellings, and
    // a record of handed keys without the account and with the keys of attachments long gone.
    void makeItOld()
    {
        for (const char* statement : {
                 "alter table RORDERS drop constraint UQ_RORDERS_NUMBER",
                 "drop trigger RORDERS_BIU_NUMBER",
                 "drop trigger RORDERS_BIU_FOLDER",
                 "alter table RORDERS drop N_TWIN_KEY",
                 "drop trigger RHANDED_KEY_DISCONNECT",
                 // The older key procedure knew no account column; its body does not matter, the update replaces it.
                 "create or alter procedure RSP_GET_NEXT_ID (GENERATOR_NAME varchar(31)) returns (NEXT_ID DM_TABLEID) "
                 "as begin suspend; end",
                 "drop index RHANDED_KEY_USER",
                 "drop index RHANDED_KEY_ATTACHMENT",
                 "alter table RHANDED_KEY drop CH_USER",
             })
            database.administer(QString::fromUtf8(statement));
        database.administer(QStringLiteral("insert into RORDERS (ID, FK_OBJECT_ID, N_ORDER_INUMBER) values (:ID, 1, 1)"),
                            {kTwin});
        database.administer(QStringLiteral("insert into RPERMISSION (FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, "
                                           "FK_ACCESSTYPE) values ('ASG', :ID, 2, 'W')"),
                            {kTwin});
        const QString file = QStringLiteral("insert into RFILESTORE (CH_FILENAME, N_NAMEKEY, BL_FILE, N_SIZE, D_DATEMOD) "
                                            "values (:N, RSF_FILESTORE_KEY(:N), :CONTENT, 3, :MODIFIED)");
        const QDateTime older(QDate(2015, 3, 1), QTime(10, 0));
        database.administer(file, {QStringLiteral("VARNEL\\1\\ISSUEDS\\4\\v.txt"), QByteArray("old"), older});
        database.administer(file, {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\v.txt\\"), QByteArray("new"),
                                   older.addDays(1)});
        database.administer(file, {kShared, QByteArray("shr"), older});
        for (const qint64 key : {qint64{900000001}, qint64{900000002}})
            database.administer(QStringLiteral("insert into RHANDED_KEY (CH_GENERATOR, N_KEY, N_ATTACHMENT) "
                                               "values ('GEN_RALBUM_ID', :KEY, 1)"),
                                {key});
    }
};

TEST_F(MadeBeforeProbeTest, ASharedOldNumberIsListedAndItsFolderOpensOnlyWithTheLetterOnEveryAssignment)
{
    EXPECT_TRUE(logged(QStringLiteral("имеют один номер 1")) && logged(QString::number(kTwin)))
        << m_log.join(u'\n').toStdString();
    for (const QString& sql : {kGet, kSave}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_TRUE(user().refusal(sql, {kShared}).has_value()) << "the user may act on one of the two only";
        EXPECT_FALSE(admin().refusal(sql, {kShared}).has_value());
    }
    // No new pair arises: neither the user's own assignment nor the old twin once renumbered takes the number.
    database.administer(QStringLiteral("insert into RORDERS (ID, FK_OBJECT_ID, N_ORDER_INUMBER) values (:ID, 1, 2)"),
                        {kOwnAssignment});
    const QString renumber = QStringLiteral("update RV_RORDERS set N_ORDER_INUMBER = :N where ID = :ID");
    for (const qint64 id : {kOwnAssignment, kTwin}) {
        SCOPED_TRACE(id);
        if (id == kTwin) {
            EXPECT_FALSE(user().refusal(renumber, {5, id}).has_value()) << "the control: a free number";
        }
        const auto refused = user().refusal(renumber, {1, id});
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->contains(QStringLiteral("уже есть задание № 1"))) << refused->toStdString();
    }
    // The control: with the letter on the other one as well, the folder is the user's.
    database.administer(QStringLiteral("alter trigger RORDERS_BIU_NUMBER inactive"));
    database.administer(QStringLiteral("update RORDERS set N_ORDER_INUMBER = 1, N_TWIN_KEY = ID where ID = :ID"),
                        {kTwin});
    database.administer(QStringLiteral("alter trigger RORDERS_BIU_NUMBER active"));
    database.administer(QStringLiteral("update RPERMISSION set FK_ACCESSTYPE = 'W' where FK_TARGETYPE_ID = 'ASG' and "
                                       "N_PERM_TARGET_ID = 1 and FK_USER_ID = 2"));
    EXPECT_EQ(user().column(kGet, {kShared}), QStringList{QStringLiteral("x")}) << "what the administrator saved";
}

TEST_F(MadeBeforeProbeTest, StoredSpellingsOfOneFileBecomeTheNewestUnderItsWrittenForm)
{
    const QString written = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\v.txt");
    EXPECT_EQ(database.column(QStringLiteral("select CH_FILENAME from RFILESTORE where upper(CH_FILENAME) "
                                             "containing 'V.TXT'")),
              QStringList{written});
    EXPECT_TRUE(logged(QStringLiteral("Файл хранилища \\VARNEL\\1\\ISSUEDS\\4\\v.txt: оставлен измененный 2015-03-02")))
        << m_log.join(u'\n').toStdString();
    for (const bool administrator : {false, true}) {
        SCOPED_TRACE(administrator ? "administrator" : "user");
        EXPECT_EQ(as(administrator).column(kGet, {QStringLiteral("VARNEL/1/ISSUEDS/4/v.txt")}),
                  QStringList{QStringLiteral("new")});
    }
    const auto refused = user().refusal(kSave, {QStringLiteral("\\VARNEL\\1\\ISSUEDS\\4\\a") + QChar(0x202E) +
                                                QStringLiteral("txt.exe")});
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(QStringLiteral("невидимые знаки"))) << refused->toStdString();
}

TEST_F(MadeBeforeProbeTest, KeysOfGoneAttachmentsAreEmptiedAndAnAttachmentsKeysGoWithIt)
{
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from RHANDED_KEY")), QStringList{QStringLiteral("0")});
    qint64 attachment = 0;
    {
        UserSession other(userParams());
        attachment = other.column(QStringLiteral("select current_connection from rdb$database")).value(0).toLongLong();
        EXPECT_GT(other.column(QStringLiteral("select NEXT_ID from RSP_GET_NEXT_ID('GEN_RALBUM_ID')"))
                      .value(0)
                      .toLongLong(),
                  0);
        EXPECT_EQ(database.column(QStringLiteral("select count(*) from RHANDED_KEY where N_ATTACHMENT = :A"),
                                  {attachment}),
                  QStringList{QStringLiteral("1")});
    }
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from RHANDED_KEY where N_ATTACHMENT = :A"), {attachment}),
              QStringList{QStringLiteral("0")});
}

} // namespace

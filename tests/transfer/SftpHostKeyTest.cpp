/*
 * These tests check how an SFTP store checks the test server's host key. The store is given
 * different known_hosts files and SHA-256 fingerprints, and the tests check which keys it accepts
 * and which message part each refusal contains. Every parameterized test runs twice, once listing
 * and once uploading, through tryIt. tryIt builds a new store from the fixture's `server`, so each
 * change a test makes to knownHostsFile or hostKeySha256 applies to the next attempt. A separate
 * test checks the port 22 hint given after a failed connection on port 21.
 */
#include "TransferTestSupport.h"
#include "transfer/SftpStore.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// Listings and uploads: both check the key.
enum class Operation { List, Upload };

class SftpHostKeyTest : public testing::TestWithParam<Operation> {
protected:
    void SetUp() override
    {
        // sftpServer() returns nothing when VARNEL_TEST_SFTP_PORT is unset. GTEST_SKIP in SetUp
        // then skips the test body, so no test runs without a server.
        std::optional<transfer::RemoteServer> found = sftpServer();
        if (!found)
            GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
        server = *found;
    }

    // A known_hosts file that holds another key for the server, as after the server's key changed.
    QString knownHostsWithOtherKey()
    {
        // The key is made with an empty passphrase (-N ""), so ssh-keygen writes `other` and
        // `other.pub` without asking for input.
        const QString key = dir.filePath(QStringLiteral("other"));
        QProcess::execute(QStringLiteral("ssh-keygen"),
                          {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                           QString(), QStringLiteral("-f"), key});
        // Only the first two blank-separated fields are kept, the type and the base64 key, which
        // drops the comment.
        const QByteArray publicKey = readFile(key + QStringLiteral(".pub")).split(' ').mid(0, 2).join(' ');
        const QString file = dir.filePath(QStringLiteral("known_hosts"));
        // The "[host]:port" form is how known_hosts names a server on a port other than 22.
        writeFile(file, QStringLiteral("[%1]:%2 ").arg(server.host).arg(server.port).toUtf8() + publicKey + "\n");
        return file;
    }

    // A known_hosts file holding the public key of a file ("type base64 comment") for the server.
    QString knownHostsWith(const QString& publicKeyFile)
    {
        // trimmed() drops the newline that stays on the base64 field when the .pub file has no
        // comment.
        const QByteArray publicKey = readFile(publicKeyFile).split(' ').mid(0, 2).join(' ').trimmed();
        // The file is named after the key file, so the known_hosts files for several keys in one
        // test don't overwrite each other.
        const QString file = dir.filePath(QFileInfo(publicKeyFile).fileName() + QStringLiteral(".known_hosts"));
        writeFile(file, QStringLiteral("[%1]:%2 ").arg(server.host).arg(server.port).toUtf8() + publicKey + "\n");
        return file;
    }

    // Lists the store's root or uploads a file into it; a refused upload leaves no file behind.
    vn::Status tryIt()
    {
        // A new store on each call picks up whatever the test last set on `server`.
        transfer::SftpStore store(server);
        if (GetParam() == Operation::List) {
            auto listed = store.list(env("VARNEL_TEST_SFTP_ROOT"), false);
            return listed ? vn::Status() : vn::Status(listed.failure());
        }
        const QString local = dir.filePath(QStringLiteral("up.txt"));
        writeFile(local, "key check");
        // A random name keeps the List and Upload runs, and repeated runs, from meeting an earlier
        // file.
        const QString name = QStringLiteral("/key-check-%1.txt").arg(QRandomGenerator::global()->generate());
        vn::Status uploaded = store.upload(local, env("VARNEL_TEST_SFTP_ROOT") + name, {});
        // The server root is on this computer's disk, so a file may exist there only when the
        // upload succeeded. A refused upload must leave nothing.
        EXPECT_EQ(QFileInfo::exists(env("VARNEL_TEST_SFTP_ROOT") + name), uploaded.ok());
        // Removing the file keeps the shared root free of uploads.
        QFile::remove(env("VARNEL_TEST_SFTP_ROOT") + name);
        return uploaded;
    }

    QTemporaryDir dir;
    transfer::RemoteServer server;
};

TEST_P(SftpHostKeyTest, TheKnownKeyOrFingerprintIsAccepted)
{
    // The streamed message runs only when the expectation fails, so the second tryIt() happens
    // only then, to report the error.
    EXPECT_TRUE(tryIt().ok()) << qPrintable(tryIt().error());
    // With known_hosts cleared, the fingerprint alone has to be enough.
    server.knownHostsFile.clear();
    server.hostKeySha256 = env("VARNEL_TEST_SFTP_HOST_KEY_SHA256");
    EXPECT_TRUE(tryIt().ok()) << qPrintable(tryIt().error());
}

// The server offers keys of several types: the one known_hosts holds or the fingerprint names is asked for.
TEST_P(SftpHostKeyTest, TheKeyOfEveryTypeTheServerOffersIsAcceptedByItsEntryOrFingerprintAlone)
{
    // The variable holds blank-separated paths of the server's .pub files, one per key type.
    const QStringList keys = env("VARNEL_TEST_SFTP_HOST_KEYS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (keys.size() < 2)
        GTEST_SKIP() << "the SFTP test server has one host key";
    for (const QString& key : keys) {
        SCOPED_TRACE(qPrintable(QFileInfo(key).fileName()));
        // Clearing the fingerprint makes the known_hosts entry the only thing to check against.
        server.hostKeySha256.clear();
        server.knownHostsFile = knownHostsWith(key);
        vn::Status known = tryIt();
        EXPECT_TRUE(known.ok()) << qPrintable(known.error());
        // Host names hashed, as Debian's ssh writes them.
        QProcess::execute(QStringLiteral("ssh-keygen"),
                          {QStringLiteral("-q"), QStringLiteral("-H"), QStringLiteral("-f"), server.knownHostsFile});
        // This proves ssh-keygen -H replaced the plain host name, so the next attempt has to match
        // a hashed entry.
        ASSERT_FALSE(readFile(server.knownHostsFile).contains(server.host.toUtf8()));
        vn::Status hashed = tryIt();
        EXPECT_TRUE(hashed.ok()) << qPrintable(hashed.error());
        server.knownHostsFile.clear();
        // The fingerprint is the SHA-256 of the decoded key blob in base64 without padding. The
        // 32-byte digest gives 44 characters ending in one "=", and 43 are kept.
        const QByteArray blob = QByteArray::fromBase64(readFile(key).split(' ').value(1));
        server.hostKeySha256 = QString::fromLatin1(
            QCryptographicHash::hash(blob, QCryptographicHash::Sha256).toBase64(QByteArray::OmitTrailingEquals));
        vn::Status fingerprinted = tryIt();
        EXPECT_TRUE(fingerprinted.ok()) << qPrintable(fingerprinted.error());
    }
}

// The server no longer has a key of the type known_hosts holds for it: its key changed.
TEST_P(SftpHostKeyTest, AKnownKeyOfATypeTheServerNoLongerOffersIsAChangedKey)
{
    const QString key = dir.filePath(QStringLiteral("nistp384"));
    QProcess::execute(QStringLiteral("ssh-keygen"),
                      {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ecdsa"), QStringLiteral("-b"),
                       QStringLiteral("384"), QStringLiteral("-N"), QString(), QStringLiteral("-f"), key});
    // The fixture writes the .pub suffix itself here, because knownHostsWith reads a public key
    // file.
    server.knownHostsFile = knownHostsWith(key + QStringLiteral(".pub"));
    vn::Status tried = tryIt();
    ASSERT_FALSE(tried.ok());
    EXPECT_TRUE(tried.error().contains(QStringLiteral("изменился"))) << qPrintable(tried.error());
}

// A server with OpenSSH's default host key algorithms does not sign with ssh-rsa, the only RSA signature the
// program checks: an RSA key, known or fingerprinted, is told as one the program cannot check, with the command that
// reads the Ed25519 key, never as a changed or mismatching key; the Ed25519 key works, another one is a changed key.
TEST_P(SftpHostKeyTest, AnRsaKeyOfAServerWithoutSshRsaIsToldAsUncheckable)
{
    if (env("VARNEL_TEST_SFTP_DEFAULT_ALGORITHMS_PORT").isEmpty())
        GTEST_SKIP() << "no SFTP test server without ssh-rsa";
    // This is the same host on another port, where a server with OpenSSH's default host key
    // algorithms listens.
    server.port = env("VARNEL_TEST_SFTP_DEFAULT_ALGORITHMS_PORT").toInt();
    const QString rsaKey = env("VARNEL_TEST_SFTP_RSA_KEY");
    const QByteArray rsaBlob = QByteArray::fromBase64(readFile(rsaKey).split(' ').value(1));
    const QString rsaFingerprint = QString::fromLatin1(
        QCryptographicHash::hash(rsaBlob, QCryptographicHash::Sha256).toBase64(QByteArray::OmitTrailingEquals));
    // The Ed25519 key is picked from the key list by its path containing "ed25519".
    const QString edKey =
        env("VARNEL_TEST_SFTP_HOST_KEYS").split(QLatin1Char(' ')).filter(QStringLiteral("ed25519")).value(0);
    ASSERT_FALSE(edKey.isEmpty());
    struct Case {
        const char* name;
        QString knownHosts;
        QString fingerprint;
        bool accepted;
        const char* told; // a part of the message
        const char* notTold;
    };
    // knownHostsWith and knownHostsWithOtherKey write their files when the array is built, before
    // any case runs.
    const Case cases[] = {
        {"known RSA key", knownHostsWith(rsaKey), {}, false, "ssh-keyscan -t ed25519 -p", "изменился"},
        {"RSA fingerprint", {}, rsaFingerprint, false, "ssh-keyscan -t ed25519 -p", "Ключ сервера SFTP"},
        {"known Ed25519 key", knownHostsWith(edKey), {}, true, "", ""},
        {"another Ed25519 key", knownHostsWithOtherKey(), {}, false, "изменился", "RSA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.knownHostsFile = c.knownHosts;
        server.hostKeySha256 = c.fingerprint;
        const vn::Status tried = tryIt();
        // ASSERT stops the loop, because the message checks below only make sense when acceptance
        // matched.
        ASSERT_EQ(tried.ok(), c.accepted) << qPrintable(tried.ok() ? QString() : tried.error());
        // An accepted case has empty message parts. Every error contains "", so the notTold check
        // would fail for it.
        if (c.accepted)
            continue;
        EXPECT_TRUE(tried.error().contains(QString::fromUtf8(c.told))) << qPrintable(tried.error());
        EXPECT_FALSE(tried.error().contains(QString::fromUtf8(c.notTold))) << qPrintable(tried.error());
    }
}

TEST_P(SftpHostKeyTest, AChangedHostKeyIsRefused)
{
    // The other key is freshly generated, so it cannot match any key the server offers.
    server.knownHostsFile = knownHostsWithOtherKey();
    auto listed = tryIt();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(QStringLiteral("изменился"))) << qPrintable(listed.error());
}

TEST_P(SftpHostKeyTest, AServerMissingFromKnownHostsIsRefused)
{
    // The file exists but is empty, so the refusal concerns the unknown server and not a missing
    // file.
    server.knownHostsFile = dir.filePath(QStringLiteral("empty_known_hosts"));
    writeFile(server.knownHostsFile, "");
    auto listed = tryIt();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(QStringLiteral("неизвестен"))) << qPrintable(listed.error());
}

TEST_P(SftpHostKeyTest, AnotherFingerprintIsRefused)
{
    server.knownHostsFile.clear();
    // These are 43 characters, the length of an unpadded base64 SHA-256, so only its value can
    // make it fail.
    server.hostKeySha256 = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    auto listed = tryIt();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(QStringLiteral("отклонено"))) << qPrintable(listed.error());
}

TEST_P(SftpHostKeyTest, NoKeyToCheckAgainstIsRefusedBeforeConnecting)
{
    // sftpServer() sets no fingerprint, so clearing known_hosts leaves nothing to check against.
    // The message must point at known_hosts.
    server.knownHostsFile.clear();
    auto listed = tryIt();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(QStringLiteral("known_hosts"))) << qPrintable(listed.error());
}

INSTANTIATE_TEST_SUITE_P(Operations, SftpHostKeyTest, testing::Values(Operation::List, Operation::Upload),
                         [](const testing::TestParamInfo<Operation>& info) {
                             // These names become the suffixes of the test names, for example
                             // /List and /Upload.
                             return info.param == Operation::List ? "List" : "Upload";
                         });

} // namespace

TEST(SftpPortTest, AFailedConnectionOnTheFtpPortSaysWhereSftpUsuallyListens)
{
    std::optional<transfer::RemoteServer> server = transfertest::sftpServer();
    if (!server)
        GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
    // Port 21 must give the hint and the server's own port must not. The path does not exist, so
    // listing may fail there too, but without the hint.
    for (int port : {21, server->port}) {
        transfer::RemoteServer s = *server;
        s.port = port;
        // Five seconds, instead of the ten sftpServer() sets, keeps the attempt on port 21 short.
        s.connectTimeoutSeconds = 5;
        transfer::SftpStore store(s);
        auto listed = store.list(QStringLiteral("/nonexistent-folder-of-the-test/x"), false);
        const bool hinted = !listed.ok() && listed.error().contains(QStringLiteral("порту 22"));
        // The port is printed first, so a failure shows which of the two ports it came from.
        EXPECT_EQ(hinted, port == 21) << port << ": " << qPrintable(listed.ok() ? QString() : listed.error());
        // Only port 21 checks the upload as well, so both operations have to carry the hint.
        if (port != 21)
            continue;
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("x")), "x");
        transfer::SftpStore uploading(s);
        // The upload cannot reach a server on port 21, so the target path is never written. Only
        // the hint in the error is checked.
        vn::Status uploaded = uploading.upload(dir.filePath(QStringLiteral("x")), QStringLiteral("/tmp/x"), {});
        EXPECT_TRUE(!uploaded.ok() && uploaded.error().contains(QStringLiteral("порту 22")))
            << qPrintable(uploaded.error());
    }
}

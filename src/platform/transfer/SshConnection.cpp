#include "transfer/SshConnection.h"

#include <QByteArray>
#include <QByteArrayList>

#include <libssh2.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace transfer {

namespace {

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

// The known_hosts key type of a host key type, and the host key methods that ask the server for it (an RSA key is
// shown with SHA-2 signatures where the server takes them: OpenSSH no longer signs with SHA-1).
struct KeyType {
    int hostKeyType;
    int knownHostType;
    const char* methods;
};
// In the order the types are tried when only a fingerprint is known.
constexpr KeyType kKeyTypes[] = {
    {LIBSSH2_HOSTKEY_TYPE_ED25519, LIBSSH2_KNOWNHOST_KEY_ED25519, "ssh-ed25519"},
    {LIBSSH2_HOSTKEY_TYPE_ECDSA_256, LIBSSH2_KNOWNHOST_KEY_ECDSA_256, "ecdsa-sha2-nistp256"},
    {LIBSSH2_HOSTKEY_TYPE_RSA, LIBSSH2_KNOWNHOST_KEY_SSHRSA, "rsa-sha2-512,rsa-sha2-256,ssh-rsa"},
    {LIBSSH2_HOSTKEY_TYPE_ECDSA_384, LIBSSH2_KNOWNHOST_KEY_ECDSA_384, "ecdsa-sha2-nistp384"},
    {LIBSSH2_HOSTKEY_TYPE_ECDSA_521, LIBSSH2_KNOWNHOST_KEY_ECDSA_521, "ecdsa-sha2-nistp521"},
    {LIBSSH2_HOSTKEY_TYPE_DSS, LIBSSH2_KNOWNHOST_KEY_SSHDSS, "ssh-dss"},
};
constexpr size_t kRsaKeyType = 2;
static_assert(kKeyTypes[kRsaKeyType].hostKeyType == LIBSSH2_HOSTKEY_TYPE_RSA);

int portOf(const RemoteServer& server)
{
    return server.port > 0 ? server.port : 22;
}

// The known_hosts entries of a server, read from its file; null when there is none to read.
struct KnownHosts {
    LIBSSH2_KNOWNHOSTS* hosts = nullptr;
    KnownHosts(LIBSSH2_SESSION* session, const QString& file)
    {
        hosts = libssh2_knownhost_init(session);
        if (hosts &&
            libssh2_knownhost_readfile(hosts, file.toLocal8Bit().constData(), LIBSSH2_KNOWNHOST_FILE_OPENSSH) < 0) {
            libssh2_knownhost_free(hosts);
            hosts = nullptr;
        }
    }
    ~KnownHosts()
    {
        if (hosts)
            libssh2_knownhost_free(hosts);
    }
    KnownHosts(const KnownHosts&) = delete;
    KnownHosts& operator=(const KnownHosts&) = delete;
};

} // namespace

SshConnection::SshConnection(SocketWait::Hooks hooks)
    : m_hooks(std::move(hooks))
{
    initialiseLibrary();
}

SshConnection::~SshConnection()
{
    closeSession();
}

void SshConnection::closeSession()
{
    if (m_session) {
        // Closing the channels and saying goodbye wait for the server a moment at most: without waiting at all
        // libssh2 would keep what it could not close, and a server that no longer answers must not hold the
        // program up.
        libssh2_session_set_timeout(m_session, 300);
        libssh2_session_set_blocking(m_session, 1);
        libssh2_session_disconnect(m_session, "bye");
        libssh2_session_free(m_session);
        m_session = nullptr;
    }
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

vn::Status SshConnection::open(const RemoteServer& server)
{
    m_wait.emplace(m_hooks, server.stallTimeoutSeconds);
    // Ask for the key types known_hosts holds for this server: else the server may show a key of another type that
    // the file does not know. When the server offers none of them, its key is not the one known.
    const QByteArray known = knownKeyMethods(server);
    if (vn::Status shaken = handshake(server, known); !shaken) {
        if (!known.isEmpty() && m_kexFailed) {
            // libssh2 1.10 checks RSA host keys with SHA-1 signatures only, which OpenSSH 8.8 and later no longer
            // offer by default: a server known only by its RSA key may well have kept it. Then the server's Ed25519
            // or ECDSA key is the one to put in known_hosts. A known key of another type the server no longer
            // offers is a changed key.
            if (known == kKeyTypes[kRsaKeyType].methods) {
                m_keyCheck = KeyCheck::RsaUncheckable;
                m_rsaKeyHidden = true;
                return vn::Status::fail(QStringLiteral("known_hosts holds only an RSA key for the server, which does "
                                                       "not offer ssh-rsa signatures"));
            }
            m_keyCheck = KeyCheck::Changed;
            return vn::Status::fail(
                QStringLiteral("the server offers no host key of the types known_hosts holds for it (%1)")
                    .arg(QString::fromLatin1(known)));
        }
        return shaken;
    }
    if (known.isEmpty() && !server.hostKeySha256.isEmpty() && !fingerprintMatches(server))
        if (vn::Status found = findKeyOfFingerprint(server); !found)
            return found;
    if (vn::Status checked = checkHostKey(server); !checked)
        return checked;
    return logIn(server);
}

vn::Status SshConnection::handshake(const RemoteServer& server, const QByteArray& hostKeyMethods)
{
    closeSession();
    m_kexFailed = false;
    vn::Result<int> connected = m_wait->connect(server.host, portOf(server), server.connectTimeoutSeconds);
    if (!connected)
        return connected.failure();
    m_socket = *connected;
    m_session = libssh2_session_init();
    if (!m_session)
        return vn::Status::fail(QStringLiteral("no SSH session"));
    libssh2_session_set_blocking(m_session, 0);
    if (!hostKeyMethods.isEmpty() &&
        libssh2_session_method_pref(m_session, LIBSSH2_METHOD_HOSTKEY, hostKeyMethods.constData()) != 0) {
        m_kexFailed = true;
        return vn::Status::fail(QStringLiteral("SSH handshake failed: ") + lastError());
    }
    const int shaken = call([this] { return libssh2_session_handshake(m_session, m_socket); });
    if (shaken == kWaitFailed)
        return vn::Status::fail(waitFailure());
    if (shaken != 0) {
        m_kexFailed = shaken == LIBSSH2_ERROR_KEX_FAILURE;
        return vn::Status::fail(QStringLiteral("SSH handshake failed: ") + lastError());
    }
    return {};
}

vn::Status SshConnection::findKeyOfFingerprint(const RemoteServer& server)
{
    // A SHA-256 fingerprint does not say the key's type, and the server shows the key of the type the client
    // prefers. The fingerprint covers the whole key, type included, so asking for each other type in turn, on a
    // fresh connection each, finds the key it names without trusting any other; nothing is sent to a server whose
    // key did not match.
    int shown = LIBSSH2_HOSTKEY_TYPE_UNKNOWN;
    size_t length = 0;
    if (m_session)
        libssh2_session_hostkey(m_session, &length, &shown);
    for (const KeyType& type : kKeyTypes) {
        if (type.hostKeyType == shown)
            continue;
        if (vn::Status shaken = handshake(server, type.methods); !shaken) {
            // The server has no key of this type, or (RSA) none it signs in a way the program checks.
            if (m_kexFailed && type.hostKeyType == LIBSSH2_HOSTKEY_TYPE_RSA)
                m_rsaKeyHidden = true;
            if (m_kexFailed)
                continue;
            return shaken;
        }
        if (fingerprintMatches(server))
            return {};
    }
    m_keyCheck = KeyCheck::FingerprintMismatch;
    return vn::Status::fail(QStringLiteral("the host key's SHA256 fingerprint does not match"));
}

QByteArray SshConnection::knownKeyMethods(const RemoteServer& server)
{
    if (server.knownHostsFile.isEmpty())
        return {};
    LIBSSH2_SESSION* session = libssh2_session_init();
    if (!session)
        return {};
    QByteArrayList methods;
    {
        // libssh2 finds the entries of the host and port, hashed names included, only by checking a key: a key no
        // entry holds answers "mismatch" exactly when the file has an entry of that type for the server.
        KnownHosts known(session, server.knownHostsFile);
        const QByteArray host = server.host.toUtf8();
        constexpr char noKey[] = "-";
        for (const KeyType& type : kKeyTypes) {
            const int found = known.hosts
                                  ? libssh2_knownhost_checkp(known.hosts, host.constData(), portOf(server), noKey, 1,
                                                             LIBSSH2_KNOWNHOST_TYPE_PLAIN |
                                                                 LIBSSH2_KNOWNHOST_KEYENC_RAW | type.knownHostType,
                                                             nullptr)
                                  : LIBSSH2_KNOWNHOST_CHECK_FAILURE;
            if (found == LIBSSH2_KNOWNHOST_CHECK_MISMATCH || found == LIBSSH2_KNOWNHOST_CHECK_MATCH)
                methods << type.methods;
        }
    }
    libssh2_session_free(session);
    return methods.join(',');
}

bool SshConnection::fingerprintMatches(const RemoteServer& server) const
{
    const char* hash = libssh2_hostkey_hash(m_session, LIBSSH2_HOSTKEY_HASH_SHA256);
    QByteArray expected = server.hostKeySha256.trimmed().toLatin1();
    if (expected.startsWith("SHA256:"))
        expected = expected.mid(7);
    while (expected.endsWith('='))
        expected.chop(1);
    const QByteArray actual = hash ? QByteArray(hash, 32).toBase64(QByteArray::OmitTrailingEquals) : QByteArray();
    return !expected.isEmpty() && actual == expected;
}

vn::Status SshConnection::checkHostKey(const RemoteServer& server)
{
    if (!server.hostKeySha256.isEmpty()) {
        if (!fingerprintMatches(server)) {
            m_keyCheck = KeyCheck::FingerprintMismatch;
            return vn::Status::fail(QStringLiteral("the host key's SHA256 fingerprint does not match"));
        }
        m_keyCheck = KeyCheck::Matched;
    }
    if (server.knownHostsFile.isEmpty())
        return {};
    size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(m_session, &length, &type);
    KnownHosts known(m_session, server.knownHostsFile);
    int keyBits = LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
    for (const KeyType& known : kKeyTypes)
        if (known.hostKeyType == type)
            keyBits = known.knownHostType;
    const int match =
        key && known.hosts
            ? libssh2_knownhost_checkp(known.hosts, server.host.toUtf8().constData(), portOf(server), key, length,
                                       LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | keyBits, nullptr)
            : LIBSSH2_KNOWNHOST_CHECK_FAILURE;
    switch (match) {
    case LIBSSH2_KNOWNHOST_CHECK_MATCH:
        m_keyCheck = KeyCheck::Matched;
        return {};
    case LIBSSH2_KNOWNHOST_CHECK_MISMATCH:
        m_keyCheck = KeyCheck::Changed;
        return vn::Status::fail(QStringLiteral("the host key does not match known_hosts"));
    default:
        m_keyCheck = KeyCheck::Unknown;
        return vn::Status::fail(QStringLiteral("the host key is not in known_hosts"));
    }
}

vn::Status SshConnection::logIn(const RemoteServer& server)
{
    const QByteArray user = server.user.toUtf8();
    const char* methods = nullptr;
    const int listed = call([&] {
        methods = libssh2_userauth_list(m_session, user.constData(), static_cast<unsigned>(user.size()));
        return methods ? 0 : libssh2_session_last_errno(m_session);
    });
    if (listed == kWaitFailed)
        return vn::Status::fail(waitFailure());
    if (libssh2_userauth_authenticated(m_session))
        return {};
    const QByteArray offered = methods ? QByteArray(methods) : QByteArray();
    if (!server.privateKeyFile.isEmpty() && offered.contains("publickey")) {
        const QByteArray privateKey = server.privateKeyFile.toLocal8Bit();
        const QByteArray publicKey = server.publicKeyFile.toLocal8Bit();
        const int done = call([&] {
            return libssh2_userauth_publickey_fromfile_ex(
                m_session, user.constData(), static_cast<unsigned>(user.size()),
                publicKey.isEmpty() ? nullptr : publicKey.constData(), privateKey.constData(), nullptr);
        });
        if (done == kWaitFailed)
            return vn::Status::fail(waitFailure());
        if (done == 0)
            return {};
    }
    if (!server.password.isEmpty() && offered.contains("password")) {
        const QByteArray password = server.password.toUtf8();
        const int done = call([&] {
            return libssh2_userauth_password_ex(m_session, user.constData(), static_cast<unsigned>(user.size()),
                                                password.constData(), static_cast<unsigned>(password.size()), nullptr);
        });
        if (done == kWaitFailed)
            return vn::Status::fail(waitFailure());
        if (done == 0)
            return {};
    }
    return vn::Status::fail(QStringLiteral("Login denied"));
}

int SshConnection::call(const std::function<int()>& step)
{
    moved();
    for (;;) {
        const int result = step();
        if (result != LIBSSH2_ERROR_EAGAIN)
            return result;
        if (!wait())
            return kWaitFailed;
    }
}

bool SshConnection::wait()
{
    const int directions = m_session ? libssh2_session_block_directions(m_session) : 0;
    short events = 0;
    if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND)
        events |= POLLOUT;
    if ((directions & LIBSSH2_SESSION_BLOCK_INBOUND) || events == 0)
        events |= POLLIN;
    return m_wait->until(m_socket, events);
}

QString SshConnection::lastError() const
{
    if (!m_session)
        return QString();
    char* text = nullptr;
    libssh2_session_last_error(m_session, &text, nullptr, 0);
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace transfer

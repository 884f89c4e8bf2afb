#pragma once

#include "base/Result.h"
#include "transfer/RemoteServer.h"
#include "transfer/SocketWait.h"

#include <QByteArray>
#include <QString>

#include <optional>

typedef struct _LIBSSH2_SESSION LIBSSH2_SESSION;

namespace transfer {

// One SSH connection of our own (libssh2), for the SFTP requests libcurl can only send one at a time. The server's
// key is checked (the known_hosts entry of the host and port, the SHA-256 fingerprint) before any login is sent; the
// key asked for is of a type known_hosts holds for the server, or the one the fingerprint names. The login is by
// key, then by password. Everything runs without blocking, waiting as SocketWait does (stop flag, stall limit).
class SshConnection {
public:
    // RsaUncheckable: known_hosts holds only an RSA key for the server, and the server does not sign with ssh-rsa
    // (SHA-1), the only RSA signature libssh2 1.10 checks: whether its key is the known one cannot be told.
    enum class KeyCheck { NotChecked, Matched, Unknown, Changed, FingerprintMismatch, RsaUncheckable };

    explicit SshConnection(SocketWait::Hooks hooks);
    ~SshConnection();
    SshConnection(const SshConnection&) = delete;
    SshConnection& operator=(const SshConnection&) = delete;

    // Connects, checks the server's key and logs in. The failure text is English detail for the caller to explain.
    vn::Status open(const RemoteServer& server);
    LIBSSH2_SESSION* session() const { return m_session; }
    KeyCheck keyCheck() const { return m_keyCheck; }
    // The server showed no RSA key the program can check (it has none, or does not sign with ssh-rsa): a
    // fingerprint that matched none of its other keys may be that of its RSA key.
    bool rsaKeyHidden() const { return m_rsaKeyHidden; }
    // True once a stop ended a wait.
    bool stopped() const { return m_wait && m_wait->stopped(); }

    // Calls step until it answers something else than "would block", waiting on the socket in between. A failed
    // wait answers kWaitFailed and leaves its reason in waitFailure().
    int call(const std::function<int()>& step);
    static constexpr int kWaitFailed = -100000;
    QString waitFailure() const { return m_wait ? m_wait->failure() : QString(); }
    // After "would block": waits until the socket can move data the way libssh2 needs. False on a stop, a stall or
    // a lost connection (waitFailure() says which).
    bool wait();
    // Data moved: the stall clock starts again.
    void moved()
    {
        if (m_wait)
            m_wait->moved();
    }
    // libssh2's text for its last error.
    QString lastError() const;

private:
    // A fresh connection and handshake asking for the host key methods given (libssh2's own order when empty).
    vn::Status handshake(const RemoteServer& server, const QByteArray& hostKeyMethods);
    void closeSession();
    // The host key methods of the key types known_hosts holds for the server, comma-separated.
    static QByteArray knownKeyMethods(const RemoteServer& server);
    bool fingerprintMatches(const RemoteServer& server) const;
    // Asks for each other key type until the server shows the key of the fingerprint.
    vn::Status findKeyOfFingerprint(const RemoteServer& server);
    vn::Status checkHostKey(const RemoteServer& server);
    vn::Status logIn(const RemoteServer& server);

    SocketWait::Hooks m_hooks;
    std::optional<SocketWait> m_wait;
    int m_socket = -1;
    LIBSSH2_SESSION* m_session = nullptr;
    KeyCheck m_keyCheck = KeyCheck::NotChecked;
    // The last handshake failed because the server offers none of the host key methods asked for.
    bool m_kexFailed = false;
    bool m_rsaKeyHidden = false;
};

} // namespace transfer

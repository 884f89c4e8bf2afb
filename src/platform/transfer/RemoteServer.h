#pragma once

#include <QString>

namespace transfer {

// Where an FTP or SFTP store lives and how to sign in. Paths of an FTP store are relative to the login folder,
// those of an SFTP store absolute.
struct RemoteServer {
    QString host;
    int port = 0; // 0: the protocol's own (21, 22)
    QString user;
    QString password;
    // FTP: passive mode (the client opens the data connection), else active.
    bool passive = true;
    // SFTP: the server's key must be known, from a known_hosts file or as its base64 SHA-256 fingerprint.
    QString knownHostsFile;
    QString hostKeySha256;
    // SFTP: key login instead of (or besides) the password.
    QString privateKeyFile;
    QString publicKeyFile;
    int connectTimeoutSeconds = 30;
    // A transfer that moves no byte for this long fails.
    int stallTimeoutSeconds = 60;
};

} // namespace transfer

/*
 * Speaks SFTP version 3 directly over one SSH channel, so many requests can be outstanding at
 * once. Each request method only frames a packet (length, type, id, body) into m_out and returns
 * its id; no I/O happens until reply() runs. reply() drives exchange(), which writes what the
 * channel takes and reads what has arrived into m_in, and parseReplies(), which cuts m_in into
 * whole packets and files each answer under its id in m_replies unless that id was forgotten.
 * start() must run before any request: it opens the channel, starts the sftp subsystem and reads
 * the version packet. Any fault on the connection or in a packet sets m_broken, after which
 * reply() can only hand out answers that were already parsed.
 */
#include "transfer/SftpChannel.h"

#include "transfer/SshConnection.h"

#include <QTimeZone>
#include <QtEndian>

#include <libssh2.h>

namespace transfer {

namespace {

// Packet types of SFTP version 3.
enum : quint8 {
    FxpInit = 1,
    FxpVersion = 2,
    FxpOpen = 3,
    FxpClose = 4,
    FxpRead = 5,
    FxpWrite = 6,
    FxpFstat = 8,
    FxpSetstat = 9,
    FxpOpendir = 11,
    FxpReaddir = 12,
    FxpRemove = 13,
    FxpMkdir = 14,
    FxpStat = 17,
    FxpRename = 18,
    FxpStatus = 101,
    FxpHandle = 102,
    FxpData = 103,
    FxpName = 104,
    FxpAttrs = 105,
    FxpExtended = 200,
};
// Bits of the attribute flags word; the fields they announce follow in this bit order, so
// readAttributes must test them in the same order.
constexpr quint32 kAttrSize = 0x1;
constexpr quint32 kAttrOwner = 0x2;
constexpr quint32 kAttrPermissions = 0x4;
constexpr quint32 kAttrTimes = 0x8;
constexpr quint32 kAttrExtended = 0x80000000;
// File-type bits inside the permissions word, in octal: for example 0100644 & 0170000 gives
// 0100000, a file, and 0040755 & 0170000 gives 0040000, a folder.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kTypeFolder = 0040000;
constexpr quint32 kTypeFile = 0100000;
// The longest answer a server sends to the requests made here (OpenSSH allows 256 KiB packets).
constexpr quint32 kLongestPacket = 1u << 20;
// The extension name is both looked for among the server's version extensions and sent as the name
// of the extended rename request.
constexpr char kAtomicRename[] = "posix-rename@openssh.com";

// Every integer goes out big-endian as the protocol needs: 5 becomes the bytes 00 00 00 05.
void putU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void putU64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToBigEndian(value, bytes);
    out.append(bytes, 8);
}

// An SFTP string is a 4-byte length followed by the bytes, with no terminator.
void putString(QByteArray& out, const char* data, qsizetype size)
{
    putU32(out, static_cast<quint32>(size));
    out.append(data, size);
}

void putString(QByteArray& out, const QByteArray& text)
{
    putString(out, text.constData(), text.size());
}

// Paths go to the server as UTF-8 bytes.
QByteArray pathBytes(const QString& path)
{
    return path.toUtf8();
}

// The body of a request that takes one string (a path or a handle).
QByteArray stringBody(const QByteArray& text)
{
    QByteArray body;
    putString(body, text);
    return body;
}

// Reads the fields of one packet; any read past its end marks it damaged.
class PacketReader {
public:
    // The reader does not own the bytes: the buffer it points into must stay unchanged while it is
    // used, which parseReplies and start ensure by removing a packet from m_in only after reading
    // it.
    PacketReader(const char* data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }
    // On a short packet a read returns 0 and leaves the reader at its end, so every later read
    // fails the same way; callers can make several reads and check damaged() once.
    quint8 byte()
    {
        if (!has(1))
            return 0;
        return static_cast<quint8>(m_data[m_pos++]);
    }
    quint32 u32()
    {
        if (!has(4))
            return 0;
        const quint32 value = qFromBigEndian<quint32>(m_data + m_pos);
        m_pos += 4;
        return value;
    }
    // A length larger than what is left (say 10 with 6 bytes remaining) marks the packet damaged
    // and yields an empty array instead of reading past the packet.
    QByteArray string()
    {
        const quint32 size = u32();
        if (!has(size))
            return {};
        QByteArray value(m_data + m_pos, size);
        m_pos += size;
        return value;
    }
    bool atEnd() const { return m_pos >= m_size; }
    bool damaged() const { return m_damaged; }

private:
    bool has(qsizetype count)
    {
        if (m_size - m_pos >= count)
            return true;
        m_damaged = true;
        m_pos = m_size;
        return false;
    }
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_damaged = false;
};

// The attributes of a file as far as they are used here; the ones skipped are read past.
struct Attributes {
    // Stays -1 when the size flag is absent, which callers pass on as an unknown size.
    qint64 size = -1;
    // Set only when permissions are present, because the type bits live in the permissions word.
    bool hasType = false;
    quint32 permissions = 0;
    QDateTime accessed;
    QDateTime modified;
};

Attributes readAttributes(PacketReader& packet)
{
    Attributes attributes;
    // The 64-bit size comes as two 32-bit halves, high first: high 1 and low 5 give 4294967301.
    // Owner ids are read and dropped; times are 32-bit seconds in UTC.
    const quint32 flags = packet.u32();
    if (flags & kAttrSize) {
        const quint64 high = packet.u32();
        attributes.size = static_cast<qint64>((high << 32) | packet.u32());
    }
    if (flags & kAttrOwner) {
        packet.u32();
        packet.u32();
    }
    if (flags & kAttrPermissions) {
        attributes.hasType = true;
        attributes.permissions = packet.u32();
    }
    if (flags & kAttrTimes) {
        attributes.accessed = QDateTime::fromSecsSinceEpoch(packet.u32(), QTimeZone::utc());
        attributes.modified = QDateTime::fromSecsSinceEpoch(packet.u32(), QTimeZone::utc());
    }
    if (flags & kAttrExtended) {
        const quint32 count = packet.u32();
        // The loop also stops on damage, so a huge count in a short packet ends after the first
        // failed read rather than spinning.
        for (quint32 i = 0; i < count && !packet.damaged(); ++i) {
            packet.string();
            packet.string();
        }
    }
    return attributes;
}

// One entry of a folder: its name, the ls-style line (the type, where the attributes do not say it) and attributes.
SftpChannel::Name readName(PacketReader& packet)
{
    SftpChannel::Name entry;
    entry.name = QString::fromUtf8(packet.string());
    const QByteArray longName = packet.string();
    const Attributes attributes = readAttributes(packet);
    // Without permissions the first character of the ls-style line decides: 'd' a folder, '-' a
    // file, anything else (a link, say) neither.
    const quint32 type = attributes.permissions & kTypeMask;
    entry.isFolder = attributes.hasType ? type == kTypeFolder : longName.startsWith('d');
    entry.isFile = attributes.hasType ? type == kTypeFile : longName.startsWith('-');
    entry.size = attributes.size;
    entry.modified = attributes.modified;
    return entry;
}

} // namespace

// Keeps a reference: the SshConnection must outlive the channel.
SftpChannel::SftpChannel(SshConnection& ssh)
    : m_ssh(ssh)
{
}

SftpChannel::~SftpChannel()
{
    if (m_channel)
        libssh2_channel_free(m_channel);
}

// Marking the channel broken makes every later reply() fail without touching the socket.
vn::Failure SftpChannel::fail(const QString& text)
{
    m_broken = true;
    return vn::Failure{text, {}};
}

// Each libssh2 step runs through m_ssh.call; a kWaitFailed result is reported with the
// connection's waitFailure text, any other failure with its last error.
vn::Status SftpChannel::start()
{
    LIBSSH2_SESSION* session = m_ssh.session();
    int opened = m_ssh.call([&] {
        m_channel = libssh2_channel_open_session(session);
        return m_channel ? 0 : libssh2_session_last_errno(session);
    });
    if (opened == SshConnection::kWaitFailed)
        return fail(m_ssh.waitFailure());
    if (!m_channel)
        return fail(QStringLiteral("Unable to open an SSH channel: ") + m_ssh.lastError());
    const int started =
        m_ssh.call([&] { return libssh2_channel_process_startup(m_channel, "subsystem", 9, "sftp", 4); });
    if (started == SshConnection::kWaitFailed)
        return fail(m_ssh.waitFailure());
    if (started != 0)
        return fail(QStringLiteral("The server has no SFTP subsystem: ") + m_ssh.lastError());

    // INIT has no request id, so it is framed here rather than by request(): length 5 covers the
    // type byte and the 4-byte version 3.
    putU32(m_out, 5);
    m_out.append(static_cast<char>(FxpInit));
    putU32(m_out, 3);
    for (;;) {
        vn::Result<bool> moved = exchange();
        if (!moved)
            return moved.failure();
        if (m_in.size() >= 4) {
            const quint32 length = qFromBigEndian<quint32>(m_in.constData());
            if (length > kLongestPacket)
                return fail(QStringLiteral("The SFTP server's greeting is damaged"));
            // The whole version packet must be in before it is read; its extensions are name/data
            // pairs, of which only the atomic rename is kept.
            if (m_in.size() >= 4 + qsizetype(length)) {
                PacketReader packet(m_in.constData() + 4, length);
                if (packet.byte() != FxpVersion)
                    return fail(QStringLiteral("The SFTP server did not answer with its version"));
                packet.u32();
                while (!packet.atEnd() && !packet.damaged()) {
                    const QByteArray name = packet.string();
                    packet.string();
                    if (name == kAtomicRename)
                        m_atomicRename = true;
                }
                // Bytes after the version packet stay in m_in for parseReplies.
                m_in.remove(0, 4 + length);
                return {};
            }
        }
        if (!*moved && !m_ssh.wait())
            return fail(m_ssh.waitFailure());
    }
}

// The length counts the type byte, the 4-byte id and the body: a 10-byte body gives 15. Ids start
// at 1 and rise by one per request.
quint32 SftpChannel::request(quint8 type, const QByteArray& body)
{
    const quint32 id = m_nextId++;
    putU32(m_out, static_cast<quint32>(1 + 4 + body.size()));
    m_out.append(static_cast<char>(type));
    putU32(m_out, id);
    m_out.append(body);
    return id;
}

quint32 SftpChannel::open(const QString& path, quint32 flags)
{
    QByteArray body;
    putString(body, pathBytes(path));
    putU32(body, flags);
    putU32(body, 0); // no attributes
    return request(FxpOpen, body);
}

quint32 SftpChannel::write(const QByteArray& handle, quint64 offset, const char* data, int size)
{
    QByteArray body;
    // Room for the handle, the data and 16 bytes of lengths and offset (4 + 8 + 4).
    body.reserve(handle.size() + size + 16);
    putString(body, handle);
    putU64(body, offset);
    putString(body, data, size);
    return request(FxpWrite, body);
}

quint32 SftpChannel::read(const QByteArray& handle, quint64 offset, quint32 size)
{
    QByteArray body;
    putString(body, handle);
    putU64(body, offset);
    putU32(body, size);
    return request(FxpRead, body);
}

quint32 SftpChannel::size(const QByteArray& handle)
{
    return request(FxpFstat, stringBody(handle));
}

quint32 SftpChannel::stat(const QString& path)
{
    return request(FxpStat, stringBody(pathBytes(path)));
}

// An answer already parsed is dropped now; otherwise the id is remembered so parseReplies discards
// the answer when it arrives.
void SftpChannel::forget(quint32 id)
{
    if (m_replies.erase(id) == 0)
        m_forgotten.insert(id);
}

quint32 SftpChannel::setTime(const QString& path, const QDateTime& time)
{
    return setTimes(path, time, time);
}

quint32 SftpChannel::setTimes(const QString& path, const QDateTime& accessed, const QDateTime& modified)
{
    QByteArray body;
    putString(body, pathBytes(path));
    // Only the times flag is set, so exactly access and modification time follow, as 32-bit
    // seconds.
    putU32(body, kAttrTimes);
    putU32(body, static_cast<quint32>(accessed.toSecsSinceEpoch()));
    putU32(body, static_cast<quint32>(modified.toSecsSinceEpoch()));
    return request(FxpSetstat, body);
}

quint32 SftpChannel::close(const QByteArray& handle)
{
    return request(FxpClose, stringBody(handle));
}

quint32 SftpChannel::rename(const QString& from, const QString& to)
{
    QByteArray body;
    putString(body, pathBytes(from));
    putString(body, pathBytes(to));
    return request(FxpRename, body);
}

// The extended request's body begins with the extension's name; servers that did not announce it
// in start() do not take it.
quint32 SftpChannel::atomicRename(const QString& from, const QString& to)
{
    QByteArray body;
    putString(body, QByteArray(kAtomicRename));
    putString(body, pathBytes(from));
    putString(body, pathBytes(to));
    return request(FxpExtended, body);
}

quint32 SftpChannel::remove(const QString& path)
{
    return request(FxpRemove, stringBody(pathBytes(path)));
}

quint32 SftpChannel::makeFolder(const QString& path)
{
    QByteArray body;
    putString(body, pathBytes(path));
    putU32(body, 0);
    return request(FxpMkdir, body);
}

quint32 SftpChannel::openFolder(const QString& path)
{
    return request(FxpOpendir, stringBody(pathBytes(path)));
}

quint32 SftpChannel::readFolder(const QByteArray& handle)
{
    return request(FxpReaddir, stringBody(handle));
}

vn::Result<SftpChannel::Reply> SftpChannel::reply(quint32 id)
{
    // The stall limit counts from the request on, not from the last transfer, which may be long ago.
    m_ssh.moved();
    for (;;) {
        if (auto found = m_replies.find(id); found != m_replies.end()) {
            Reply answer = std::move(found->second);
            m_replies.erase(found);
            return answer;
        }
        // Checked after the lookup, so answers parsed before the connection broke are still handed
        // out.
        if (m_broken)
            return vn::Failure{QStringLiteral("The SFTP connection was lost"), {}};
        vn::Result<bool> moved = exchange();
        if (!moved)
            return moved.failure();
        parseReplies();
        if (m_broken)
            return vn::Failure{QStringLiteral("The SFTP server's answer is damaged"), {}};
        if (m_replies.count(id))
            continue;
        // The socket is waited on only when exchange moved nothing, so a queue that was partly
        // written is pushed again at once.
        if (!*moved && !m_ssh.wait())
            return fail(m_ssh.waitFailure());
    }
}

vn::Result<bool> SftpChannel::exchange()
{
    bool moved = false;
    qsizetype sent = 0;
    while (sent < m_out.size()) {
        const ssize_t written =
            libssh2_channel_write(m_channel, m_out.constData() + sent, static_cast<size_t>(m_out.size() - sent));
        if (written == LIBSSH2_ERROR_EAGAIN)
            break;
        // The packets still queued are dropped, as one only partly sent cannot be resumed.
        if (written < 0) {
            m_out.clear();
            return fail(QStringLiteral("Sending to the SFTP server failed: ") + m_ssh.lastError());
        }
        sent += written;
        moved = true;
    }
    if (sent > 0)
        m_out.remove(0, sent);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t read = libssh2_channel_read(m_channel, buffer, sizeof buffer);
        if (read == LIBSSH2_ERROR_EAGAIN)
            break;
        if (read < 0)
            return fail(QStringLiteral("Reading from the SFTP server failed: ") + m_ssh.lastError());
        // Zero bytes with end-of-file means the server closed the channel; zero without it just
        // means nothing more for now.
        if (read == 0) {
            if (libssh2_channel_eof(m_channel))
                return fail(QStringLiteral("The SFTP server closed the connection"));
            break;
        }
        m_in.append(buffer, read);
        moved = true;
    }
    // Any traffic is reported to the connection, against which the stall limit is counted.
    if (moved)
        m_ssh.moved();
    return moved;
}

// Only whole packets are consumed; a partial one stays in m_in for the next call, and all consumed
// bytes are removed in one step at the end.
void SftpChannel::parseReplies()
{
    qsizetype used = 0;
    while (m_in.size() - used >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_in.constData() + used);
        // Fewer than 5 bytes cannot hold the type and id; longer than the limit is taken as damage
        // rather than waited for.
        if (length < 5 || length > kLongestPacket) {
            m_broken = true;
            break;
        }
        if (m_in.size() - used < 4 + qsizetype(length))
            break;
        PacketReader packet(m_in.constData() + used + 4, length);
        Reply answer;
        answer.type = packet.byte();
        const quint32 id = packet.u32();
        if (answer.type == FxpStatus) {
            answer.code = packet.u32();
            if (!packet.atEnd())
                answer.message = QString::fromUtf8(packet.string());
        } else if (answer.type == FxpHandle) {
            answer.handle = packet.string();
            // Answers other than a status get Ok only when read intact; an unknown type keeps the
            // default Failure code.
            answer.code = packet.damaged() ? Failure : Ok;
        } else if (answer.type == FxpAttrs) {
            const Attributes attributes = readAttributes(packet);
            answer.size = attributes.size;
            answer.accessed = attributes.accessed;
            answer.modified = attributes.modified;
            answer.isFolder = attributes.hasType && (attributes.permissions & kTypeMask) == kTypeFolder;
            answer.code = packet.damaged() ? Failure : Ok;
        } else if (answer.type == FxpName) {
            const quint32 count = packet.u32();
            for (quint32 i = 0; i < count && !packet.damaged(); ++i)
                answer.names.push_back(readName(packet));
            answer.code = packet.damaged() ? Failure : Ok;
        } else if (answer.type == FxpData) {
            answer.data = packet.string();
            answer.code = packet.damaged() ? Failure : Ok;
        }
        if (packet.damaged()) {
            m_broken = true;
            break;
        }
        // A forgotten id is consumed here; an answer for an id already stored replaces the earlier
        // one.
        if (m_forgotten.erase(id) == 0)
            m_replies[id] = std::move(answer);
        used += 4 + length;
    }
    if (used > 0)
        m_in.remove(0, used);
}

} // namespace transfer

/*
 * Wraps the Firebird service manager so that a file backup, a backup streamed to this process, a
 * multi-user shutdown and the return online each run on a fresh attachment of their own. Each
 * public method splits the database string into the service manager's name and the file path,
 * opens a Session and passes a lambda that fills the start request. The Session attaches with the
 * RDB$ADMIN role, starts the request, polls the service with query until its output ends, and
 * detaches in its destructor. A failed status becomes a db::Error naming the database and goes to
 * db::ErrorHandler; the callers in DatabaseUpdate catch db::Error.
 */
#include "DatabaseService.h"

#include "base/Logging.h"
#include "db/ErrorHandler.h"
#include "db/detail/FbClient.h"
#include "db/detail/FbStatus.h"

#include <functional>
#include <vector>

namespace dbupdate {

namespace {

// "server:path" -> ("server:service_mgr", "path"); a local path -> ("service_mgr", path).
struct ServiceAddress {
    QString manager;
    QString file;
};

ServiceAddress serviceAddress(const QString& database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    // A colon at index 0 or a leading '/' keeps the string local: "srv:/d/a.fdb" splits at index 3
    // into "srv:service_mgr" and "/d/a.fdb", while "/d/a.fdb" goes whole to the local
    // "service_mgr". The test is the exact complement of UpdatePackage::onServer, so both agree on
    // which databases are remote.
    if (colon <= 0 || database.startsWith(QLatin1Char('/')))
        return {QStringLiteral("service_mgr"), database};
    return {database.left(colon) + QStringLiteral(":service_mgr"), database.mid(colon + 1)};
}

constexpr const char* kAdministratorRole = "RDB$ADMIN";

// The raiser set on the error is the full database string, not the split file path, so messages
// name the database as the user gave it.
void raise(db::FbStatus& status, const QString& database)
{
    db::Error error = status.toError();
    error.setRaiser(database);
    db::ErrorHandler::raise(std::move(error), nullptr);
}

} // namespace

// One attachment to the service manager for one request, detached when it goes.
class DatabaseService::Session {
public:
    Session(const QString& manager, const QString& user, const QString& password, const QString& database)
        : m_database(database)
    {
        // The builder's inserts, the attach and the later detach all share m_status, which is
        // checked once, after the attach.
        Firebird::IXpbBuilder* spb =
            db::fb::util()->getXpbBuilder(m_status.get(), Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spb->insertString(m_status.get(), isc_spb_user_name, user.toUtf8().constData());
        // An empty password is left out of the block rather than sent as an empty string.
        if (!password.isEmpty())
            spb->insertString(m_status.get(), isc_spb_password, password.toUtf8().constData());
        // The service attaches to the database as this user; an administrator who is not SYSDBA has the rights of
        // one only with the role (the server ignores a role the account was not granted, as for SYSDBA).
        spb->insertString(m_status.get(), isc_spb_sql_role_name, kAdministratorRole);
        const QByteArray name = manager.toUtf8();
        m_service = db::fb::provider()->attachServiceManager(
            m_status.get(), name.constData(), spb->getBufferLength(m_status.get()), spb->getBuffer(m_status.get()));
        // The builder is disposed before the status is checked, so it is released whether the
        // attach worked or not.
        spb->dispose();
        if (m_status.failed())
            raise(m_status, m_database);
    }
    ~Session()
    {
        // m_service stays null when the attach failed, so only a real attachment is detached; a
        // detach error lands in m_status and is not raised from the destructor.
        if (m_service)
            m_service->detach(m_status.get());
    }
    // Copying is deleted so that no two Sessions detach the same service attachment.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the request the builder fills and waits until the service has done it.
    void run(const std::function<void(db::FbStatus&, Firebird::IXpbBuilder*)>& fill)
    {
        start(fill);
        waitUntilDone();
    }

    // Starts a request whose output is data ("stdout" as the file of a backup) and hands that data to `write`, piece
    // by piece, until the service has sent all of it.
    void runInto(const std::function<void(db::FbStatus&, Firebird::IXpbBuilder*)>& fill,
                 const std::function<void(const char* data, int length)>& write)
    {
        start(fill);
        // isc_info_svc_to_eof asks for as much output as fits in the buffer, not one line per
        // query.
        const unsigned char items[] = {isc_info_svc_to_eof};
        std::vector<unsigned char> buffer(65535);
        for (;;) {
            m_service->query(m_status.get(), 0, nullptr, sizeof(items), items, static_cast<unsigned>(buffer.size()),
                             buffer.data());
            if (m_status.failed())
                raise(m_status, m_database);
            if (buffer[0] != isc_info_svc_to_eof)
                return;
            // The length follows the tag as two bytes, low byte first: bytes 0x10 and 0x02 give 16
            // + 2 * 256 = 528.
            const int length = buffer[1] | (buffer[2] << 8);
            if (length > 0)
                write(reinterpret_cast<const char*>(buffer.data() + 3), length);
            // The byte after the data says whether more is coming. A non-empty piece always loops
            // again; an empty piece followed by truncated, not-ready or timeout also loops, and an
            // empty piece followed by any other byte means the whole backup has been sent.
            const unsigned char next = buffer[3 + length];
            if (length == 0 && next != isc_info_truncated && next != isc_info_data_not_ready &&
                next != isc_info_svc_timeout)
                return;
        }
    }

private:
    // fill writes its tags, and any failure, into the same m_status; the service is started only
    // if filling succeeded, and the builder is disposed on both paths before the single raise.
    void start(const std::function<void(db::FbStatus&, Firebird::IXpbBuilder*)>& fill)
    {
        Firebird::IXpbBuilder* request =
            db::fb::util()->getXpbBuilder(m_status.get(), Firebird::IXpbBuilder::SPB_START, nullptr, 0);
        fill(m_status, request);
        if (!m_status.failed())
            m_service->start(m_status.get(), request->getBufferLength(m_status.get()),
                             request->getBuffer(m_status.get()));
        request->dispose();
        if (m_status.failed())
            raise(m_status, m_database);
    }

    // Reads the service's output lines until it has none left: the request is then finished.
    void waitUntilDone()
    {
        // Each query returns at most one output line; the lines are only drained, and their text
        // is not used.
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char buffer[1024];
        for (;;) {
            m_service->query(m_status.get(), 0, nullptr, sizeof(items), items, sizeof(buffer), buffer);
            if (m_status.failed())
                raise(m_status, m_database);
            if (buffer[0] != isc_info_svc_line)
                return;
            // A zero-length line is the end of output, taken as the request having finished.
            const int length = buffer[1] | (buffer[2] << 8);
            if (length == 0)
                return;
        }
    }

    // One status object serves the attach, every builder insert, start, query and detach of this
    // Session.
    db::FbStatus m_status;
    Firebird::IService* m_service = nullptr;
    QString m_database;
};

DatabaseService::DatabaseService(QString database, QString user, QString password)
    : m_database(std::move(database))
    , m_user(std::move(user))
    , m_password(std::move(password))
{
}

void DatabaseService::backup(const QString& backupPath) const
{
    // address.file is the path as the server sees it, and backupPath is likewise written by the
    // server on its own machine.
    const ServiceAddress address = serviceAddress(m_database);
    qCInfo(lcDb).noquote() << "backup of" << m_database << "to" << backupPath;
    Session session(address.manager, m_user, m_password, m_database);
    session.run([&](db::FbStatus& status, Firebird::IXpbBuilder* request) {
        request->insertTag(status.get(), isc_action_svc_backup);
        request->insertString(status.get(), isc_spb_dbname, address.file.toUtf8().constData());
        request->insertString(status.get(), isc_spb_bkp_file, backupPath.toUtf8().constData());
    });
}

void DatabaseService::backupInto(const std::function<void(const char* data, int length)>& write) const
{
    const ServiceAddress address = serviceAddress(m_database);
    qCInfo(lcDb).noquote() << "backup of" << m_database << "to this computer";
    Session session(address.manager, m_user, m_password, m_database);
    session.runInto(
        [&](db::FbStatus& status, Firebird::IXpbBuilder* request) {
            request->insertTag(status.get(), isc_action_svc_backup);
            request->insertString(status.get(), isc_spb_dbname, address.file.toUtf8().constData());
            // The file name "stdout" makes the server send the backup through the service output,
            // which runInto reads and passes to write.
            request->insertString(status.get(), isc_spb_bkp_file, "stdout");
        },
        write);
}

void DatabaseService::shutdown() const
{
    const ServiceAddress address = serviceAddress(m_database);
    qCInfo(lcDb).noquote() << "shutdown (multi-user maintenance) of" << m_database;
    Session session(address.manager, m_user, m_password, m_database);
    session.run([&](db::FbStatus& status, Firebird::IXpbBuilder* request) {
        // isc_spb_prp_sm_multi admits only administrators; a force_shutdown wait of 0 seconds
        // means the other attachments are not waited for.
        const unsigned char mode = isc_spb_prp_sm_multi;
        request->insertTag(status.get(), isc_action_svc_properties);
        request->insertString(status.get(), isc_spb_dbname, address.file.toUtf8().constData());
        request->insertBytes(status.get(), isc_spb_prp_shutdown_mode, &mode, 1);
        request->insertInt(status.get(), isc_spb_prp_force_shutdown, 0);
    });
}

void DatabaseService::bringOnline() const
{
    const ServiceAddress address = serviceAddress(m_database);
    qCInfo(lcDb).noquote() << "online:" << m_database;
    Session session(address.manager, m_user, m_password, m_database);
    session.run([&](db::FbStatus& status, Firebird::IXpbBuilder* request) {
        // Normal online mode lifts the shutdown that shutdown() set.
        const unsigned char mode = isc_spb_prp_sm_normal;
        request->insertTag(status.get(), isc_action_svc_properties);
        request->insertString(status.get(), isc_spb_dbname, address.file.toUtf8().constData());
        request->insertBytes(status.get(), isc_spb_prp_online_mode, &mode, 1);
    });
}

} // namespace dbupdate

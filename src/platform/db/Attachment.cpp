/*
 * Manages one Firebird attachment. connect builds a DPB from the parameters, then attaches or
 * creates through the provider. detach and dropDatabase first abandon every registered
 * transaction, then give up the handle. Client errors come back in an FbStatus, become an Error
 * tagged with the database name, and go to ErrorHandler::raise. The generation counter rises as
 * connect, detach and dropDatabase finish, so statements can tell the handle they were prepared
 * against is gone.
 */
#include "db/Attachment.h"

#include "base/Logging.h"
#include "db/ErrorHandler.h"
#include "db/Transaction.h"
#include "db/detail/FbClient.h"
#include "db/detail/FbStatus.h"

#include <algorithm>

namespace db {

namespace {

void addString(FbStatus& status, Firebird::IXpbBuilder* dpb, unsigned char tag, const QString& value)
{
    // Empty texts are left out of the DPB, so an empty role or password sends no tag at all.
    if (!value.isEmpty())
        dpb->insertString(status.get(), tag, value.toUtf8().constData());
}

// The attachment parameters; the password goes only into this buffer, never into a log.
Firebird::IXpbBuilder* buildDpb(FbStatus& status, const ConnectParams& params, bool create,
                                const QString& defaultCharset, int pageSize)
{
    Firebird::IXpbBuilder* dpb = fb::util()->getXpbBuilder(status.get(), Firebird::IXpbBuilder::DPB, nullptr, 0);
    // The inserts below write into the same status, and one check after them covers them all.
    status.check();
    addString(status, dpb, isc_dpb_user_name, params.user);
    addString(status, dpb, isc_dpb_password, params.password);
    addString(status, dpb, isc_dpb_sql_role_name, params.role);
    addString(status, dpb, isc_dpb_lc_ctype, params.charset);
    // Dialect 3 is requested for attach as well as for create.
    dpb->insertInt(status.get(), isc_dpb_sql_dialect, 3);
    if (create) {
        dpb->insertInt(status.get(), isc_dpb_page_size, pageSize);
        addString(status, dpb, isc_dpb_set_db_charset, defaultCharset);
    }
    status.check();
    return dpb;
}

// Texts cross the layer as UTF-8 (Cyrillic data is transliterated by the server from the database's WIN1251),
// so the connection must use that character set.
void checkCharset(const ConnectParams& params)
{
    // Compared ignoring case: "utf8" passes, while "WIN1251" throws before anything is sent.
    if (params.charset.compare(u"UTF8", Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Connection character set %1 is not supported; use UTF8").arg(params.charset));
}

} // namespace

Attachment::Attachment() = default;

Attachment::~Attachment()
{
    // A destructor must not throw, so any exception from detach is swallowed and the handle is
    // released directly.
    try {
        detach();
    } catch (...) {
        dropHandle();
    }
}

void Attachment::attach(const ConnectParams& params)
{
    connect(params, false, {}, 0);
}

void Attachment::createDatabase(const ConnectParams& params, const QString& defaultCharset, int pageSize)
{
    connect(params, true, defaultCharset, pageSize);
}

void Attachment::connect(const ConnectParams& params, bool create, const QString& defaultCharset, int pageSize)
{
    if (isConnected())
        detach();
    // Assigned only after the old connection is closed, so the detach log still names the old
    // database.
    m_params = params;
    qCInfo(lcDb).noquote() << (create ? "creating" : "attaching") << params.database << "as" << params.user
                           << (params.role.isEmpty() ? QString() : "role " + params.role);
    FbStatus status;
    Firebird::IXpbBuilder* dpb = nullptr;
    try {
        checkCharset(params);
        dpb = buildDpb(status, params, create, defaultCharset, pageSize);
        const QByteArray path = params.database.toUtf8();
        const unsigned length = dpb->getBufferLength(status.get());
        const unsigned char* buffer = dpb->getBuffer(status.get());
        m_handle = create ? fb::provider()->createDatabase(status.get(), path.constData(), length, buffer)
                          : fb::provider()->attachDatabase(status.get(), path.constData(), length, buffer);
        // The builder is disposed before the status check, so it is freed whether or not the call
        // failed; the catch disposes it only when an earlier step threw.
        dpb->dispose();
        dpb = nullptr;
        status.check();
    } catch (Error& error) {
        if (dpb)
            dpb->dispose();
        // Any failure leaves the attachment disconnected.
        m_handle = nullptr;
        error.setRaiser(params.database);
        ErrorHandler::raise(std::move(error), this);
    }
    ++m_generation;
}

void Attachment::detach()
{
    if (!isConnected())
        return;
    // Transactions are abandoned before the handle goes, so none outlives its connection.
    endTransactions();
    FbStatus status;
    m_handle->detach(status.get());
    if (status.failed()) {
        // A lost connection cannot be detached cleanly: drop the handle, the attachment is closed all the same.
        qCInfo(lcDb) << "detach failed, connection dropped";
        dropHandle();
    } else {
        m_handle = nullptr;
    }
    ++m_generation;
    qCInfo(lcDb).noquote() << "detached from" << m_params.database;
}

void Attachment::reconnect()
{
    // A copy, so attach is not handed a reference to the member it assigns.
    const ConnectParams params = m_params;
    detach();
    attach(params);
}

void Attachment::dropDatabase()
{
    if (!isConnected())
        return;
    endTransactions();
    FbStatus status;
    m_handle->dropDatabase(status.get());
    if (status.failed()) {
        Error error = status.toError();
        error.setRaiser(m_params.database);
        ErrorHandler::raise(std::move(error), this);
    }
    m_handle = nullptr;
    ++m_generation;
    qCInfo(lcDb).noquote() << "dropped" << m_params.database;
}

bool Attachment::ping() noexcept
{
    if (!isConnected())
        return false;
    FbStatus status;
    m_handle->ping(status.get());
    // Any failure counts as a lost connection; the status is only read, never thrown, which keeps
    // ping noexcept.
    return !status.failed();
}

void Attachment::registerTransaction(Transaction* transaction)
{
    m_transactions.push_back(transaction);
}

void Attachment::unregisterTransaction(Transaction* transaction)
{
    // Erase-remove takes out every copy of the pointer; an unregistered pointer is ignored.
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), transaction), m_transactions.end());
}

void Attachment::endTransactions() noexcept
{
    // The list is not cleared here; each transaction stays registered until it unregisters itself.
    for (Transaction* transaction : m_transactions)
        transaction->abandon();
}

void Attachment::dropHandle() noexcept
{
    if (m_handle) {
        // release gives up the client's interface without detaching at the server.
        m_handle->release();
        m_handle = nullptr;
    }
}

} // namespace db

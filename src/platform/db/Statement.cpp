/*
 * Wraps a Firebird statement handle: preparing, binding parameters, executing, and reading rows.
 * prepare() parses the text and prepares the handle, and readColumns() builds the parameter writer
 * and row reader. execute() re-prepares if the attachment's generation changed. It encodes
 * parameters, then either opens a cursor or runs the handle and keeps its single output row for
 * fetch(). Attachment and transaction generations recorded at prepare and cursor open let later
 * calls detect stale handles. Public errors pass through guarded(), which attaches the raiser and
 * SQL text before handing them to ErrorHandler.
 */
#include "db/Statement.h"

#include "base/Logging.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Transaction.h"
#include "db/detail/FbStatus.h"
#include "db/detail/MessageReader.h"
#include "db/detail/MessageWriter.h"

#include <algorithm>

namespace db {

namespace {

StatementType typeOf(unsigned infoType)
{
    // Any info code not listed maps to Other.
    switch (infoType) {
    case isc_info_sql_stmt_select:
        return StatementType::Select;
    case isc_info_sql_stmt_select_for_upd:
        return StatementType::SelectForUpdate;
    case isc_info_sql_stmt_insert:
        return StatementType::Insert;
    case isc_info_sql_stmt_update:
        return StatementType::Update;
    case isc_info_sql_stmt_delete:
        return StatementType::Delete;
    case isc_info_sql_stmt_ddl:
        return StatementType::Ddl;
    case isc_info_sql_stmt_exec_procedure:
        return StatementType::ExecProcedure;
    default:
        return StatementType::Other;
    }
}

// Runs a step of a public method; an error it throws leaves through the ErrorHandler, naming the statement.
template <typename Step> decltype(auto) guarded(const Statement& statement, Step step)
{
    // Raiser and text are filled only when empty, so an error that already names its source keeps
    // it. decltype(auto) passes the step's return value through.
    try {
        return step();
    } catch (Error& error) {
        if (error.raiser().isEmpty())
            error.setRaiser(statement.raiser());
        if (error.statementText().isEmpty())
            error.setStatementText(statement.sql());
        ErrorHandler::raise(std::move(error), &statement.transaction().attachment());
    }
}

} // namespace

Statement::Statement(Transaction& transaction, QString raiser)
    : m_transaction(&transaction)
    , m_raiser(std::move(raiser))
    , m_status(std::make_unique<FbStatus>())
    , m_columns(std::make_shared<ColumnList>())
{
}

Statement::~Statement()
{
    releaseHandle();
}

void Statement::setTransaction(Transaction& transaction)
{
    // Any cursor belongs to the old transaction, so it is closed. The prepared handle is kept.
    close();
    m_transaction = &transaction;
}

void Statement::prepare(const QString& sql, ParameterStyle style)
{
    // Any earlier handle, cursor and column list go first, so a failed prepare leaves nothing
    // stale.
    releaseHandle();
    m_sql = sql;
    m_style = style;
    m_parsed = style == ParameterStyle::Named ? ParsedSql::parse(sql) : ParsedSql::verbatim(sql);
    // One unassigned value per distinct name. For example, ":ORG" used twice counts once.
    m_params.assign(static_cast<size_t>(m_parsed.names().size()), Value());
    guarded(*this, [this] { prepareHandle(); });
}

bool Statement::isPrepared() const
{
    // A reconnect changes the attachment's generation, so a handle from the earlier connection
    // counts as not prepared.
    return m_handle && m_attachmentGeneration == m_transaction->attachment().generation();
}

void Statement::ensurePrepared()
{
    if (isPrepared())
        return;
    // A statement never given text fails with -804 here.
    if (m_sql.isEmpty())
        throw Error(QStringLiteral("The statement has no text"), -804);
    releaseHandle();
    prepareHandle();
}

void Statement::prepareHandle()
{
    Attachment& attachment = m_transaction->attachment();
    if (!attachment.isConnected())
        throw Error(QStringLiteral("The database is not connected"), -902);
    // Preparing needs a transaction handle, so the transaction is started first.
    m_transaction->ensureStarted();
    qCDebug(lcDbSql).noquote() << m_raiser << m_parsed.text();
    const QByteArray text = m_parsed.text().toUtf8();
    FbStatus& status = *m_status;
    m_handle = attachment.handle()->prepare(status.get(), m_transaction->handle(), static_cast<unsigned>(text.size()),
                                            text.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    status.check();
    // Stored only after a successful prepare, so isPrepared() stays false if it threw.
    m_attachmentGeneration = attachment.generation();
    m_type = typeOf(m_handle->getType(status.get()));
    status.check();
    readColumns();
}

void Statement::readColumns()
{
    FbStatus& status = *m_status;
    Firebird::IMessageMetadata* input = m_handle->getInputMetadata(status.get());
    status.check();
    try {
        // The writer exists only when there are parameters. Elsewhere a null m_input means there
        // is nothing to send.
        if (input->getCount(status.get()) > 0)
            m_input = std::make_unique<MessageWriter>(status, input);
    } catch (...) {
        // Both paths release the metadata reference from getInputMetadata, even when building the
        // writer throws.
        input->release();
        throw;
    }
    input->release();
    Firebird::IMessageMetadata* output = m_handle->getOutputMetadata(status.get());
    status.check();
    try {
        // The reader is built even with zero columns, so m_output is set after any successful
        // prepare.
        m_output = std::make_unique<MessageReader>(status, output);
    } catch (...) {
        output->release();
        throw;
    }
    output->release();
    // Rows share this list through the shared pointer, so rows kept from fetchAll() stay valid
    // after a new prepare.
    m_columns = std::make_shared<const ColumnList>(m_output->columns());
    m_row = Row(m_columns, {});
}

void Statement::releaseHandle() noexcept
{
    close();
    if (m_handle) {
        // A local status keeps errors from escaping this noexcept function.
        FbStatus status;
        // Only a handle of the current connection is freed on the server. After a reconnect, it is
        // only released.
        if (isPrepared())
            m_handle->free(status.get());
        // free() releases the interface when it succeeds; otherwise (or after a detach) release it here.
        if (!isPrepared() || status.failed())
            m_handle->release();
        m_handle = nullptr;
    }
    m_input.reset();
    m_output.reset();
    m_columns = std::make_shared<const ColumnList>();
    m_row = Row();
    m_type = StatementType::Unknown;
}

void Statement::setParam(QStringView name, Value value)
{
    const int index = paramIndex(name);
    if (index < 0) {
        guarded(*this, [&] {
            // For example, setParam("org") on a statement without ORG reports ":ORG".
            throw Error(QStringLiteral("Parameter :%1 is not in the statement").arg(name.toString().toUpper()), -804);
        });
    }
    m_params[static_cast<size_t>(index)] = std::move(value);
}

void Statement::setParam(int index, Value value)
{
    if (index < 0 || index >= paramCount()) {
        guarded(*this, [&] {
            // The number is shown from 1. For example, index 3 on a two-parameter statement reads
            // "Parameter number 4 ... (it has 2)".
            throw Error(QStringLiteral("Parameter number %1 is not in the statement (it has %2)")
                            .arg(index + 1)
                            .arg(paramCount()),
                        -804);
        });
    }
    m_params[static_cast<size_t>(index)] = std::move(value);
}

void Statement::setParams(const std::vector<Value>& values)
{
    // For example, three values for two parameters set two, and one value sets only the first.
    const size_t count = std::min(values.size(), m_params.size());
    for (size_t i = 0; i < count; ++i)
        m_params[i] = values[i];
}

void Statement::clearParams()
{
    std::fill(m_params.begin(), m_params.end(), Value());
}

void Statement::execute()
{
    // A cursor or pending row from the last run is dropped before this one starts.
    close();
    guarded(*this, [this] {
        ensurePrepared();
        m_transaction->ensureStarted();
        if (m_input)
            m_input->encode(m_parsed, m_params, *m_status, m_transaction->attachment().handle(),
                            m_transaction->handle());
        // Only a select with columns opens a cursor. EXECUTE PROCEDURE and RETURNING go through
        // executeHandle().
        const bool cursor =
            (m_type == StatementType::Select || m_type == StatementType::SelectForUpdate) && columnCount() > 0;
        if (cursor)
            openCursor();
        else
            executeHandle();
    });
}

void Statement::executeHandle()
{
    FbStatus& status = *m_status;
    // Outputs arrive as one row, decoded now and handed out by the next fetch().
    const bool outputs = columnCount() > 0;
    m_handle->execute(status.get(), m_transaction->handle(), m_input ? m_input->metadata() : nullptr,
                      m_input ? m_input->buffer() : nullptr, outputs ? m_output->metadata() : nullptr,
                      outputs ? m_output->buffer() : nullptr);
    status.check();
    if (outputs) {
        m_output->decode(m_row.values(), status, m_transaction->attachment().handle(), m_transaction->handle());
        m_pendingOutputRow = true;
    }
}

void Statement::openCursor()
{
    FbStatus& status = *m_status;
    m_cursor = m_handle->openCursor(status.get(), m_transaction->handle(), m_input ? m_input->metadata() : nullptr,
                                    m_input ? m_input->buffer() : nullptr, m_output->metadata(), 0);
    status.check();
    // A commit or rollback changes this generation, which is how fetch() tells that the cursor
    // died with its transaction.
    m_cursorTransactionGeneration = m_transaction->generation();
}

qint64 Statement::rowsAffected()
{
    // After a reconnect, or before any prepare, there is no handle to ask, so this returns 0.
    if (!isPrepared())
        return 0;
    return guarded(*this, [this] {
        const auto count = m_handle->getAffectedRecords(m_status->get());
        m_status->check();
        return static_cast<qint64>(count);
    });
}

bool Statement::fetch()
{
    // The single output row of executeHandle() is returned once. A second fetch() finds no cursor
    // and returns false.
    if (m_pendingOutputRow) {
        m_pendingOutputRow = false;
        return true;
    }
    if (!m_cursor)
        return false;
    return guarded(*this, [this] { return fetchFromCursor(); });
}

bool Statement::fetchFromCursor()
{
    // Fetching from such a cursor would use a dead handle, so it is closed and -504 is raised.
    if (m_cursorTransactionGeneration != m_transaction->generation() || !isPrepared()) {
        close();
        throw Error(QStringLiteral("The cursor was closed when its transaction or connection ended"), -504);
    }
    FbStatus& status = *m_status;
    const int result = m_cursor->fetchNext(status.get(), m_output->buffer());
    if (result == Firebird::IStatus::RESULT_OK) {
        m_output->decode(m_row.values(), status, m_transaction->attachment().handle(), m_transaction->handle());
        return true;
    }
    if (result == Firebird::IStatus::RESULT_NO_DATA) {
        close();
        return false;
    }
    // Any result other than a row or the end of data is an error, which check() raises.
    status.check();
    return false;
}

std::vector<Row> Statement::fetchAll()
{
    std::vector<Row> rows;
    while (fetch()) {
        // Values are moved into the new row instead of copied. Clearing the moved-from vector
        // leaves m_row empty for the next decode.
        rows.emplace_back(m_columns, std::move(m_row.values()));
        m_row.values().clear();
    }
    return rows;
}

void Statement::close()
{
    // A pending output row is dropped even when there is no cursor.
    m_pendingOutputRow = false;
    if (!m_cursor)
        return;
    FbStatus status;
    // A cursor counts as alive only on the current connection and the transaction it was opened
    // in. Otherwise it is only released.
    const bool alive = isPrepared() && m_cursorTransactionGeneration == m_transaction->generation();
    if (alive)
        m_cursor->close(status.get());
    // close() releases the cursor when it succeeds; a cursor of an ended transaction only needs releasing.
    if (!alive || status.failed())
        m_cursor->release();
    m_cursor = nullptr;
}

} // namespace db

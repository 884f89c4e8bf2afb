/*
 * Gives each test its own copy of a database that DatabaseBuilder builds with the demo and old
 * options. The template is built once per test program into a static temporary folder, and each
 * OldDatabase copies that file into its own QTemporaryDir. column and administer each attach on
 * their own as SYSDBA: column reads inside a read transaction, and administer runs one statement
 * in a write transaction and commits it.
 */
#include "OldDatabase.h"

#include "db/Attachment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "makedb/DatabaseBuilder.h"

#include <QFile>

#include <stdexcept>

namespace {

QString builtTemplate()
{
    // Static, so the template file lasts as long as the test program and every copy is made from
    // the same file.
    static QTemporaryDir dir;
    // Runs once, on the first call; if the build throws, the static stays uninitialized and the
    // next call tries the build again.
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("old.fdb"));
        makedb::BuildOptions options;
        options.path = file;
        options.demo = true;
        options.old = true;
        if (const vn::Status status = makedb::DatabaseBuilder().build(options); !status.ok())
            throw std::runtime_error(status.error().toStdString());
        return file;
    }();
    return path;
}

} // namespace

// m_dir is declared before m_path, so the folder exists when m_path is made from it.
OldDatabase::OldDatabase()
    : m_path(m_dir.filePath(QStringLiteral("varnel.fdb")))
{
    // QFile::copy returns false when the source cannot be read or the target already exists.
    if (!QFile::copy(builtTemplate(), m_path))
        throw std::runtime_error("the older database could not be copied");
}

db::ConnectParams OldDatabase::params() const
{
    // SYSDBA with the role RDB$ADMIN; the third value is left empty.
    return {m_path, QStringLiteral("SYSDBA"), {}, QStringLiteral("RDB$ADMIN")};
}

QStringList OldDatabase::column(const QString& sql, const std::vector<db::Value>& values) const
{
    db::Attachment attachment;
    attachment.attach(params());
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction);
    statement.prepare(sql);
    // Values are bound by position, in the order of the vector, starting at 0.
    for (size_t i = 0; i < values.size(); ++i)
        statement.setParam(static_cast<int>(i), values[i]);
    statement.execute();
    QStringList rows;
    while (statement.fetch())
        rows << statement.value(0).toString();
    return rows;
}

void OldDatabase::administer(const QString& sql) const
{
    db::Attachment attachment;
    attachment.attach(params());
    db::Transaction transaction(attachment, db::TransactionOptions::write());
    db::Statement statement(transaction);
    // Prepared in the Verbatim style, unlike column, which uses the default style.
    statement.prepare(sql, db::ParameterStyle::Verbatim);
    statement.execute();
    // Committed before the attachment closes, so the test's other connections see the change.
    transaction.commit();
}

/*
 * Gives each test its own copy of the template database in a fresh folder, along with helpers that
 * query it or change it on connections of their own. The constructor makes the folder and copies
 * the file in, opening both to all users so the server process can use them, and the destructor
 * deletes the folder. column() and administer() sign in as administrator(), which is the embedded
 * VNADMIN unless setAdministrator() named another sign-in. testServer() and sysdbaPassword()
 * supply the address and password behind serverPath() and serverSysdbaParams().
 */
#include "TestDatabase.h"

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

namespace vntest {

namespace {

QString makeSharedFolder()
{
    // A UUID in the name keeps the folders of different objects and runs apart.
    const QString dir =
        QDir::temp().filePath(QStringLiteral("varnel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(dir);
    // The server runs as its own user and must reach the copy.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    return dir;
}

} // namespace

TestDatabase::TestDatabase(Content content)
    : m_dir(makeSharedFolder())
    , m_path(QDir(m_dir).filePath(QStringLiteral("test.fdb")))
{
    if (content == Content::Empty)
        return;
    // A failed copy only adds a test failure, and construction goes on without the file.
    if (!QFile::copy(templatePath(), m_path))
        ADD_FAILURE() << "cannot copy the template database " << templatePath().toStdString();
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

TestDatabase::~TestDatabase()
{
    QDir(m_dir).removeRecursively();
}

QString TestDatabase::serverPath() const
{
    const QString server = testServer();
    // For the server "host" and the path "/tmp/x/test.fdb", this gives "host:/tmp/x/test.fdb".
    return server.isEmpty() ? QString() : server + QLatin1Char(':') + m_path;
}

db::ConnectParams TestDatabase::sysdbaParams() const
{
    db::ConnectParams p;
    p.database = m_path;
    p.user = QStringLiteral("SYSDBA");
    return p;
}

db::ConnectParams TestDatabase::serverSysdbaParams() const
{
    return {serverPath(), QStringLiteral("SYSDBA"), sysdbaPassword(), {}, QStringLiteral("UTF8")};
}

db::ConnectParams TestDatabase::params(const QString& user) const
{
    db::ConnectParams p;
    p.database = m_path;
    p.user = user;
    // The comparison ignores case, so "vnadmin" also gets RDB$ADMIN.
    p.role = user.compare(QStringLiteral("VNADMIN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("RDB$ADMIN")
                                                                               : QStringLiteral("VN_USERS");
    return p;
}

db::ConnectParams TestDatabase::administrator() const
{
    // value_or builds the embedded VNADMIN parameters on every call, even when a server sign-in
    // was set.
    return m_administrator.value_or(params(QStringLiteral("VNADMIN")));
}

QStringList TestDatabase::column(const QString& sql, const std::vector<db::Value>& values) const
{
    db::ErrorHandler::Suspension quiet; // a helper's failure goes to the test, not to an error dialog
    db::Attachment other;
    other.attach(administrator());
    db::Transaction read(other, db::TransactionOptions::read());
    db::Statement q(read);
    q.prepare(sql);
    q.setParams(values);
    q.execute();
    QStringList texts;
    // Each row's first column is turned into text, and a query with no rows gives an empty list.
    while (q.fetch())
        texts << q.value(0).toString();
    return texts;
}

void TestDatabase::administer(const QString& sql, const std::vector<db::Value>& values) const
{
    db::ErrorHandler::Suspension quiet; // a helper's failure goes to the test, not to an error dialog
    db::Attachment other;
    other.attach(administrator());
    db::Transaction write(other);
    db::Statement q(write);
    q.prepare(sql);
    q.setParams(values);
    // If execute throws, commit is never reached and the exception goes on to the test.
    q.execute();
    q.close();
    write.commit();
}

QString TestDatabase::templatePath()
{
    // The path is fixed at build time by the VARNEL_TEST_TEMPLATE_DB macro.
    return QStringLiteral(VARNEL_TEST_TEMPLATE_DB);
}

QString testServer()
{
    return qEnvironmentVariable("VARNEL_TEST_FB_SERVER");
}

QString sysdbaPassword()
{
    QFile file(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    // When the file cannot be read, the password is empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Multiline mode lets ^ and $ match at any line of the file, and the quotes around the value
    // are optional, so both the quoted and the bare form of the ISC_PASSWORD line give only the
    // value.
    static const QRegularExpression re(QStringLiteral(R"re(^ISC_PASSWORD\s*=\s*"?([^"\n]*)"?\s*$)re"),
                                       QRegularExpression::MultilineOption);
    const auto match = re.match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1) : QString();
}

db::Value firstValue(db::Transaction& transaction, const QString& sql, const std::vector<db::Value>& values)
{
    db::Statement q(transaction);
    q.prepare(sql);
    q.setParams(values);
    q.execute();
    // When there is no row, the result is a null Value rather than an error, and only the first
    // row is ever read.
    db::Value value = q.fetch() ? q.value(0) : db::Value::null();
    q.close();
    return value;
}

QStringList fieldTexts(const db::DataSet& dataSet, const QString& field)
{
    QStringList texts;
    for (int row = 0; row < dataSet.recordCount(); ++row)
        texts << dataSet.value(row, dataSet.fieldIndex(field)).toString();
    return texts;
}

} // namespace vntest

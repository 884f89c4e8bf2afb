/*
 * Manages the session's connection and its database values. It connects and disconnects through
 * the connection manager, storing the connection settings and passwords only while a connection
 * stands afterwards. Session values such as the current user and organisation are read from the
 * database session context, with numeric ones parsed under a check. Typed settings are read and
 * written through two stored procedures that keep each value in one of four columns, chosen by a
 * kind code. Versions are compared on their first six characters, and TAutoRefreshPause counts
 * pauses on the session for as long as each one lives.
 */
#include "session/ClientManager.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "session/SettingsCatalogue.h"
#include "session/Version.h"

#include <QDateTime>

#include <limits>
#include <stdexcept>

namespace session {

namespace {

// The kind is stored in N_TYPE and picks the column that holds the value; GetDBSetting and
// SetDBSetting must agree on these codes.
enum SettingKind { SettingText = 1, SettingNumber = 2, SettingLogical = 3, SettingDate = 4 };

// For example, an int gives Number and a QDate gives Date. Any other type, QString included, falls
// back to Text.
int settingKindOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return SettingNumber;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return SettingDate;
    case QMetaType::Bool:
        return SettingLogical;
    default:
        return SettingText;
    }
}

} // namespace

TClientManager::TClientManager(std::unique_ptr<vn::SettingsStore> store, std::unique_ptr<vn::SecretStore> secrets)
    : m_settings(std::move(store), std::move(secrets))
    , m_connectionManager(m_settings, m_components)
    , m_layouts(m_settings.Pairs())
{
}

TClientManager::~TClientManager() = default;

bool TClientManager::Connect(const TDBConnectSetting& dbParam)
{
    const bool result = m_connectionManager.Connect(dbParam);
    // Settings are stored and saved, and the task interval applied, only when the manager is
    // connected after the call.
    if (Connected()) {
        m_settings.DBConnectSetting.SetEqual(dbParam);
        m_settings.SavePasswords();
        ApplyTaskCheckInterval();
    }
    return result;
}

bool TClientManager::Connected() const
{
    return m_connectionManager.Connected();
}

bool TClientManager::Disconnect()
{
    m_connectionManager.Disconnect();
    // A true result means a connection still stands after the disconnect.
    return Connected();
}

void TClientManager::PasswordChanged(const QString& newPassword)
{
    m_connectionManager.UpdatePassword(newPassword);
    m_settings.DBConnectSetting.Password = newPassword;
    m_settings.SavePasswords();
}

QString TClientManager::GetDBContext(const QString& name)
{
    return m_connectionManager.DBSessionContextStrings().GetContext(name);
}

qint64 TClientManager::ContextKey(const QString& name)
{
    const QString text = GetDBContext(name);
    bool ok = false;
    // The text is trimmed, so " 42 " gives 42; an empty value or "abc" throws a message with both
    // the text and the name.
    const qint64 key = text.trimmed().toLongLong(&ok);
    if (!ok) {
        const QString message = QStringLiteral("'%1' не является целым числом (%2)").arg(text, name);
        throw std::runtime_error(message.toStdString());
    }
    return key;
}

qint64 TClientManager::CurrentUserID()
{
    // This is checked first, so an account without a register user gets the message that names the
    // account rather than the parse error from ContextKey.
    if (!HasRegisterUser()) {
        const QString message =
            QStringLiteral("Учётная запись «%1» не связана с пользователем реестра: это действие ей недоступно.")
                .arg(CurrentDBUsername());
        throw std::runtime_error(message.toStdString());
    }
    return ContextKey(QStringLiteral("CURRENT_RUSERID"));
}

bool TClientManager::HasRegisterUser()
{
    bool ok = false;
    GetDBContext(QStringLiteral("CURRENT_RUSERID")).trimmed().toLongLong(&ok);
    return ok;
}

QString TClientManager::NoRegisterUserText(const QString& account)
{
    return QStringLiteral("Учётная запись «%1» не связана с пользователем реестра: она служит для обслуживания "
                          "базы данных. Реестр и справочники ей открыты, а то, что записывается от имени "
                          "пользователя (выпуски альбомов, задания, ошибки, заявки), недоступно.")
        .arg(account);
}

qint64 TClientManager::CurrentOrgID()
{
    return ContextKey(QStringLiteral("CURRENT_ORG_ID"));
}

QString TClientManager::CurrentOrgDirName()
{
    return GetDBContext(QStringLiteral("CURRENT_ORG_DIR_NAME"));
}

QString TClientManager::CurrentDBUsername()
{
    return GetDBContext(QStringLiteral("CURRENT_USER"));
}

QVariant TClientManager::GetDBSetting(const QString& pk_set_name)
{
    // The call runs in the procedure transaction and commits. If the procedure returns no row, the
    // result is an invalid QVariant.
    const db::Row row =
        m_components.ExecProc(QStringLiteral("execute procedure RSP_GETSETTING(:pk_set_name)"), {pk_set_name});
    if (row.isEmpty())
        return {};
    bool ok = false;
    // An unreadable or unknown kind gives an invalid QVariant, just as a missing setting does.
    const qint64 kind = row.value(u"N_TYPE").toInt64(&ok);
    if (!ok)
        return {};
    switch (kind) {
    case SettingText:
        return row.value(u"CH_TEXT").toVariant();
    case SettingNumber:
        return row.value(u"F_NUMBER").toVariant();
    case SettingLogical: {
        const db::Value& logical = row.value(u"N_LOGICAL");
        // A null N_LOGICAL gives an invalid QVariant, and any nonzero value gives true.
        return logical.hasValue() ? QVariant(logical.toInt64() != 0) : QVariant();
    }
    case SettingDate:
        return row.value(u"D_DATE").toVariant();
    default:
        return {};
    }
}

void TClientManager::SetDBSetting(const QString& name, const QVariant& value)
{
    // This uses its own write transaction and statement, so the shared procedure statement keeps
    // its prepared text.
    db::Transaction transaction(m_components.pFIBDatabase, TClientManagerComponents::UpdateOptions());
    db::Statement proc(transaction, QStringLiteral("SetDBSetting"));
    try {
        proc.prepare(QStringLiteral("execute procedure RSP_SETSETTING(:pk_set_name, :n_type, :ch_text, :f_number, "
                                    ":n_logical, :d_date)"));
        proc.setParam(u"pk_set_name", name);
        // All four value parameters start null, so only the column of the chosen kind receives a
        // value.
        for (const char16_t* param : {u"ch_text", u"f_number", u"n_logical", u"d_date"})
            proc.setParam(param, db::Value::null());
        // An invalid QVariant is stored as kind Text, with every value null.
        const int kind = value.isValid() ? settingKindOf(value) : SettingText;
        proc.setParam(u"n_type", kind);
        if (value.isValid()) {
            if (kind == SettingNumber)
                proc.setParam(u"f_number", value.toDouble());
            else if (kind == SettingDate)
                proc.setParam(u"d_date", value.toDateTime());
            else if (kind == SettingLogical)
                proc.setParam(u"n_logical", value.toBool() ? 1 : 0);
            else if (value.canConvert<QString>())
                proc.setParam(u"ch_text", value.toString());
        }
        transaction.start();
        proc.execute();
        proc.close();
        transaction.commit();
    } catch (...) {
        // The transaction is rolled back and the first error goes on to the caller.
        transaction.abandon();
        throw;
    }
}

vn::Status TClientManager::CheckVersion()
{
    const QVariant setting = GetDBSetting(QStringLiteral("ClientVersion"));
    if (!setting.isValid())
        return vn::Status::fail(QStringLiteral("Версия БД не определена. Подключение прервано"));
    const QString databaseVersion = setting.toString().left(6);
    const QString clientVersion = QString::fromUtf8(kVersionText).left(6);
    if (databaseVersion == clientVersion)
        return vn::Status::success();
    return vn::Status::fail(QStringLiteral("Версия базы данных '%1'. Версия приложения: '%2'. Для корректной работы "
                                           "необходимо обновить базу данных или приложение")
                                .arg(databaseVersion, clientVersion));
}

void TClientManager::ApplyTaskCheckInterval()
{
    // The setting is clamped so that seconds * 1000 cannot overflow int. A negative setting gives
    // 0, and maxSeconds is 2147483.
    constexpr int maxSeconds = std::numeric_limits<int>::max() / 1000;
    const int seconds = qBound(0, m_settings.Get(settings::TaskCheckInterval), maxSeconds);
    m_connectionManager.SetTaskCheckInterval(seconds * 1000);
}

TAutoRefreshPause::TAutoRefreshPause(TClientManager& session)
    : m_session(session)
{
    // Pauses nest: each live pause adds one, and the session must outlive the pause.
    ++m_session.m_autoRefreshPauses;
}

TAutoRefreshPause::~TAutoRefreshPause()
{
    --m_session.m_autoRefreshPauses;
}

} // namespace session

#include "DatabaseBuilder.h"

#include "SchemaScripts.h"
#include "base/SystemClock.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/ScriptRunner.h"
#include "dbupdate/DatabaseUpdate.h"
#include "dbupdate/UpdatePackage.h"

#include <QFileInfo>

namespace makedb {

namespace {

bool isLocalPath(const QString& path)
{
    // "host:/path" or "host/port:path" names a server; "/path" and "C:\path"-like names do not occur here.
    const int colon = path.indexOf(QLatin1Char(':'));
    return colon < 0 || path.startsWith(QLatin1Char('/'));
}

// Runs the scripts in order; the first failure ends the build with the file, statement and message.
vn::Status applyScripts(db::Attachment& attachment, const QList<SchemaScript>& scripts,
                        const std::function<void(const QString&)>& report)
{
    for (const SchemaScript& script : scripts) {
        report(QStringLiteral("%1").arg(script.name));
        QString failedStatement;
        QString serverMessage;
        db::ScriptRunner runner(attachment);
        runner.setErrorCallback([&](const QString& text, const db::Error& error) {
            failedStatement = text;
            serverMessage = error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
            return db::ScriptRunner::ErrorAction::Stop;
        });
        auto result = runner.run(script.text);
        if (!result.ok()) {
            return vn::Status::fail(
                QStringLiteral("%1: %2").arg(script.name, serverMessage.isEmpty() ? result.error() : serverMessage),
                failedStatement.trimmed());
        }
    }
    return vn::Status::success();
}

} // namespace

vn::Status DatabaseBuilder::build(const BuildOptions& options)
{
    const bool local = isLocalPath(options.path);
    if (local && QFileInfo::exists(options.path))
        return vn::Status::fail(QStringLiteral("База данных уже существует: %1").arg(options.path));

    QList<SchemaScript> scripts = schemaScripts(QStringLiteral(":/db/server"));
    if (scripts.isEmpty())
        return vn::Status::fail(QStringLiteral("Нет файлов схемы в программе"));
    scripts += options.extraScripts;
    if (options.demo)
        scripts += schemaScripts(QStringLiteral(":/db/demo"));

    // Errors are reported by this tool itself, not by a dialog hook the caller may have installed.
    db::ErrorHandler::Suspension quiet;
    db::Attachment attachment;
    try {
        attachment.createDatabase({options.path, options.user, options.password, {}, QStringLiteral("UTF8")});
    } catch (const db::Error& error) {
        return vn::Status::fail(QStringLiteral("Не удалось создать базу данных %1").arg(options.path),
                                error.serverMessage().isEmpty() ? error.message() : error.serverMessage());
    }

    const auto progress = [this](const QString& line) { report(line); };
    vn::Status applied = applyScripts(attachment, scripts, progress);
    if (applied.ok() && !options.old) {
        applied = update(attachment, options);
        if (applied.ok() && options.demo)
            applied = applyScripts(attachment, schemaScripts(QStringLiteral(":/db/demo/updated")), progress);
    }
    if (applied.ok()) {
        attachment.detach();
        return applied;
    }
    try {
        if (!attachment.isConnected())
            attachment.reconnect();
        attachment.dropDatabase();
    } catch (const db::Error& error) {
        return vn::Status::fail(applied.error() + QStringLiteral("\nФайл базы данных не удалён: ") + error.message(),
                                applied.failure().detail);
    }
    return applied;
}

// The same routine the program's update dialog runs, on the new file nobody else knows of yet: no shutdown and
// no safety copy. The builder's own connection is let go for the run and taken up again afterwards.
vn::Status DatabaseBuilder::update(db::Attachment& attachment, const BuildOptions& options) const
{
    report(QStringLiteral("update/update.sql"));
    const vn::SystemClock clock;
    dbupdate::DatabaseUpdate routine({options.path, options.user, options.password}, clock);
    routine.setSafeguards(false);
    routine.setHooks({[&attachment] { attachment.detach(); }, {}, [this](const QString& line) { report(line); }});
    vn::Status updated = routine.run(dbupdate::UpdatePackage::script());
    try {
        attachment.reconnect();
    } catch (const db::Error& error) {
        if (updated.ok())
            return vn::Status::fail(QStringLiteral("Не удалось подключиться после обновления"), error.message());
    }
    if (!updated.ok())
        return vn::Status::fail(QStringLiteral("update/update.sql: ") + updated.error(), updated.failure().detail);
    return updated;
}

void DatabaseBuilder::report(const QString& line) const
{
    if (m_progress)
        m_progress(line);
}

} // namespace makedb

#include "DatabaseBuilder.h"

#include "SchemaScripts.h"

#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/ScriptRunner.h"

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
            return vn::Status::fail(QStringLiteral("%1: %2").arg(script.name, serverMessage.isEmpty()
                                                                                  ? result.error()
                                                                                  : serverMessage),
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

    vn::Status applied = applyScripts(attachment, scripts, [this](const QString& line) { report(line); });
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

void DatabaseBuilder::report(const QString& line) const
{
    if (m_progress)
        m_progress(line);
}

} // namespace makedb

#include "maintenance/UtilCommand.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace maintenance {

namespace {

QString lastLines(const QByteArray& output, int count)
{
    QStringList lines = QString::fromLocal8Bit(output).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(u'\n').trimmed();
}

} // namespace

TUtilCommand::TUtilCommand(QString utilFolder)
    : m_folder(std::move(utilFolder))
{
}

QString TUtilCommand::describe(const QString& script, const QStringList& arguments)
{
    return (QStringList{script} + arguments).join(u' ');
}

TUtilResult TUtilCommand::run(const QString& script, const QStringList& arguments, const QString& password) const
{
    TUtilResult result;
    const QString path = QDir(m_folder).filePath(script);
    if (!QFileInfo(path).isFile()) {
        result.startError = QStringLiteral("Файл не найден ") + describe(path, arguments);
        return result;
    }
    QProcess process;
    process.setWorkingDirectory(m_folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_PASSWORD"), password);
    process.setProcessEnvironment(environment);

    process.start(path, arguments);
    if (!process.waitForStarted(-1)) {
        result.startError = QStringLiteral("Не удалось запустить ") + describe(path, arguments) + QStringLiteral(": ") +
                            process.errorString();
        return result;
    }
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    result.started = true;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.lastLines = lastLines(process.readAll(), kLastLines);
    return result;
}

} // namespace maintenance

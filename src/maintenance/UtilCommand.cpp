/*
 * Runs a maintenance script from the utility folder as a child process and waits for it inside a
 * local event loop, passing each complete output line to m_lineHandler as it arrives. run points
 * m_process at the process while it waits and gathers exit status, cancellation and the last
 * output lines into a TUtilResult; cancel does nothing unless a run is under way.
 */
#include "maintenance/UtilCommand.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace maintenance {

namespace {

QString lastLines(const QByteArray& output, int count)
{
    // Blank lines are dropped before the last ones are kept: count 3 over a, blank, b, c, d gives
    // b, c and d.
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

TUtilResult TUtilCommand::run(const QString& script, const QStringList& arguments, const QString& password)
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
    // A script that asks for input meets end-of-file instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that a cancel reaches the tools the script started as well.
    process.setChildProcessModifier([] { ::setsid(); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password reaches the tools through the environment, not the arguments, so describe never
    // shows it in messages.
    environment.insert(QStringLiteral("ISC_PASSWORD"), password);
    process.setProcessEnvironment(environment);

    m_cancelled = false;
    m_output.clear();
    m_lineStart = 0;
    process.start(path, arguments);
    if (!process.waitForStarted(-1)) {
        result.startError = QStringLiteral("Не удалось запустить ") + describe(path, arguments) + QStringLiteral(": ") +
                            process.errorString();
        return result;
    }
    m_process = &process;
    const auto done = qScopeGuard([this] { m_process = nullptr; });
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [this] { readOutput(); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // If the process ended before the signals were connected, finished will not arrive, so the
    // loop is skipped.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // Collects output that arrived after the last signal; an unterminated last line is then passed
    // on by itself.
    readOutput();
    if (const QString rest = QString::fromLocal8Bit(m_output.mid(m_lineStart)).trimmed();
        m_lineHandler && !rest.isEmpty())
        m_lineHandler(rest);
    result.started = true;
    result.cancelled = m_cancelled;
    // A crash or a kill by signal, a cancel included, gives exit code -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.lastLines = lastLines(m_output, kLastLines);
    return result;
}

void TUtilCommand::readOutput()
{
    m_output += m_process->readAll();
    // m_lineStart marks the first byte not yet passed on, so a line split across reads is handed
    // over once complete.
    for (qsizetype end = m_output.indexOf('\n', m_lineStart); end >= 0; end = m_output.indexOf('\n', m_lineStart)) {
        const QString line = QString::fromLocal8Bit(m_output.mid(m_lineStart, end - m_lineStart)).trimmed();
        m_lineStart = end + 1;
        if (m_lineHandler && !line.isEmpty())
            m_lineHandler(line);
    }
}

void TUtilCommand::cancel()
{
    if (!m_process || m_process->state() != QProcess::Running)
        return;
    m_cancelled = true;
    const auto pid = static_cast<pid_t>(m_process->processId());
    if (pid > 0)
        ::kill(-pid, SIGTERM);
}

} // namespace maintenance

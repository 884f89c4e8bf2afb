#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace maintenance {

// How a script of the UTIL folder ended.
struct TUtilResult {
    bool started = false;
    bool cancelled = false; // the run was interrupted (cancel)
    int exitCode = -1;      // the script's exit status; -1 when it did not start or was killed
    QString lastLines;      // the end of what it wrote, for the message
    QString startError;     // why it did not start

    bool succeeded() const { return started && !cancelled && exitCode == 0; }
};

// Runs a script of the UTIL folder with its arguments as a list, so that no typed value ever passes through a
// shell. The password goes in the environment (ISC_PASSWORD, which gbak and gfix read), never into the arguments
// or a message. The script gets no standard input: a tool that would ask a question fails at once instead of
// waiting for ever. It runs in a process group of its own, which cancel() interrupts as a whole; run() waits for
// its end while the window keeps working, so the caller's cancel button can be pressed.
class TUtilCommand {
public:
    explicit TUtilCommand(QString utilFolder);

    // Called with each line the script writes, as it comes (a last unfinished line when it ends). It runs inside
    // the event loop that waits for the script, so it must not throw.
    void setLineHandler(std::function<void(const QString& line)> handler) { m_lineHandler = std::move(handler); }

    [[nodiscard]] TUtilResult run(const QString& script, const QStringList& arguments, const QString& password);
    // Interrupts the running script and every process it started (SIGTERM to its process group). The script may
    // still clean up; run() returns when it has ended.
    void cancel();
    bool running() const { return m_process != nullptr; }

    // The command as a message names it: the script and its arguments, without the password.
    static QString describe(const QString& script, const QStringList& arguments);

    static constexpr int kLastLines = 12;

private:
    void readOutput();

    QString m_folder;
    std::function<void(const QString& line)> m_lineHandler;
    QByteArray m_output;
    qsizetype m_lineStart = 0;
    QProcess* m_process = nullptr;
    bool m_cancelled = false;
};

} // namespace maintenance

#pragma once

#include <QString>
#include <QStringList>

namespace maintenance {

// How a script of the UTIL folder ended.
struct TUtilResult {
    bool started = false;
    int exitCode = -1;  // the script's exit status; -1 when it did not start or crashed
    QString lastLines;  // the end of what it wrote, for the message
    QString startError; // why it did not start

    bool succeeded() const { return started && exitCode == 0; }
};

// Runs a script of the UTIL folder with its arguments as a list, so that no typed value ever passes through a
// shell. The password goes in the environment (ISC_PASSWORD, which gbak and gfix read), never into the arguments
// or a message. Waits for the script to end while the window keeps painting.
class TUtilCommand {
public:
    explicit TUtilCommand(QString utilFolder);

    [[nodiscard]] TUtilResult run(const QString& script, const QStringList& arguments, const QString& password) const;
    // The command as a message names it: the script and its arguments, without the password.
    static QString describe(const QString& script, const QStringList& arguments);

    static constexpr int kLastLines = 12;

private:
    QString m_folder;
};

} // namespace maintenance

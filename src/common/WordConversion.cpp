/*
 * Converts a document to RTF by running LibreOffice headless on a copy inside a temporary folder,
 * then reading back the file it writes to that folder's "out" subfolder. ConvertToRtfWithWord goes
 * through the steps in order: check the input, copy it under a plain name, start the process, wait
 * under a time limit while the windows repaint, check the exit, then read and verify the RTF. Each
 * refusal goes through failure(), which puts the user's file name and a reason into one message
 * and keeps the process output or an error string as detail.
 */
#include "common/WordConversion.h"

#include "base/Logging.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace common {

namespace {

const QString rtfFailure = QStringLiteral("Не удалось преобразовать документ \"%1\" в RTF: %2");

// The file name is shown with the platform's separators and fills the first placeholder of
// rtfFailure; reason fills the second.
vn::Failure failure(const QString& fileName, const QString& reason, const QString& detail = {})
{
    return {rtfFailure.arg(QDir::toNativeSeparators(fileName), reason), detail};
}

// The copy LibreOffice works on has a plain name of ours: a document name that begins with "-" would otherwise
// be read as an option. The extension stays, as LibreOffice chooses its import filter by it.
QString sourceCopyName(const QFileInfo& input)
{
    QString suffix = input.suffix();
    // Only the letters and digits of the extension are kept: "a.d-oc" gives "source.doc", and a
    // name without an extension gives "source".
    suffix.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return suffix.isEmpty() ? QStringLiteral("source") : QStringLiteral("source.") + suffix;
}

QStringList officeArguments(const QTemporaryDir& work, const QString& sourcePath)
{
    // The profile folder lies inside the temporary folder and is passed as a file URL, so it goes
    // away together with that folder.
    return {QStringLiteral("-env:UserInstallation=") +
                QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
            QStringLiteral("--headless"),
            QStringLiteral("--norestore"),
            QStringLiteral("--nolockcheck"),
            QStringLiteral("--convert-to"),
            QStringLiteral("rtf"),
            QStringLiteral("--outdir"),
            work.filePath(QStringLiteral("out")),
            sourcePath};
}

// Runs the process to its end or to the time limit, painting the windows meanwhile. False on the time limit.
bool runWithTimeLimit(QProcess& process, std::chrono::milliseconds timeout)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // Both quits are connected before the timer starts and before the state is checked, so a
    // process that ends in between is still caught by the check after the loop.
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    limit.start(timeout);
    // A process that has already ended skips the loop; while the loop runs, user input is held
    // back but painting goes on.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() == QProcess::NotRunning)
        return true;
    // Once the limit is reached, the process is killed and given up to five more seconds to end.
    process.kill();
    process.waitForFinished(5000);
    return false;
}

QString processOutput(QProcess& process)
{
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

vn::Result<QByteArray> readRtf(const QString& fileName, const QString& rtfPath, const QString& output)
{
    QFile rtf(rtfPath);
    if (!rtf.open(QIODevice::ReadOnly))
        return failure(fileName, QStringLiteral("LibreOffice не смог прочитать документ."), output);
    const QByteArray text = rtf.readAll();
    // Only a file that begins with the RTF signature is returned as RTF; anything else is refused
    // with the process output attached.
    if (!text.startsWith("{\\rtf"))
        return failure(fileName, QStringLiteral("LibreOffice выдал файл, который не является RTF."), output);
    return text;
}

} // namespace

vn::Result<QByteArray> ConvertToRtfWithWord(const QString& fileName, const RtfConversionSettings& settings)
{
    const QFileInfo input(fileName);
    if (!input.isFile())
        return failure(fileName, QStringLiteral("файл не найден."));
    QTemporaryDir work;
    if (!work.isValid())
        return failure(fileName, QStringLiteral("не удалось создать временную папку."), work.errorString());
    // The copy is given the plain name, so the path handed to LibreOffice never begins with "-".
    const QString sourcePath = work.filePath(sourceCopyName(input));
    if (!QFile::copy(input.absoluteFilePath(), sourcePath))
        return failure(fileName, QStringLiteral("не удалось прочитать файл."));

    QProcess office;
    office.setWorkingDirectory(work.path());
    office.setProgram(settings.officeProgram);
    office.setArguments(officeArguments(work, sourcePath));
    qCInfo(lcApp).noquote() << "converting to RTF:" << office.program() << office.arguments().join(u' ');
    office.start();
    if (!office.waitForStarted()) {
        return failure(fileName,
                       QStringLiteral("не удалось запустить LibreOffice (%1). Проверьте, что LibreOffice установлен.")
                           .arg(settings.officeProgram),
                       office.errorString());
    }
    if (!runWithTimeLimit(office, settings.timeout)) {
        // The limit is reported in whole seconds, with any fraction dropped: 120000 ms gives 120
        // and 1500 ms gives 1.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings.timeout).count();
        return failure(fileName, QStringLiteral("LibreOffice не закончил работу за %1 с.").arg(seconds));
    }
    const QString output = processOutput(office);
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        return failure(fileName, QStringLiteral("LibreOffice завершился с ошибкой (код %1).").arg(office.exitCode()),
                       output);
    }
    // LibreOffice names its output after the copy's base name, so "source.docx" becomes
    // "out/source.rtf".
    const QString rtfPath = QDir(work.filePath(QStringLiteral("out")))
                                .filePath(QFileInfo(sourcePath).completeBaseName() + QStringLiteral(".rtf"));
    return readRtf(fileName, rtfPath, output);
}

} // namespace common

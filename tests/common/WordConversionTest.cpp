/*
 * Tests ConvertToRtfWithWord, which runs a LibreOffice program on a document and returns the RTF
 * bytes or a failure inside a vn::Result. The first test uses the default program and checks the
 * RTF text and that the input's folder holds nothing new afterwards. The second passes a program
 * path and a 1500 ms limit as the second argument, with small shell scripts that exit with an
 * error, exit without output or sleep. It checks that every error starts with one Russian prefix
 * and names the cause.
 */
#include "common/WordConversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

namespace {

// A one-paragraph text document in LibreOffice's flat XML format, which Writer opens like any .odt.
const char* const flatOdt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
  office:mimetype="application/vnd.oasis.opendocument.text">
  <office:body><office:text><text:p>Varnel conversion check</text:p></office:text></office:body>
</office:document>
)";

// Writes content to path and optionally adds permission bits, used here for owner execute. It
// returns the path so the call can sit inside an initializer. A failed open is only a non-fatal
// expectation, so the test carries on and fails later.
QString writeFile(const QString& path, const QByteArray& content, QFile::Permissions extra = {})
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    file.close();
    // An empty flag set skips setPermissions, leaving the file's default permissions.
    if (extra)
        file.setPermissions(file.permissions() | extra);
    return path;
}

TEST(WordConversionTest, ConvertsADocumentWithoutTouchingItsFolder)
{
    QTemporaryDir dir;
    // A name that starts like an option and has blanks must still reach LibreOffice as a file.
    const QString input = writeFile(QDir(dir.path()).filePath(QStringLiteral("-Записка 1.fodt")), flatOdt);

    const vn::Result<QByteArray> rtf = common::ConvertToRtfWithWord(input);

    // On failure both the short message and the detail are printed, since the detail may hold the
    // program's own output.
    ASSERT_TRUE(rtf.ok()) << rtf.error().toStdString() << "\n" << rtf.failure().detail.toStdString();
    EXPECT_TRUE(rtf->startsWith("{\\rtf")) << rtf->left(40).toStdString();
    EXPECT_TRUE(rtf->contains("Varnel conversion check"));
    // Hidden entries are listed too, so any output or lock file left beside the input makes the
    // list longer and fails the check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("-Записка 1.fodt")});
}

// A missing file and a folder both give "файл не найден". The exit code 3 must appear in the
// message, a clean exit with no RTF is read as an unreadable document, and sleep 60 outruns the
// 1500 ms limit.
TEST(WordConversionTest, FailuresSayWhatWentWrong)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString input = writeFile(folder.filePath(QStringLiteral("doc.fodt")), flatOdt);
    const QFile::Permissions executable = QFile::ExeOwner;
    // Stand-ins for LibreOffice: one that fails, one that reports success but writes nothing, one that hangs.
    const QString failing =
        writeFile(folder.filePath(QStringLiteral("failing")), "#!/bin/sh\necho broken >&2\nexit 3\n", executable);
    const QString silent = writeFile(folder.filePath(QStringLiteral("silent")), "#!/bin/sh\nexit 0\n", executable);
    const QString hanging =
        writeFile(folder.filePath(QStringLiteral("hanging")), "#!/bin/sh\nexec sleep 60\n", executable);

    struct Case {
        const char* what;
        QString input;
        QString program;
        QString messagePart;
    };
    const std::vector<Case> cases = {
        {"missing document", folder.filePath(QStringLiteral("none.docx")), QStringLiteral("soffice"),
         QStringLiteral("файл не найден")},
        {"a folder is no document", dir.path(), QStringLiteral("soffice"), QStringLiteral("файл не найден")},
        {"LibreOffice missing", input, folder.filePath(QStringLiteral("no-soffice")),
         QStringLiteral("Проверьте, что LibreOffice установлен")},
        {"LibreOffice fails", input, failing, QStringLiteral("завершился с ошибкой (код 3)")},
        {"LibreOffice writes nothing", input, silent, QStringLiteral("не смог прочитать документ")},
        {"LibreOffice hangs", input, hanging, QStringLiteral("не закончил работу")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vn::Result<QByteArray> rtf =
            common::ConvertToRtfWithWord(c.input, {c.program, std::chrono::milliseconds(1500)});
        ASSERT_FALSE(rtf.ok());
        EXPECT_TRUE(rtf.error().startsWith(QStringLiteral("Не удалось преобразовать документ")))
            << rtf.error().toStdString();
        EXPECT_TRUE(rtf.error().contains(c.messagePart)) << rtf.error().toStdString();
        // Only the failing script writes to stderr, and its "broken" is expected in the failure
        // detail.
        if (c.program == failing) {
            EXPECT_TRUE(rtf.failure().detail.contains(QStringLiteral("broken"))) << rtf.failure().detail.toStdString();
        }
    }
}

} // namespace

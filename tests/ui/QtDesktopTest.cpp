/*
 * Tests of the desktop service that opens folders, files and addresses through xdg tools, and
 * shows an error to the user when no program is set up. Each test writes shell scripts standing in
 * for xdg-open and xdg-mime into a temporary folder, which SetUp makes the whole PATH, so the
 * service can find only those scripts. The opener writes its argument to a log, and the MIME query
 * can record the type it was asked about. Before each call the scripted dialogs are told which
 * error to expect, and they are checked after it.
 */
#include "ui/QtDesktop.h"

#include "support/ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <functional>

namespace {

// The desktop's tools replaced by scripts in a folder of their own, the only one on PATH while the test runs.
class QtDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        // PATH is saved here so that TearDown can restore it for later tests.
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
    }

    void TearDown() override { qputenv("PATH", savedPath); }

    void addTool(const QString& name, const QString& body)
    {
        QFile file(bin.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each tool is a sh script with the given body; execute permission for the owner is enough
        // for the test process to run it.
        file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // An opener that writes the folder it was asked for into a file.
    void addOpener() { addTool(QStringLiteral("xdg-open"), "echo \"$1\" > '" + openedLog() + "'"); }
    QString openedLog() const { return bin.filePath(QStringLiteral("opened.txt")); }

    QTemporaryDir bin;
    QTemporaryDir folder;
    QByteArray savedPath;
    vntest::ScriptedDialogs dialogs;
    ui::QtDesktop desktop;
};

TEST_F(QtDesktopTest, FolderGoesToTheFileManager)
{
    addOpener();
    // xdg-mime answers with a desktop entry name, so the service sees a program for folders.
    addTool(QStringLiteral("xdg-mime"), QStringLiteral("echo thunar.desktop"));
    EXPECT_TRUE(desktop.openFolder(folder.path()));
    // The opener may finish after openFolder returns, so the test polls the log for up to five
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(openedLog()); }, 5000));
    QFile log(openedLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).trimmed(), folder.path());
}

TEST_F(QtDesktopTest, WithoutFileManagerTheUserIsTold)
{
    const struct {
        const char* what;
        bool opener;
        const char* folderProgram;
    } cases[] = {
        {"no opener at all", false, nullptr},
        {"an opener, no program for folders", true, "echo"},
        {"an opener, no way to ask", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tool folder is emptied and made again for each case, so no script from an earlier
        // case remains.
        QDir(bin.path()).removeRecursively();
        QDir().mkpath(bin.path());
        if (c.opener)
            addOpener();
        // With echo and no arguments, xdg-mime prints an empty line: the query answers but names
        // no program. A null folderProgram leaves xdg-mime out entirely.
        if (c.folderProgram)
            addTool(QStringLiteral("xdg-mime"), QString::fromLatin1(c.folderProgram));
        dialogs.expectError(ui::QtDesktop::noFileManagerText(folder.path()));
        EXPECT_FALSE(desktop.openFolder(folder.path()));
        dialogs.verify();
        // In every case nothing reaches the opener.
        EXPECT_FALSE(QFile::exists(openedLog()));
    }
    EXPECT_TRUE(ui::QtDesktop::noFileManagerText(QStringLiteral("/w/папка"))
                    .contains(QStringLiteral("\"/w/папка\" не открыта: в системе не установлен файловый менеджер")));
}

// A file goes to the program set up for its type, an address to the one for its scheme; without one, or without
// the opener, the user is told and nothing starts.
TEST_F(QtDesktopTest, FilesAndAddressesGoToTheirProgramOrTheUserIsTold)
{
    const QString pdf = folder.filePath(QStringLiteral("Альбом.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    const QUrl site(QStringLiteral("https://varnel.example.org/"));
    const QString asked = bin.filePath(QStringLiteral("asked.txt"));

    const struct {
        const char* what;
        std::function<bool()> open;
        QString target;
        QString mimeType;
        QString noProgram;
    } targets[] = {
        {"a PDF file", [&] { return desktop.openFile(pdf); }, pdf, QStringLiteral("application/pdf"),
         ui::QtDesktop::noProgramText(pdf)},
        {"the file as an address", [&] { return desktop.openUrl(QUrl::fromLocalFile(pdf)); }, pdf,
         QStringLiteral("application/pdf"), ui::QtDesktop::noProgramText(pdf)},
        {"a web address", [&] { return desktop.openUrl(site); }, site.toString(),
         QStringLiteral("x-scheme-handler/https"), ui::QtDesktop::noBrowserText(site)},
    };
    for (const auto& t : targets) {
        for (const bool program : {true, false}) {
            SCOPED_TRACE(std::string(t.what) + (program ? ", a program" : ", no program"));
            QDir(bin.path()).removeRecursively();
            QDir().mkpath(bin.path());
            addOpener();
            // The query script writes its third argument, the type it is asked about, to
            // asked.txt. It prints a desktop entry only when program is true.
            addTool(QStringLiteral("xdg-mime"), "echo \"$3\" > '" + asked + "'" +
                                                    (program ? QStringLiteral("; echo viewer.desktop") : QString()));
            if (!program)
                dialogs.expectError(t.noProgram);
            // open returns true exactly when a program was found.
            EXPECT_EQ(t.open(), program);
            dialogs.verify();
            QFile question(asked);
            ASSERT_TRUE(question.open(QIODevice::ReadOnly));
            // A file and its file address are both looked up by the file's type, and a web address
            // by its scheme handler type.
            EXPECT_EQ(QString::fromUtf8(question.readAll()).trimmed(), t.mimeType);
            if (!program) {
                EXPECT_FALSE(QFile::exists(openedLog()));
                // Without a program nothing starts, so there is no log to wait for.
                continue;
            }
            ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(openedLog()); }, 5000));
            QFile log(openedLog());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            // Even for a file address, the opener receives the local path.
            EXPECT_EQ(QString::fromUtf8(log.readAll()).trimmed(), t.target);
        }
    }
    // The messages quote the target they could not open.
    EXPECT_TRUE(ui::QtDesktop::noProgramText(QStringLiteral("/w/Альбом.pdf"))
                    .contains(QStringLiteral("\"/w/Альбом.pdf\" не открыт: в системе нет программы")));
    EXPECT_TRUE(ui::QtDesktop::noBrowserText(site).contains(QStringLiteral("не установлен браузер")));
}

} // namespace

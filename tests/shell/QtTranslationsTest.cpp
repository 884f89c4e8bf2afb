/*
 * Checks that the translators the shell installs turn Qt's own texts (button labels, key names,
 * file types) into Russian only while the returned translator objects live. Each test reads the
 * English text before installing and again after the unique_ptr leaves its scope, so a translator
 * left installed would show in either comparison. Two helpers read the texts from a standard
 * Cancel button and from a key's native name. The last test checks that the Russian system locale
 * object sets the locale variables and gives the machine's back when restored.
 */
#include "shell/QtTranslations.h"

#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A fresh button box on each call, so the text comes from the translators installed at that
// moment.
QString cancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

QString spaceKeyText()
{
    // NativeText asks for the translated key name, unlike PortableText.
    return QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText);
}

TEST(QtTranslationsTest, QtTextsAreRussianWhileTheTranslatorLives)
{
    // English first, which shows that no translator from another test is still installed.
    ASSERT_EQ(cancelText(), QStringLiteral("Cancel"));
    {
        const std::unique_ptr<QTranslator> translator = shell::InstallQtTranslations();
        ASSERT_NE(translator, nullptr);
        EXPECT_EQ(cancelText(), QStringLiteral("Отмена"));
        EXPECT_EQ(spaceKeyText(), QStringLiteral("Пробел"));
        // Keys Qt leaves in Latin letters, as the keyboard labels them.
        EXPECT_EQ(QKeySequence(Qt::Key_Insert).toString(QKeySequence::NativeText), QStringLiteral("Ins"));
    }
    // A QTranslator removes itself from the application when destroyed, so the English texts come
    // back here.
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
    EXPECT_EQ(spaceKeyText(), QStringLiteral("Space"));
}

// The file types of file lists and the file dialog, which Qt's catalogue leaves out.
TEST(QtTranslationsTest, FileTypeNamesAreRussianWhileTheirTranslatorLives)
{
    // The temporary folder is a directory, and "/" is a root, which the provider names as a drive.
    const QAbstractFileIconProvider provider;
    const QFileInfo folder(QDir::tempPath());
    const QFileInfo drive(QStringLiteral("/"));
    ASSERT_EQ(provider.type(folder), QStringLiteral("Folder"));
    {
        const std::unique_ptr<QTranslator> qt = shell::InstallQtTranslations();
        // Installed after Qt's catalogue, so it is searched first, since Qt searches the last
        // installed translator first.
        const std::unique_ptr<QTranslator> missing = shell::InstallMissingQtTranslations();
        EXPECT_EQ(provider.type(folder), QStringLiteral("Папка"));
        EXPECT_EQ(provider.type(drive), QStringLiteral("Диск"));
        EXPECT_EQ(cancelText(), QStringLiteral("Отмена")) << "other texts still come from Qt's catalogue";
    }
    EXPECT_EQ(provider.type(folder), QStringLiteral("Folder"));
}

// The key names menus show beside shortcuts, which Qt's catalogue leaves in English.
TEST(QtTranslationsTest, ShortcutKeyNamesInMenusAreRussianWhileTheirTranslatorLives)
{
    const auto text = [](QKeySequence keys) { return keys.toString(QKeySequence::NativeText); };
    {
        const std::unique_ptr<QTranslator> qt = shell::InstallQtTranslations();
        const std::unique_ptr<QTranslator> missing = shell::InstallMissingQtTranslations();
        // These names come from the translator for missing texts; Space below still comes from
        // Qt's catalogue.
        EXPECT_EQ(text(QKeySequence(Qt::Key_Return)), QStringLiteral("Ввод"));
        EXPECT_EQ(text(QKeySequence(Qt::Key_Insert)), QStringLiteral("Вставка"));
        EXPECT_EQ(text(QKeySequence(Qt::Key_Delete)), QStringLiteral("Удаление"));
        // Only the key is translated; the modifier name stays "Ctrl".
        EXPECT_EQ(text(QKeySequence(Qt::CTRL | Qt::Key_Return)), QStringLiteral("Ctrl+Ввод"));
        EXPECT_EQ(text(QKeySequence(Qt::Key_Space)), QStringLiteral("Пробел")) << "Qt's own stay";
    }
    EXPECT_EQ(text(QKeySequence(Qt::Key_Return)), QStringLiteral("Return"));
}

// The locale variables say Russian only while the application object is made; the machine's come back after.
TEST(QtTranslationsTest, TheRussianSystemLocalePutsTheVariablesBack)
{
    // The variables are saved first so they can be compared after Restore.
    const QByteArray all = qgetenv("LC_ALL");
    const bool hadLang = qEnvironmentVariableIsSet("LANG");
    const QByteArray lang = qgetenv("LANG");
    // LC_TIME is given a non-Russian value so that Restore has a set variable to bring back; it is
    // unset again at the end.
    qputenv("LC_TIME", "de_DE.UTF-8");
    {
        shell::RussianSystemLocale russian;
        EXPECT_EQ(qgetenv("LANG"), QByteArray("ru_RU.UTF-8"));
        for (const char* name : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANGUAGE"})
            EXPECT_FALSE(qEnvironmentVariableIsSet(name)) << name;
        russian.Restore();
        EXPECT_EQ(qgetenv("LC_ALL"), all);
        EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("de_DE.UTF-8"));
        // Presence is compared as well as the value, because qgetenv returns an empty value both
        // for an unset variable and for an empty one.
        EXPECT_EQ(qEnvironmentVariableIsSet("LANG"), hadLang);
        EXPECT_EQ(qgetenv("LANG"), lang);
    }
    EXPECT_EQ(qgetenv("LC_ALL"), all) << "restored once";
    qunsetenv("LC_TIME");
}

} // namespace

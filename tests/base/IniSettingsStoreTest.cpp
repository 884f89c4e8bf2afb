#include "base/IniSettingsStore.h"

#include "PrintQt.h"
#include "base/IniFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vn::IniSettingsStore;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class IniSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name = QStringLiteral("VarnelTS/VarnelTS.ini")) const { return m_dir.filePath(name); }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(m_dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

TEST_F(IniSettingsStoreTest, DefaultFileIsVarnelTsIniInTheUsersConfigFolder)
{
    EXPECT_TRUE(IniSettingsStore::defaultFilePath().endsWith("/.config/VarnelTS/VarnelTS.ini") ||
                qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        << IniSettingsStore::defaultFilePath().toStdString();
}

TEST_F(IniSettingsStoreTest, AMissingFileIsAFirstRunAndSaveCreatesItsFolder)
{
    IniSettingsStore store(path());
    ASSERT_TRUE(store.load().ok());
    EXPECT_TRUE(store.sections().isEmpty());

    store.setValue("DBConnectSetting", "Database", "server:/data/varnel.fdb");
    ASSERT_TRUE(store.save().ok());

    IniSettingsStore again(path());
    ASSERT_TRUE(again.load().ok());
    EXPECT_EQ(again.value("dbconnectsetting", "DATABASE"), "server:/data/varnel.fdb");
}

TEST_F(IniSettingsStoreTest, SaveAndLoadKeepEverySectionNameAndValueExactly)
{
    IniSettingsStore store(path());
    const QList<std::array<QString, 3>> values = {
        {"DBConnectSetting", "SaveUserNamePassword", "1"},
        {"DocumentFolderSetting", "NETWORKFOLDER", "c:\\NetWorkFolder\\"},
        {"DocumentFolderSetting", "LOCALWORKFOLDER", "/home/ivanov/Varnel WorkFolder/"},
        {"ProjDoc", "AutoReFreshInterval", "5"},
        {"Common", "FilterObjectName", "  Школа; №3 = [новая]\nвторая строка  "},
        {"Common", "PreviewOutlineVisible", "False"},
        {"Grids", "dbgdEhObjectCH_OBJECT_S_NAMEWidth", "120"},
        {"ListViews", "lvFiles.Имя.Width", "200"},
        {"Controls", "frmMain.WindowState", "2"},
        {"Пустое", "", ""},
    };
    for (const auto& [section, name, value] : values)
        store.setValue(section, name, value);
    ASSERT_TRUE(store.save().ok());

    IniSettingsStore loaded(path());
    ASSERT_TRUE(loaded.load().ok());
    EXPECT_TRUE(loaded.table() == store.table());
    for (const auto& [section, name, value] : values)
        EXPECT_EQ(loaded.value(section, name), value) << name.toStdString();
}

TEST_F(IniSettingsStoreTest, LoadReplacesWhatWasInMemory)
{
    writeFile(path("a.ini"), "[Common]\nOld=1\n");
    writeFile(path("b.ini"), "[Common]\nNew=2\n");
    IniSettingsStore store(path("a.ini"));
    ASSERT_TRUE(store.load().ok());
    store.setValue("Common", "Unsaved", "x");
    ASSERT_TRUE(store.load().ok());
    EXPECT_EQ(store.names("Common"), QStringList{"Old"});
}

TEST_F(IniSettingsStoreTest, ACorruptFileFailsLoadLeavesTheStoreEmptyAndIsKeptAsideOnSave)
{
    const QByteArray corrupt = "[Common]\nPortNumber=21\nthis line is not a setting\n";
    QDir().mkpath(path("VarnelTS"));
    writeFile(path(), corrupt);

    IniSettingsStore store(path());
    store.setValue("Common", "FromBefore", "1");
    const vn::Status loaded = store.load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_FALSE(loaded.error().isEmpty());
    EXPECT_TRUE(loaded.error().contains(QDir::toNativeSeparators(path())));
    EXPECT_TRUE(loaded.failure().detail.contains("line 3")) << loaded.failure().detail.toStdString();
    EXPECT_TRUE(store.sections().isEmpty());

    store.setValue("Common", "PortNumber", "2121");
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(readFile(path() + ".bad"), corrupt);
    IniSettingsStore again(path());
    ASSERT_TRUE(again.load().ok());
    EXPECT_EQ(again.value("Common", "PortNumber"), "2121");
}

// A second damaged file does not take the place of the first one's copy: each is kept, numbered.
TEST_F(IniSettingsStoreTest, EveryDamagedFileIsKeptNumbered)
{
    QDir().mkpath(path("VarnelTS"));
    const QList<QByteArray> damaged = {"[Common]\nfirst damage\n", "[Common]\nsecond damage\n",
                                       "[Common]\nthird damage\n"};
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.toStdString());
        writeFile(path(), content);
        IniSettingsStore store(path());
        ASSERT_FALSE(store.load().ok());
        store.setValue("Common", "PortNumber", "21");
        ASSERT_TRUE(store.save().ok());
    }
    EXPECT_EQ(readFile(path() + ".bad"), damaged[0]);
    EXPECT_EQ(readFile(path() + ".bad.2"), damaged[1]);
    EXPECT_EQ(readFile(path() + ".bad.3"), damaged[2]);
}

TEST_F(IniSettingsStoreTest, AFolderInPlaceOfTheFileFailsWithoutHarm)
{
    QDir().mkpath(path());
    IniSettingsStore store(path());
    EXPECT_FALSE(store.load().ok());
    EXPECT_TRUE(store.sections().isEmpty());
    store.setValue("Common", "a", "b");
    EXPECT_FALSE(store.save().ok());
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(IniSettingsStoreTest, AFileInPlaceOfTheFolderFailsSave)
{
    writeFile(path("VarnelTS"), "not a folder");
    IniSettingsStore store(path());
    store.setValue("Common", "a", "b");
    const vn::Status saved = store.save();
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(saved.error().isEmpty());
    EXPECT_EQ(readFile(path("VarnelTS")), "not a folder");
}

TEST_F(IniSettingsStoreTest, SaveReplacesTheWholeFileAndLeavesNoTemporaryFiles)
{
    IniSettingsStore big(path());
    for (int i = 0; i < 5000; ++i)
        big.setValue("Grids", QStringLiteral("grid%1Width").arg(i), QString(40, QChar(u'ж')));
    ASSERT_TRUE(big.save().ok());
    EXPECT_EQ(readFile(path()), vn::IniFormat::write(big.table()));

    IniSettingsStore small(path());
    small.setValue("Common", "Only", "this");
    ASSERT_TRUE(small.save().ok());
    EXPECT_EQ(readFile(path()), vn::IniFormat::write(small.table()));
    EXPECT_EQ(filesIn("VarnelTS"), QStringList{"VarnelTS.ini"});
}

} // namespace

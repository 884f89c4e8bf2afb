/*
 * Tests the in-memory settings store, which keeps named text values in sections. Section and name
 * lookups ignore case, while listings return the spelling and order of first insertion. A later
 * write under another spelling only replaces the value. Typed reads parse the stored text and
 * yield an empty optional, or the given default, when it does not parse. Typed writes render a
 * boolean as a digit or a word, as the caller chooses, and erasing a missing name or section
 * changes nothing.
 */
#include "PrintQt.h"
#include "base/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace {

using vn::BoolText;
using vn::MemorySettingsStore;

TEST(SettingsStoreTest, NamesAndSectionsIgnoreCaseAndKeepTheirFirstSpelling)
{
    MemorySettingsStore store;
    store.setValue("Common", "FilterObjectName", "Дом");
    // The same name in other case: the value becomes "Мост", but the listed name stays
    // "FilterObjectName".
    store.setValue("COMMON", "filterobjectname", "Мост");
    store.setValue("common", "Путь", "a");
    // Case folding covers Cyrillic too, so "ПУТЬ" finds the entry added as "Путь" and overwrites
    // its value.
    store.setValue("Common", "ПУТЬ", "b");

    EXPECT_EQ(store.sections(), QStringList{"Common"});
    EXPECT_EQ(store.names("cOmMoN"), (QStringList{"FilterObjectName", "Путь"}));
    EXPECT_EQ(store.value("Common", "FILTEROBJECTNAME"), "Мост");
    EXPECT_EQ(store.value("Common", "путь"), "b");
    EXPECT_TRUE(store.contains("common", "пУТЬ"));
}

TEST(SettingsStoreTest, KeepsNamesInTheOrderTheyWereAdded)
{
    MemorySettingsStore store;
    for (const char* name : {"Zeta", "alpha", "Mid", "ALPHA"})
        store.setValue("Controls", name, "1");
    store.setValue("ProjDoc", "Size1", "10");
    store.setValue("Controls", "New", "2");
    // "ALPHA" updated the existing "alpha" without moving it. "New" is appended at the end even
    // though another section was written in between.
    EXPECT_EQ(store.names("Controls"), (QStringList{"Zeta", "alpha", "Mid", "New"}));
    EXPECT_EQ(store.sections(), (QStringList{"Controls", "ProjDoc"}));
}

TEST(SettingsStoreTest, AnEmptyValueIsNotAMissingOne)
{
    MemorySettingsStore store;
    store.setValue("Common", "IssueId", "");
    EXPECT_TRUE(store.contains("Common", "IssueId"));
    // An empty value is present and comes back as an empty string, so text() returns it rather
    // than the default.
    EXPECT_EQ(store.value("Common", "IssueId"), QString());
    EXPECT_EQ(store.text("Common", "IssueId", "default"), QString());
    EXPECT_EQ(store.text("Common", "Missing", "default"), "default");
    EXPECT_EQ(store.value("Common", "Missing"), std::nullopt);
    EXPECT_EQ(store.value("Nowhere", "IssueId"), std::nullopt);
    EXPECT_TRUE(store.names("Nowhere").isEmpty());
}

TEST(SettingsStoreTest, EraseRemovesANameOrAWholeSection)
{
    MemorySettingsStore store;
    store.setValue("DBConnectSetting", "UserName", "IVANOV");
    store.setValue("DBConnectSetting", "Database", "srv:/db.fdb");
    store.setValue("Grids", "g.SortedFieldsDir", "True");

    store.erase("dbconnectsetting", "USERNAME");
    // Erasing a missing name, or erasing from a missing section, leaves the store as it was.
    store.erase("DBConnectSetting", "NotThere");
    store.erase("NoSection", "UserName");
    EXPECT_EQ(store.names("DBConnectSetting"), QStringList{"Database"});

    // Section removal matches case-insensitively too, and it drops every name in the section.
    store.eraseSection("GRIDS");
    EXPECT_EQ(store.sections(), QStringList{"DBConnectSetting"});
    EXPECT_FALSE(store.contains("Grids", "g.SortedFieldsDir"));
}

TEST(SettingsStoreTest, ReadsIntegersAndFallsBackOnAnythingElse)
{
    // Parsing accepts surrounding spaces and a sign. It rejects 2147483648 (one past the int
    // range), fractions, trailing text, hex and empty text.
    const QList<std::pair<QString, std::optional<int>>> cases = {
        {"5", 5},
        {"-7", -7},
        {" 42 ", 42},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"пять", std::nullopt},
    };
    MemorySettingsStore store;
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        store.setValue("ProjDoc", "AutoReFreshInterval", text);
        EXPECT_EQ(store.integer("ProjDoc", "AutoReFreshInterval"), expected);
        // With a default, any unparsable text yields that default; for example, "1.5" gives 5.
        EXPECT_EQ(store.integer("ProjDoc", "AutoReFreshInterval", 5), expected.value_or(5));
    }
    // A name never written also yields the default.
    EXPECT_EQ(store.integer("ProjDoc", "AlbumTypeDefault", 1), 1);
}

TEST(SettingsStoreTest, ReadsBooleansWrittenAsWordsOrNumbers)
{
    // Words are true or false in any case. Any integer other than 0 reads as true, so "-1" and "2"
    // give true, while other words and empty text give no value.
    const QList<std::pair<QString, std::optional<bool>>> cases = {
        {"True", true}, {"true", true},        {"FALSE", false},   {"False", false},
        {"1", true},    {"0", false},          {"-1", true},       {"2", true},
        {" 0 ", false}, {"yes", std::nullopt}, {"", std::nullopt}, {"Truth", std::nullopt},
    };
    MemorySettingsStore store;
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        store.setValue("Common", "PrintKitPreview", text);
        EXPECT_EQ(store.boolean("Common", "PrintKitPreview"), expected);
        // Both defaults are checked so that a wrong fallback cannot pass by happening to match a
        // single default.
        EXPECT_EQ(store.boolean("Common", "PrintKitPreview", true), expected.value_or(true));
        EXPECT_EQ(store.boolean("Common", "PrintKitPreview", false), expected.value_or(false));
    }
}

TEST(SettingsStoreTest, WritesBooleansAndIntegersInTheFormTheSectionUses)
{
    MemorySettingsStore store;
    // Digit writes "1" or "0" and Word writes "True" or "False", as the reads below confirm.
    store.setBoolean("DBConnectSetting", "SaveUserNamePassword", true, BoolText::Digit);
    store.setBoolean("DBConnectSetting", "AutoAuthorization", false, BoolText::Digit);
    store.setBoolean("Common", "FtpPassiveMode", true, BoolText::Word);
    store.setBoolean("Common", "PreviewOutlineVisible", false, BoolText::Word);
    store.setInteger("DocumentFolderSetting", "REMOTEDOCSERVERTYPE", 2);
    // Negative integers keep their sign: -8 is stored as "-8".
    store.setInteger("MainWindow", "Left", -8);

    EXPECT_EQ(store.value("DBConnectSetting", "SaveUserNamePassword"), "1");
    EXPECT_EQ(store.value("DBConnectSetting", "AutoAuthorization"), "0");
    EXPECT_EQ(store.value("Common", "FtpPassiveMode"), "True");
    EXPECT_EQ(store.value("Common", "PreviewOutlineVisible"), "False");
    EXPECT_EQ(store.value("DocumentFolderSetting", "REMOTEDOCSERVERTYPE"), "2");
    EXPECT_EQ(store.value("MainWindow", "Left"), "-8");
}

} // namespace

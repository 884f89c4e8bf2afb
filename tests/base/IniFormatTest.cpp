#include "base/IniFormat.h"

#include "PrintQt.h"

#include <gtest/gtest.h>

namespace {

using vn::IniFormat;
using vn::SettingsTable;

struct Pair {
    QString section;
    QString name;
    QString value;
};

// Texts that a naive INI reader or writer loses, splits or misreads.
const QList<Pair>& trickyPairs()
{
    static const QList<Pair> pairs = {
        {"Common", "TASK_CHECKDBINTERVAL", "30"},
        {"Common", "Фильтр объекта", "Жилой дом №5, корпус «А»"},
        {"Common", "a=b", "c=d=e"},
        {"Common", ";starts like a comment", "; also the value"},
        {"Common", "#hash", "#value"},
        {"Common", "[looks like a section]", "[Grids]"},
        {"Common", "  leading and trailing  ", "  spaces around  "},
        {"Common", " ", " "},
        {"Common", "multi\nline", "first\nsecond\r\nthird\r"},
        {"Common", "tab\tname", "\tvalue\t"},
        {"Common", "back\\slash\\", "\\"},
        {"Common", "escape-lookalikes", "\\n \\s \\x41 \\u0041 \\= \\"},
        {"Common", "empty value", ""},
        {"Common", "", "a value under an empty name"},
        {"Common", "controls", QString::fromUtf16(u"nul\0bell\a del\x7f", 14)},
        {"Common", "unpaired halves", QString(QChar(0xD800)) + "x" + QChar(0xDC00)},
        {"Common", "paired", QString::fromUtf8("эмодзи 😀 и CJK 漢字")},
        {"Common", "equals only", "="},
        {"DocumentFolderSetting", "NETWORKFOLDER", "c:\\NetWorkFolder\\"},
        {"DocumentFolderSetting", "REMOTEWORKFOLDER", "\\"},
        {"Grids", "dbgdEhObject.SortedFieldsName", "CH_OBJECT_S_NAME;CH_OBJECT_N_ID"},
        {"Grids", "dbgdEhObject.SortedFieldsDir", "True;False"},
        {"Раздел [с] скобками", "name", "value"},
        {" spaced section ", "name", "value"},
        {"back\\slash]", "name", "value"},
        {"", "name in a nameless section", "value"},
    };
    return pairs;
}

SettingsTable tableOf(const QList<Pair>& pairs)
{
    SettingsTable table;
    for (const Pair& pair : pairs)
        table.setValue(pair.section, pair.name, pair.value);
    return table;
}

TEST(IniFormatTest, EveryTrickyTextSurvivesWriteAndRead)
{
    const SettingsTable written = tableOf(trickyPairs());
    const auto read = IniFormat::read(IniFormat::write(written));
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    for (const Pair& pair : trickyPairs()) {
        SCOPED_TRACE(("[" + pair.section + "] " + pair.name).toStdString());
        EXPECT_EQ(read->value(pair.section, pair.name), pair.value);
    }
    EXPECT_EQ(read->sectionNames(), written.sectionNames());
    EXPECT_TRUE(*read == written);
}

TEST(IniFormatTest, SimpleValuesStayReadableInTheFile)
{
    SettingsTable table;
    table.setValue("DBConnectSetting", "SaveUserNamePassword", "1");
    table.setValue("Common", "PrintKitPreview", "True");
    table.setValue("Common", "FilterObjectName", "Дом");
    table.addSection("Empty");
    const QString text = QString::fromUtf8(IniFormat::write(table));
    EXPECT_TRUE(text.contains("\n[DBConnectSetting]\nSaveUserNamePassword=1\n"));
    EXPECT_TRUE(text.contains("\n[Common]\nPrintKitPreview=True\nFilterObjectName=Дом\n"));
    EXPECT_TRUE(text.endsWith("\n[Empty]\n"));
}

TEST(IniFormatTest, ReadsHandEditedFiles)
{
    const QByteArray file = "\xEF\xBB\xBF" // a byte-order mark from an editor
                            "; comment\r\n"
                            "# another comment\r\n"
                            "\r\n"
                            "  [ Common ]  \r\n"
                            "  PortNumber = 21  \r\n"
                            "FtpPassiveMode=True\r\n"
                            "portnumber=2121\r\n" // a later line for the same name wins
                            "[common]\n"          // the same section again, other case
                            "Note = \\sspaced\\s\n";
    const auto read = IniFormat::read(file);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read->sectionNames(), QStringList{"Common"});
    EXPECT_EQ(read->names("Common"), (QStringList{"PortNumber", "FtpPassiveMode", "Note"}));
    EXPECT_EQ(read->value("Common", "PortNumber"), "2121");
    EXPECT_EQ(read->value("Common", "Note"), " spaced ");
}

TEST(IniFormatTest, RejectsAFileThatDoesNotFitTheFormat)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* lineMention;
    };
    const QList<Case> cases = {
        {"a value before any section", "a=1\n[S]\n", "line 1"},
        {"a line without =", "[S]\na=1\njust text\n", "line 3"},
        {"an unterminated header", "[S]\n[T\n", "line 2"},
        {"text after the header", "[S] x\n", "line 1"},
        {"an escaped closing bracket", "[S\\]\n", "line 1"},
        {"an unknown escape", "[S]\na=\\q\n", "line 2"},
        {"a lone backslash at the end", "[S]\na=b\\\n", "line 2"},
        {"a short hex escape", "[S]\na=\\x4\n", "line 2"},
        {"a bad unicode escape", "[S]\na=\\uZZZZ\n", "line 2"},
        {"an escape in a name", "[S]\n\\q=1\n", "line 2"},
        {"invalid UTF-8", "[S]\na=\xC3\x28\n", ""},
        {"a NUL byte", QByteArray("[S]\na=\0\n", 8), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = IniFormat::read(c.bytes);
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.error().contains(QLatin1String(c.lineMention))) << read.error().toStdString();
    }
}

TEST(IniFormatTest, EscapesOnlyWhatWouldBeMisread)
{
    struct Case {
        QString text;
        IniFormat::Part part;
        QString escaped;
    };
    const QList<Case> cases = {
        {"plain text", IniFormat::Part::Value, "plain text"},
        {"a=b;c#d[e]", IniFormat::Part::Value, "a=b;c#d[e]"},
        {"a=b", IniFormat::Part::Name, "a\\=b"},
        {";x;", IniFormat::Part::Name, "\\;x;"},
        {"[x]", IniFormat::Part::Name, "\\[x]"},
        {"[x]", IniFormat::Part::Section, "\\[x\\]"},
        {"  a b  ", IniFormat::Part::Value, "\\s\\sa b\\s\\s"},
        {"c:\\Dir\\", IniFormat::Part::Value, "c:\\\\Dir\\\\"},
        {"a\nb\x01", IniFormat::Part::Value, "a\\nb\\x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IniFormat::escape(c.text, c.part), c.escaped);
        EXPECT_EQ(IniFormat::unescape(c.escaped).value(), c.text);
    }
}

} // namespace

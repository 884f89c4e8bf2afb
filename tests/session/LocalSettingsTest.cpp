// The per-user settings: one load, one save, the kinds and defaults of each section, the pairs of the free
// sections and the layouts of grids, folder lists and controls.
#include "session/LocalSettings.h"

#include "base/IniSettingsStore.h"
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "session/LayoutStore.h"
#include "support/app/LocalSettingsTestSupport.h"
#include "ui/ShellListView.h"

#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using session::TLocalSettings;

// The settings with their in-memory pairs open to the test, and the layout store over them as the session has it.
class TSettings : public TLocalSettings {
public:
    using TLocalSettings::GetSettingValue;
    using TLocalSettings::SetSettingValue;
    using TLocalSettings::TLocalSettings;

    QString pair(const QString& section, const QString& name) const
    {
        return GetSettingValue(section, name, QStringLiteral("<none>"));
    }
    session::TLayoutStore& Layouts() { return m_layouts; }

private:
    session::TLayoutStore m_layouts{Pairs()};
};

class LocalSettingsTest : public ::testing::Test {
protected:
    // One run of the program: a settings object over the shared file, loaded.
    std::unique_ptr<TSettings> run(const QStringList& arguments = {})
    {
        auto settings = std::make_unique<TSettings>(files.settingsStore(), files.secretStore());
        settings->SetCommandLine(arguments);
        EXPECT_TRUE(settings->Load().ok());
        return settings;
    }
    // The stored text of a value as the file holds it, read back by a store of its own.
    std::optional<QString> stored(const QString& section, const QString& name) const
    {
        vn::IniSettingsStore store(files.iniPath());
        EXPECT_TRUE(store.load().ok());
        return store.value(section, name);
    }

    vntest::SettingsFiles files;
};

// The remote root as older versions wrote it is the servers' "/"; any other folder stays as it was typed.
TEST_F(LocalSettingsTest, TheOldRemoteRootReadsAsTheServersRoot)
{
    for (const auto& [written, read] : {std::pair{"\\", "/"}, std::pair{"/srv/docs", "/srv/docs"}}) {
        {
            vn::IniSettingsStore store(files.iniPath());
            ASSERT_TRUE(store.load().ok());
            store.setValue(QStringLiteral("DocumentFolderSetting"), QStringLiteral("REMOTEWORKFOLDER"),
                           QString::fromUtf8(written));
            ASSERT_TRUE(store.save().ok());
        }
        EXPECT_EQ(run()->DocumentFolderSetting.RemoteWorkFolder, QString::fromUtf8(read)) << written;
    }
}

TEST_F(LocalSettingsTest, FirstRunGivesTheDefaultsOfEverySection)
{
    const auto settings = run();
    const session::TDBConnectSetting& db = settings->DBConnectSetting;
    EXPECT_EQ(db.UserName, QString());
    EXPECT_EQ(db.Password, QString());
    EXPECT_EQ(db.PrimaryDBServer, QString());
    EXPECT_EQ(db.SecondaryDBServer, QString());
    EXPECT_EQ(db.Database, QString());
    EXPECT_FALSE(db.SaveUserNamePassword);
    EXPECT_FALSE(db.AutoAuthorization);
    EXPECT_FALSE(db.SettingsFromCommandLine);

    const session::TDocumentFolderSetting& folders = settings->DocumentFolderSetting;
    EXPECT_FALSE(folders.RemoteMode);
    EXPECT_EQ(folders.NetWorkFolder, QDir::homePath() + QStringLiteral("/NetWorkFolder/"));
    EXPECT_EQ(folders.RemoteDocServerType, session::tNetServer);
    EXPECT_EQ(folders.RemoteDocServerName, QString());
    EXPECT_EQ(folders.RemoteDocServerUserName, QString());
    EXPECT_EQ(folders.RemoteDocServerPassword, QString());
    EXPECT_EQ(folders.RemoteWorkFolder, QStringLiteral("/"));
    EXPECT_EQ(folders.LocalWorkFolder, QDir::homePath() + QStringLiteral("/Varnel_WorkFolder/"));

    EXPECT_EQ(settings->AutoReFreshInterval, 5);
    EXPECT_EQ(settings->AlbumTypeDefault, 1);
    EXPECT_EQ(settings->GetStrSetting(QStringLiteral("IssueId"), QStringLiteral("dflt")), QStringLiteral("dflt"));
}

TEST_F(LocalSettingsTest, SaveWritesEachSectionInItsKindAndTheNextRunReadsItBack)
{
    {
        const auto settings = run();
        session::TDBConnectSetting& db = settings->DBConnectSetting;
        db.UserName = QStringLiteral("IVANOV");
        db.PrimaryDBServer = QStringLiteral("dbhost");
        db.SecondaryDBServer = QStringLiteral("dbhost2");
        db.Database = QStringLiteral("/data/Варнель.fdb");
        db.SaveUserNamePassword = true;
        db.AutoAuthorization = false;
        session::TDocumentFolderSetting& folders = settings->DocumentFolderSetting;
        folders.RemoteMode = true;
        folders.NetWorkFolder = QStringLiteral("/mnt/docs/");
        folders.RemoteDocServerType = session::tSFTPServer;
        folders.RemoteDocServerName = QStringLiteral("files.example");
        folders.RemoteDocServerUserName = QStringLiteral("ftpuser");
        folders.RemoteWorkFolder = QStringLiteral("/srv/varnel/");
        folders.LocalWorkFolder = QStringLiteral("/home/u/varnel/");
        settings->AutoReFreshInterval = 7;
        settings->AlbumTypeDefault = 3;
        settings->SetLocalSetting(QStringLiteral("PreviewOutlineVisible"), false);
        settings->SetLocalSetting(QStringLiteral("FtpPassiveMode"), true);
        settings->SetLocalSetting(QStringLiteral("PreviewZoom"), 150);
        settings->SetLocalSetting(QStringLiteral("FilterObjectName"), QStringLiteral("Мост; = [x]"));
        ASSERT_TRUE(settings->Save().ok());
    }

    struct Case {
        const char* section;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"DBConnectSetting", "SaveUserNamePassword", "1"},
        {"DBConnectSetting", "AutoAuthorization", "0"},
        {"DBConnectSetting", "UserName", "IVANOV"},
        {"DocumentFolderSetting", "REMOTEMODE", "1"},
        {"DocumentFolderSetting", "REMOTEDOCSERVERTYPE", "2"},
        {"ProjDoc", "AutoReFreshInterval", "7"},
        {"ProjDoc", "AlbumTypeDefault", "3"},
        {"Common", "PreviewOutlineVisible", "False"},
        {"Common", "FtpPassiveMode", "True"},
        {"Common", "PreviewZoom", "150"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored(c.section, c.name), QString::fromUtf8(c.text)) << c.section << "/" << c.name;

    const auto next = run();
    EXPECT_EQ(next->DBConnectSetting.UserName, QStringLiteral("IVANOV"));
    EXPECT_EQ(next->DBConnectSetting.PrimaryDBServer, QStringLiteral("dbhost"));
    EXPECT_EQ(next->DBConnectSetting.SecondaryDBServer, QStringLiteral("dbhost2"));
    EXPECT_EQ(next->DBConnectSetting.Database, QStringLiteral("/data/Варнель.fdb"));
    EXPECT_TRUE(next->DBConnectSetting.SaveUserNamePassword);
    EXPECT_FALSE(next->DBConnectSetting.AutoAuthorization);
    EXPECT_TRUE(next->DocumentFolderSetting.RemoteMode);
    EXPECT_EQ(next->DocumentFolderSetting.RemoteDocServerType, session::tSFTPServer);
    EXPECT_EQ(next->DocumentFolderSetting.WorkFolder(), QStringLiteral("/home/u/varnel/"));
    EXPECT_EQ(next->DocumentFolderSetting.RemoteWorkFolder, QStringLiteral("/srv/varnel/"));
    EXPECT_EQ(next->AutoReFreshInterval, 7);
    EXPECT_EQ(next->AlbumTypeDefault, 3);
    EXPECT_FALSE(next->GetLocalSetting(QStringLiteral("PreviewOutlineVisible"), true));
    EXPECT_EQ(next->GetLocalSetting(QStringLiteral("FilterObjectName"), QString()), QStringLiteral("Мост; = [x]"));
}

TEST_F(LocalSettingsTest, BooleansOfTheConnectionSectionsReadNumbersAndWords)
{
    files.writeIni(QStringLiteral("[DBConnectSetting]\nSaveUserNamePassword=1\nAutoAuthorization=True\n"
                                  "[DocumentFolderSetting]\nREMOTEMODE=2\nREMOTEDOCSERVERTYPE=x\n"
                                  "[ProjDoc]\nAutoReFreshInterval=abc\n"));
    const auto settings = run();
    EXPECT_TRUE(settings->DBConnectSetting.SaveUserNamePassword);
    EXPECT_TRUE(settings->DBConnectSetting.AutoAuthorization);
    EXPECT_TRUE(settings->DocumentFolderSetting.RemoteMode);
    EXPECT_EQ(settings->DocumentFolderSetting.RemoteDocServerType, session::tNetServer);
    EXPECT_EQ(settings->AutoReFreshInterval, 5) << "a value that is no number gives the default";
}

TEST_F(LocalSettingsTest, AnEmptyValueStaysInMemoryButComesBackMissing)
{
    {
        const auto settings = run();
        settings->SetStrSetting(QStringLiteral("IssueView"), QStringLiteral("2"));
        settings->SetStrSetting(QStringLiteral("issueview"), QString());
        EXPECT_EQ(settings->GetStrSetting(QStringLiteral("ISSUEVIEW"), QStringLiteral("d")), QString())
            << "names compare without case; an empty value is a value while the program runs";
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("Common"), QStringLiteral("IssueView")), QString()) << "written empty, not deleted";
    const auto next = run();
    EXPECT_EQ(next->GetStrSetting(QStringLiteral("IssueView"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(LocalSettingsTest, NamesAndSectionsNoLongerUsedAreCarriedOver)
{
    files.writeIni(QStringLiteral("[Common]\nOldName=42\n[Forgotten]\nX=1\n[MainWindow]\nLeft=10\n"));
    {
        const auto settings = run();
        settings->Store().setInteger(QStringLiteral("MainWindow"), QStringLiteral("Left"), 25);
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("Common"), QStringLiteral("OldName")), QStringLiteral("42"));
    EXPECT_EQ(stored(QStringLiteral("Forgotten"), QStringLiteral("X")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("MainWindow"), QStringLiteral("Left")), QStringLiteral("25"))
        << "the main window writes its own section through the store, saved with the rest";
}

TEST_F(LocalSettingsTest, AnUnreadableFileGivesTheDefaults)
{
    files.writeIni(QStringLiteral("[DBConnectSetting]\nUserName=IVANOV\nthis line is no setting\n"));
    TSettings settings(files.settingsStore(), files.secretStore());
    settings.SetCommandLine({});
    EXPECT_FALSE(settings.Load().ok());
    EXPECT_EQ(settings.DBConnectSetting.UserName, QString());
    EXPECT_EQ(settings.AutoReFreshInterval, 5);
}

// --- typed values of the section Common ---------------------------------------------------------------------------

TEST_F(LocalSettingsTest, TypedReadsFallBackToTheirDefaults)
{
    const auto settings = run();
    struct Case {
        const char* stored; // nullptr: missing
        int asInt;
        bool asBool;
        const char* asText;
    };
    const Case cases[] = {
        {nullptr, -1, true, "def"},    {"", -1, true, "def"},      {"30", 30, true, "30"}, {" 7 ", 7, true, " 7 "},
        {"abc", -1, true, "abc"},      {"0", 0, false, "0"},       {"2", 2, true, "2"},    {"True", -1, true, "True"},
        {"false", -1, false, "false"}, {"12.5", -1, true, "12.5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Value%1").arg(++n);
        if (c.stored)
            settings->SetStrSetting(name, QString::fromUtf8(c.stored));
        EXPECT_EQ(settings->GetLocalSetting(name, -1), c.asInt) << "stored " << (c.stored ? c.stored : "<missing>");
        EXPECT_EQ(settings->GetLocalSetting(name, true), c.asBool) << "stored " << (c.stored ? c.stored : "<missing>");
        EXPECT_EQ(settings->GetLocalSetting(name, "def"), QString::fromUtf8(c.asText));
    }
}

// --- grid layouts --------------------------------------------------------------------------------------------------

session::TGridLayout objectGrid()
{
    session::TGridLayout grid;
    grid.name = QStringLiteral("dbgdEhObject");
    grid.columns = {{QStringLiteral("CH_OBJECT_S_NAME"), 120, true},
                    {QStringLiteral("CH_OBJECT_F_NAME"), 300, true},
                    {QStringLiteral("HIDDEN_COL"), 80, false},
                    {QStringLiteral("ZERO_COL"), 0, true}};
    return grid;
}

TEST_F(LocalSettingsTest, GridColumnsKeepTheirWidthsUnderGridAndFieldName)
{
    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    settings->Layouts().Keep(grid);

    EXPECT_EQ(settings->pair(QStringLiteral("Grids"), QStringLiteral("dbgdEhObjectCH_OBJECT_S_NAMEWidth")),
              QStringLiteral("120"));
    struct Case {
        QString field;
        int startWidth;
        int applied;
    };
    const Case cases[] = {
        {QStringLiteral("CH_OBJECT_S_NAME"), 50, 120}, {QStringLiteral("CH_OBJECT_F_NAME"), 50, 300},
        {QStringLiteral("HIDDEN_COL"), 50, 50}, // a hidden column is not kept
        {QStringLiteral("ZERO_COL"), 50, 50},   // nor a collapsed one
        {QStringLiteral("NEW_COL"), 64, 64},    // nothing kept: the current width
    };
    session::TGridLayout fresh;
    fresh.name = grid.name;
    for (const Case& c : cases)
        fresh.columns.append({c.field, c.startWidth, true});
    settings->Layouts().Apply(fresh);
    for (qsizetype i = 0; i < fresh.columns.size(); ++i)
        EXPECT_EQ(fresh.columns.at(i).width, cases[i].applied) << cases[i].field.toStdString();
}

TEST_F(LocalSettingsTest, HiddenColumnsKeepTheWidthOfAnEarlierRun)
{
    {
        const auto settings = run();
        settings->Layouts().Keep(objectGrid());
        ASSERT_TRUE(settings->Save().ok());
    }
    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    grid.columns[0].visible = false;
    grid.columns[0].width = 10;
    grid.columns[1].width = 0;
    settings->Layouts().Keep(grid);
    grid.columns[0].width = 1;
    grid.columns[1].width = 1;
    settings->Layouts().Apply(grid);
    EXPECT_EQ(grid.columns[0].width, 120);
    EXPECT_EQ(grid.columns[1].width, 300);
}

TEST_F(LocalSettingsTest, AGridNameGivenByTheCallerIsAnEntryOfItsOwn)
{
    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    settings->Layouts().Keep(grid);
    grid.columns[0].width = 77;
    settings->Layouts().Keep(grid, QStringLiteral("ObjectsOfIssue"));

    session::TGridLayout byComponent = objectGrid();
    session::TGridLayout byCaller = objectGrid();
    byComponent.columns[0].width = byCaller.columns[0].width = 1;
    settings->Layouts().Apply(byComponent);
    settings->Layouts().Apply(byCaller, QStringLiteral("ObjectsOfIssue"));
    EXPECT_EQ(byComponent.columns[0].width, 120);
    EXPECT_EQ(byCaller.columns[0].width, 77);
}

TEST_F(LocalSettingsTest, GridSortIsKeptAsNamesAndDirections)
{
    {
        const auto settings = run();
        session::TGridLayout grid = objectGrid();
        grid.sortFields = {{QStringLiteral("CH_OBJECT_S_NAME"), true}, {QStringLiteral("D_DATE"), false}};
        settings->Layouts().Keep(grid);
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("dbgdEhObject.SortedFieldsName")),
              QStringLiteral("CH_OBJECT_S_NAME;D_DATE"));
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("dbgdEhObject.SortedFieldsDir")),
              QStringLiteral("True;False"));

    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    settings->Layouts().Apply(grid);
    ASSERT_EQ(grid.sortFields.size(), 2);
    EXPECT_EQ(grid.sortFields[0].fieldName, QStringLiteral("CH_OBJECT_S_NAME"));
    EXPECT_EQ(grid.sortFields[0].ascending, std::optional<bool>(true));
    EXPECT_EQ(grid.sortFields[1].fieldName, QStringLiteral("D_DATE"));
    EXPECT_EQ(grid.sortFields[1].ascending, std::optional<bool>(false));
}

TEST_F(LocalSettingsTest, KeptSortTextsApplyByTheseRules)
{
    struct Case {
        const char* names;
        const char* directions;
        QList<session::TGridSortField> expected; // empty: the grid's own sort stays
    };
    const QList<session::TGridSortField> own = {{QStringLiteral("OWN"), true}};
    const Case cases[] = {
        {"", "", {}},
        {"A", "", {{QStringLiteral("A"), std::nullopt}}},
        {"A;B", "False", {{QStringLiteral("A"), false}, {QStringLiteral("B"), std::nullopt}}},
        {"A;B", "maybe;1", {{QStringLiteral("A"), std::nullopt}, {QStringLiteral("B"), true}}},
        {"A;;B", "True;True;False", {{QStringLiteral("A"), true}, {QStringLiteral("B"), false}}},
    };
    const auto settings = run();
    for (const Case& c : cases) {
        settings->SetSettingValue(QStringLiteral("Grids"), QStringLiteral("g.SortedFieldsName"),
                                  QString::fromUtf8(c.names));
        settings->SetSettingValue(QStringLiteral("Grids"), QStringLiteral("g.SortedFieldsDir"),
                                  QString::fromUtf8(c.directions));
        session::TGridLayout grid;
        grid.sortFields = own;
        settings->Layouts().Apply(grid, QStringLiteral("g"));
        const QList<session::TGridSortField> expected = c.expected.isEmpty() ? own : c.expected;
        ASSERT_EQ(grid.sortFields.size(), expected.size()) << c.names << " / " << c.directions;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(grid.sortFields[i].fieldName, expected[i].fieldName) << c.names;
            EXPECT_EQ(grid.sortFields[i].ascending, expected[i].ascending) << c.names << " / " << c.directions;
        }
    }
}

TEST_F(LocalSettingsTest, AGridWithoutDataKeepsNoSort)
{
    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    grid.hasDataSource = false;
    grid.sortFields = {{QStringLiteral("X"), true}};
    settings->Layouts().Keep(grid);
    EXPECT_EQ(settings->pair(QStringLiteral("Grids"), QStringLiteral("dbgdEhObject.SortedFieldsName")),
              QStringLiteral("<none>"));
    ASSERT_TRUE(settings->Save().ok());
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("dbgdEhObject.SortedFieldsName")), std::nullopt);
}

TEST_F(LocalSettingsTest, SaveLeavesValuesWrittenToTheFileDirectlySinceLoadAlone)
{
    files.writeIni(QStringLiteral("[Grids]\ngWidth=10\nhWidth=20\n"));
    {
        const auto settings = run();
        settings->Store().setValue(QStringLiteral("Grids"), QStringLiteral("gWidth"), QStringLiteral("11"));
        settings->SetSettingValue(QStringLiteral("Grids"), QStringLiteral("hWidth"), QStringLiteral("21"));
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("gWidth")), QStringLiteral("11"));
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("hWidth")), QStringLiteral("21"));
}

// --- folder lists and controls -------------------------------------------------------------------------------------

TEST_F(LocalSettingsTest, FolderListsKeepTheirViewAndColumnWidths)
{
    const auto settings = run();
    session::TListViewLayout list{QStringLiteral("lvIssueFolder"),
                                  session::vsReport,
                                  {{QStringLiteral("Имя"), 200}, {QStringLiteral("Размер"), 80}}};
    settings->Layouts().Keep(list);
    settings->Layouts().KeepListViewColumn(list, {QStringLiteral("Имя"), 250});
    EXPECT_EQ(settings->Layouts().ListViewColumnWidth(list, QStringLiteral("Имя"), 1), 250);
    EXPECT_EQ(settings->Layouts().ListViewColumnWidth(list, QStringLiteral("Тип"), 33), 33);

    struct Case {
        int keptStyle;
        int expectedNameWidth;
    };
    for (const Case c : {Case{session::vsReport, 250}, Case{session::vsList, 10}}) {
        list.viewStyle = c.keptStyle;
        settings->Layouts().Keep(list);
        session::TListViewLayout shown{
            list.name, session::vsIcon, {{QStringLiteral("Имя"), 10}, {QStringLiteral("Размер"), 20}}};
        settings->Layouts().Apply(shown);
        EXPECT_EQ(shown.viewStyle, c.keptStyle);
        EXPECT_EQ(shown.columns[0].width, c.expectedNameWidth) << "widths apply in report style only";
        EXPECT_EQ(shown.columns[1].width, 20) << "a column never resized keeps its width";
    }
}

TEST_F(LocalSettingsTest, FolderListWidgetsKeepTheColumnTheUserResized)
{
    QTemporaryDir folder;
    const auto settings = run();
    ui::ShellListView list;
    list.setObjectName(QStringLiteral("lvDocs"));
    list.setRoot(folder.path());
    ASSERT_GE(list.header()->count(), 2);
    const QString caption = list.model()->headerData(1, Qt::Horizontal).toString();
    list.setColumnWidth(1, 123);
    settings->Layouts().Keep(list);
    settings->Layouts().KeepListViewColumn(list, 1);
    EXPECT_EQ(settings->pair(QStringLiteral("ListViews"), QStringLiteral("lvDocs.ViewStyle")), QStringLiteral("3"));
    EXPECT_EQ(
        settings->pair(QStringLiteral("ListViews"), QStringLiteral("lvDocs.") + caption + QStringLiteral(".Width")),
        QStringLiteral("123"));

    list.setColumnWidth(1, 50);
    settings->Layouts().Apply(list);
    EXPECT_EQ(list.columnWidth(1), 123);
    EXPECT_EQ(list.header()->sectionResizeMode(1), QHeaderView::Interactive);
}

TEST_F(LocalSettingsTest, ControlBoundsApplyInOrderAndFallBackOneByOne)
{
    const auto settings = run();
    settings->Layouts().Keep(session::TControlBounds{QStringLiteral("pnlLeft"), QRect(5, 6, 70, 80), std::nullopt},
                               QString());
    settings->SetSettingValue(QStringLiteral("Controls"), QStringLiteral("pnlLeft.Height"), QStringLiteral("x"));
    session::TControlBounds panel{QStringLiteral("pnlLeft"), QRect(1, 2, 3, 4), std::nullopt};
    settings->Layouts().Apply(panel, QString());
    EXPECT_EQ(panel.geometry, QRect(5, 6, 70, 4)) << "a bad value keeps the current one";
    EXPECT_EQ(settings->pair(QStringLiteral("Controls"), QStringLiteral("pnlLeft.WindowState")),
              QStringLiteral("<none>"));
    EXPECT_FALSE(panel.windowState.has_value());
}

TEST_F(LocalSettingsTest, WindowsKeepBoundsAndState)
{
    const auto settings = run();
    QWidget window;
    window.setObjectName(QStringLiteral("frmSettings"));
    window.setGeometry(40, 50, 300, 200);
    settings->Layouts().Keep(window);
    EXPECT_EQ(settings->pair(QStringLiteral("Controls"), QStringLiteral("frmSettings.WindowState")),
              QStringLiteral("0"));
    settings->SetSettingValue(QStringLiteral("Controls"), QStringLiteral("frmSettings.WindowState"),
                              QStringLiteral("2"));

    QWidget again;
    again.setObjectName(QStringLiteral("frmSettings"));
    again.setGeometry(0, 0, 10, 10);
    settings->Layouts().Apply(again);
    EXPECT_EQ(again.geometry(), QRect(40, 50, 300, 200));
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);

    // Kept sizes alone leave a window to be centred over its parent when it is first shown.
    QWidget parent;
    parent.setGeometry(100, 80, 600, 500);
    parent.show();
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("frmEdit"));
    settings->SetSettingValue(QStringLiteral("Controls"), QStringLiteral("frmEdit.Width"), QStringLiteral("320"));
    settings->SetSettingValue(QStringLiteral("Controls"), QStringLiteral("frmEdit.Height"), QStringLiteral("240"));
    settings->Layouts().Apply(dialog);
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(320, 240));
    EXPECT_LE((dialog.frameGeometry().center() - parent.frameGeometry().center()).manhattanLength(), 2);

    QWidget child(&again);
    child.setGeometry(1, 1, 5, 5);
    settings->Layouts().Keep(child, QStringLiteral("pnlChild"));
    EXPECT_EQ(settings->pair(QStringLiteral("Controls"), QStringLiteral("pnlChild.Left")), QStringLiteral("1"));
    EXPECT_EQ(settings->pair(QStringLiteral("Controls"), QStringLiteral("pnlChild.WindowState")),
              QStringLiteral("<none>"))
        << "only windows have a state";
}

} // namespace

// The user settings dialog: what it shows, what it stores through the settings file and the secret service, and
// that a refused field, "Отмена" or a click on an unrelated box leaves everything as it was.
#include "common/Tunning.h"

#include "common/ComboUtils.h"
#include "common/Common.Datasets.h"
#include "db/DataSet.h"
#include "session/ClientManager.Components.h"
#include "session/ClientManager.h"
#include "session/MainFormServices.h"
#include "session/SettingsCatalogue.h"
#include "support/app/LocalSettingsTestSupport.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace {

using common::TTunningForm;

// Fixture for the settings dialog: a test database connection as IVANOV, the common lists built on
// it, a paper-form list, shared settings files and a freshly loaded settings object.
class TunningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database is attached before the common datasets are built on these components.
        components.pFIBDatabase.attach(database.params(QStringLiteral("IVANOV")));
        datasets = std::make_unique<common::TdmCommonDatasets>(components);
        // The paper-form list only gets its SQL here; the dialog reaches it through TunningLists.
        paperForms.setSelectSql(QStringLiteral("SELECT PK_PAPERFORM_ID, PAPERFORM_NAME FROM RV_PAPERFORM"));
        // Every test starts with settings loaded once from the initial files.
        settings = run();
    }

    // One run of the program: settings over the shared file and secret service, loaded.
    std::unique_ptr<session::TClientManager> run()
    {
        // Both stores come from the shared files, so a later call reads what an earlier settings
        // object saved; the tests use this to imitate a restart.
        auto loaded = std::make_unique<session::TClientManager>(files.settingsStore(), files.secretStore());
        loaded->Settings().SetCommandLine({});
        // EXPECT instead of ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(loaded->Settings().Load().ok());
        return loaded;
    }

    std::unique_ptr<TTunningForm> openDialog()
    {
        // The dialog is bound to the current settings object, so after settings is replaced by
        // run() a new dialog must be opened.
        auto form = std::make_unique<TTunningForm>(*settings, common::TunningLists(*datasets, &paperForms));
        // Replaces the folder chooser so no file dialog opens. It records the caption it was asked
        // with and returns chosenFolder; the folder-button test treats an empty result as a
        // cancelled choice.
        form->SetFolderChooser([this](QWidget*, const QString& caption) {
            chooserCaption = caption;
            return chosenFolder;
        });
        return form;
    }

    // Finds a child by object name and records a failure that names the widget if it is missing;
    // the result may still be null.
    template <class Widget> static Widget* part(const TTunningForm& form, const char* name)
    {
        auto* found = form.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QLineEdit* edit(const TTunningForm& form, const char* name) { return part<QLineEdit>(form, name); }
    static QCheckBox* box(const TTunningForm& form, const char* name) { return part<QCheckBox>(form, name); }
    static QComboBox* combo(const TTunningForm& form, const char* name) { return part<QComboBox>(form, name); }
    // Picks a combo item by the key stored under kComboKeyRole. findData gives -1 for an unknown
    // key, which clears the choice, and the assertion then reports the mismatch.
    static void chooseKey(const TTunningForm& form, const char* name, qint64 key)
    {
        QComboBox* list = combo(form, name);
        list->setCurrentIndex(list->findData(key, common::kComboKeyRole));
        ASSERT_EQ(common::GetComboBoxExKey(*list), key) << name;
    }
    static void click(const TTunningForm& form, const char* button) { part<QPushButton>(form, button)->click(); }
    // Returns the checked id of the first button group inside the group box. -2 means the box has
    // no group; -1 is what checkedId gives when nothing is checked.
    static int checkedStatus(const TTunningForm& form, const char* group)
    {
        const QList<QButtonGroup*> groups = part<QGroupBox>(form, group)->findChildren<QButtonGroup*>();
        return groups.isEmpty() ? -2 : groups.first()->checkedId();
    }
    static void checkStatus(const TTunningForm& form, const char* group, int id)
    {
        // Clicks through the group so the same signals fire as for a user's click.
        part<QGroupBox>(form, group)->findChildren<QButtonGroup*>().first()->button(id)->click();
    }

    // Everything the dialog may change, for comparing before and after.
    struct Snapshot {
        // The whole document-folder setting struct, compared as one value.
        session::TDocumentFolderSetting folders;
        int autoRefresh = 0;
        int albumType = 0;
        QStringList common;
        // The defaulted comparison compares every member, so TDocumentFolderSetting must have an
        // equality operator of its own.
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot snapshot() const
    {
        // Captures the folder struct, two typed settings and every name=value pair in the common
        // section, so any pair the dialog adds or changes shows up.
        Snapshot shot{settings->Settings().DocumentFolderSetting,
                      settings->Settings().AutoReFreshInterval,
                      settings->Settings().AlbumTypeDefault,
                      {}};
        const vn::SettingsStore& pairs = settings->Settings().Pairs();
        for (const QString& name : pairs.names(session::TLocalSettings::kCommonSection))
            shot.common << name + QLatin1Char('=') + pairs.text(session::TLocalSettings::kCommonSection, name);
        return shot;
    }

    // Changes a value on every page, so a half-saved state would show.
    static void changeEverything(const TTunningForm& form)
    {
        // click toggles, so this flips remote mode from whatever was loaded; on a first run it
        // turns it on.
        box(form, "cbRemoteMode")->click();
        edit(form, "WorkFolderEdit")->setText(QStringLiteral("/home/work"));
        // The server type is set by index, which relies on the combo's item order following the
        // TServerType values.
        combo(form, "cbeRemoteDocServerType")->setCurrentIndex(session::tSFTPServer);
        edit(form, "ledRemoteDocServerName")->setText(QStringLiteral("files.example.org"));
        edit(form, "ledPort")->setText(QStringLiteral("2222"));
        // Turns passive mode off from its default of on.
        box(form, "cbPassiveMode")->click();
        edit(form, "ledRemoteDocServerUserName")->setText(QStringLiteral("docs"));
        // The password contains a quote, and the save test checks that it never appears in the
        // settings file text.
        edit(form, "ledRemoteDocServerPassword")->setText(QStringLiteral("s3cret'pw"));
        edit(form, "RemoteWorkFolderEdit")->setText(QStringLiteral("/srv/docs"));
        // The spaces around the path are deliberate: the save test expects them trimmed.
        edit(form, "ledSftpKnownHosts")->setText(QStringLiteral(" /home/u/.ssh/known_hosts "));
        edit(form, "ledSftpHostKey")->setText(QStringLiteral("V7ngXeS/7+W4LgsFyRQFQ7115xCm9woQDRrcN7cOfG4"));
        edit(form, "lbedAutoRefreshInterval")->setText(QStringLiteral("12"));
        chooseKey(form, "cbeAlbumTypeDefault", 3);
        edit(form, "lbTASK_CHECKDBINTERVAL")->setText(QStringLiteral("90"));
        box(form, "cbxCompareUseDateModif")->click();
        chooseKey(form, "cbeLayoutPaperFormId", 3);
        edit(form, "ledLayoutMultiplicity")->setText(QStringLiteral("4"));
        // Ids 9 and 12 differ from the first-run ids 8 and 15.
        checkStatus(form, "dbrgCHANGESTATUS", 9);
        checkStatus(form, "dbrgREASONSTATUS", 12);
    }

    // Members are built in declaration order, so database and components exist before paperForms
    // uses components.pFIBTransaction, and they are destroyed after it.
    vntest::TestDatabase database;
    session::TClientManagerComponents components;
    std::unique_ptr<common::TdmCommonDatasets> datasets;
    db::DataSet paperForms{components.pFIBTransaction, QStringLiteral("dsetPaperForm_L")};
    vntest::SettingsFiles files;
    std::unique_ptr<session::TClientManager> settings;
    vntest::ScriptedDialogs dialogs;
    // What the stubbed folder chooser returns, and the caption it was last asked with.
    QString chosenFolder;
    QString chooserCaption;
};

TEST_F(TunningTest, FirstRunShowsEveryDefault)
{
    const auto form = openDialog();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Настройки пользователя"));
    EXPECT_FALSE(box(*form, "cbRemoteMode")->isChecked());
    // Remote mode is off, so the folder field shows the network folder, here the default one.
    EXPECT_EQ(edit(*form, "WorkFolderEdit")->text(), session::DefaultNetWorkFolder());
    EXPECT_EQ(combo(*form, "cbeRemoteDocServerType")->currentText(), QStringLiteral("Сетевой"));
    EXPECT_EQ(edit(*form, "ledPort")->text(), QStringLiteral("21"));
    EXPECT_TRUE(box(*form, "cbPassiveMode")->isChecked());
    EXPECT_EQ(edit(*form, "RemoteWorkFolderEdit")->text(), QStringLiteral("/"));
    EXPECT_EQ(edit(*form, "lbedAutoRefreshInterval")->text(), QStringLiteral("5"));
    EXPECT_EQ(combo(*form, "cbeAlbumTypeDefault")->currentText(), QStringLiteral("ПЗ"));
    EXPECT_EQ(edit(*form, "lbTASK_CHECKDBINTERVAL")->text(), QStringLiteral("60"));
    EXPECT_TRUE(box(*form, "cbxCompareUseSize")->isChecked());
    EXPECT_TRUE(box(*form, "cbxCompareUseDateModif")->isChecked());
    EXPECT_EQ(combo(*form, "cbeLayoutPaperFormId")->currentText(), QStringLiteral("А4"));
    EXPECT_EQ(edit(*form, "ledLayoutMultiplicity")->text(), QStringLiteral("1"));
    EXPECT_EQ(checkedStatus(*form, "dbrgCHANGESTATUS"), 8);
    EXPECT_EQ(checkedStatus(*form, "dbrgREASONSTATUS"), 15);
    // With remote mode off, both the remote group and the info note are hidden.
    EXPECT_TRUE(part<QGroupBox>(*form, "gbRemoteMode")->isHidden()) << "no remote mode";
    EXPECT_TRUE(part<QPlainTextEdit>(*form, "mmInfo")->isHidden());
    // Only the last line of the info note is checked.
    EXPECT_EQ(part<QPlainTextEdit>(*form, "mmInfo")->toPlainText().split(QLatin1Char('\n')).last(),
              QStringLiteral("\"Синхронизация\")"));
}

TEST_F(TunningTest, SavedSettingsComeBackFromTheFileAndThePasswordOnlyFromTheSecretService)
{
    {
        const auto form = openDialog();
        changeEverything(*form);
        // btnSave is expected to accept the dialog once every field is valid.
        click(*form, "btnSave");
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
    // The 90 seconds typed become 90000 ms on the connection manager as soon as the dialog saves,
    // before the settings are written to the files.
    EXPECT_EQ(settings->ConnectionManager().TaskCheckInterval(), 90000) << "applied at once";
    // Save writes to the files; without it the next run() would load the old state.
    ASSERT_TRUE(settings->Settings().Save().ok());
    // The password must not appear in the ini text; it comes back later only through the secret
    // store.
    EXPECT_FALSE(files.iniText().contains(QStringLiteral("s3cret"))) << files.iniText().toStdString();

    // Imitates a restart: a new settings object loaded from the same stores.
    settings = run();
    const session::TDocumentFolderSetting& folders = settings->Settings().DocumentFolderSetting;
    EXPECT_TRUE(folders.RemoteMode);
    EXPECT_EQ(folders.LocalWorkFolder, QStringLiteral("/home/work"));
    // The network folder keeps its default, because in remote mode only the local folder was
    // typed.
    EXPECT_EQ(folders.NetWorkFolder, session::DefaultNetWorkFolder());
    EXPECT_EQ(folders.RemoteDocServerType, session::tSFTPServer);
    EXPECT_EQ(folders.RemoteDocServerName, QStringLiteral("files.example.org"));
    EXPECT_EQ(folders.RemoteDocServerUserName, QStringLiteral("docs"));
    EXPECT_EQ(folders.RemoteDocServerPassword, QStringLiteral("s3cret'pw"));
    EXPECT_EQ(folders.RemoteWorkFolder, QStringLiteral("/srv/docs"));
    EXPECT_EQ(settings->Settings().AutoReFreshInterval, 12);
    EXPECT_EQ(settings->Settings().AlbumTypeDefault, 3);
    // The common section holds text: booleans are stored as "True"/"False" and the known-hosts
    // path is stored without its spaces.
    const struct {
        const char* name;
        const char* stored;
    } common[] = {{"PortNumber", "2222"},
                  {"FtpPassiveMode", "False"},
                  {"TASK_CHECKDBINTERVAL", "90"},
                  {"COMPAREUSESIZE", "True"},
                  {"COMPAREUSEDATEMODIF", "False"},
                  {"LayoutPaperFormId", "3"},
                  {"LayoutMultiplicity", "4"},
                  {"LayoutChangeStatusId", "9"},
                  {"LayoutReasonStatusId", "12"},
                  {"SftpKnownHostsFile", "/home/u/.ssh/known_hosts"},
                  {"SftpHostKeySha256", "V7ngXeS/7+W4LgsFyRQFQ7115xCm9woQDRrcN7cOfG4"}};
    for (const auto& [name, stored] : common)
        EXPECT_EQ(settings->Settings().GetLocalSetting(QString::fromLatin1(name), QString()), QString::fromUtf8(stored))
            << name;

    // The next run's dialog shows what was saved.
    const auto form = openDialog();
    EXPECT_TRUE(box(*form, "cbRemoteMode")->isChecked());
    EXPECT_EQ(edit(*form, "WorkFolderEdit")->text(), QStringLiteral("/home/work"));
    EXPECT_EQ(edit(*form, "ledRemoteDocServerPassword")->text(), QStringLiteral("s3cret'pw"));
    // Album type key 3 appears as КР.
    EXPECT_EQ(combo(*form, "cbeAlbumTypeDefault")->currentText(), QStringLiteral("КР"));
    EXPECT_EQ(checkedStatus(*form, "dbrgCHANGESTATUS"), 9);
    EXPECT_FALSE(box(*form, "cbPassiveMode")->isChecked());
    EXPECT_EQ(edit(*form, "ledSftpKnownHosts")->text(), QStringLiteral("/home/u/.ssh/known_hosts"));
}

TEST_F(TunningTest, EmptyOrUnreadablePortAndCheckIntervalFallBackAndEmptyTextsAreStoredEmpty)
{
    const struct {
        const char* typed;
        const char* port;
        const char* interval;
    } cases[] = {{"", "0", "60"}, {"99999999999", "0", "60"}, {"0", "0", "0"}};
    for (const auto& c : cases) {
        const auto form = openDialog();
        edit(*form, "ledPort")->setText(QString::fromLatin1(c.typed));
        edit(*form, "lbTASK_CHECKDBINTERVAL")->setText(QString::fromLatin1(c.typed));
        edit(*form, "RemoteWorkFolderEdit")->clear();
        edit(*form, "WorkFolderEdit")->clear();
        click(*form, "btnSave");
        EXPECT_EQ(form->result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(settings->Settings().GetLocalSetting(QStringLiteral("PortNumber"), QString()),
                  QString::fromLatin1(c.port));
        EXPECT_EQ(settings->Settings().GetLocalSetting(QStringLiteral("TASK_CHECKDBINTERVAL"), QString()),
                  QString::fromLatin1(c.interval));
        // The interval is stored in seconds and applied in milliseconds: 60 becomes 60000.
        EXPECT_EQ(settings->ConnectionManager().TaskCheckInterval(), QString::fromLatin1(c.interval).toInt() * 1000);
        // Cleared folder fields are stored as empty strings, not replaced by defaults.
        EXPECT_EQ(settings->Settings().DocumentFolderSetting.RemoteWorkFolder, QString());
        EXPECT_EQ(settings->Settings().DocumentFolderSetting.NetWorkFolder, QString());
    }
}

TEST_F(TunningTest, ARefusedFieldStoresNothingAndIsShown)
{
    const struct {
        const char* field;
        const char* typed;
        const char* message;
        int page;
    } cases[] = {
        {"lbedAutoRefreshInterval", "", "'' не является целым числом (Интервал обновления, мин)", 1},
        {"lbedAutoRefreshInterval", "99999999999", "'99999999999' не является целым числом", 1},
        {"ledLayoutMultiplicity", "", "'' не является целым числом (Кратность)", 2},
    };
    for (const auto& c : cases) {
        // The snapshot is taken before opening, so the comparison covers anything stored during
        // the whole refused save.
        const Snapshot before = snapshot();
        const auto form = openDialog();
        changeEverything(*form);
        // Overwrites one of the changed fields with text that is not an integer.
        edit(*form, c.field)->setText(QString::fromLatin1(c.typed));
        // Switching to the first page lets the last check show that the dialog moved to the
        // field's own page: 1 for the refresh interval, 2 for the multiplicity.
        part<QTabWidget>(*form, "PageControl")->setCurrentIndex(0);
        // Each case expects the error that quotes the typed text.
        dialogs.expectError(QString::fromUtf8(c.message));
        click(*form, "btnSave");
        dialogs.verify();
        EXPECT_NE(form->result(), QDialog::Accepted) << c.field;
        // Nothing from the other, valid changes is stored either.
        EXPECT_TRUE(snapshot() == before) << c.field << " stored something";
        EXPECT_EQ(part<QTabWidget>(*form, "PageControl")->currentIndex(), c.page) << "the refused field is shown";
    }
}

TEST_F(TunningTest, CancelEscapeAndClosingStoreNothing)
{
    const Snapshot before = snapshot();
    // Three ways to end the dialog without saving: the cancel button, Escape and closing the
    // window.
    const std::function<void(TTunningForm&)> endings[] = {
        [](TTunningForm& form) { click(form, "btnCancel"); },
        [](TTunningForm& form) { QTest::keyClick(&form, Qt::Key_Escape); },
        [](TTunningForm& form) { form.close(); },
    };
    for (const auto& end : endings) {
        const auto form = openDialog();
        // Shown so that Escape and close act on a visible window.
        form->show();
        changeEverything(*form);
        end(*form);
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_TRUE(snapshot() == before);
    }
}

TEST_F(TunningTest, RemoteModeShowsTheFolderOfItsModeAndKeepsWhatWasTypedForEachWhileOpen)
{
    // Both folders are set in memory; the dialog reads them from this object.
    settings->Settings().DocumentFolderSetting.NetWorkFolder = QStringLiteral("/net/docs");
    settings->Settings().DocumentFolderSetting.LocalWorkFolder = QStringLiteral("/home/local");
    const auto form = openDialog();
    QCheckBox* remote = box(*form, "cbRemoteMode");
    QLineEdit* folder = edit(*form, "WorkFolderEdit");
    // Remote mode is off, so the network folder is shown.
    EXPECT_EQ(folder->text(), QStringLiteral("/net/docs"));

    // Turning remote mode on swaps in the local folder and shows the remote group and the info
    // note.
    remote->click();
    EXPECT_EQ(folder->text(), QStringLiteral("/home/local"));
    EXPECT_FALSE(part<QGroupBox>(*form, "gbRemoteMode")->isHidden());
    EXPECT_FALSE(part<QPlainTextEdit>(*form, "mmInfo")->isHidden());

    // Text typed for one mode is kept while the dialog switches to the other mode and back.
    folder->setText(QStringLiteral("/home/typed-local"));
    remote->click();
    EXPECT_EQ(folder->text(), QStringLiteral("/net/docs"));
    EXPECT_TRUE(part<QGroupBox>(*form, "gbRemoteMode")->isHidden());
    EXPECT_TRUE(part<QPlainTextEdit>(*form, "mmInfo")->isHidden());

    // This network folder is typed and then left by switching back to remote mode, so saving does
    // not store it.
    folder->setText(QStringLiteral("/net/typed"));
    remote->click();
    EXPECT_EQ(folder->text(), QStringLiteral("/home/typed-local")) << "a folder typed for a mode is not lost";

    click(*form, "btnSave");
    EXPECT_TRUE(settings->Settings().DocumentFolderSetting.RemoteMode);
    EXPECT_EQ(settings->Settings().DocumentFolderSetting.LocalWorkFolder, QStringLiteral("/home/typed-local"));
    EXPECT_EQ(settings->Settings().DocumentFolderSetting.NetWorkFolder, QStringLiteral("/net/docs"))
        << "only the folder of the chosen mode is stored";
}

// Saving in network mode stores the typed network folder, but the stored local folder instead of
// the one typed earlier.
TEST_F(TunningTest, SavingInNetworkModeLeavesTheStoredLocalFolder)
{
    settings->Settings().DocumentFolderSetting.NetWorkFolder = QStringLiteral("/net/docs");
    settings->Settings().DocumentFolderSetting.LocalWorkFolder = QStringLiteral("/home/local");
    const auto form = openDialog();
    QCheckBox* remote = box(*form, "cbRemoteMode");
    QLineEdit* folder = edit(*form, "WorkFolderEdit");
    remote->click();
    folder->setText(QStringLiteral("/home/typed-local"));
    remote->click();
    folder->setText(QStringLiteral("/net/typed"));

    click(*form, "btnSave");
    EXPECT_FALSE(settings->Settings().DocumentFolderSetting.RemoteMode);
    EXPECT_EQ(settings->Settings().DocumentFolderSetting.NetWorkFolder, QStringLiteral("/net/typed"));
    EXPECT_EQ(settings->Settings().DocumentFolderSetting.LocalWorkFolder, QStringLiteral("/home/local"));
}

TEST_F(TunningTest, OnlyTransferServersShowServerPortUserPasswordAndOnlyFtpPassiveMode)
{
    const struct {
        session::TServerType type;
        const char* text;
        bool shown;
        bool passive;
    } cases[] = {{session::tNetServer, "Сетевой", false, false},
                 {session::tFTPServer, "FTP", true, true},
                 {session::tSFTPServer, "SFTP", true, false},
                 {session::tSQLServer, "SQL", false, false}};
    const auto form = openDialog();
    for (const auto& c : cases) {
        combo(*form, "cbeRemoteDocServerType")->setCurrentIndex(c.type);
        EXPECT_EQ(combo(*form, "cbeRemoteDocServerType")->currentText(), QString::fromUtf8(c.text));
        // These seven widgets are shown only for FTP and SFTP, passive mode only for FTP, and the
        // remote folder field for every type.
        for (const char* field :
             {"ledRemoteDocServerName", "ledPort", "ledRemoteDocServerUserName", "ledRemoteDocServerPassword",
              "lblRemoteDocServerName", "lblPort", "lblRemoteDocServerPassword"})
            EXPECT_EQ(!form->findChild<QWidget*>(QString::fromLatin1(field))->isHidden(), c.shown) << c.text << field;
        EXPECT_EQ(!box(*form, "cbPassiveMode")->isHidden(), c.passive) << c.text;
        EXPECT_FALSE(edit(*form, "RemoteWorkFolderEdit")->isHidden()) << c.text;
    }
    // The stored type is the one shown at the next opening.
    settings->Settings().DocumentFolderSetting.RemoteDocServerType = session::tFTPServer;
    const auto again = openDialog();
    EXPECT_EQ(combo(*again, "cbeRemoteDocServerType")->currentText(), QStringLiteral("FTP"));
    EXPECT_FALSE(edit(*again, "ledPort")->isHidden());
}

// The port follows the server type (21 for FTP, 22 for SFTP) while it is the usual port of either; a port the user
// typed, or a stored one of his own, stays.
TEST_F(TunningTest, ThePortFollowsTheServerTypeUnlessTheUserChoseOne)
{
    // The port switches between 21 and 22 with the type while it holds one of them, and a Net step
    // leaves 21 alone. A typed 2121 stays under FTP, and a 22 typed by hand under SFTP stays when
    // the type goes back to FTP.
    const struct {
        session::TServerType type;
        const char* typed;
        const char* port;
    } steps[] = {
        {session::tFTPServer, nullptr, "21"}, {session::tSFTPServer, nullptr, "22"},
        {session::tFTPServer, nullptr, "21"}, {session::tNetServer, nullptr, "21"},
        {session::tSFTPServer, nullptr, "22"}, {session::tSFTPServer, "2121", "2121"},
        {session::tFTPServer, nullptr, "2121"}, {session::tSFTPServer, "22", "22"},
        {session::tFTPServer, nullptr, "22"},
    };
    const auto form = openDialog();
    QLineEdit* port = edit(*form, "ledPort");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.port);
        combo(*form, "cbeRemoteDocServerType")->setCurrentIndex(step.type);
        if (step.typed) {
            // selectAll makes keyClicks replace the port text instead of adding to it.
            port->selectAll();
            QTest::keyClicks(port, QString::fromLatin1(step.typed));
        }
        EXPECT_EQ(port->text(), QString::fromLatin1(step.port));
    }

    settings->Settings().DocumentFolderSetting.RemoteDocServerType = session::tFTPServer;
    // A stored port of 2222 under FTP is kept when the type changes to SFTP.
    settings->Settings().Set(session::settings::PortNumber, 2222);
    const auto again = openDialog();
    combo(*again, "cbeRemoteDocServerType")->setCurrentIndex(session::tSFTPServer);
    EXPECT_EQ(edit(*again, "ledPort")->text(), QStringLiteral("2222"));
}

// SFTP asks for the server's host key; FTP says that it is not encrypted.
TEST_F(TunningTest, SftpShowsItsHostKeyFieldsAndFtpSaysItIsPlain)
{
    const struct {
        session::TServerType type;
        bool keyShown;
        bool plainNoteShown;
    } cases[] = {{session::tNetServer, false, false},
                 {session::tFTPServer, false, true},
                 {session::tSFTPServer, true, false},
                 {session::tSQLServer, false, false}};
    const auto form = openDialog();
    for (const auto& c : cases) {
        combo(*form, "cbeRemoteDocServerType")->setCurrentIndex(c.type);
        for (const char* field : {"ledSftpKnownHosts", "lblSftpKnownHosts", "ledSftpHostKey", "lblSftpHostKey"})
            EXPECT_EQ(!part<QWidget>(*form, field)->isHidden(), c.keyShown) << c.type << field;
        EXPECT_EQ(!part<QLabel>(*form, "lblFtpPlain")->isHidden(), c.plainNoteShown) << c.type;
    }
    // The FTP note says the transfer is without encryption.
    EXPECT_TRUE(part<QLabel>(*form, "lblFtpPlain")->text().contains(QStringLiteral("без шифрования")));
}

// Opened as the program opens it and switched to remote mode over FTP, the dialog grows so that the FTP note and
// the remote-mode note read whole.
TEST_F(TunningTest, TheFtpAndRemoteModeNotesReadWholeWhenRemoteModeIsSwitchedOn)
{
    const auto form = openDialog();
    form->show();
    // Waits until the window is exposed so that the widgets have real sizes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    box(*form, "cbRemoteMode")->setChecked(true);
    combo(*form, "cbeRemoteDocServerType")->setCurrentIndex(session::tFTPServer);
    // A short wait lets queued layout work run before any size is read.
    QTest::qWait(50);

    const QLabel* ftp = part<QLabel>(*form, "lblFtpPlain");
    ASSERT_TRUE(ftp->isVisible());
    // For a wrapped label the needed height depends on its width, so it is computed for the width
    // the label has now.
    const int needed = ftp->wordWrap() ? ftp->heightForWidth(ftp->width()) : ftp->sizeHint().height();
    EXPECT_GE(ftp->height(), needed) << "the FTP note is cut";
    EXPECT_GE(ftp->width(), ftp->minimumSizeHint().width());

    const auto* info = part<QPlainTextEdit>(*form, "mmInfo");
    // A scroll bar maximum of 0 means the whole text fits without scrolling.
    EXPECT_EQ(info->verticalScrollBar()->maximum(), 0) << "the remote-mode note needs scrolling";
    EXPECT_EQ(info->horizontalScrollBar()->maximum(), 0) << "the remote-mode note needs scrolling";
    // Growing must not take the dialog beyond 768 pixels in height.
    EXPECT_LE(form->height(), 768);
}

// Switched off again, remote mode gives back the height its FTP part took.
TEST_F(TunningTest, SwitchingRemoteModeOffGivesBackTheHeightOfItsPart)
{
    const auto form = openDialog();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(50);
    // The height in local mode once the layout has settled.
    const int local = form->height();
    box(*form, "cbRemoteMode")->setChecked(true);
    combo(*form, "cbeRemoteDocServerType")->setCurrentIndex(session::tFTPServer);
    QTest::qWait(50);
    ASSERT_GT(form->height(), local) << "the remote part takes room";
    box(*form, "cbRemoteMode")->setChecked(false);
    QTest::qWait(50);
    // The height must come back exactly to the local-mode value.
    EXPECT_EQ(form->height(), local);
}

TEST_F(TunningTest, PassiveModeAndCompareBoxesLeaveATypedFolderAlone)
{
    const auto form = openDialog();
    QLineEdit* folder = edit(*form, "WorkFolderEdit");
    folder->setText(QStringLiteral("/typed/not/saved"));
    // Each click must leave the typed folder alone; the last click unticks the size criterion.
    for (const char* name : {"cbPassiveMode", "cbxCompareUseDateModif", "cbxCompareUseSize"}) {
        box(*form, name)->click();
        EXPECT_EQ(folder->text(), QStringLiteral("/typed/not/saved")) << name;
    }
    // Unticking the size criterion disables the date criterion and leaves its tick as it was.
    QCheckBox* date = box(*form, "cbxCompareUseDateModif");
    // The date box was unticked by the loop's second click, before the size box disabled it.
    EXPECT_FALSE(box(*form, "cbxCompareUseSize")->isChecked());
    EXPECT_FALSE(date->isEnabled());
    EXPECT_FALSE(date->isChecked());
    click(*form, "btnSave");
    // The tick of a disabled box is still stored.
    EXPECT_EQ(settings->Settings().GetLocalSetting(QStringLiteral("COMPAREUSEDATEMODIF"), QString()),
              QStringLiteral("False"))
        << "stored while disabled";
}

TEST_F(TunningTest, TheFolderButtonTakesAChosenFolderOnly)
{
    const auto form = openDialog();
    QLineEdit* folder = edit(*form, "WorkFolderEdit");
    // An empty result from the chooser is treated as cancelled, so the field keeps its default.
    chosenFolder.clear();
    part<QToolButton>(*form, "SpeedButton1")->click();
    EXPECT_EQ(chooserCaption, QStringLiteral("Выбрать рабочую папку"));
    EXPECT_EQ(folder->text(), session::DefaultNetWorkFolder()) << "cancelled";
    chosenFolder = QStringLiteral("/home/chosen");
    part<QToolButton>(*form, "SpeedButton1")->click();
    EXPECT_EQ(folder->text(), QStringLiteral("/home/chosen"));
}

// Index -1 leaves both combos with no key, and both are stored as 0.
TEST_F(TunningTest, NoAlbumTypeChosenStoresZero)
{
    const auto form = openDialog();
    combo(*form, "cbeAlbumTypeDefault")->setCurrentIndex(-1);
    combo(*form, "cbeLayoutPaperFormId")->setCurrentIndex(-1);
    click(*form, "btnSave");
    EXPECT_EQ(settings->Settings().AlbumTypeDefault, 0);
    EXPECT_EQ(settings->Settings().GetLocalSetting(QStringLiteral("LayoutPaperFormId"), QString()),
              QStringLiteral("0"));
}

TEST_F(TunningTest, WithoutAConnectionTheListSettingsAreLeftAsTheyWere)
{
    settings->Settings().AlbumTypeDefault = 3;
    settings->Settings().SetLocalSetting(QStringLiteral("LayoutPaperFormId"), 2);
    settings->Settings().SetLocalSetting(QStringLiteral("LayoutChangeStatusId"), QStringLiteral("9"));
    // The lists built on the attached database are destroyed before it is detached.
    datasets.reset();
    components.pFIBDatabase.detach();
    // Components without an attached database, so the lists built on them have nothing to show.
    session::TClientManagerComponents offline;
    common::TdmCommonDatasets offlineLists(offline);
    db::DataSet offlinePapers(offline.pFIBTransaction, QStringLiteral("dsetPaperForm_L"));
    offlinePapers.setSelectSql(QStringLiteral("SELECT PK_PAPERFORM_ID, PAPERFORM_NAME FROM RV_PAPERFORM"));

    TTunningForm form(*settings, common::TunningLists(offlineLists, &offlinePapers));
    // The album type combo has no items, yet saving must still keep its stored value.
    EXPECT_EQ(combo(form, "cbeAlbumTypeDefault")->count(), 0);
    edit(form, "lbedAutoRefreshInterval")->setText(QStringLiteral("7"));
    click(form, "btnSave");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings->Settings().AutoReFreshInterval, 7);
    EXPECT_EQ(settings->Settings().AlbumTypeDefault, 3);
    // With an int default, GetLocalSetting returns the stored value as a number.
    EXPECT_EQ(settings->Settings().GetLocalSetting(QStringLiteral("LayoutPaperFormId"), 0), 2);
    EXPECT_EQ(settings->Settings().GetLocalSetting(QStringLiteral("LayoutChangeStatusId"), QString()),
              QStringLiteral("9"));
}

TEST_F(TunningTest, TheMainWindowsServiceOpensTheDialogOnTheProgramsSettingsWithCancelFocused)
{
    session::TMainFormServices services;
    // The lists are passed as callbacks, so the dialog uses whatever datasets holds at the moment
    // it opens.
    common::RegisterTunning(
        services, *settings, [this] { return datasets.get(); }, [this] { return &paperForms; });
    ASSERT_TRUE(static_cast<bool>(services.doTunning));
    QString focused;
    // doTunning runs the dialog modally and blocks, so the checks and clicks are queued with a
    // zero timer and run inside the dialog's own event loop.
    QTimer::singleShot(0, [&focused] {
        auto* form = qobject_cast<TTunningForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The focus is read before the script touches any field.
        focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        edit(*form, "lbedAutoRefreshInterval")->setText(QStringLiteral("30"));
        click(*form, "btnSave");
    });
    services.doTunning();
    EXPECT_EQ(focused, QStringLiteral("btnCancel"));
    EXPECT_EQ(settings->Settings().AutoReFreshInterval, 30);
}

} // namespace

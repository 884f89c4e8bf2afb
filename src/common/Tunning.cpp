/*
 * Shows the user settings as a modal dialog of three tabs and writes them back into the session's
 * settings only when every checked field reads well. The constructor builds the actions, pages and
 * signal links, then FormCreate opens the lists. AssignSetting fills the controls with their
 * handlers silenced and runs each handler once afterwards. Saving runs collect, which reads
 * everything into a Values record, then store, then the session's task-check apply; a refused
 * number stops it before any setting changes. One work-folder edit serves both modes, with a draft
 * kept for each.
 */
#include "common/Tunning.h"

#include "common/ComboUtils.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "session/ClientManager.h"
#include "session/MainFormServices.h"
#include "session/SettingsCatalogue.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextDocument>
#include <QtMath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace common {

namespace {

// The port stored when the port text is not a whole number, and the Values default.
constexpr int kPortWhenUnreadable = 0;

// In the order of the server types' numbers.
const QStringList kServerTypes = {QStringLiteral("Сетевой"), QStringLiteral("FTP"), QStringLiteral("SFTP"),
                                  QStringLiteral("SQL")};

// Its line breaks decide the size of the read-only box in createCommonPage: five lines, the widest
// setting the width.
const QString kRemoteModeInfo = QStringLiteral("В удаленном режиме вы работаете с копиями файлов,\n"
                                               "хранящимися в рабочей папке на вашем компьютере.\n"
                                               "После работы необходимо синхронизировать вашу\n"
                                               "рабочую папку с папкой на сервере (операция\n"
                                               "\"Синхронизация\")");

const QString kFtpPlainNote = QStringLiteral("FTP - обычный FTP без шифрования: пароль и файлы передаются по сети\n"
                                             "открытым текстом. Для защищенной передачи выберите SFTP.");

// The default folder chooser; it gives an empty string when the dialog is cancelled, which
// chooseWorkFolder ignores.
QString chooseFolderWithDialog(QWidget* parent, const QString& caption)
{
    return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

// Reads the trimmed text as an int: " 42 " gives 42, while an empty text or "4a" gives nothing.
// Negatives pass here, and readWholeNumber is the one that refuses them.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A hidden widget takes no room in its layout, which is what fitHeight then shrinks the window to.
void setShown(bool shown, std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        widget->setHidden(!shown);
}

// The usual port of a server type that has one: 21 for FTP, 22 for SFTP.
std::optional<int> usualPort(int serverType)
{
    if (serverType == session::tFTPServer)
        return 21;
    if (serverType == session::tSFTPServer)
        return 22;
    return std::nullopt;
}

// The port follows the server type while it is the usual port of either type and the user has not typed one.
void followServerType(QLineEdit& port, int serverType)
{
    const std::optional<int> wanted = usualPort(serverType);
    const std::optional<int> shown = wholeNumber(port.text());
    // Example: the port shows 21, untouched, and SFTP is chosen, so it becomes 22. A port of 2121,
    // a port the user typed, or a switch to a type with no usual port leaves the text alone.
    if (!wanted || port.isModified() || !shown ||
        (shown != usualPort(session::tFTPServer) && shown != usualPort(session::tSFTPServer)))
        return;
    // setText clears the modified flag, so a port filled here keeps following later type changes.
    port.setText(QString::number(*wanted));
}

} // namespace

const QString TTunningForm::kCaption = QStringLiteral("Настройки пользователя");

// Everything the controls hold, read and checked before any setting is touched.
struct TTunningForm::Values {
    bool remoteMode = false;
    QString netFolder;
    QString localFolder;
    int serverType = session::tNetServer;
    QString serverName;
    int port = kPortWhenUnreadable;
    bool passiveMode = true;
    QString userName;
    QString password;
    QString sftpKnownHosts;
    QString sftpHostKey;
    QString remoteFolder;
    int refreshInterval = 0;
    // This and the other optional fields stay empty when their list was not filled or, for the
    // statuses, when nothing was chosen; store then leaves those settings as they were.
    std::optional<int> albumType;
    // Kept when the check-interval text is not a whole number.
    int checkInterval = session::settings::TaskCheckInterval.defaultValue;
    bool compareUseSize = true;
    bool compareUseDateModif = true;
    std::optional<int> paperForm;
    int multiplicity = session::settings::LayoutMultiplicity.defaultValue;
    std::optional<int> changeStatus;
    std::optional<int> reasonStatus;
};

TTunningLists TunningLists(TdmCommonDatasets& datasets, db::DataSet* paperForms)
{
    // The paper forms come from the caller and may be null; the three other lists are the shared
    // module's datasets.
    return {&datasets.dsetAllAlbType, paperForms, &datasets.dsetCHANGESTATUS_L, &datasets.dsetREASONSTATUS_L};
}

TTunningForm::TTunningForm(session::TClientManager& session, TTunningLists lists, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_lists(lists)
    , m_chooseFolder(chooseFolderWithDialog)
{
    // The order matters: setupUi takes the button captions from the actions, connectSignals needs
    // the widgets, and FormCreate fills controls whose handlers are already linked.
    setObjectName(QStringLiteral("TunningForm"));
    setWindowTitle(kCaption);
    setupActions();
    setupUi();
    connectSignals();
    FormCreate();
    m_cancelButton->setFocus();
}

TTunningForm::~TTunningForm() = default;

void TTunningForm::setupActions()
{
    m_actions = new ui::ActionList(this);
    m_saveAction = m_actions->addAction(QStringLiteral("acSave"), QStringLiteral("Сохранить"));
    m_cancelAction = m_actions->addAction(QStringLiteral("acCancel"), QStringLiteral("Отмена"));
    // The handlers run only through m_actions->execute, which the button clicks call in
    // connectSignals.
    m_actions->setExecuteHandler(m_saveAction, [this] { acSaveExecute(); });
    m_actions->setExecuteHandler(m_cancelAction, [this] { acCancelExecute(); });
}

void TTunningForm::setupUi()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(createCommonPage(), QStringLiteral("Общие"));
    m_pages->addTab(createProjDocPage(), QStringLiteral("Проектная документация"));
    m_pages->addTab(createGDataPage(), QStringLiteral("Общие данные"));

    m_saveButton = new QPushButton(m_saveAction->text(), this);
    m_saveButton->setObjectName(QStringLiteral("btnSave"));
    m_cancelButton = new QPushButton(m_cancelAction->text(), this);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
}

QLineEdit* TTunningForm::addLineEdit(QWidget* parent, const char* name, bool digitsOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // \d* lets only digits be typed but still allows an empty text. readWholeNumber refuses an
    // empty text; the port and check-interval readers replace it with a fallback.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

QLabel* TTunningForm::addLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QWidget* TTunningForm::createCommonPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCommon"));
    m_remoteModeCheck = new QCheckBox(QStringLiteral("Использовать удаленный режим"), page);
    m_remoteModeCheck->setObjectName(QStringLiteral("cbRemoteMode"));

    m_workFolderEdit = addLineEdit(page, "WorkFolderEdit");
    m_workFolderButton = new QToolButton(page);
    m_workFolderButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_workFolderButton->setText(QStringLiteral("О"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_workFolderEdit, 1);
    folderRow->addWidget(m_workFolderButton);

    m_remoteModeNote = new QPlainTextEdit(kRemoteModeInfo, page);
    m_remoteModeNote->setObjectName(QStringLiteral("mmInfo"));
    m_remoteModeNote->setReadOnly(true);
    // The note is shown whole, line for line as written: the box takes the size of its text.
    m_remoteModeNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The widest line sets the minimum width, and the line count sets the height.
    const QStringList infoLines = kRemoteModeInfo.split(u'\n');
    int widest = 0;
    for (const QString& line : infoLines)
        widest = std::max(widest, m_remoteModeNote->fontMetrics().horizontalAdvance(line));
    // The frame on both sides plus the document margin, rounded up, and four more pixels. With a
    // frame of 1 and a margin of 4 this gives 2 * (1 + 4) + 4 = 14.
    const int infoFrame =
        2 * (m_remoteModeNote->frameWidth() + qCeil(m_remoteModeNote->document()->documentMargin())) + 4;
    m_remoteModeNote->setMinimumWidth(widest + infoFrame);
    // With a line spacing of 16 and that frame of 14, the box is 16 * 5 + 14 = 94 pixels high.
    m_remoteModeNote->setFixedHeight(m_remoteModeNote->fontMetrics().lineSpacing() * infoLines.size() + infoFrame);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_remoteModeCheck);
    layout->addWidget(addLabel(page, "lblWorkFolder", QStringLiteral("Рабочая папка")));
    layout->addLayout(folderRow);
    layout->addWidget(createRemoteGroup());
    layout->addWidget(m_remoteModeNote);
    layout->addStretch(1);
    return page;
}

QGroupBox* TTunningForm::createRemoteGroup()
{
    // Made without a parent; the page's layout adopts it when createCommonPage adds it.
    m_remoteGroup = new QGroupBox(QStringLiteral(" Параметры удаленного режима"));
    m_remoteGroup->setObjectName(QStringLiteral("gbRemoteMode"));
    m_serverTypeCombo = new QComboBox(m_remoteGroup);
    m_serverTypeCombo->setObjectName(QStringLiteral("cbeRemoteDocServerType"));
    m_serverNameEdit = addLineEdit(m_remoteGroup, "ledRemoteDocServerName");
    // Takes digits only; followServerType rewrites it while it holds a usual port.
    m_portEdit = addLineEdit(m_remoteGroup, "ledPort", true);
    m_passiveModeCheck = new QCheckBox(QStringLiteral("Пассивный режим"), m_remoteGroup);
    m_passiveModeCheck->setObjectName(QStringLiteral("cbPassiveMode"));
    m_serverUserEdit = addLineEdit(m_remoteGroup, "ledRemoteDocServerUserName");
    m_serverPasswordEdit = addLineEdit(m_remoteGroup, "ledRemoteDocServerPassword");
    m_serverPasswordEdit->setEchoMode(QLineEdit::Password);
    m_knownHostsEdit = addLineEdit(m_remoteGroup, "ledSftpKnownHosts");
    m_hostKeyEdit = addLineEdit(m_remoteGroup, "ledSftpHostKey");
    m_ftpPlainNote = addLabel(m_remoteGroup, "lblFtpPlain", kFtpPlainNote);
    m_remoteFolderEdit = addLineEdit(m_remoteGroup, "RemoteWorkFolderEdit");

    m_serverNameLabel = addLabel(m_remoteGroup, "lblRemoteDocServerName", QStringLiteral("Сервер (имя или IP)"));
    m_portLabel = addLabel(m_remoteGroup, "lblPort", QStringLiteral("Порт"));
    m_serverUserLabel = addLabel(m_remoteGroup, "lblRemoteDocServerUserName", QStringLiteral("Пользователь"));
    m_serverPasswordLabel = addLabel(m_remoteGroup, "lblRemoteDocServerPassword", QStringLiteral("Пароль"));
    m_knownHostsLabel = addLabel(m_remoteGroup, "lblSftpKnownHosts", QStringLiteral("Файл known_hosts"));
    m_hostKeyLabel = addLabel(m_remoteGroup, "lblSftpHostKey", QStringLiteral("Отпечаток ключа (SHA-256)"));

    // The rows keep this order; acChangeServerTypeExecute hides and shows their labels and fields
    // by server type.
    auto* layout = new QFormLayout(m_remoteGroup);
    layout->addRow(addLabel(m_remoteGroup, "lblServerType", QStringLiteral("Тип сервера")), m_serverTypeCombo);
    layout->addRow(m_serverNameLabel, m_serverNameEdit);
    layout->addRow(m_portLabel, m_portEdit);
    layout->addRow(m_passiveModeCheck);
    layout->addRow(m_serverUserLabel, m_serverUserEdit);
    layout->addRow(m_serverPasswordLabel, m_serverPasswordEdit);
    layout->addRow(m_knownHostsLabel, m_knownHostsEdit);
    layout->addRow(m_hostKeyLabel, m_hostKeyEdit);
    layout->addRow(m_ftpPlainNote);
    layout->addRow(addLabel(m_remoteGroup, "lblRemoteWorkFolder", QStringLiteral("Папка на сервере")),
                   m_remoteFolderEdit);
    return m_remoteGroup;
}

QWidget* TTunningForm::createProjDocPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsProjDoc"));
    // The trailing space is trimmed off when readWholeNumber names this field in its message.
    m_refreshIntervalLabel = addLabel(page, "lblAutoRefreshInterval", QStringLiteral("Интервал обновления, мин "));
    m_refreshIntervalEdit = addLineEdit(page, "lbedAutoRefreshInterval", true);
    m_albumTypeCombo = new QComboBox(page);
    m_albumTypeCombo->setObjectName(QStringLiteral("cbeAlbumTypeDefault"));
    m_errorsCheckIntervalLabel =
        addLabel(page, "lblTASK_CHECKDBINTERVAL", QStringLiteral("Интервал проверки на наличие ошибок, сек"));
    m_errorsCheckIntervalEdit = addLineEdit(page, "lbTASK_CHECKDBINTERVAL", true);

    auto* form = new QFormLayout;
    form->addRow(m_refreshIntervalLabel, m_refreshIntervalEdit);
    form->addRow(addLabel(page, "lblAlbumTypeDefault", QStringLiteral("Тип нового альбома")), m_albumTypeCombo);
    form->addRow(m_errorsCheckIntervalLabel, m_errorsCheckIntervalEdit);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(createCompareGroup());
    layout->addStretch(1);
    return page;
}

QGroupBox* TTunningForm::createCompareGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" Сравнение при копировании "));
    group->setObjectName(QStringLiteral("gbCompare"));
    m_compareSizeCheck = new QCheckBox(QStringLiteral("Проверять размер файла"), group);
    m_compareSizeCheck->setObjectName(QStringLiteral("cbxCompareUseSize"));
    m_compareDateCheck = new QCheckBox(QStringLiteral("Проверять дату изменения"), group);
    m_compareDateCheck->setObjectName(QStringLiteral("cbxCompareUseDateModif"));
    QLabel* note = addLabel(group, "lblCompareNote",
                            QStringLiteral("Если ни один критерий сравнения не  указан, то все файлы будут "
                                           "считаться новыми"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_compareSizeCheck);
    layout->addWidget(m_compareDateCheck);
    layout->addWidget(note);
    return group;
}

QWidget* TTunningForm::createGDataPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsGData"));
    auto* group = new QGroupBox(QStringLiteral(" Листы (значения по умолчанию при добавлении листов) "), page);
    group->setObjectName(QStringLiteral("gbLayouts"));
    m_paperFormCombo = new QComboBox(group);
    m_paperFormCombo->setObjectName(QStringLiteral("cbeLayoutPaperFormId"));
    m_multiplicityLabel = addLabel(group, "lblLayoutMultiplicity", QStringLiteral("Кратность"));
    m_multiplicityEdit = addLineEdit(group, "ledLayoutMultiplicity", true);
    m_changeStatusGroup = new QGroupBox(QStringLiteral(" Вид изменения "), group);
    m_changeStatusGroup->setObjectName(QStringLiteral("dbrgCHANGESTATUS"));
    // FillDBRadioGroup adds the buttons later. checkRadio looks buttons up by id, and collect
    // stores checkedId as the status, so the ids stand for status ids.
    m_changeStatusButtons = new QButtonGroup(m_changeStatusGroup);
    m_reasonStatusGroup = new QGroupBox(QStringLiteral(" Код причины изменения  "), group);
    m_reasonStatusGroup->setObjectName(QStringLiteral("dbrgREASONSTATUS"));
    m_reasonStatusButtons = new QButtonGroup(m_reasonStatusGroup);

    auto* form = new QFormLayout;
    form->addRow(addLabel(group, "lblLayoutPaperFormId", QStringLiteral("Формат листов")), m_paperFormCombo);
    form->addRow(m_multiplicityLabel, m_multiplicityEdit);
    auto* statuses = new QHBoxLayout;
    statuses->addWidget(m_changeStatusGroup);
    statuses->addWidget(m_reasonStatusGroup);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(form);
    groupLayout->addLayout(statuses);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

void TTunningForm::connectSignals()
{
    // Button clicks go through the action list rather than straight to the handlers.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_actions->execute(m_saveAction); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_actions->execute(m_cancelAction); });
    connect(m_workFolderButton, &QToolButton::clicked, this, &TTunningForm::chooseWorkFolder);
    // Only these three have handlers: a click on the passive-mode or date box must not touch the typed folder.
    connect(m_remoteModeCheck, &QCheckBox::toggled, this, &TTunningForm::acChangeModeExecute);
    // Both slots hang on the same signal and run in connection order: visibility changes first,
    // then the port follows the new type index.
    connect(m_serverTypeCombo, &QComboBox::currentIndexChanged, this, &TTunningForm::acChangeServerTypeExecute);
    connect(m_serverTypeCombo, &QComboBox::currentIndexChanged, this,
            [this](int type) { followServerType(*m_portEdit, type); });
    connect(m_compareSizeCheck, &QCheckBox::toggled, this, &TTunningForm::acChangeCompareModeExecute);
}

// The lists are opened before AssignSetting, which fills a control only from a list that is open
// by then.
void TTunningForm::FormCreate()
{
    // A null list is skipped. One that stays closed leaves its control empty, and its filled flag
    // keeps collect from reading that control.
    for (db::DataSet* list : {m_lists.paperForms, m_lists.changeStatuses, m_lists.reasonStatuses, m_lists.albumTypes})
        if (list)
            OpenDataSetStdCompare(*list);
    AssignSetting();
}

void TTunningForm::AssignSetting()
{
    {
        // Blocking signals stops any handler from running on half-set controls. Otherwise
        // acChangeModeExecute would copy the edit into a draft mid-fill, and followServerType
        // could rewrite the loaded port.
        const QSignalBlocker modeQuiet(m_remoteModeCheck);
        const QSignalBlocker typeQuiet(m_serverTypeCombo);
        const QSignalBlocker sizeQuiet(m_compareSizeCheck);
        assignFolders();
        assignRemoteStore();
        assignProjDoc();
        assignGData();
    }
    // Run once by hand after the blockers end, to set the visible parts, the work folder and the
    // date box from the loaded values.
    acChangeModeExecute();
    acChangeServerTypeExecute();
    acChangeCompareModeExecute();
}

void TTunningForm::assignFolders()
{
    const session::TDocumentFolderSetting& folders = m_session.Settings().DocumentFolderSetting;
    m_remoteModeCheck->setChecked(folders.RemoteMode);
    // Both drafts start from the stored folders. The edit shows the one for the stored mode, and
    // m_showsLocalFolder records which one that is for acChangeModeExecute.
    m_netFolderDraft = folders.NetFolder();
    m_localFolderDraft = folders.LocalFolder();
    m_showsLocalFolder = folders.RemoteMode;
    m_workFolderEdit->setText(folders.WorkFolder());
}

void TTunningForm::assignRemoteStore()
{
    const session::TDocumentFolderSetting& folders = m_session.Settings().DocumentFolderSetting;
    m_serverNameEdit->setText(folders.RemoteDocServerName);
    m_serverUserEdit->setText(folders.RemoteDocServerUserName);
    m_serverPasswordEdit->setText(folders.RemoteDocServerPassword);
    m_remoteFolderEdit->setText(folders.RemoteWorkFolder);
    // Cleared first so that a second fill does not repeat the items.
    m_serverTypeCombo->clear();
    m_serverTypeCombo->addItems(kServerTypes);
    // The stored type is used as the combo index, which holds only while kServerTypes keeps the
    // types' order.
    m_serverTypeCombo->setCurrentIndex(folders.RemoteDocServerType);
    m_portEdit->setText(QString::number(m_session.Settings().Get(session::settings::PortNumber)));
    m_passiveModeCheck->setChecked(m_session.Settings().Get(session::settings::FtpPassiveMode));
    m_knownHostsEdit->setText(m_session.Settings().Get(session::settings::SftpKnownHostsFile));
    m_hostKeyEdit->setText(m_session.Settings().Get(session::settings::SftpHostKeySha256));
}

void TTunningForm::assignProjDoc()
{
    m_refreshIntervalEdit->setText(QString::number(m_session.Settings().AutoReFreshInterval));
    // Filled only from an open list; the flag tells collect whether the combo holds a key worth
    // storing.
    m_albumTypesFilled = m_lists.albumTypes && m_lists.albumTypes->isOpen();
    if (m_albumTypesFilled)
        FillComboBoxEx(*m_albumTypeCombo, *m_lists.albumTypes, QStringLiteral("CH_ALBTYPE_S_NAME"),
                       QStringLiteral("PK_ALBTYPE_ID"), m_session.Settings().AlbumTypeDefault);
    m_errorsCheckIntervalEdit->setText(QString::number(m_session.Settings().Get(session::settings::TaskCheckInterval)));
    m_compareSizeCheck->setChecked(m_session.Settings().Get(session::settings::CompareUseSize));
    m_compareDateCheck->setChecked(m_session.Settings().Get(session::settings::CompareUseDateModif));
}

void TTunningForm::assignGData()
{
    m_paperFormsFilled = m_lists.paperForms && m_lists.paperForms->isOpen();
    if (m_paperFormsFilled)
        FillComboBoxEx(*m_paperFormCombo, *m_lists.paperForms, QStringLiteral("PAPERFORM_NAME"),
                       QStringLiteral("PK_PAPERFORM_ID"),
                       m_session.Settings().Get(session::settings::LayoutPaperFormId));
    m_multiplicityEdit->setText(QString::number(m_session.Settings().Get(session::settings::LayoutMultiplicity)));

    const QString item = QStringLiteral("CH_STATUS_NAME");
    const QString value = QStringLiteral("PK_STATUS_ID");
    m_changeStatusesFilled = m_lists.changeStatuses && m_lists.changeStatuses->isOpen();
    if (m_changeStatusesFilled) {
        FillDBRadioGroup(*m_changeStatusGroup, *m_changeStatusButtons, *m_lists.changeStatuses, item, value);
        // The button whose id equals the stored status id is checked. With no match none is
        // checked, and collect then keeps the stored value.
        checkRadio(*m_changeStatusButtons, m_session.Settings().Get(session::settings::LayoutChangeStatusId));
    }
    m_reasonStatusesFilled = m_lists.reasonStatuses && m_lists.reasonStatuses->isOpen();
    if (m_reasonStatusesFilled) {
        FillDBRadioGroup(*m_reasonStatusGroup, *m_reasonStatusButtons, *m_lists.reasonStatuses, item, value);
        checkRadio(*m_reasonStatusButtons, m_session.Settings().Get(session::settings::LayoutReasonStatusId));
    }
}

void TTunningForm::checkRadio(QButtonGroup& group, int value)
{
    if (QAbstractButton* button = group.button(value))
        button->setChecked(true);
}

// Returns false, with nothing stored, when collect refuses a field; acSaveExecute then keeps the
// dialog open.
bool TTunningForm::SaveApplySetting()
{
    const std::optional<Values> values = collect();
    if (!values)
        return false;
    store(*values);
    // Runs after store, so the interval just written is already in the settings.
    m_session.ApplyTaskCheckInterval();
    return true;
}

std::optional<TTunningForm::Values> TTunningForm::collect()
{
    Values values;
    // Short-circuit: a bad refresh interval returns before the multiplicity is checked, so the
    // user is told about one field at a time.
    if (!readWholeNumber(m_refreshIntervalEdit, m_refreshIntervalLabel, values.refreshInterval) ||
        !readWholeNumber(m_multiplicityEdit, m_multiplicityLabel, values.multiplicity))
        return std::nullopt;

    values.remoteMode = m_remoteModeCheck->isChecked();
    // Only the folder of the chosen mode is stored; one typed for the other mode lives while the dialog is open.
    const session::TDocumentFolderSetting& folders = m_session.Settings().DocumentFolderSetting;
    values.netFolder = values.remoteMode ? folders.NetWorkFolder : m_workFolderEdit->text();
    values.localFolder = values.remoteMode ? m_workFolderEdit->text() : folders.LocalWorkFolder;
    // currentIndex is -1 only for an empty combo, and that case stores type 0.
    values.serverType = qMax(0, m_serverTypeCombo->currentIndex());
    values.serverName = m_serverNameEdit->text();
    // An empty or unreadable port is stored as kPortWhenUnreadable with no message, unlike the two
    // fields checked above.
    values.port = wholeNumber(m_portEdit->text()).value_or(kPortWhenUnreadable);
    values.passiveMode = m_passiveModeCheck->isChecked();
    values.userName = m_serverUserEdit->text();
    values.password = m_serverPasswordEdit->text();
    values.sftpKnownHosts = m_knownHostsEdit->text().trimmed();
    values.sftpHostKey = m_hostKeyEdit->text().trimmed();
    values.remoteFolder = m_remoteFolderEdit->text();

    if (m_albumTypesFilled)
        values.albumType = static_cast<int>(GetComboBoxExKey(*m_albumTypeCombo));
    // A bad check interval falls back to the default without a message instead of stopping the
    // save.
    values.checkInterval =
        wholeNumber(m_errorsCheckIntervalEdit->text()).value_or(session::settings::TaskCheckInterval.defaultValue);
    values.compareUseSize = m_compareSizeCheck->isChecked();
    values.compareUseDateModif = m_compareDateCheck->isChecked();

    if (m_paperFormsFilled)
        values.paperForm = static_cast<int>(GetComboBoxExKey(*m_paperFormCombo));
    // A group with no item chosen keeps the stored value rather than storing an empty text.
    if (m_changeStatusesFilled && m_changeStatusButtons->checkedId() != -1)
        values.changeStatus = m_changeStatusButtons->checkedId();
    if (m_reasonStatusesFilled && m_reasonStatusButtons->checkedId() != -1)
        values.reasonStatus = m_reasonStatusButtons->checkedId();
    return values;
}

bool TTunningForm::readWholeNumber(QLineEdit* edit, QLabel* label, int& value)
{
    const std::optional<int> number = wholeNumber(edit->text());
    // Zero is accepted; a negative number is refused, as is text that does not read as an int.
    if (number && *number >= 0) {
        value = *number;
        return true;
    }
    // The refused field is shown and focused, so the user sees at once what to mend.
    for (int page = 0; page < m_pages->count(); ++page)
        if (m_pages->widget(page)->isAncestorOf(edit))
            m_pages->setCurrentIndex(page);
    edit->setFocus();
    // The label is trimmed because some labels end in spaces.
    ErrorBox(QStringLiteral("'%1' не является целым числом (%2)").arg(edit->text(), label->text().trimmed()));
    return false;
}

void TTunningForm::store(const Values& values)
{
    // The folder fields are written straight into the session's struct through this reference; the
    // rest go through Set with their setting keys.
    session::TDocumentFolderSetting& folders = m_session.Settings().DocumentFolderSetting;
    folders.RemoteMode = values.remoteMode;
    folders.NetWorkFolder = values.netFolder;
    folders.LocalWorkFolder = values.localFolder;
    folders.RemoteDocServerType = static_cast<session::TServerType>(values.serverType);
    folders.RemoteDocServerName = values.serverName;
    m_session.Settings().Set(session::settings::PortNumber, values.port);
    m_session.Settings().Set(session::settings::FtpPassiveMode, values.passiveMode);
    folders.RemoteDocServerUserName = values.userName;
    folders.RemoteDocServerPassword = values.password;
    m_session.Settings().Set(session::settings::SftpKnownHostsFile, values.sftpKnownHosts);
    m_session.Settings().Set(session::settings::SftpHostKeySha256, values.sftpHostKey);
    folders.RemoteWorkFolder = values.remoteFolder;

    m_session.Settings().AutoReFreshInterval = values.refreshInterval;
    // Optional values are written only when collect read them, so a list that was not filled never
    // overwrites the stored choice.
    if (values.albumType)
        m_session.Settings().AlbumTypeDefault = *values.albumType;
    m_session.Settings().Set(session::settings::TaskCheckInterval, values.checkInterval);
    m_session.Settings().Set(session::settings::CompareUseSize, values.compareUseSize);
    m_session.Settings().Set(session::settings::CompareUseDateModif, values.compareUseDateModif);

    if (values.paperForm)
        m_session.Settings().Set(session::settings::LayoutPaperFormId, *values.paperForm);
    m_session.Settings().Set(session::settings::LayoutMultiplicity, values.multiplicity);
    if (values.changeStatus)
        m_session.Settings().Set(session::settings::LayoutChangeStatusId, *values.changeStatus);
    if (values.reasonStatus)
        m_session.Settings().Set(session::settings::LayoutReasonStatusId, *values.reasonStatus);
}

void TTunningForm::acSaveExecute()
{
    // The dialog closes only when saving succeeded.
    if (SaveApplySetting())
        accept();
}

void TTunningForm::acCancelExecute()
{
    reject();
}

void TTunningForm::chooseWorkFolder()
{
    const QString folder = m_chooseFolder(this, QStringLiteral("Выбрать рабочую папку"));
    // An empty result means the dialog was cancelled, and the edit keeps its text.
    if (!folder.isEmpty())
        m_workFolderEdit->setText(folder);
}

void TTunningForm::acChangeModeExecute()
{
    const bool remote = m_remoteModeCheck->isChecked();
    (m_showsLocalFolder ? m_localFolderDraft : m_netFolderDraft) = m_workFolderEdit->text();
    m_showsLocalFolder = remote;
    m_workFolderEdit->setText(remote ? m_localFolderDraft : m_netFolderDraft);
    // The remote group and its note appear only in remote mode.
    setShown(remote, {m_remoteGroup, m_remoteModeNote});
    fitHeight();
}

// Parts come and go with the mode and the server type: the window takes the height its parts need now, not the
// largest they ever needed.
void TTunningForm::fitHeight()
{
    constexpr int kLayoutLevels = 4;
    // The dialog is not yet shown during construction, so its first size comes from the layout
    // when it opens.
    if (!isVisible())
        return;
    // The parts' new sizes reach the window's layout through layout requests, one level at a time.
    for (int level = 0; level < kLayoutLevels; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // activate makes the top layout recompute now, so sizeHint below reflects only the parts that
    // are visible.
    if (QLayout* own = layout())
        own->activate();
    // Only the height changes; the width the user chose stays.
    resize(width(), sizeHint().height());
}

void TTunningForm::acChangeServerTypeExecute()
{
    const int type = m_serverTypeCombo->currentIndex();
    // FTP and SFTP use the server, port, user and password fields; the network and SQL types hide
    // them.
    const bool transfer = type == session::tFTPServer || type == session::tSFTPServer;
    setShown(transfer, {m_serverNameLabel, m_serverNameEdit, m_portLabel, m_portEdit, m_serverUserLabel,
                        m_serverUserEdit, m_serverPasswordLabel, m_serverPasswordEdit});
    // Passive mode is a matter of FTP only.
    setShown(type == session::tFTPServer, {m_ftpPlainNote, m_passiveModeCheck});
    // The known-hosts file and key fingerprint rows appear for SFTP only.
    setShown(type == session::tSFTPServer, {m_knownHostsLabel, m_knownHostsEdit, m_hostKeyLabel, m_hostKeyEdit});
    fitHeight();
}

void TTunningForm::acChangeCompareModeExecute()
{
    // The date box can be changed only while the size box is checked; its checked state is kept
    // and stored either way.
    m_compareDateCheck->setEnabled(m_compareSizeCheck->isChecked());
}

void rDoTunning(QWidget* parent, session::TClientManager& settings, TdmCommonDatasets& datasets,
                db::DataSet* paperForms)
{
    // The form lives on the stack and is destroyed when exec returns. Saving has already happened
    // inside acSaveExecute, so the result of exec is not needed.
    TTunningForm form(settings, TunningLists(datasets, paperForms), parent);
    form.exec();
}

void RegisterTunning(session::TMainFormServices& services, session::TClientManager& settings,
                     std::function<TdmCommonDatasets*()> datasets, std::function<db::DataSet*()> paperForms)
{
    // settings is captured by reference and must outlive services. The providers are called at
    // each opening, so the dialog uses the data module that exists at that moment.
    services.doTunning = [&settings, datasets = std::move(datasets), paperForms = std::move(paperForms)] {
        TdmCommonDatasets* shared = datasets ? datasets() : nullptr;
        // A missing provider or a null module ends the program.
        if (!shared)
            qFatal("the settings dialog was asked for before the shared data module was made");
        // The active window may be null, which leaves the dialog without a parent; paper forms may
        // also be null and are then skipped by FormCreate.
        rDoTunning(QApplication::activeWindow(), settings, *shared, paperForms ? paperForms() : nullptr);
    };
}

} // namespace common

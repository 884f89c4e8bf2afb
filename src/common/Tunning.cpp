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

constexpr int kPortWhenUnreadable = 0;

// In the order of the server types' numbers.
const QStringList kServerTypes = {QStringLiteral("Сетевой"), QStringLiteral("FTP"), QStringLiteral("SFTP"),
                                  QStringLiteral("SQL")};

const QString kRemoteModeInfo = QStringLiteral("В удаленном режиме вы работаете с копиями файлов,\n"
                                               "хранящимися в рабочей папке на вашем компьютере.\n"
                                               "После работы необходимо синхронизировать вашу\n"
                                               "рабочую папку с папкой на сервере (операция\n"
                                               "\"Синхронизация\")");

const QString kFtpPlainNote = QStringLiteral("FTP - обычный FTP без шифрования: пароль и файлы передаются по сети\n"
                                             "открытым текстом. Для защищенной передачи выберите SFTP.");

QString chooseFolderWithDialog(QWidget* parent, const QString& caption)
{
    return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void setShown(bool shown, std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        widget->setHidden(!shown);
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
    std::optional<int> albumType;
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
    return {&datasets.dsetAllAlbType, paperForms, &datasets.dsetCHANGESTATUS_L, &datasets.dsetREASONSTATUS_L};
}

TTunningForm::TTunningForm(session::TClientManager& session, TTunningLists lists, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_lists(lists)
    , m_chooseFolder(chooseFolderWithDialog)
{
    setObjectName(QStringLiteral("TunningForm"));
    setWindowTitle(kCaption);
    setupActions();
    setupUi();
    connectSignals();
    FormCreate();
    btnCancel->setFocus();
}

TTunningForm::~TTunningForm() = default;

void TTunningForm::setupActions()
{
    m_actions = new ui::ActionList(this);
    acSave = m_actions->addAction(QStringLiteral("acSave"), QStringLiteral("Сохранить"));
    acCancel = m_actions->addAction(QStringLiteral("acCancel"), QStringLiteral("Отмена"));
    m_actions->setExecuteHandler(acSave, [this] { acSaveExecute(); });
    m_actions->setExecuteHandler(acCancel, [this] { acCancelExecute(); });
}

void TTunningForm::setupUi()
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(createCommonPage(), QStringLiteral("Общие"));
    PageControl->addTab(createProjDocPage(), QStringLiteral("Проектная документация"));
    PageControl->addTab(createGDataPage(), QStringLiteral("Общие данные"));

    btnSave = new QPushButton(acSave->text(), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(acCancel->text(), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
}

QLineEdit* TTunningForm::addLineEdit(QWidget* parent, const char* name, bool digitsOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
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
    cbRemoteMode = new QCheckBox(QStringLiteral("Использовать удаленный режим"), page);
    cbRemoteMode->setObjectName(QStringLiteral("cbRemoteMode"));

    WorkFolderEdit = addLineEdit(page, "WorkFolderEdit");
    m_workFolderButton = new QToolButton(page);
    m_workFolderButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_workFolderButton->setText(QStringLiteral("О"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(WorkFolderEdit, 1);
    folderRow->addWidget(m_workFolderButton);

    mmInfo = new QPlainTextEdit(kRemoteModeInfo, page);
    mmInfo->setObjectName(QStringLiteral("mmInfo"));
    mmInfo->setReadOnly(true);
    // The note is shown whole, line for line as written: the box takes the size of its text.
    mmInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QStringList infoLines = kRemoteModeInfo.split(u'\n');
    int widest = 0;
    for (const QString& line : infoLines)
        widest = std::max(widest, mmInfo->fontMetrics().horizontalAdvance(line));
    const int infoFrame = 2 * (mmInfo->frameWidth() + qCeil(mmInfo->document()->documentMargin())) + 4;
    mmInfo->setMinimumWidth(widest + infoFrame);
    mmInfo->setFixedHeight(mmInfo->fontMetrics().lineSpacing() * infoLines.size() + infoFrame);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbRemoteMode);
    layout->addWidget(addLabel(page, "lblWorkFolder", QStringLiteral("Рабочая папка")));
    layout->addLayout(folderRow);
    layout->addWidget(createRemoteGroup());
    layout->addWidget(mmInfo);
    layout->addStretch(1);
    return page;
}

QGroupBox* TTunningForm::createRemoteGroup()
{
    gbRemoteMode = new QGroupBox(QStringLiteral(" Параметры удаленного режима"));
    gbRemoteMode->setObjectName(QStringLiteral("gbRemoteMode"));
    cbeRemoteDocServerType = new QComboBox(gbRemoteMode);
    cbeRemoteDocServerType->setObjectName(QStringLiteral("cbeRemoteDocServerType"));
    ledRemoteDocServerName = addLineEdit(gbRemoteMode, "ledRemoteDocServerName");
    ledPort = addLineEdit(gbRemoteMode, "ledPort", true);
    cbPassiveMode = new QCheckBox(QStringLiteral("Пассивный режим"), gbRemoteMode);
    cbPassiveMode->setObjectName(QStringLiteral("cbPassiveMode"));
    ledRemoteDocServerUserName = addLineEdit(gbRemoteMode, "ledRemoteDocServerUserName");
    ledRemoteDocServerPassword = addLineEdit(gbRemoteMode, "ledRemoteDocServerPassword");
    ledRemoteDocServerPassword->setEchoMode(QLineEdit::Password);
    ledSftpKnownHosts = addLineEdit(gbRemoteMode, "ledSftpKnownHosts");
    ledSftpHostKey = addLineEdit(gbRemoteMode, "ledSftpHostKey");
    lblFtpPlain = addLabel(gbRemoteMode, "lblFtpPlain", kFtpPlainNote);
    RemoteWorkFolderEdit = addLineEdit(gbRemoteMode, "RemoteWorkFolderEdit");

    lblRemoteDocServerName = addLabel(gbRemoteMode, "lblRemoteDocServerName", QStringLiteral("Сервер (имя или IP)"));
    lblPort = addLabel(gbRemoteMode, "lblPort", QStringLiteral("Порт"));
    lblRemoteDocServerUserName = addLabel(gbRemoteMode, "lblRemoteDocServerUserName", QStringLiteral("Пользователь"));
    lblRemoteDocServerPassword = addLabel(gbRemoteMode, "lblRemoteDocServerPassword", QStringLiteral("Пароль"));
    lblSftpKnownHosts = addLabel(gbRemoteMode, "lblSftpKnownHosts", QStringLiteral("Файл known_hosts"));
    lblSftpHostKey = addLabel(gbRemoteMode, "lblSftpHostKey", QStringLiteral("Отпечаток ключа (SHA-256)"));

    auto* layout = new QFormLayout(gbRemoteMode);
    layout->addRow(addLabel(gbRemoteMode, "lblServerType", QStringLiteral("Тип сервера")), cbeRemoteDocServerType);
    layout->addRow(lblRemoteDocServerName, ledRemoteDocServerName);
    layout->addRow(lblPort, ledPort);
    layout->addRow(cbPassiveMode);
    layout->addRow(lblRemoteDocServerUserName, ledRemoteDocServerUserName);
    layout->addRow(lblRemoteDocServerPassword, ledRemoteDocServerPassword);
    layout->addRow(lblSftpKnownHosts, ledSftpKnownHosts);
    layout->addRow(lblSftpHostKey, ledSftpHostKey);
    layout->addRow(lblFtpPlain);
    layout->addRow(addLabel(gbRemoteMode, "lblRemoteWorkFolder", QStringLiteral("Папка на сервере")),
                   RemoteWorkFolderEdit);
    return gbRemoteMode;
}

QWidget* TTunningForm::createProjDocPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsProjDoc"));
    lblAutoRefreshInterval = addLabel(page, "lblAutoRefreshInterval", QStringLiteral("Интервал обновления, мин "));
    lbedAutoRefreshInterval = addLineEdit(page, "lbedAutoRefreshInterval", true);
    cbeAlbumTypeDefault = new QComboBox(page);
    cbeAlbumTypeDefault->setObjectName(QStringLiteral("cbeAlbumTypeDefault"));
    lblTASK_CHECKDBINTERVAL =
        addLabel(page, "lblTASK_CHECKDBINTERVAL", QStringLiteral("Интервал проверки на наличие ошибок, сек"));
    lbTASK_CHECKDBINTERVAL = addLineEdit(page, "lbTASK_CHECKDBINTERVAL", true);

    auto* form = new QFormLayout;
    form->addRow(lblAutoRefreshInterval, lbedAutoRefreshInterval);
    form->addRow(addLabel(page, "lblAlbumTypeDefault", QStringLiteral("Тип нового альбома")), cbeAlbumTypeDefault);
    form->addRow(lblTASK_CHECKDBINTERVAL, lbTASK_CHECKDBINTERVAL);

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
    cbxCompareUseSize = new QCheckBox(QStringLiteral("Проверять размер файла"), group);
    cbxCompareUseSize->setObjectName(QStringLiteral("cbxCompareUseSize"));
    cbxCompareUseDateModif = new QCheckBox(QStringLiteral("Проверять дату изменения"), group);
    cbxCompareUseDateModif->setObjectName(QStringLiteral("cbxCompareUseDateModif"));
    QLabel* note = addLabel(group, "lblCompareNote",
                            QStringLiteral("Если ни один критерий сравнения не  указан, то все файлы будут "
                                           "считаться новыми"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(cbxCompareUseSize);
    layout->addWidget(cbxCompareUseDateModif);
    layout->addWidget(note);
    return group;
}

QWidget* TTunningForm::createGDataPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsGData"));
    auto* group = new QGroupBox(QStringLiteral(" Листы (значения по умолчанию при добавлении листов) "), page);
    group->setObjectName(QStringLiteral("gbLayouts"));
    cbeLayoutPaperFormId = new QComboBox(group);
    cbeLayoutPaperFormId->setObjectName(QStringLiteral("cbeLayoutPaperFormId"));
    lblLayoutMultiplicity = addLabel(group, "lblLayoutMultiplicity", QStringLiteral("Кратность"));
    ledLayoutMultiplicity = addLineEdit(group, "ledLayoutMultiplicity", true);
    dbrgCHANGESTATUS = new QGroupBox(QStringLiteral(" Вид изменения "), group);
    dbrgCHANGESTATUS->setObjectName(QStringLiteral("dbrgCHANGESTATUS"));
    m_changeStatusButtons = new QButtonGroup(dbrgCHANGESTATUS);
    dbrgREASONSTATUS = new QGroupBox(QStringLiteral(" Код причины изменения  "), group);
    dbrgREASONSTATUS->setObjectName(QStringLiteral("dbrgREASONSTATUS"));
    m_reasonStatusButtons = new QButtonGroup(dbrgREASONSTATUS);

    auto* form = new QFormLayout;
    form->addRow(addLabel(group, "lblLayoutPaperFormId", QStringLiteral("Формат листов")), cbeLayoutPaperFormId);
    form->addRow(lblLayoutMultiplicity, ledLayoutMultiplicity);
    auto* statuses = new QHBoxLayout;
    statuses->addWidget(dbrgCHANGESTATUS);
    statuses->addWidget(dbrgREASONSTATUS);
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
    connect(btnSave, &QPushButton::clicked, this, [this] { m_actions->execute(acSave); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { m_actions->execute(acCancel); });
    connect(m_workFolderButton, &QToolButton::clicked, this, &TTunningForm::SpeedButton1Click);
    // Only these three have handlers: a click on the passive-mode or date box must not touch the typed folder.
    connect(cbRemoteMode, &QCheckBox::toggled, this, &TTunningForm::acChangeModeExecute);
    connect(cbeRemoteDocServerType, &QComboBox::currentIndexChanged, this, &TTunningForm::acChangeServerTypeExecute);
    connect(cbxCompareUseSize, &QCheckBox::toggled, this, &TTunningForm::acChangeCompareModeExecute);
}

void TTunningForm::FormCreate()
{
    for (db::DataSet* list : {m_lists.paperForms, m_lists.changeStatuses, m_lists.reasonStatuses, m_lists.albumTypes})
        if (list)
            OpenDataSetStdCompare(*list);
    AssignSetting();
}

void TTunningForm::AssignSetting()
{
    {
        const QSignalBlocker modeQuiet(cbRemoteMode);
        const QSignalBlocker typeQuiet(cbeRemoteDocServerType);
        const QSignalBlocker sizeQuiet(cbxCompareUseSize);
        assignFolders();
        assignRemoteStore();
        assignProjDoc();
        assignGData();
    }
    acChangeModeExecute();
    acChangeServerTypeExecute();
    acChangeCompareModeExecute();
}

void TTunningForm::assignFolders()
{
    const session::TDocumentFolderSetting& folders = m_session.Settings().DocumentFolderSetting;
    cbRemoteMode->setChecked(folders.RemoteMode);
    m_netFolderDraft = folders.NetFolder();
    m_localFolderDraft = folders.LocalFolder();
    m_showsLocalFolder = folders.RemoteMode;
    WorkFolderEdit->setText(folders.WorkFolder());
}

void TTunningForm::assignRemoteStore()
{
    const session::TDocumentFolderSetting& folders = m_session.Settings().DocumentFolderSetting;
    ledRemoteDocServerName->setText(folders.RemoteDocServerName);
    ledRemoteDocServerUserName->setText(folders.RemoteDocServerUserName);
    ledRemoteDocServerPassword->setText(folders.RemoteDocServerPassword);
    RemoteWorkFolderEdit->setText(folders.RemoteWorkFolder);
    cbeRemoteDocServerType->clear();
    cbeRemoteDocServerType->addItems(kServerTypes);
    cbeRemoteDocServerType->setCurrentIndex(folders.RemoteDocServerType);
    ledPort->setText(QString::number(m_session.Settings().Get(session::settings::PortNumber)));
    cbPassiveMode->setChecked(m_session.Settings().Get(session::settings::FtpPassiveMode));
    ledSftpKnownHosts->setText(m_session.Settings().Get(session::settings::SftpKnownHostsFile));
    ledSftpHostKey->setText(m_session.Settings().Get(session::settings::SftpHostKeySha256));
}

void TTunningForm::assignProjDoc()
{
    lbedAutoRefreshInterval->setText(QString::number(m_session.Settings().AutoReFreshInterval));
    m_albumTypesFilled = m_lists.albumTypes && m_lists.albumTypes->isOpen();
    if (m_albumTypesFilled)
        FillComboBoxEx(*cbeAlbumTypeDefault, *m_lists.albumTypes, QStringLiteral("CH_ALBTYPE_S_NAME"),
                       QStringLiteral("PK_ALBTYPE_ID"), m_session.Settings().AlbumTypeDefault);
    lbTASK_CHECKDBINTERVAL->setText(QString::number(m_session.Settings().Get(session::settings::TaskCheckInterval)));
    cbxCompareUseSize->setChecked(m_session.Settings().Get(session::settings::CompareUseSize));
    cbxCompareUseDateModif->setChecked(m_session.Settings().Get(session::settings::CompareUseDateModif));
}

void TTunningForm::assignGData()
{
    m_paperFormsFilled = m_lists.paperForms && m_lists.paperForms->isOpen();
    if (m_paperFormsFilled)
        FillComboBoxEx(*cbeLayoutPaperFormId, *m_lists.paperForms, QStringLiteral("PAPERFORM_NAME"),
                       QStringLiteral("PK_PAPERFORM_ID"),
                       m_session.Settings().Get(session::settings::LayoutPaperFormId));
    ledLayoutMultiplicity->setText(QString::number(m_session.Settings().Get(session::settings::LayoutMultiplicity)));

    const QString item = QStringLiteral("CH_STATUS_NAME");
    const QString value = QStringLiteral("PK_STATUS_ID");
    m_changeStatusesFilled = m_lists.changeStatuses && m_lists.changeStatuses->isOpen();
    if (m_changeStatusesFilled) {
        FillDBRadioGroup(*dbrgCHANGESTATUS, *m_changeStatusButtons, *m_lists.changeStatuses, item, value);
        checkRadio(*m_changeStatusButtons, m_session.Settings().Get(session::settings::LayoutChangeStatusId));
    }
    m_reasonStatusesFilled = m_lists.reasonStatuses && m_lists.reasonStatuses->isOpen();
    if (m_reasonStatusesFilled) {
        FillDBRadioGroup(*dbrgREASONSTATUS, *m_reasonStatusButtons, *m_lists.reasonStatuses, item, value);
        checkRadio(*m_reasonStatusButtons, m_session.Settings().Get(session::settings::LayoutReasonStatusId));
    }
}

void TTunningForm::checkRadio(QButtonGroup& group, int value)
{
    if (QAbstractButton* button = group.button(value))
        button->setChecked(true);
}

bool TTunningForm::SaveApplySetting()
{
    const std::optional<Values> values = collect();
    if (!values)
        return false;
    store(*values);
    m_session.ApplyTaskCheckInterval();
    return true;
}

std::optional<TTunningForm::Values> TTunningForm::collect()
{
    Values values;
    if (!readWholeNumber(lbedAutoRefreshInterval, lblAutoRefreshInterval, values.refreshInterval) ||
        !readWholeNumber(ledLayoutMultiplicity, lblLayoutMultiplicity, values.multiplicity))
        return std::nullopt;

    values.remoteMode = cbRemoteMode->isChecked();
    // Only the folder of the chosen mode is stored; one typed for the other mode lives while the dialog is open.
    const session::TDocumentFolderSetting& folders = m_session.Settings().DocumentFolderSetting;
    values.netFolder = values.remoteMode ? folders.NetWorkFolder : WorkFolderEdit->text();
    values.localFolder = values.remoteMode ? WorkFolderEdit->text() : folders.LocalWorkFolder;
    values.serverType = qMax(0, cbeRemoteDocServerType->currentIndex());
    values.serverName = ledRemoteDocServerName->text();
    values.port = wholeNumber(ledPort->text()).value_or(kPortWhenUnreadable);
    values.passiveMode = cbPassiveMode->isChecked();
    values.userName = ledRemoteDocServerUserName->text();
    values.password = ledRemoteDocServerPassword->text();
    values.sftpKnownHosts = ledSftpKnownHosts->text().trimmed();
    values.sftpHostKey = ledSftpHostKey->text().trimmed();
    values.remoteFolder = RemoteWorkFolderEdit->text();

    if (m_albumTypesFilled)
        values.albumType = static_cast<int>(GetComboBoxExKey(*cbeAlbumTypeDefault));
    values.checkInterval =
        wholeNumber(lbTASK_CHECKDBINTERVAL->text()).value_or(session::settings::TaskCheckInterval.defaultValue);
    values.compareUseSize = cbxCompareUseSize->isChecked();
    values.compareUseDateModif = cbxCompareUseDateModif->isChecked();

    if (m_paperFormsFilled)
        values.paperForm = static_cast<int>(GetComboBoxExKey(*cbeLayoutPaperFormId));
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
    if (number && *number >= 0) {
        value = *number;
        return true;
    }
    // The refused field is shown and focused, so the user sees at once what to mend.
    for (int page = 0; page < PageControl->count(); ++page)
        if (PageControl->widget(page)->isAncestorOf(edit))
            PageControl->setCurrentIndex(page);
    edit->setFocus();
    ErrorBox(QStringLiteral("'%1' не является целым числом (%2)").arg(edit->text(), label->text().trimmed()));
    return false;
}

void TTunningForm::store(const Values& values)
{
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
    if (SaveApplySetting())
        accept();
}

void TTunningForm::acCancelExecute()
{
    reject();
}

void TTunningForm::SpeedButton1Click()
{
    const QString folder = m_chooseFolder(this, QStringLiteral("Выбрать рабочую папку"));
    if (!folder.isEmpty())
        WorkFolderEdit->setText(folder);
}

void TTunningForm::acChangeModeExecute()
{
    const bool remote = cbRemoteMode->isChecked();
    (m_showsLocalFolder ? m_localFolderDraft : m_netFolderDraft) = WorkFolderEdit->text();
    m_showsLocalFolder = remote;
    WorkFolderEdit->setText(remote ? m_localFolderDraft : m_netFolderDraft);
    setShown(remote, {gbRemoteMode, mmInfo});
}

void TTunningForm::acChangeServerTypeExecute()
{
    const int type = cbeRemoteDocServerType->currentIndex();
    const bool transfer = type == session::tFTPServer || type == session::tSFTPServer;
    setShown(transfer, {lblRemoteDocServerName, ledRemoteDocServerName, lblPort, ledPort, lblRemoteDocServerUserName,
                        ledRemoteDocServerUserName, lblRemoteDocServerPassword, ledRemoteDocServerPassword});
    // Passive mode is a matter of FTP only.
    setShown(type == session::tFTPServer, {lblFtpPlain, cbPassiveMode});
    setShown(type == session::tSFTPServer, {lblSftpKnownHosts, ledSftpKnownHosts, lblSftpHostKey, ledSftpHostKey});
}

void TTunningForm::acChangeCompareModeExecute()
{
    cbxCompareUseDateModif->setEnabled(cbxCompareUseSize->isChecked());
}

void rDoTunning(QWidget* parent, session::TClientManager& settings, TdmCommonDatasets& datasets,
                db::DataSet* paperForms)
{
    TTunningForm form(settings, TunningLists(datasets, paperForms), parent);
    form.exec();
}

void RegisterTunning(session::TMainFormServices& services, session::TClientManager& settings,
                     std::function<TdmCommonDatasets*()> datasets, std::function<db::DataSet*()> paperForms)
{
    services.doTunning = [&settings, datasets = std::move(datasets), paperForms = std::move(paperForms)] {
        TdmCommonDatasets* shared = datasets ? datasets() : nullptr;
        if (!shared)
            qFatal("the settings dialog was asked for before the shared data module was made");
        rDoTunning(QApplication::activeWindow(), settings, *shared, paperForms ? paperForms() : nullptr);
    };
}

} // namespace common

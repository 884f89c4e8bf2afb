#include "maintenance/Main.UpdateTables.h"

#include "maintenance/TableExchange.h"
#include "session/RuntimeFiles.h"
#include "ui/ActionBoundary.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace maintenance {

namespace {

const QString kNoFolder = QStringLiteral("Укажите папку с файлами справочников");

} // namespace

TfrmUpdateTable::TfrmUpdateTable(TUpdateTablesContext context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setupUi();
    connectSignals();
    setFolder(m_context.defaultFolder);
}

void TfrmUpdateTable::setupUi()
{
    setObjectName(QStringLiteral("frmUpdateTable"));
    setWindowTitle(QStringLiteral("Обновление справочников"));
    m_importAction = new QAction(QStringLiteral("Загрузить"), this);
    m_importAction->setObjectName(QStringLiteral("acImportFromFile"));
    m_exportAction = new QAction(QStringLiteral("Сохранить"), this);
    m_exportAction->setObjectName(QStringLiteral("acExportToFile"));
    m_exportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    addAction(m_importAction);
    addAction(m_exportAction);

    auto* about = new QLabel(QStringLiteral("Справочники системы находятся в папке <папка программы>\\TBL Для "
                                            "актуализации справочников необходимо их загрузить с веб-сайта "
                                            "разработчиков."));
    about->setWordWrap(true);
    about->setTextFormat(Qt::PlainText);
    m_folderEdit = new QLineEdit;
    m_folderEdit->setObjectName(QStringLiteral("leFileFolder"));
    auto* folderButton = new QToolButton;
    folderButton->setObjectName(QStringLiteral("btnFileFolder"));
    folderButton->setText(QStringLiteral("..."));
    connect(folderButton, &QToolButton::clicked, this, &TfrmUpdateTable::chooseFolder);
    m_fileLabel = new QLabel;
    m_fileLabel->setObjectName(QStringLiteral("lbFile"));
    m_progressLabel = new QLabel;
    m_progressLabel->setObjectName(QStringLiteral("lbProgress"));
    auto* importButton = new QPushButton(m_importAction->text());
    importButton->setObjectName(QStringLiteral("btnImportFromFile"));
    connect(importButton, &QPushButton::clicked, m_importAction, &QAction::trigger);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folderEdit);
    folderRow->addWidget(folderButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(new QLabel(QStringLiteral("Папка, в которой находятся файлы справочников")));
    layout->addLayout(folderRow);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_progressLabel);
    layout->addWidget(importButton, 0, Qt::AlignRight);
    resize(520, 220);
}

void TfrmUpdateTable::connectSignals()
{
    connect(m_importAction, &QAction::triggered, this,
            [this] { ui::runAction(this, [this] { acImportFromFileExecute(); }); });
    connect(m_exportAction, &QAction::triggered, this,
            [this] { ui::runAction(this, [this] { acExportToFileExecute(); }); });
}

QString TfrmUpdateTable::folder() const
{
    return m_folderEdit->text();
}

void TfrmUpdateTable::setFolder(const QString& folder)
{
    m_folderEdit->setText(QDir::toNativeSeparators(folder));
}

QString TfrmUpdateTable::fileText() const
{
    return m_fileLabel->text();
}

QString TfrmUpdateTable::progressText() const
{
    return m_progressLabel->text();
}

// A cancelled dialog leaves the folder as it was.
void TfrmUpdateTable::chooseFolder()
{
    if (!m_context.chooseFolder)
        return;
    const QString chosen = m_context.chooseFolder(this, folder());
    if (!chosen.isEmpty())
        setFolder(chosen);
}

bool TfrmUpdateTable::checkFolder()
{
    if (!folder().trimmed().isEmpty())
        return true;
    ui::currentDialogs().ErrorBox(kNoFolder);
    return false;
}

void TfrmUpdateTable::acImportFromFileExecute()
{
    if (!checkFolder())
        return;
    TableExchangeObserver observer;
    observer.step = [this](const QString& text) { showStep(text); };
    observer.rows = [this](qint64 rows, const QString& of) { showRows(rows, of); };
    observer.missingFile = [](const QString& path) {
        ui::currentDialogs().InfoBox(QStringLiteral("Не обнаружен файл ") + QDir::toNativeSeparators(path));
    };
    TableExchange exchange(*m_context.database, observer);
    if (const vn::Status status = exchange.load(folder()); !status.ok()) {
        ui::currentDialogs().ErrorBox(status.error());
        return;
    }
    ui::currentDialogs().InfoBox(QStringLiteral("Загрузка справочников завершена"));
}

void TfrmUpdateTable::acExportToFileExecute()
{
    if (!checkFolder())
        return;
    TableExchangeObserver observer;
    observer.step = [this](const QString& text) { showStep(text); };
    observer.rows = [this](qint64 rows, const QString& of) { showRows(rows, of); };
    TableExchange exchange(*m_context.database, observer);
    if (const vn::Status status = exchange.save(folder()); !status.ok())
        ui::currentDialogs().ErrorBox(status.error());
}

void TfrmUpdateTable::showStep(const QString& text)
{
    m_fileLabel->setText(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A save sets no count of its own: the text keeps the one of the last load.
void TfrmUpdateTable::showRows(qint64 rows, const QString& of)
{
    if (!of.isEmpty())
        strAllRec = of;
    m_progressLabel->setText(QStringLiteral("Обработано ") + QString::number(rows) + QStringLiteral(" из ") +
                             strAllRec);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ChooseFolderDialog(QWidget* parent, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Папка справочников"), start);
}

void ShowUpdateTables(QWidget* mainForm, db::Attachment& database)
{
    TUpdateTablesContext context;
    context.database = &database;
    context.defaultFolder = session::findRuntimeFile(QStringLiteral("TBL"));
    context.chooseFolder = ChooseFolderDialog;
    TfrmUpdateTable dialog(std::move(context), mainForm);
    dialog.exec();
}

} // namespace maintenance

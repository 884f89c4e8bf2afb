/*
 * Shows a dialog that loads the delivered reference tables from table files in a chosen folder
 * into the database, and saves them back to files with Ctrl+S. Each action first checks the
 * folder. It then runs a TableExchange whose observer writes into two status labels: one for the
 * current step, one for the row count. A scope guard writes an error status when the load or save
 * leaves by exception. ShowUpdateTables fills the context with the program's attachment, the "TBL"
 * runtime folder and the desktop folder dialog.
 */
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
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace maintenance {

namespace {

const QString kNoFolder = QStringLiteral("Укажите папку с файлами справочников");

QString failedSave(const QString& table)
{
    // An empty table name means the save failed before any table was started.
    return table.isEmpty() ? QStringLiteral("Ошибка: справочники не выгружены")
                           : QStringLiteral("Ошибка: таблица %1 не выгружена").arg(table);
}

// "1 таблица", "2 таблицы", "5 таблиц", "21 таблица".
QString tablesText(int count)
{
    // The last two digits choose the word first. For example, 12 and 112 give "таблиц", 21 gives
    // "таблица", 3 gives "таблицы", and 0 gives "таблиц".
    const int tens = count % 100;
    const int ones = count % 10;
    const char* word = (tens >= 11 && tens <= 14) ? "таблиц" : ones == 1 ? "таблица" : (ones >= 2 && ones <= 4) ? "таблицы" : "таблиц";
    return QString::number(count) + u' ' + QString::fromUtf8(word);
}

} // namespace

TfrmUpdateTable::TfrmUpdateTable(TUpdateTablesContext context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setupUi();
    connectSignals();
    // setFolder needs the edit field that setupUi creates.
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
    // Save has a shortcut but no button, so Ctrl+S is the only way to start it.
    m_exportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    addAction(m_importAction);
    addAction(m_exportAction);

    auto* about = new QLabel(QStringLiteral("Справочники системы находятся в папке %1. Для актуализации справочников "
                                            "необходимо их загрузить с веб-сайта разработчиков.")
                                 .arg(QDir::toNativeSeparators(m_context.defaultFolder)));
    about->setObjectName(QStringLiteral("lbAbout"));
    about->setWordWrap(true);
    // Plain text keeps a folder path from being read as markup.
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
    // Both handlers run inside ui::runAction with the dialog.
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
    // Whatever form the path comes in, the field shows native separators.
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
    // Without a chooser function, the "..." button does nothing.
    if (!m_context.chooseFolder)
        return;
    const QString chosen = m_context.chooseFolder(this, folder());
    if (!chosen.isEmpty())
        setFolder(chosen);
}

bool TfrmUpdateTable::checkFolder()
{
    // A folder made only of spaces counts as empty.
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
    // Only the load reports missing files; each one is named in an information box.
    observer.missingFile = [](const QString& path) {
        ui::currentDialogs().InfoBox(QStringLiteral("Не обнаружен файл ") + QDir::toNativeSeparators(path));
    };
    // The context's database pointer must not be null here.
    TableExchange exchange(*m_context.database, observer);
    // Whatever stops the load (a database error leaves through the action boundary), the status line names it.
    bool finished = false;
    // finished is set as soon as load returns, so the guard writes its status only when load
    // throws. The exception then continues to ui::runAction.
    const auto failed = qScopeGuard([&] {
        if (!finished)
            showStep(QStringLiteral("Ошибка: файл %1.tbl не загружен").arg(exchange.currentTable()));
    });
    const vn::Status status = exchange.load(folder());
    finished = true;
    if (!status.ok()) {
        // The failure names the table the exchange was working on when it stopped.
        showStep(QStringLiteral("Ошибка: файл %1.tbl не загружен").arg(exchange.currentTable()));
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
    bool finished = false;
    const auto failed = qScopeGuard([&] {
        if (!finished)
            showStep(failedSave(exchange.currentTable()));
    });
    const vn::Status status = exchange.save(folder());
    finished = true;
    if (!status.ok()) {
        showStep(failedSave(exchange.currentTable()));
        ui::currentDialogs().ErrorBox(status.error());
        return;
    }
    // For example, 4 tables done gives "Выгружено 4 таблицы".
    showStep(QStringLiteral("Выгружено ") + tablesText(exchange.tablesDone()));
}

void TfrmUpdateTable::showStep(const QString& text)
{
    m_fileLabel->setText(text);
    // The label repaints during the long work, while mouse and key input waits, so no second
    // action can start.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The count of all rows is the one the exchange measured for this table (the file's declared rows, the rows the
// save selects); without one only the rows done are shown.
void TfrmUpdateTable::showRows(qint64 rows, const QString& of)
{
    // The latest total is kept. For example, rows 150 of "1200" shows "Обработано 150 из 1200".
    strAllRec = of;
    m_progressLabel->setText(QStringLiteral("Обработано ") + QString::number(rows) +
                             (strAllRec.isEmpty() ? QString() : QStringLiteral(" из ") + strAllRec));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ChooseFolderDialog(QWidget* parent, const QString& start)
{
    // A cancelled dialog returns an empty text, which chooseFolder treats as no change.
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

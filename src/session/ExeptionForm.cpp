/*
 * Builds the database error dialog in code and fills it for each error. The constructor builds the
 * two tab pages and the OK button, then loads the message list. TranslateDBException rewrites an
 * error's message from that list and the current exception number. ShowDBException puts the
 * message and the technical lines into the pages and runs the dialog modally. The exception number
 * is set from outside before translating or showing, and it also appears on the technical page.
 */
#include "session/ExeptionForm.h"

#include "base/Logging.h"
#include "db/Error.h"
#include "session/ParseErrors.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace session {

TExeptionForm::TExeptionForm(const QString& messagesFile, QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    // Loaded after the widgets exist. A failure only warns, leaving the list empty, so the dialog
    // still opens for every error.
    loadMessages(messagesFile);
}

void TExeptionForm::setupUi()
{
    setObjectName(QStringLiteral("ExeptionForm"));
    setWindowTitle(QStringLiteral("Ошибка"));
    // Title and close button only, with no minimise or maximise button; the fixed-size hint acts
    // on Windows.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(408, 195);
    resize(408, 195);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::South);
    m_mainPage = createMainPage();
    PageControl->addTab(m_mainPage, QStringLiteral("Главная"));
    PageControl->addTab(createTechnicalPage(), QStringLiteral("Техническая информация"));

    // The button under the pages, so that the dialog closes from either of them.
    Button1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(Button1);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttonRow);
}

QWidget* TExeptionForm::createMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));

    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setFixedWidth(85);

    mmUserMessge = new QTextEdit(page);
    mmUserMessge->setObjectName(QStringLiteral("mmUserMessge"));
    mmUserMessge->setReadOnly(true);
    mmUserMessge->setFrameShape(QFrame::NoFrame);
    // With the frame removed and no viewport fill, the text appears to sit on the page's
    // background rather than in an edit box.
    mmUserMessge->viewport()->setAutoFillBackground(false);
    QFont bold = mmUserMessge->font();
    bold.setBold(true);
    mmUserMessge->setFont(bold);

    auto* messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(0, 10, 5, 0);
    messageRow->addWidget(Image1);
    messageRow->addWidget(mmUserMessge, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(15, 10, 10, 6);
    layout->addLayout(messageRow, 1);
    return page;
}

QWidget* TExeptionForm::createTechnicalPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    mmAppMessage = new QPlainTextEdit(page);
    mmAppMessage->setObjectName(QStringLiteral("mmAppMessage"));
    mmAppMessage->setReadOnly(true);
    mmAppMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mmAppMessage);
    return page;
}

void TExeptionForm::loadMessages(const QString& messagesFile)
{
    auto loaded = ErrorMessageList::load(messagesFile);
    if (loaded) {
        pFIBRusMessages = std::move(loaded).value();
        return;
    }
    // The failure is logged with its reason, but the user sees only a general message; the
    // constructor still completes.
    qCWarning(lcApp).noquote() << "error messages not loaded from" << messagesFile << ":" << loaded.error();
    ui::currentDialogs().showMessage(ui::PromptKind::Error, QStringLiteral("Ошибка"),
                                     QStringLiteral("Не загружен файл сообщений об ошибках err_rus.txt"));
}

void TExeptionForm::TranslateDBException(db::Error& error) const
{
    // Uses the exception number last set, so setExceptionNumber must come first for a user
    // exception; otherwise -1 is passed.
    error.setMessage(
        translateDBError(pFIBRusMessages, error.sqlCode(), error.gdsCode(), pExceptionNumber, error.serverMessage()));
}

QStringList TExeptionForm::technicalLines(const db::Error& error) const
{
    return {
        QStringLiteral("IBMessage: ") + error.serverMessage(),
        QStringLiteral("RaiserName: ") + error.raiser(),
        QStringLiteral("SQLCode: ") + QString::number(error.sqlCode()),
        QStringLiteral("SQLMessage: ") + error.sqlMessage(),
        QStringLiteral("ExceptionNumber: ") + QString::number(pExceptionNumber),
        QStringLiteral("IBErrorCode: ") + QString::number(error.gdsCode()),
    };
}

void TExeptionForm::ShowDBException(const db::Error& error)
{
    mmUserMessge->clear();
    mmUserMessge->setPlainText(error.message());
    // Selecting all makes setAlignment centre every paragraph, not only the one under the cursor;
    // moving the cursor to the start then drops the selection.
    mmUserMessge->selectAll();
    mmUserMessge->setAlignment(Qt::AlignCenter);
    mmUserMessge->moveCursor(QTextCursor::Start);
    mmAppMessage->clear();
    // One line per technical field, in the order technicalLines gives.
    mmAppMessage->setPlainText(technicalLines(error).join(u'\n'));
    runModal();
}

void TExeptionForm::showEvent(QShowEvent* event)
{
    // Each time the dialog opens it starts on the main page, even if the technical tab was left
    // active the last time.
    PageControl->setCurrentWidget(m_mainPage);
    QDialog::showEvent(event);
}

void TExeptionForm::runModal()
{
    // exec blocks until OK or close; its result is ignored.
    exec();
}

} // namespace session

#pragma once

#include "session/ErrorMessageList.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTabWidget;
class QPlainTextEdit;
class QTextEdit;

namespace db {
class Error;
}

namespace session {

// The database error dialog: the translated message on the page "Главная", the error's technical lines on
// "Техническая информация". One instance lives for the whole run and shows every database error.
class TExeptionForm : public QDialog {
    Q_OBJECT

public:
    // Loads the message file; when it cannot be read the user is told once and every error without a braced text
    // then reads as unknown.
    explicit TExeptionForm(const QString& messagesFile, QWidget* parent = nullptr);

    // The exception number of the error being shown (-1 when it is not a user exception).
    int exceptionNumber() const { return pExceptionNumber; }
    void setExceptionNumber(int number) { pExceptionNumber = number; }
    const ErrorMessageList& messages() const { return pFIBRusMessages; }

    // Replaces the error's message by its translation.
    void TranslateDBException(db::Error& error) const;
    // Fills both pages from the error and shows the dialog modally.
    void ShowDBException(const db::Error& error);

    // The technical page's lines for an error, in the order the page shows them.
    QStringList technicalLines(const db::Error& error) const;

protected:
    void showEvent(QShowEvent* event) override;
    // Shows the filled dialog modally; tests answer it without a window system.
    virtual void runModal();

private:
    void setupUi();
    QWidget* createMainPage();
    QWidget* createTechnicalPage();
    void loadMessages(const QString& messagesFile);

    ErrorMessageList pFIBRusMessages;
    int pExceptionNumber = -1;

    QTabWidget* PageControl = nullptr;
    QWidget* m_mainPage = nullptr;
    QLabel* Image1 = nullptr;
    QTextEdit* mmUserMessge = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* mmAppMessage = nullptr;
};

} // namespace session

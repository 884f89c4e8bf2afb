#pragma once

#include "base/Clock.h"
#include "dbupdate/DatabaseUpdate.h"

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace session {
class TClientManager;
}

namespace maintenance {

// What the update dialog needs of the signed-in program. The signed-in password is used only when the user signed
// in as administrator; otherwise the dialog asks for the SYSDBA password and keeps it only while it is open.
struct TDBUpdateContext {
    QString databaseVersion;                 // the database setting "ClientVersion" (empty when missing)
    QString database;                        // "server:path" or a local file
    bool signedInAsAdmin = false;            // signed in with the role RDB$ADMIN
    QString userName;                        // the signed-in account
    QString password;                        // its password, in memory only
    std::function<void()> releaseConnection; // closes the program's own connection before the update
    const vn::Clock* clock = nullptr;        // stamps the safety copy
    QString script;                          // the update script (the carried one unless a test gives another)
};

// "Обновление базы данных": checks the database's version against the package, copies the database and runs the
// update script as the database administrator, showing progress, the result and, after a failure, the log.
class TfrmDBUpdate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDBUpdate(TDBUpdateContext context, QWidget* parent = nullptr);

    // Runs the update (the button "Обновить БД").
    void acExecuteSQLExecute();
    // Puts the script on the page "SQL".
    void acLoadSQLExecute();
    // Ctrl+S: the page "SQL" and the buttons "Shutdown" and "StartUp".
    void acShowSQLExecute();
    void acShutdownExecute();
    void acStartUpExecute();

    bool updateAllowed() const;
    QString resultText() const;
    QString logText() const;
    QString infoText() const;

private:
    void setupUi();
    void connectSignals();
    void checkVersion();
    [[nodiscard]] dbupdate::UpdateAccount account() const;
    void showProgress(int done, int total);
    void showFailure(const vn::Failure& failure, bool statementFailed, const QString& safetyCopy);
    void showPage(QWidget* page, const QString& title);

    TDBUpdateContext m_context;
    QTabWidget* m_pages = nullptr;
    QWidget* m_parametersPage = nullptr;
    QWidget* m_sqlPage = nullptr;
    QWidget* m_logPage = nullptr;
    QLabel* m_packageVersionLabel = nullptr;
    QLabel* m_databaseVersionLabel = nullptr;
    QPlainTextEdit* m_infoMemo = nullptr;
    QLineEdit* m_sysdbaPasswordEdit = nullptr;
    QGroupBox* m_progressGroup = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_resultLabel = nullptr;
    QPushButton* m_shutdownButton = nullptr;
    QPushButton* m_startUpButton = nullptr;
    QPlainTextEdit* m_sqlMemo = nullptr;
    QPlainTextEdit* m_logMemo = nullptr;
    QAction* m_executeAction = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_loadSqlAction = nullptr;
    QAction* m_showSqlAction = nullptr;
    QAction* m_shutdownAction = nullptr;
    QAction* m_startUpAction = nullptr;
};

// The context of the signed-in program.
TDBUpdateContext DBUpdateContext(session::TClientManager& manager, const vn::Clock& clock);

// Shows the dialog modally over the main window with the timed refreshes off, and turns them on again afterwards,
// also when the dialog ends with an exception.
void ShowDBUpdate(QWidget* mainForm, session::TClientManager& manager);

} // namespace maintenance

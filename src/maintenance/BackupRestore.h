#pragma once

#include "base/Result.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace session {
class TClientManager;
}

namespace maintenance {

class TBackupRunner;

// What the backup-and-restore dialog needs of the program.
struct TBackupRestoreContext {
    QString server;       // the stored server of the program's connection
    QString databasePath; // the stored database path on that server
    QString programFolder;
    QString documentsFolder; // the proposed backup folder's place when the program folder cannot be written
    QString utilFolder;      // where the backup and restore scripts are
    QDate today;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); }; // names the safety copy
    // Closes the program's own connection (before its database is stopped), the way any closed connection is
    // closed, so that the main window shows it.
    std::function<void()> releaseConnection;
    // The open-file dialog for a backup file; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& start)> chooseBackupFile;
    int settleMs = 5000; // the pause after a stop, so that the server has let everybody go
    // Shows a failed restore: the Russian summary first, the command and the tool's output on a technical page.
    std::function<void(QWidget* parent, const QString& summary, const QString& technical)> showFailure;
};

// "Архивация\Восстановление": asks for the account, the files and the database, and has a TBackupRunner do the
// backup, restore, stop or start; it shows the runner's steps while it works and its outcome at the end. A running
// operation can be stopped with "Прервать" (or by closing the dialog).
class TfrmBackupRestore : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackupRestore(TBackupRestoreContext context, QWidget* parent = nullptr);
    ~TfrmBackupRestore() override;

    void runBackup();
    void runRestore();
    void stopDatabase();
    void startDatabase();
    void chooseBackupFile(QLineEdit* edit);

    QLineEdit* edit(const QString& objectName) const;
    QCheckBox* replaceCheck() const { return m_replaceCheck; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    // Whether an operation is running.
    bool running() const;
    // Asks the running operation to stop.
    void cancelRun();

    // While an operation runs, closing the dialog stops it instead.
    void reject() override;

private:
    void setupUi();
    QWidget* backupPage();
    QWidget* restorePage();
    QWidget* controlPage();
    void connectSignals();
    [[nodiscard]] bool checkFilled(QLineEdit* edit, const QString& message);
    [[nodiscard]] bool checkAccountFields();
    [[nodiscard]] bool checkBackupFields();
    [[nodiscard]] bool checkRestoreFields();
    [[nodiscard]] bool checkControlFields();
    // Runs one operation: everything but the cancel button is disabled, the runner's steps show on the info panel.
    [[nodiscard]] vn::Status run(const std::function<vn::Status(TBackupRunner&)>& operation);
    void showOutcome(const vn::Status& status);
    void showInfo(const QString& text);
    QString proposedBackupFile() const;
    void backupDatabaseChanged();
    void restoreFileChanged();
    void replaceToggled(bool checked);

    TBackupRestoreContext m_context;
    QLineEdit* const m_serverEdit;
    QLineEdit* const m_userEdit;
    QLineEdit* const m_passwordEdit;
    QLabel* const m_infoLabel;
    QPushButton* const m_cancelButton;
    QLineEdit* const m_backupDatabaseEdit;
    QLineEdit* const m_backupFileEdit;
    QLineEdit* const m_restoreFileEdit;
    QLineEdit* const m_restoreDatabaseEdit;
    QCheckBox* const m_replaceCheck;
    QLineEdit* const m_controlledDatabaseEdit;
    QAction* const m_startAction;
    QAction* const m_stopAction;
    QString m_proposedBackupFile;
    QString m_step; // the runner's current step, shown above the script's last line
    std::unique_ptr<TBackupRunner> m_runner;
};

// The restore database a backup file suggests: the folder of `storedDatabase` and the file's name up to its
// extension, with ".fdb".
QString RestoreDatabaseFor(const QString& backupFile, const QString& storedDatabase);

// The server and the path on it of a stored database.
struct DatabaseOnServer {
    QString server;
    QString path;
};
// A database stored as "server:path" with no server of its own (signed in with -db:server:path) is split as the
// server splits it; otherwise the stored server and database as they are.
DatabaseOnServer SplitDatabase(const QString& server, const QString& database);

// The context of the signed-in program.
TBackupRestoreContext BackupRestoreContext(session::TClientManager& manager);
// Shows the dialog modally over the main window; the program's timed refreshes pause and the closed connection is
// told after it.
void ShowBackupRestore(QWidget* mainForm, session::TClientManager& manager);

} // namespace maintenance

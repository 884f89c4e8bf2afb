#pragma once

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
class QTabWidget;

namespace session {
class TClientManager;
}

namespace maintenance {

class TUtilCommand;
struct TUtilResult;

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

// "Архивация\Восстановление": backup and restore by the scripts of the UTIL folder, stop and start of a database
// through the server's services. Every run is watched to its end and its outcome told; a running script can be
// interrupted with "Прервать" (or by closing the dialog).
class TfrmBackupRestore : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackupRestore(TBackupRestoreContext context, QWidget* parent = nullptr);
    ~TfrmBackupRestore() override;

    void btnBackupClick();
    void btnRestoreClick();
    void acStopDBExecute();
    void acStartupDBExecute();
    void chooseBackupFile(QLineEdit* edit);

    QLineEdit* edit(const QString& objectName) const;
    QCheckBox* replaceCheck() const { return m_replaceCheck; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    // Whether a script is running.
    bool running() const;
    // Interrupts the running script.
    void cancelRun();

    // While a script runs, closing the dialog interrupts it instead.
    void reject() override;

private:
    void setupUi();
    QWidget* backupPage();
    QWidget* restorePage();
    QWidget* controlPage();
    void connectSignals();
    [[nodiscard]] bool CheckEditFilled(QLineEdit* edit, const QString& message);
    [[nodiscard]] bool CheckBackupFields();
    [[nodiscard]] bool CheckRestoreFields();
    [[nodiscard]] bool CheckAccountFields();
    [[nodiscard]] bool PrepareControlledDB();
    [[nodiscard]] bool stopDatabase();
    void ShowInfoPanel(bool visible, const QString& text = {});
    [[nodiscard]] TUtilResult runScript(const QString& script, const QStringList& arguments);
    [[nodiscard]] bool isShutDown() const;
    void restoreOutcome(const TUtilResult& result, bool replace, const QString& safetyCopy, const QString& command);
    void showRestoreFailure(const QString& summary, const TUtilResult& result, const QString& command);
    QString proposedBackupFile() const;
    [[nodiscard]] QString controlledDatabase() const;
    void backupDatabaseChanged();
    void restoreFileChanged();
    void replaceToggled(bool checked);

    TBackupRestoreContext m_context;
    QLineEdit* leServer = nullptr;
    QLineEdit* leUser = nullptr;
    QLineEdit* lePasswd = nullptr;
    QLabel* pnlInfo = nullptr;
    QTabWidget* m_pages = nullptr;
    QLineEdit* leBackupDB = nullptr;
    QLineEdit* leBackupFile = nullptr;
    QLineEdit* leRestoreFile = nullptr;
    QLineEdit* leRestoreDB = nullptr;
    QCheckBox* m_replaceCheck = nullptr;
    QLineEdit* leControlledDB = nullptr;
    QAction* acStartupDB = nullptr;
    QAction* acStopDB = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_proposedBackupFile;
    std::unique_ptr<TUtilCommand> m_command;
};

// The restore database a backup file suggests: the folder of `storedDatabase` and the file's name up to its
// extension, with ".fdb".
QString RestoreDatabaseFor(const QString& backupFile, const QString& storedDatabase);

// The context of the signed-in program.
TBackupRestoreContext BackupRestoreContext(session::TClientManager& manager);
// Shows the dialog modally over the main window.
void ShowBackupRestore(QWidget* mainForm, session::TClientManager& manager);

} // namespace maintenance

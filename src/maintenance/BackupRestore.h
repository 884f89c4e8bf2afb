#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace session {
class TClientManager;
}

namespace maintenance {

// What the backup-and-restore dialog needs of the program.
struct TBackupRestoreContext {
    QString server;       // the stored server of the program's connection
    QString databasePath; // the stored database path on that server
    QString programFolder;
    QString utilFolder; // where the backup and restore scripts are
    QDate today;
    // Closes the program's own connection (before its database is stopped).
    std::function<void()> releaseConnection;
    // The open-file dialog for a backup file; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& start)> chooseBackupFile;
    int settleMs = 5000; // the pause after a stop, so that the server has let everybody go
};

// "Архивация\Восстановление": backup and restore by the scripts of the UTIL folder, stop and start of a database
// through the server's services. Every run is watched to its end and its outcome told.
class TfrmBackupRestore : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackupRestore(TBackupRestoreContext context, QWidget* parent = nullptr);

    void btnBackupClick();
    void btnRestoreClick();
    void acStopDBExecute();
    void acStartupDBExecute();
    void chooseBackupFile(QLineEdit* edit);

    QLineEdit* edit(const QString& objectName) const;
    QCheckBox* replaceCheck() const { return m_replaceCheck; }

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
};

// The restore database a backup file suggests: the folder of `storedDatabase` and the file's name up to its
// extension, with ".fdb".
QString RestoreDatabaseFor(const QString& backupFile, const QString& storedDatabase);

// The context of the signed-in program.
TBackupRestoreContext BackupRestoreContext(session::TClientManager& manager);
// Shows the dialog modally over the main window.
void ShowBackupRestore(QWidget* mainForm, session::TClientManager& manager);

} // namespace maintenance

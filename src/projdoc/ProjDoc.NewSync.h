#pragma once

#include "projdoc/ProjDoc.SyncTools.h"
#include "session/DocumentFolderSetting.h"
#include "transfer/DocumentStore.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <exception>
#include <memory>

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

namespace ui {
class ActionList;
}

namespace projdoc {

// "Синхронизация": one synchronisation of one document folder between the work folder and the remote store of the
// user's settings: "Сравнить" lists both sides by the user's comparison settings, "Начать" copies what differs,
// "Прервать" stops the transfer under way. Counters, a short log and, on the page "Детально", the server
// conversation with the password masked. The window keeps being painted and answering during a run; while one runs
// neither another run nor closing the dialog is possible.
class TfrmSync : public QDialog {
    Q_OBJECT
public:
    // The session's settings and connection must outlive the dialog.
    TfrmSync(session::TClientManager& session, TTransferDirection direction, QWidget* parent = nullptr);
    ~TfrmSync() override;

    // The work-folder path to synchronise; the store path follows from the settings' work folders.
    void SetLocalBaseFolder(const QString& folder);
    // Source and destination fields and the caption, by direction.
    void FormShow();

    session::TServerType ServerType() const;
    bool IsRunning() const { return m_running; }
    const TFilesToCopy& FilesToCopy() const { return *m_filesToCopy; }
    const QString& RemoteBaseFolder() const { return fRemoteBaseFolder; }
    ui::ActionList& Actions() const { return *m_actions; }

    // The masked form of a line for the log pages: a PASS command shows no password, nor does any other line.
    static QString MaskedLine(const QString& line, const QString& password);

    QAction* acPrepareFiles = nullptr;
    QAction* acStartSync = nullptr;
    QAction* acAbortSync = nullptr;

public slots:
    // Closing waits for the run to end ("Прервать" ends it).
    void reject() override;

private:
    enum LogLine { llConnecting = 0, llCounting = 1, llCopying = 2, llOk = 3, llFailure = 4 };

    void setupActions();
    void setupUi();
    QWidget* createMainPage();
    QGroupBox* createToCopyGroup();
    QGroupBox* createCopiedGroup();
    QWidget* createButtons();
    QWidget* createDetailPage();
    QLineEdit* addLabelledEdit(QWidget* parent, const char* name, const QString& caption, QLabel** label = nullptr);
    void connectStore();

    void acPrepareFilesExecute();
    void acStartSyncExecute();
    void acAbortSyncExecute();
    void PrepareFiles();
    void ConnectToServer();

    void UpdateCounters();
    void CopyFileStartHandler();
    void CopiedFileHandler();
    void CopyFileFailureHandler();
    void AddLogLine(LogLine line);
    // The last line of a run an error ended.
    void logCutShort(const std::exception& error);
    void addSimpleInfo(const QString& text);
    void addExtInfo(transfer::LogDirection direction, const QString& line);
    void showProgress(qint64 done, qint64 total);
    void setRunning(bool running);
    void keepResponding();

    session::TClientManager& m_session;
    const session::TDocumentFolderSetting& DocumentFolderSetting;
    TTransferDirection dTransferDirection;
    QString fLocalBaseFolder;
    QString fRemoteBaseFolder;
    // The store goes after the engine, which holds it until then.
    std::unique_ptr<transfer::DocumentStore> m_store;
    std::unique_ptr<TFilesToCopy> m_filesToCopy;
    bool m_connected = false;
    bool m_running = false;
    bool m_countersShown = false;
    // Stops the connection check; the engine's own flag stops its runs.
    std::atomic_bool m_connectStopped = false;
    int m_progressShift = 0;
    QElapsedTimer m_sincePump;

    ui::ActionList* m_actions = nullptr;
    QTabWidget* m_pages = nullptr;
    QLineEdit* ledSource = nullptr;
    QLineEdit* ledDest = nullptr;
    QLineEdit* ledFilesToCopyCount = nullptr;
    QLineEdit* ledFilesToCopyVolume = nullptr;
    QLineEdit* ledProcessedFiles = nullptr;
    QLineEdit* ledFilesCopiedCount = nullptr;
    QLineEdit* ledFilesCopiedVolume = nullptr;
    QLabel* lblSyncErrorsCount = nullptr;
    QLineEdit* ledSyncErrorsCount = nullptr;
    QPushButton* btnCancel = nullptr;
    QPlainTextEdit* mmSimpleInfo = nullptr;
    QProgressBar* pbSyncProcess = nullptr;
    QPlainTextEdit* mmExtInfo = nullptr;
};

// Opens the dialog for the work-folder path (modally, through ExecDialog) and frees it afterwards.
void ShowSyncForm(session::TClientManager& session, const QString& LocalFolder, TTransferDirection Direction,
                  QWidget* parent = nullptr);

} // namespace projdoc

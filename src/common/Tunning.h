#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace session {
class TClientManager;
struct TMainFormServices;
} // namespace session

namespace db {
class DataSet;
}

namespace ui {
class ActionList;
}

namespace common {

class TdmCommonDatasets;

// The lists the settings dialog offers its choices from. A list that is missing, or whose database is not
// connected, leaves its control empty, and the setting behind that control is then left as it was.
struct TTunningLists {
    db::DataSet* albumTypes = nullptr;     // PK_ALBTYPE_ID, CH_ALBTYPE_S_NAME
    db::DataSet* paperForms = nullptr;     // PK_PAPERFORM_ID, PAPERFORM_NAME
    db::DataSet* changeStatuses = nullptr; // PK_STATUS_ID, CH_STATUS_NAME
    db::DataSet* reasonStatuses = nullptr; // PK_STATUS_ID, CH_STATUS_NAME
};

// The shared data module's lists, with the paper formats of the register (which that module does not hold).
TTunningLists TunningLists(TdmCommonDatasets& datasets, db::DataSet* paperForms);

// "Настройки пользователя": the per-user settings that are not connection settings (document folders and the
// remote store, refresh and error-check intervals, the default album type, the comparison of folder
// synchronisation, the defaults of a new sheet). The settings change in memory only; they reach the settings file
// when the program ends.
//
// "Сохранить" checks every field first and stores either all of them or none: a refused field is reported, gets
// the focus, and the dialog stays open with every setting as it was. "Отмена", Escape and closing store nothing.
class TTunningForm : public QDialog {
    Q_OBJECT
public:
    // Asks for a folder under the caption; an empty answer means the user cancelled.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& caption)>;

    // Opens the lists (while their database is connected) and shows the settings.
    TTunningForm(session::TClientManager& session, TTunningLists lists, QWidget* parent = nullptr);
    ~TTunningForm() override;

    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Every control from its setting, then visibility and enabling after the values.
    void AssignSetting();
    // Every control into its setting, then the error-check interval applied; nothing when a field is refused.
    bool SaveApplySetting();

    ui::ActionList& Actions() const { return *m_actions; }

    static const QString kCaption;

private:
    struct Values;

    void setupUi();
    void setupActions();
    void connectSignals();
    QWidget* createCommonPage();
    QGroupBox* createRemoteGroup();
    QWidget* createProjDocPage();
    QGroupBox* createCompareGroup();
    QWidget* createGDataPage();
    QLineEdit* addLineEdit(QWidget* parent, const char* name, bool digitsOnly = false);
    QLabel* addLabel(QWidget* parent, const char* name, const QString& text);

    void FormCreate();
    void fillLists();
    void assignFolders();
    void assignRemoteStore();
    void assignProjDoc();
    void assignGData();
    static void checkRadio(QButtonGroup& group, int value);

    // The values of every control, or nothing when one is refused (it has been reported and focused).
    std::optional<Values> collect();
    bool readWholeNumber(QLineEdit* edit, QLabel* label, int& value);
    void store(const Values& values);

    void acSaveExecute();
    void acCancelExecute();
    void chooseWorkFolder();
    void acChangeModeExecute();
    void fitHeight();
    void acChangeServerTypeExecute();
    void acChangeCompareModeExecute();

    session::TClientManager& m_session;
    TTunningLists m_lists;
    FolderChooser m_chooseFolder;
    // The folder typed for each mode while the dialog is open, so switching the mode back and forth loses nothing.
    QString m_netFolderDraft;
    QString m_localFolderDraft;
    bool m_showsLocalFolder = false;
    // Which lists were filled: a control never filled stores nothing.
    bool m_albumTypesFilled = false;
    bool m_paperFormsFilled = false;
    bool m_changeStatusesFilled = false;
    bool m_reasonStatusesFilled = false;

    ui::ActionList* m_actions = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_cancelAction = nullptr;

    QTabWidget* m_pages = nullptr;
    QCheckBox* m_remoteModeCheck = nullptr;
    QLineEdit* m_workFolderEdit = nullptr;
    QToolButton* m_workFolderButton = nullptr;
    QGroupBox* m_remoteGroup = nullptr;
    QComboBox* m_serverTypeCombo = nullptr;
    QLabel* m_serverNameLabel = nullptr;
    QLineEdit* m_serverNameEdit = nullptr;
    QLabel* m_portLabel = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QCheckBox* m_passiveModeCheck = nullptr;
    QLabel* m_serverUserLabel = nullptr;
    QLineEdit* m_serverUserEdit = nullptr;
    QLabel* m_serverPasswordLabel = nullptr;
    QLineEdit* m_serverPasswordEdit = nullptr;
    QLabel* m_ftpPlainNote = nullptr;
    QLabel* m_knownHostsLabel = nullptr;
    QLineEdit* m_knownHostsEdit = nullptr;
    QLabel* m_hostKeyLabel = nullptr;
    QLineEdit* m_hostKeyEdit = nullptr;
    QLineEdit* m_remoteFolderEdit = nullptr;
    QPlainTextEdit* m_remoteModeNote = nullptr;

    QLabel* m_refreshIntervalLabel = nullptr;
    QLineEdit* m_refreshIntervalEdit = nullptr;
    QComboBox* m_albumTypeCombo = nullptr;
    QLabel* m_errorsCheckIntervalLabel = nullptr;
    QLineEdit* m_errorsCheckIntervalEdit = nullptr;
    QCheckBox* m_compareSizeCheck = nullptr;
    QCheckBox* m_compareDateCheck = nullptr;

    QComboBox* m_paperFormCombo = nullptr;
    QLabel* m_multiplicityLabel = nullptr;
    QLineEdit* m_multiplicityEdit = nullptr;
    QGroupBox* m_changeStatusGroup = nullptr;
    QButtonGroup* m_changeStatusButtons = nullptr;
    QGroupBox* m_reasonStatusGroup = nullptr;
    QButtonGroup* m_reasonStatusButtons = nullptr;

    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// Shows the settings dialog modally over parent for the session's settings and the shared data module.
void rDoTunning(QWidget* parent, session::TClientManager& settings, TdmCommonDatasets& datasets,
                db::DataSet* paperForms);

// Makes the main window's "Параметры" run the settings dialog on the session's settings with the lists of the
// shared data module datasets answers; paperForms answers the paper-format list when the dialog opens (null while
// there is none): the program hands down its shared data module and the register data module's list.
void RegisterTunning(session::TMainFormServices& services, session::TClientManager& settings,
                     std::function<TdmCommonDatasets*()> datasets, std::function<db::DataSet*()> paperForms);

} // namespace common

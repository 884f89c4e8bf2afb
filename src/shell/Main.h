#pragma once

#include "session/MainFormServices.h"
#include "session/ModuleFrame.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;

namespace session {
class TAutoRefreshPause;
class TClientManager;
} // namespace session

namespace ui {
class ActionList;
}

namespace shell {

class TModuleBar;
class TModuleHost;

// The one top-level window of the program: main menu, module bar, the module frames, the signed-in user, and the
// sign-in flow with its consequences (version check, update offer, waiting errors, first module).
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // Reads the per-user settings and the window's position. The window works on the session `manager`, which
    // outlives it.
    explicit TMainForm(session::TClientManager& manager, session::TMainFormServices services = {},
                       QWidget* parent = nullptr);
    // Writes the window's position and then the whole per-user store.
    ~TMainForm() override;

    // The frame of exactly this class, created on first use.
    session::TModuleFrame* GetModuleFrame(const session::TModuleClass& moduleClass);
    template <class Frame> Frame* GetModuleFrame()
    {
        return static_cast<Frame*>(GetModuleFrame(session::TModuleClass::of<Frame>()));
    }
    // Shows the frame of the class and hides the others; null hides every frame. Closes a popped-out module bar.
    void ShowModule(const session::TModuleClass* moduleClass);
    // Frees every module frame now, while the data modules they use still exist (at shut-down, before those go).
    void FreeModuleFrames();

    // Caption, user panel, module bar and administration item after the connection state.
    void UpdateConnectionState();

    ui::ActionList& Actions() const { return *ActionList; }
    QAction* action(const QString& objectName) const;
    TModuleHost& ModuleHost() const { return *m_moduleHost; }
    TModuleBar& ModuleBar() const { return *m_moduleBar; }
    QString UserInfoText() const;

    static const QString kNotAvailableText;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void createActions();
    void createMenus();
    void createModuleBar();
    QAction* addAction(const QString& name, const QString& text, const QString& hint, const QString& category,
                       std::function<void()> handler);

    void LoadWindowPosition();
    void SaveWindowPosition();

    void showModuleByName(const QString& className);
    void runService(const std::function<void()>& service);
    void acAutorisationExecute();
    void afterSignIn();
    void acCommonDataExecute();
    void acDBUpdateExecute();
    bool runDBUpdate();
    void acChangePWDExecute();
    bool isAdministrator();
    // The keep-alive gave the connection up: the window shows it and says why, once.
    void connectionClosed(const QString& reason);

    session::TClientManager& m_manager;
    session::TMainFormServices m_services;
    ui::ActionList* ActionList = nullptr;
    TModuleHost* m_moduleHost = nullptr;
    TModuleBar* m_moduleBar = nullptr;
    QLabel* UserInfoPanel = nullptr;
    bool m_terminating = false;
    // After a database update the program only ends: no module refreshes against the updated database meanwhile.
    std::unique_ptr<session::TAutoRefreshPause> m_endingPause;
};

// The main window while it exists, else null.
TMainForm* MainForm();

} // namespace shell

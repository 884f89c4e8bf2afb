#pragma once

#include <QWidget>

class QAction;
class QFrame;
class QScrollArea;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace shell {

// The module bar at the left of the main window: a column of module buttons ("Функциональные модули") that the
// user either pins to the left edge or leaves as a tab on the edge, which pops the bar out over the module area
// and closes it again once a module is chosen.
class TModuleBar : public QWidget {
    Q_OBJECT

public:
    // overlayParent: the widget the popped-out bar is laid over (the main window's client area).
    explicit TModuleBar(QWidget* overlayParent, QWidget* parent = nullptr);

    static constexpr int kPinnedWidth = 176;
    static constexpr int kStripWidth = 25;

    void addModuleAction(QAction* action, const QString& buttonName);
    // The buttons' scroller, enabled only while connected.
    QWidget* moduleButtons() const;

    bool isPinned() const { return m_pinned; }
    void setPinned(bool pinned);
    bool isPoppedOut() const;
    void popOut();
    void closePopOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createModulesPanel();
    void placePopOut();

    QWidget* m_overlayParent;
    bool m_pinned = false;
    QTabBar* tsModules = nullptr;
    QFrame* pDockLeft = nullptr;
    QVBoxLayout* m_dockLayout = nullptr;
    QFrame* m_popOut = nullptr;
    QVBoxLayout* m_popOutLayout = nullptr;
    QWidget* pModules = nullptr;
    QToolButton* m_pinButton = nullptr;
    QScrollArea* psModules = nullptr;
    QWidget* tbModules = nullptr;
    QVBoxLayout* m_buttonsLayout = nullptr;
};

} // namespace shell

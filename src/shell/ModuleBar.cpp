/*
 * Side bar holding one button per module, with two modes switched by setPinned. Pinned, the
 * modules panel sits in a fixed-width dock frame and the vertical tab strip is hidden. Unpinned,
 * only the strip shows, and clicking its tab pops the panel out as an overlay on the overlay
 * parent, above neighbouring widgets. The same panel widget is moved between the dock layout and
 * the pop-out layout. While popped out, an application-wide event filter closes the overlay on any
 * click outside it.
 */
#include "shell/ModuleBar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// Shared by the tab, the panel's window title and its caption label.
const QString kCaption = QStringLiteral("Функциональные модули");

} // namespace

TModuleBar::TModuleBar(QWidget* overlayParent, QWidget* parent)
    : QWidget(parent)
    , m_overlayParent(overlayParent)
{
    setObjectName(QStringLiteral("ModuleBar"));
    tsModules = new QTabBar(this);
    tsModules->setObjectName(QStringLiteral("tsModules"));
    tsModules->setShape(QTabBar::RoundedWest);
    tsModules->addTab(kCaption);
    tsModules->setFixedWidth(kStripWidth);
    tsModules->setDrawBase(false);
    connect(tsModules, &QTabBar::tabBarClicked, this, [this] { isPoppedOut() ? closePopOut() : popOut(); });

    pDockLeft = new QFrame(this);
    pDockLeft->setObjectName(QStringLiteral("pDockLeft"));
    pDockLeft->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pDockLeft->setFixedWidth(kPinnedWidth);
    m_dockLayout = new QVBoxLayout(pDockLeft);
    m_dockLayout->setContentsMargins(1, 1, 1, 1);

    // Autofilled background so the overlay hides what lies under it.
    m_popOut = new QFrame(m_overlayParent);
    m_popOut->setObjectName(QStringLiteral("ModulePopOut"));
    m_popOut->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_popOut->setAutoFillBackground(true);
    m_popOut->hide();
    m_popOutLayout = new QVBoxLayout(m_popOut);
    m_popOutLayout->setContentsMargins(1, 1, 1, 1);

    // Made after both layouts exist, since setPinned moves the panel into one of them.
    pModules = createModulesPanel();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tsModules, 0, Qt::AlignTop);
    layout->addWidget(pDockLeft);
    // Starts unpinned: panel in the pop-out layout, tab strip shown, dock hidden; the pin button
    // already exists because the panel was built above.
    setPinned(false);
}

QWidget* TModuleBar::createModulesPanel()
{
    // Created without a parent; setPinned reparents it when adding it to a layout.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pModules"));
    panel->setWindowTitle(kCaption);

    auto* caption = new QLabel(kCaption, panel);
    caption->setObjectName(QStringLiteral("lbModulesCaption"));
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    caption->setFont(small);
    // The panel keeps its design width; a caption that does not fit takes a second line rather than being cut.
    caption->setWordWrap(true);
    m_pinButton = new QToolButton(panel);
    m_pinButton->setObjectName(QStringLiteral("btnPinModules"));
    m_pinButton->setIcon(QIcon(QStringLiteral(":/app/icons/pin.svg")));
    m_pinButton->setCheckable(true);
    m_pinButton->setAutoRaise(true);
    m_pinButton->setToolTip(QStringLiteral("Закрепить панель"));
    connect(m_pinButton, &QToolButton::toggled, this, &TModuleBar::setPinned);

    tbModules = new QWidget;
    tbModules->setObjectName(QStringLiteral("tbModules"));
    m_buttonsLayout = new QVBoxLayout(tbModules);
    m_buttonsLayout->setContentsMargins(4, 2, 4, 2);
    m_buttonsLayout->setSpacing(2);
    // The trailing stretch keeps buttons packed at the top; addModuleAction inserts before it.
    m_buttonsLayout->addStretch();
    psModules = new QScrollArea(panel);
    psModules->setObjectName(QStringLiteral("psModules"));
    psModules->setWidget(tbModules);
    // The button container follows the viewport's width; with horizontal scrolling off, only
    // vertical scrolling remains when many buttons are added.
    psModules->setWidgetResizable(true);
    psModules->setFrameShape(QFrame::NoFrame);
    psModules->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 2, 0, 2);
    header->setSpacing(0);
    header->addWidget(caption, 1);
    header->addWidget(m_pinButton);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(psModules, 1);
    return panel;
}

void TModuleBar::addModuleAction(QAction* action, const QString& buttonName)
{
    auto* button = new QToolButton(tbModules);
    button->setObjectName(buttonName);
    // The default action drives the button's enabled state, icon and text, so disabling the action
    // disables the button.
    button->setDefaultAction(action);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(60);
    // A caption wider than the bar goes on two lines under the icon (the action's own text stays as it is).
    const QString text = action->text();
    const qsizetype lastSpace = text.lastIndexOf(u' ');
    // Splits only at the last space, and only when a space exists after the first character; a
    // one-word caption stays on one line. Example: "A B C" too wide becomes "A B" over "C".
    if (button->fontMetrics().horizontalAdvance(text) > kPinnedWidth - 24 && lastSpace > 0)
        action->setIconText(text.left(lastSpace) + u'\n' + text.mid(lastSpace + 1));
    // Before the closing stretch: one button a row, top to bottom.
    m_buttonsLayout->insertWidget(m_buttonsLayout->count() - 1, button);
}

QWidget* TModuleBar::moduleButtons() const
{
    return psModules;
}

void TModuleBar::setPinned(bool pinned)
{
    m_pinned = pinned;
    // The pop-out and its event filter are closed first, whatever the new mode.
    closePopOut();
    QVBoxLayout* home = pinned ? m_dockLayout : m_popOutLayout;
    // Adding to the other layout takes the panel out of the one it was in.
    home->addWidget(pModules);
    pModules->show();
    tsModules->setVisible(!pinned);
    pDockLeft->setVisible(pinned);
    // Signals are blocked because setChecked would emit toggled, which is connected back to this
    // method.
    m_pinButton->blockSignals(true);
    m_pinButton->setChecked(pinned);
    m_pinButton->setToolTip(pinned ? QStringLiteral("Скрыть панель на край окна") : QStringLiteral("Закрепить панель"));
    m_pinButton->blockSignals(false);
}

bool TModuleBar::isPoppedOut() const
{
    // A pinned bar never counts as popped out.
    return !m_pinned && m_popOut->isVisible();
}

void TModuleBar::popOut()
{
    if (m_pinned)
        return;
    // Placed on each pop so its height follows the overlay parent's current size.
    placePopOut();
    m_popOut->show();
    m_popOut->raise();
    // Installed on the application so presses on any widget reach eventFilter.
    qApp->installEventFilter(this);
}

void TModuleBar::closePopOut()
{
    // Also called when nothing is popped out; removing a filter that is not installed has no
    // effect.
    qApp->removeEventFilter(this);
    m_popOut->hide();
}

void TModuleBar::placePopOut()
{
    // The bar-local point just right of the strip, mapped into the overlay parent's coordinates.
    // Example: a bar at y=0 in a 500-high parent gives a pop-out kPinnedWidth wide and 500 high.
    const QPoint topLeft = mapTo(m_overlayParent, QPoint(kStripWidth, 0));
    m_popOut->setGeometry(topLeft.x(), topLeft.y(), kPinnedWidth, m_overlayParent->height() - topLeft.y());
}

bool TModuleBar::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere outside the popped-out bar (and its tab) closes it, as a pop-up does.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Presses on the tab strip are left alone so its own click handler toggles the pop-out
        // instead of closing and reopening it; non-widget receivers are ignored.
        if (widget && !m_popOut->isAncestorOf(widget) && widget != m_popOut && widget != tsModules)
            closePopOut();
    }
    // The event is never consumed: the click still reaches the widget it was meant for.
    return QWidget::eventFilter(watched, event);
}

} // namespace shell

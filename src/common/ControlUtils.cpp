/*
 * Widget helpers for the shell: bringing a tab page forward, showing and hiding menu items and
 * tool buttons, a help keyword kept as a widget property, drawing 16-pixel images from an image
 * list, and sending a BroadcastEvent to every child widget of the main window, found as the first
 * QMainWindow among the top-level widgets.
 */
#include "common/ControlUtils.h"

#include "common/BroadcastEvent.h"
#include "ui/ActionUtils.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QVariant>

namespace common {

namespace {

constexpr char helpKeywordProperty[] = "vnHelpKeyword";
constexpr int imageSize = 16;

// Stops at the nearest tab widget above the sheet and answers it only when the sheet is one of its
// pages, so a sheet nested deeper inside a page gets null.
QTabWidget* tabWidgetOf(QWidget* sheet)
{
    for (QWidget* parent = sheet->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(parent))
            return tabs->indexOf(sheet) >= 0 ? tabs : nullptr;
    }
    return nullptr;
}

// On a tool bar a widget is shown and hidden through the action the bar made for it.
QAction* toolBarActionOf(QWidget* button)
{
    auto* bar = qobject_cast<QToolBar*>(button->parentWidget());
    if (!bar)
        return nullptr;
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == button)
            return action;
    }
    return nullptr;
}

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    return nullptr;
}

} // namespace

void ActivateTabSheet(QWidget* sheet)
{
    QTabWidget* tabs = tabWidgetOf(sheet);
    if (!tabs)
        return;
    // Qt signals a change only when the page changes; the handlers must run also for the page already shown.
    if (tabs->currentWidget() == sheet)
        emit tabs->currentChanged(tabs->currentIndex());
    else
        tabs->setCurrentWidget(sheet);
}

void SetMenuItemVisible(QAction* item, bool value)
{
    ui::SetActionVisible(item, value);
}

void SetToolButtonVisible(QWidget* button, bool value)
{
    if (QAction* barAction = toolBarActionOf(button))
        barAction->setVisible(value);
    else
        button->setVisible(value);
    // Enabled follows the visible state whichever way the button was hidden.
    button->setEnabled(value);
}

void SetToolButtonHelpKeyword(QWidget* button, const QString& keyword)
{
    button->setProperty(helpKeywordProperty, keyword);
}

// An unset property reads as an empty string.
QString GetToolButtonHelpKeyword(const QWidget* button)
{
    return button->property(helpKeywordProperty).toString();
}

void DrawGridCellImage(QPainter& painter, const ImageList& images, int imageIndex, int columnWidth, const QRect& rect)
{
    if (imageIndex < 0 || imageIndex >= images.size())
        return;
    // Centred in wide columns: a 40-pixel column at left 100 draws at 100 + 20 - 8 = 112; a column
    // under 16 pixels draws at its left edge.
    const int left = columnWidth >= imageSize ? rect.left() + columnWidth / 2 - imageSize / 2 : rect.left();
    painter.drawPixmap(left, rect.top(), images[imageIndex].pixmap(imageSize, imageSize));
}

void ShowImageListImage(const ImageList& images, int index, QLabel* image)
{
    // An index outside the list leaves a plain white square rather than clearing the label.
    QPixmap picture(imageSize, imageSize);
    picture.fill(Qt::white);
    if (index >= 0 && index < images.size()) {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, images[index].pixmap(imageSize, imageSize));
    }
    image->setPixmap(picture);
}

void ClearImage(QLabel* image)
{
    image->clear();
}

void BroadcastToMainForm(QWidget* mainForm, int msg, int value)
{
    if (!mainForm)
        return;
    // A receiver may delete widgets; the ones already gone are skipped.
    const QList<QWidget*> children = mainForm->findChildren<QWidget*>();
    QList<QPointer<QWidget>> receivers(children.cbegin(), children.cend());
    for (const QPointer<QWidget>& receiver : receivers) {
        if (!receiver)
            continue;
        // A fresh event per receiver, so one receiver accepting or ignoring it does not change
        // what the next sees.
        BroadcastEvent event(msg, value);
        QCoreApplication::sendEvent(receiver, &event);
    }
}

void BroadcastToMainForm(int msg, int value)
{
    BroadcastToMainForm(mainWindow(), msg, value);
}

} // namespace common

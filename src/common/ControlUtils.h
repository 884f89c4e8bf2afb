#pragma once

#include <QIcon>
#include <QList>
#include <QString>

class QAction;
class QLabel;
class QPainter;
class QRect;
class QWidget;

namespace common {

// Pictures of one size kept by index, like the image module's 16 x 16 list.
using ImageList = QList<QIcon>;

// Makes sheet the current page of the tab widget it is on and runs the tab widget's change handlers once with it
// (currentChanged), also when it was the current page already.
void ActivateTabSheet(QWidget* sheet);

// Shows or hides a menu item. A shown item is enabled as its action is; a hidden one keeps that state for when it
// is shown again (through ui::SetActionVisible).
void SetMenuItemVisible(QAction* item, bool value);

// Shows and enables, or hides and disables, a tool button, also one placed on a tool bar.
void SetToolButtonVisible(QWidget* button, bool value);

// A text the button carries for its owner (the report buttons keep their template's file name in it).
void SetToolButtonHelpKeyword(QWidget* button, const QString& keyword);
QString GetToolButtonHelpKeyword(const QWidget* button);

// Draws picture imageIndex of images (16 pixels wide) in a grid cell: at the top of rect, centred as
// rect.left() + columnWidth / 2 - 8 when the column is at least 16 pixels wide, else at rect.left().
void DrawGridCellImage(QPainter& painter, const ImageList& images, int imageIndex, int columnWidth, const QRect& rect);

// Shows picture index of images in image on a white ground (16 x 16); an index outside the list leaves it white.
void ShowImageListImage(const ImageList& images, int index, QLabel* image);
// Removes the picture image shows.
void ClearImage(QLabel* image);

// Sends a BroadcastEvent(msg, value) to every widget inside mainForm. The form-less one uses the program's main
// window (its first top-level QMainWindow) and does nothing when there is none.
void BroadcastToMainForm(QWidget* mainForm, int msg, int value);
void BroadcastToMainForm(int msg, int value);

} // namespace common

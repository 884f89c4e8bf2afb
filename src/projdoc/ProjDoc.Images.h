#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace projdoc {

// The pictures of the register module: tool-bar and action pictures by name, and the status pictures of objects
// and issues. Drawn from vector sources, so that they stay sharp at 16 and 32 pixels.
//
// Names: "object", "branche", "building", "album", "nextIssue", "assignment", "groupAlbums", "journal", "add", "edit",
// "delete", "free", "folder", "archive", "unarchive", "copies", "sync", "comment", "toWork", "generalData",
// "printBill", "workTime", "spec". An unknown name gives a null icon.
QIcon ProjDocIcon(const QString& name);

// Object statuses from 1: "В работе", "В архиве".
QList<QIcon> ObjectStatusIcons();
// Issue statuses from 1: "В работе", "Выпущен", "В архиве".
QList<QIcon> IssueStatusIcons();

} // namespace projdoc

#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace workflow {

// The pictures of the error tracker, drawn from vector sources: the action pictures by name ("newError", "solve",
// "reopen", "close"; a null icon for any other name) and the error status pictures from status 1 (in work, 2, 3
// closed).
QIcon ErrorsIcon(const QString& name);
QList<QIcon> ErrorStatusIcons();

} // namespace workflow

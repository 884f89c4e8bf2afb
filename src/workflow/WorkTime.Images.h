#pragma once

#include <QIcon>
#include <QString>

namespace workflow {

// The tool bar pictures of the work-time module, drawn from vector sources: "newTask", "editTask", "deleteTask",
// "summary"; a null icon for any other name.
QIcon WorkTimeIcon(const QString& name);

} // namespace workflow

#pragma once

#include <QColor>

class QTextEdit;

namespace db {
class DataSet;
}

namespace workflow {

// The colour of a history entry's status line: error status 1 (raised, reopened) red, 3 (closed) grey, an answer
// green.
QColor HistoryStatusColour(qint64 status);

// Writes the history rows into the box, from the first: "time user" in bold blue, then "status: text" in bold in
// the status colour, then an empty line. The dataset is left after its last row.
void FillErrorHistory(QTextEdit& box, db::DataSet& history);

} // namespace workflow

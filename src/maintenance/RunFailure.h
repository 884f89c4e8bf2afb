#pragma once

#include <QDialog>
#include <QString>

namespace maintenance {

// The error window of a failed run of a maintenance script: the summary in Russian on the page "Главная", the
// command, its exit status and the tool's own output on "Техническая информация".
class TfrmRunFailure : public QDialog {
    Q_OBJECT
public:
    TfrmRunFailure(const QString& summary, const QString& technical, QWidget* parent = nullptr);
};

} // namespace maintenance

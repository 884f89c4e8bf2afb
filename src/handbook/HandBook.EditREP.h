#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The editor of a registered report template: file, report kind, print routine, period, stage and paper format, the
// last three picked from their handbooks.
class TFREditREP : public TFREdit {
    Q_OBJECT
public:
    TFREditREP(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);
    QAction* acSelectStady = nullptr;
    QAction* acSelectFormat = nullptr;
    QAction* acSelectReportName = nullptr;

private:
    void setupUi();
};

} // namespace handbook

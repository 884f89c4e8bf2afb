#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The album-type (construction section) editor, with the stage it belongs to picked from the stages.
class TFREditTYP : public TFREdit {
    Q_OBJECT
public:
    TFREditTYP(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);
    QAction* acSelectStady = nullptr;

private:
    void setupUi();
};

} // namespace handbook

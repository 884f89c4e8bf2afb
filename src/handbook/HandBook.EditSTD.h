#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The construction-stage editor: short and full name.
class TFREditSTD : public TFREdit {
    Q_OBJECT
public:
    TFREditSTD(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

private:
    void setupUi();
};

} // namespace handbook

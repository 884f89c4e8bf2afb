#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The profile (or class) editor, with its standard picked from the standards handbook.
class TFREditPRF : public TFREdit {
    Q_OBJECT
public:
    TFREditPRF(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

private:
    void setupUi();
};

} // namespace handbook

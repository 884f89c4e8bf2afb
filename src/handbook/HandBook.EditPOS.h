#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The position editor: the position's name.
class TFREditPOS : public TFREdit {
    Q_OBJECT
public:
    TFREditPOS(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

private:
    void setupUi();
};

} // namespace handbook

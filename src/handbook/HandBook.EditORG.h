#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The organisation editor: short and full name.
class TFREditORG : public TFREdit {
    Q_OBJECT
public:
    TFREditORG(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

private:
    void setupUi();
};

} // namespace handbook

#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The issue comment: the album, issue number and inventory number shown, the comment edited.
class TFREditISS : public TFREdit {
    Q_OBJECT
public:
    TFREditISS(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

private:
    void setupUi();
};

} // namespace handbook

#pragma once

#include "handbook/HandBook.Edit.h"

class QComboBox;

namespace handbook {

// The element-type editor: name, description, kind of result, whether elements have a length and a width, and the
// type's picture.
class TFREditELT : public TFREdit {
    Q_OBJECT
public:
    TFREditELT(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

    QComboBox* cbbPicture;

private:
    void setupUi();
};

} // namespace handbook

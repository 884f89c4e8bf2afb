#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The catalogue editor: a handbook's code, names, visible columns and form classes above, its five statement texts
// on pages below.
class TFREditHND : public TFREdit {
    Q_OBJECT
public:
    TFREditHND(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

private:
    void setupUi();
    QWidget* sqlPage(const QString& name, const QString& field);
};

} // namespace handbook

#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The print-kit editor: the kit's name, its organisation (picked from the organisations) and the number of copies.
class TFREditPKT : public TFREdit {
    Q_OBJECT
public:
    TFREditPKT(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);
    QAction* acSelectOrg = nullptr;

private:
    void setupUi();
};

} // namespace handbook

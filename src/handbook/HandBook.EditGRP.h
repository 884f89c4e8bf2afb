#pragma once

#include "handbook/HandBook.Edit.h"

namespace handbook {

// The group editor: names, the leader's position and the parent group, both picked from their handbooks (F4 clears
// them).
class TFREditGRP : public TFREdit {
    Q_OBJECT
public:
    TFREditGRP(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);
    QAction* acSelectParentGroup = nullptr;

private:
    void setupUi();
};

} // namespace handbook

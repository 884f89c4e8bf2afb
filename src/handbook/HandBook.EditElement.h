#pragma once

#include "handbook/HandBook.Edit.h"

class QLabel;
class QTabWidget;

namespace handbook {

// The bill-of-materials element editor: its type shown with the type's picture above, and on pages its main
// properties, its picture, attachment forces and note, and the properties of equipment.
class TFREditELM : public TFREdit {
    Q_OBJECT
public:
    TFREditELM(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

    void OnShowFrame() override;

    QLabel* imgElemType;
    QTabWidget* pcElement;

private:
    void setupUi();
    QWidget* mainPage();
    QWidget* extraPage();
    QWidget* equipmentPage();
};

} // namespace handbook

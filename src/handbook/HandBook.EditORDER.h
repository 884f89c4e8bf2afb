#pragma once

#include "db/DataSet.h"
#include "handbook/HandBook.Edit.h"

class QComboBox;
class QLineEdit;

namespace ui {
class DbGrid;
class LookupCombo;
} // namespace ui

namespace handbook {

// The customer's technical assignment: its customer (chosen from the contractors or typed), comment, sections
// from and to, and the named groups it belongs to. The group ticks and a new group name are kept in the editor
// until OK and saved together with the assignment.
class TFREditORD : public TFREdit {
    Q_OBJECT
public:
    TFREditORD(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);
    ~TFREditORD() override;

    void OnShowFrame() override;
    bool OnPostQuery() override;
    void OnPostLinks(db::Transaction& transaction) override;

    QComboBox* cbbContractor;
    ui::LookupCombo* cbbAlbTypeFrom;
    ui::LookupCombo* cbbAlbType;
    ui::DbGrid* ehgdList;
    QLineEdit* edNewGrp;
    db::DataSet dsetGroups;

private:
    void setupUi();
    void setUpGroups();
    void fillContractors();
    void fillSections();
    void openGroups();
    db::Value objectId() const;
};

} // namespace handbook

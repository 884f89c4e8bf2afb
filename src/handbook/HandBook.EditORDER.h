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

    QComboBox* ContractorBox() const { return m_contractor; }
    // The groups with a tick for those the assignment belongs to, and the name of a new group to add on OK.
    db::DataSet& Groups() { return m_groups; }
    ui::DbGrid* GroupGrid() const { return m_groupGrid; }
    QLineEdit* NewGroupEdit() const { return m_newGroup; }

private:
    void setupUi();
    void setUpGroups();
    void fillContractors();
    void fillSections();
    void openGroups();
    db::Value objectId() const;

    QComboBox* m_contractor;
    ui::LookupCombo* m_sectionFrom;
    ui::LookupCombo* m_sectionTo;
    ui::DbGrid* m_groupGrid;
    QLineEdit* m_newGroup;
    db::DataSet m_groups;
};

} // namespace handbook

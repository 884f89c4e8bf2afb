#pragma once

#include "db/DataSet.h"
#include "handbook/HandBook.Edit.h"

namespace ui {
class DbGrid;
}

namespace handbook {

// The application operation: code, name, description, availability, and the roles that have it (with the kind of
// permission and the least access each needs). The role ticks are kept in the editor until OK and saved together
// with the operation.
class TFREditOPR : public TFREdit {
    Q_OBJECT
public:
    TFREditOPR(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);
    ~TFREditOPR() override;

    void OnShowFrame() override;
    void OnPostLinks(db::Transaction& transaction) override;

    // The roles with a tick for those that have the operation, and the grid they are ticked in.
    db::DataSet& Roles() { return m_roles; }
    ui::DbGrid* RoleGrid() const { return m_roleGrid; }

private:
    void setupUi();
    void setUpRoles();

    ui::DbGrid* m_roleGrid = nullptr;
    db::DataSet m_roles;
};

} // namespace handbook

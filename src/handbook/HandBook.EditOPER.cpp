/*
 * Edits an application operation along with the roles that hold it. The constructor configures
 * m_roles, a cached-update dataset, and then lays out the operation's fields above a grid of
 * roles. OnShowFrame reopens the role list for the record being shown. The ticks stay in the
 * dataset's cache until OnPostLinks writes them inside the transaction that saves the operation.
 */
#include "handbook/HandBook.EditOPER.h"

#include "common/DataUtils.h"
#include "handbook/HandBook.EditForm.h"
#include "handbook/HandBook.HBMain.h"
#include "session/ClientManager.h"
#include "ui/DbGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace handbook {

TFREditOPR::TFREditOPR(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
    , m_roles(owner.Context().session.Components().pFIBTransaction, QStringLiteral("dsetRoles"))
{
    setObjectName(QStringLiteral("TFREditOPR"));
    setUpRoles();
    setupUi();
}

TFREditOPR::~TFREditOPR()
{
    // The grid goes before the list it shows.
    delete m_roleGrid;
}

void TFREditOPR::setUpRoles()
{
    // Writes go through the owner form's transaction. Cached updates keep each tick or permission
    // change local until applyUpdates.
    m_roles.setUpdateTransaction(&OwnerForm()->pFIBTransaction);
    m_roles.setCachedUpdates(true);
    // The always-true join pairs every role with the one operation, and the left join finds an
    // existing assignment. With three roles and the operation held by the first, three rows come
    // back with INROLE 1, 0, 0. The unassigned rows carry null permission fields.
    m_roles.setSelectSql(QStringLiteral(
        "select o.PK_OPER_ID, r.PK_ROLE_ID, r.CH_ROLE_NAME_FULL, oir.FK_PERMITION_VID, oir.FK_ACCESSTYPE, case when "
        "oir.PK_OPERINROLE_ID>0 THEN 1 else 0 end as INROLE from ROPERATION o inner JOIN RROLE r on (0=0) LEFT join "
        "ROPERATION_INROLE oir on (o.PK_OPER_ID=oir.FK_OPER_ID AND r.PK_ROLE_ID=oir.FK_ROLE_ID) where "
        "o.PK_OPER_ID=:PK_OPER_ID"));
    // Every changed row, ticked or unticked, goes to this one procedure with its five values; no
    // insert or delete text is set.
    m_roles.setUpdateSql(QStringLiteral("execute procedure RSP11_OPERATION_INROLE_UID(:PK_OPER_ID,:PK_ROLE_ID, "
                                        ":FK_PERMITION_VID, :FK_ACCESSTYPE, :INROLE);"));
}

void TFREditOPR::setupUi()
{
    auto* layout = new QVBoxLayout(Body());
    auto* top = new QWidget(Body());
    TEditForm form(top, Binder());
    form.HeadingWithField(QStringLiteral("Операция приложения "), QStringLiteral("PK_OPER_ID"));
    form.Edit(QStringLiteral("FB код операции"), QStringLiteral("CH_OPERCODE"));
    form.Edit(QStringLiteral("Наименование"), QStringLiteral("CH_OPERNAME"));
    form.Memo(QStringLiteral("Описание"), QStringLiteral("CH_OPERDESC"));
    form.Check(QStringLiteral("Доступна"), QStringLiteral("B_OPER_AVAILABLE"));
    layout->addWidget(top);

    auto* roles = new QGroupBox(QStringLiteral(" Группы "), Body());
    roles->setObjectName(QStringLiteral("gbRoles"));
    auto* roleLayout = new QVBoxLayout(roles);
    m_roleGrid = new ui::DbGrid(&m_roles, roles);
    m_roleGrid->setObjectName(QStringLiteral("ehgdList"));
    m_roleGrid->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_ROLE_NAME_FULL"), QStringLiteral("Роль")),
         ui::GridColumn::check(QStringLiteral("INROLE"), QStringLiteral("in")),
         ui::GridColumn::text(QStringLiteral("FK_PERMITION_VID"), QStringLiteral("Вид полномочий")),
         ui::GridColumn::text(QStringLiteral("FK_ACCESSTYPE"), QStringLiteral("Минимальные полномочия"))});
    // Made editable so that the INROLE tick and the two permission columns can be changed in the
    // grid.
    m_roleGrid->setReadOnly(false);
    m_roleGrid->setMinimumHeight(120);
    roleLayout->addWidget(m_roleGrid);
    layout->addWidget(roles, 1);
}

void TFREditOPR::OnShowFrame()
{
    // Closing first lets the new key take effect on reopen, so the list follows whichever record
    // the frame is showing.
    m_roles.close();
    m_roles.setParam(u"PK_OPER_ID", HBData().RecordID());
    common::OpenDataSetStdCompare(m_roles);
}

void TFREditOPR::OnPostLinks(db::Transaction& transaction)
{
    // Runs in the caller's transaction, so the role changes commit or roll back together with the
    // operation.
    m_roles.applyUpdates(transaction);
}

} // namespace handbook

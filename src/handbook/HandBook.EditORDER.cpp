/*
 * Edits a customer's technical assignment. The frame holds a form with the customer combo and
 * comment, a pair of section lookups, and a grid of named groups with an edit for a new group.
 * OnShowFrame fills the contractor and section lists and reopens m_groups for the current record.
 * OnPostQuery copies the customer choice, and for a new record the object passed in, into the
 * dataset. OnPostLinks then adds any new group and applies the cached ticks in the same
 * transaction.
 */
#include "handbook/HandBook.EditORDER.h"

#include "common/ComboUtils.h"
#include "common/DataUtils.h"
#include "db/Statement.h"
#include "handbook/HandBook.EditForm.h"
#include "handbook/HandBook.HBMain.h"
#include "session/ClientManager.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/LookupCombo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace handbook {

namespace {

// Only distinct, non-null contractor names, sorted by name, each keyed by ID, so the combo can
// position itself on FK_CONTRACTOR_ID.
const QString kContractorsSql = QStringLiteral(
    "SELECT distinct ID, CH_CONTRACTOR_SNAME from RV_RCONTRACTORS where CH_CONTRACTOR_SNAME is not null order by "
    "CH_CONTRACTOR_SNAME");
// One list serves both section lookups, ordered by stage and then by the section's priority.
const QString kSectionsSql = QStringLiteral(
    "SELECT PK_ALBTYPE_ID, CH_ALBTYPESTADY_S_NAME FROM RV_ALBUM_STADY_TYPE order by PK_ALBSTADY_ID, N_ALBTYPE_PRIOR");
// s1 takes every group name used by any assignment of the object, and s2 marks with 1 those that
// assignment ORD_ID is in. With groups A, B and C on the object and the assignment in B, the rows
// are A 0, B 1, C 0. A null ORD_ID matches nothing, so every tick is 0.
const QString kGroupsSql = QStringLiteral(
    "select s1.CH_GROUPNAME, coalesce(s2.INGROUP,0) as INGROUP from ( select distinct o.CH_GROUPNAME from "
    "RV01_ORDERINGROUP o where o.FK_OBJECT_ID=:OBJECT_ID ) s1 LEFT join ( select o.CH_GROUPNAME, 1 as INGROUP from "
    "RV01_ORDERINGROUP o where o.PK_ORD_ID=:ORD_ID ) s2 on (s1.CH_GROUPNAME=s2.CH_GROUPNAME) order BY CH_GROUPNAME");

} // namespace

TFREditORD::TFREditORD(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
    , m_groups(owner.Context().session.Components().pFIBTransaction, QStringLiteral("dsetGroups"))
{
    setObjectName(QStringLiteral("TFREditORD"));
    setUpGroups();
    setupUi();
}

TFREditORD::~TFREditORD()
{
    // The grid goes before the list it shows.
    delete m_groupGrid;
}

void TFREditORD::setUpGroups()
{
    // The ticks stay in the cache until OnPostLinks applies them in the owner form's transaction.
    m_groups.setUpdateTransaction(&OwnerForm()->pFIBTransaction);
    m_groups.setCachedUpdates(true);
    m_groups.setSelectSql(kGroupsSql);
    // ORD_ID is no field: both texts take it from the select parameter of that name, the assignment's key.
    m_groups.setUpdateSql(QStringLiteral("execute procedure RSP01_ORDERINGROUP_IUD(:ORD_ID, :CH_GROUPNAME, :INGROUP)"));
    // The insert text fixes INGROUP at 1; OnPostLinks runs it for a typed new group, which is
    // therefore added already ticked.
    m_groups.setInsertSql(QStringLiteral("execute procedure RSP01_ORDERINGROUP_IUD(:ORD_ID, :CH_GROUPNAME, 1)"));
}

void TFREditORD::setupUi()
{
    auto* layout = new QVBoxLayout(Body());
    auto* top = new QWidget(Body());
    TEditForm form(top, Binder());
    form.HeadingWithField(QStringLiteral("Техническое задание №"), QStringLiteral("N_ORDER_INUMBER"));

    m_contractor = new QComboBox(top);
    m_contractor->setObjectName(QStringLiteral("cbbContractor"));
    m_contractor->setEditable(true);
    // Editable with NoInsert: typed text stays in the edit line without becoming an item, which
    // lets OnPostQuery tell a typed customer from a chosen one.
    m_contractor->setInsertPolicy(QComboBox::NoInsert);
    form.Row(QStringLiteral("Заказчик"), m_contractor);
    form.Memo(QStringLiteral("Комментарий"), QStringLiteral("CH_COMMENT"));
    layout->addWidget(top);

    auto* sections = new QGroupBox(QStringLiteral(" Разделы "), Body());
    sections->setObjectName(QStringLiteral("gbSections"));
    auto* sectionForm = new QFormLayout(sections);
    m_sectionFrom = new ui::LookupCombo(sections);
    // The object name doubles as the field name: fillSections reads each box's current key by
    // objectName(), so it must match the bound field.
    m_sectionFrom->setObjectName(QStringLiteral("FK_ALBTYPEFROM_ID"));
    m_sectionTo = new ui::LookupCombo(sections);
    m_sectionTo->setObjectName(QStringLiteral("FK_ALBTYPE_ID"));
    sectionForm->addRow(QStringLiteral("От"), m_sectionFrom);
    sectionForm->addRow(QStringLiteral("К"), m_sectionTo);
    Binder().bind(m_sectionFrom, QStringLiteral("FK_ALBTYPEFROM_ID"));
    Binder().bind(m_sectionTo, QStringLiteral("FK_ALBTYPE_ID"));
    layout->addWidget(sections);

    auto* groups = new QGroupBox(QStringLiteral(" Группы "), Body());
    groups->setObjectName(QStringLiteral("gbGroups"));
    auto* groupLayout = new QVBoxLayout(groups);
    m_groupGrid = new ui::DbGrid(&m_groups, groups);
    m_groupGrid->setObjectName(QStringLiteral("ehgdList"));
    m_groupGrid->setColumns({ui::GridColumn::text(QStringLiteral("CH_GROUPNAME"), QStringLiteral("Имя группы")),
                             ui::GridColumn::check(QStringLiteral("INGROUP"), QStringLiteral("in"))});
    m_groupGrid->setReadOnly(false);
    // Only the tick changes; a group's name is the group.
    m_groupGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupGrid->setMinimumHeight(120);
    groupLayout->addWidget(m_groupGrid);
    m_newGroup = new QLineEdit(groups);
    m_newGroup->setObjectName(QStringLiteral("edNewGrp"));
    m_newGroup->setPlaceholderText(QStringLiteral("Новая группа"));
    m_newGroup->setToolTip(QStringLiteral("Новая группа"));
    groupLayout->addWidget(m_newGroup);
    // Stretch factor 1 gives the groups box the height left over by the form and the sections.
    layout->addWidget(groups, 1);
}

void TFREditORD::OnShowFrame()
{
    // Runs on each showing, so the combos and the ticks follow the record now in the dataset.
    fillContractors();
    fillSections();
    openGroups();
}

void TFREditORD::fillContractors()
{
    // The combo is positioned on the item whose key is FK_CONTRACTOR_ID, with 0 passed as the
    // default when the field gives no number.
    common::FillComboBoxExBySQL(*m_contractor, *DataSet().transaction(), kContractorsSql,
                                QStringLiteral("CH_CONTRACTOR_SNAME"), QStringLiteral("ID"),
                                common::VarToIntDef(DataSet().fieldValue(u"FK_CONTRACTOR_ID"), 0));
    // A customer typed rather than chosen has no key; its name is shown all the same, so that OK keeps it.
    if (m_contractor->currentIndex() < 0)
        m_contractor->setEditText(DataSet().fieldValue(u"CH_CONTRACTOR_SNAME").toString());
}

void TFREditORD::fillSections()
{
    // Both lookups share one query and the same caption and key fields; each is filled and
    // positioned from the dataset field named by its objectName.
    for (ui::LookupCombo* box : {m_sectionFrom, m_sectionTo}) {
        box->setSqlText(kSectionsSql);
        box->setCaptionFieldName(QStringLiteral("CH_ALBTYPESTADY_S_NAME"));
        box->setKeyFieldName(QStringLiteral("PK_ALBTYPE_ID"));
        common::FillDBComboBoxEh(*box, *DataSet().transaction(), DataSet().fieldValue(box->objectName()));
    }
}

db::Value TFREditORD::objectId() const
{
    // The caller names the object of a new assignment; an assignment opened from a list knows its own.
    const db::Value given = HBData().GetParam(QStringLiteral("FK_OBJECT_ID"));
    // For a new record the field may not be set yet, since OnPostQuery copies the parameter in
    // only at post, so the parameter comes first.
    return given.hasValue() ? given : DataSet().fieldValue(u"FK_OBJECT_ID");
}

void TFREditORD::openGroups()
{
    m_groups.close();
    // A record being inserted has no ID yet, so ORD_ID is null and every group comes back
    // unticked.
    const bool inserting = DataSet().state() == db::DataSet::State::Insert;
    m_groups.setParam(u"ORD_ID", inserting ? db::Value::null() : DataSet().fieldValue(u"ID"));
    m_groups.setParam(u"OBJECT_ID", objectId());
    common::OpenDataSetStdCompare(m_groups);
}

bool TFREditORD::OnPostQuery()
{
    // A chosen item counts only while the edit text still equals that item's text. If the index
    // stands on 'Alpha' but the text reads 'Alphas', the key becomes null and only the typed name
    // is stored.
    const int chosen = m_contractor->currentIndex();
    const bool fromList = chosen >= 0 && m_contractor->itemText(chosen) == m_contractor->currentText();
    DataSet().setFieldValue(u"FK_CONTRACTOR_ID",
                            fromList ? common::GetComboBoxExKeyVariant(*m_contractor) : db::Value::null());
    // The name is stored in both cases, so a typed customer keeps its text alongside a null key.
    DataSet().setFieldValue(u"CH_CONTRACTOR_SNAME", common::GetComboBoxExText(*m_contractor));
    // This applies only to a new record, and only when the caller passed FK_OBJECT_ID; an existing
    // assignment keeps its object.
    if (DataSet().state() == db::DataSet::State::Insert && HBData().HasParam(QStringLiteral("FK_OBJECT_ID")))
        DataSet().setFieldValue(u"FK_OBJECT_ID", HBData().GetParam(QStringLiteral("FK_OBJECT_ID")));
    // Always lets the post go on.
    return true;
}

void TFREditORD::OnPostLinks(db::Transaction& transaction)
{
    // Both the new group and the cached ticks are written against this value.
    const db::Value assignment = DataSet().fieldValue(u"ID");
    // The new group goes in by itself rather than as a row of the list: when saving fails, its name stays in the
    // edit for the next try and the list keeps only what the user ticked.
    const QString newGroup = m_newGroup->text().trimmed();
    if (!newGroup.isEmpty()) {
        // A separate statement in the caller's transaction, named after the groups dataset, runs
        // the insert text, so INGROUP is 1.
        db::Statement add(transaction, m_groups.objectName());
        add.prepare(m_groups.insertSql());
        add.setParam(u"ORD_ID", assignment);
        add.setParam(u"CH_GROUPNAME", newGroup);
        add.execute();
    }
    // Needed for a new assignment, whose groups were opened with a null ORD_ID; the update text
    // takes ORD_ID from this parameter.
    m_groups.setParam(u"ORD_ID", assignment);
    // The cached tick changes go in the same transaction as the assignment, so a failed save drops
    // both.
    m_groups.applyUpdates(transaction);
}

} // namespace handbook

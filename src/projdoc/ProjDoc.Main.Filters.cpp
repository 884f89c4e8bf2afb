// The register module's filters: one named condition per control on a list of the data module, the panels that
// hold the controls under their grids, the "[Фильтр применен]" marks and the filter settings.

#include "common/DataUtils.h"
#include "db/Statement.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.FilterDock.h"
#include "projdoc/ProjDoc.GroupBox.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.Utils.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace projdoc {

namespace {

namespace st = session::settings;

// The typed text is bound, never pasted; both sides are compared in Unicode, so a character the database's
// character set lacks finds nothing instead of failing.
const QString kObjectNameCondition =
    QStringLiteral("upper(cast(CH_OBJECT_S_NAME as varchar(1000) character set utf8)) like "
                   "cast(:FILTER_OBJECT_NAME as varchar(1000) character set utf8) escape '\\'");
const QString kFactCondition = QStringLiteral("not (I_RESPONSABLE is NULL)");
const QString kIssuedMaxCondition = QStringLiteral("N_ISSUED_NUMBER=MAX_ISSUE_NUMBER");
// A whole group name: the joined list of names is no help, one name can be part of another.
const QString kGroupCondition =
    QStringLiteral("exists (select 1 from RV01_ORDERINGROUP g where g.PK_ORD_ID = o.ID and g.CH_GROUPNAME = :GPN)");
const QString kGroupList = QStringLiteral(
    "select distinct CH_GROUPNAME from RV01_ORDERINGROUP where FK_OBJECT_ID = :ID order by CH_GROUPNAME");

constexpr int kObjectNameMaxLength = 250;
constexpr int kObjectPanelHeight = 88;
constexpr int kFactPanelHeight = 32;
constexpr int kIssuedPanelHeight = 113;
constexpr int kTaskPanelHeight = 54;

// A LIKE pattern that finds text anywhere, the user's % and _ (and the escape itself) standing for themselves.
QString containsPattern(const QString& text)
{
    QString escaped;
    for (const QChar c : text.toUpper()) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

// Reopens with the conditions now in force, back on the row that was current.
void reopenWithConditions(db::DataSet& dataSet)
{
    dataSet.applyConditions();
    if (dataSet.isOpen())
        common::RefreshAndLocate(dataSet, QStringLiteral("ID"),
                                 dataSet.hasCurrentRow() ? dataSet.fieldValue(u"ID") : db::Value::null());
}

QWidget* newPanel(const QString& name)
{
    auto* panel = new QWidget;
    panel->setObjectName(name);
    panel->setWindowTitle(QStringLiteral("Фильтры"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    panel->setFont(font);
    return panel;
}

QToolButton* newClearButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("X"));
    button->setToolTip(QStringLiteral("Очистить фильтр"));
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

QComboBox* newStatusList(const QString& name, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

// The chosen status's key; a kept index beyond the list chooses nothing and means "(все)".
qint64 chosenStatus(const QComboBox& list)
{
    return list.currentIndex() < 0 ? 0 : ComboItemID(list);
}

// The layout of a panel that holds only the participation box: margins small enough for the box to show whole in
// the panel's low height.
QVBoxLayout* factLayout(QWidget* panel)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 2, 6, 2);
    return layout;
}

} // namespace

QCheckBox* TProjDoc::newFactBox(const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(QStringLiteral("Только с моим участием"), parent);
    box->setObjectName(name);
    return box;
}

// --- Panels ----------------------------------------------------------------------------------------------------------

void TProjDoc::createFilterPanels()
{
    addFilterDock(gObject, createObjectFilterPanel(), QStringLiteral("dockObject"), kObjectPanelHeight);

    QWidget* branche = newPanel(QStringLiteral("pnlBrancheFilters"));
    chkBrancheFact = newFactBox(QStringLiteral("chkBrancheFact"), branche);
    factLayout(branche)->addWidget(chkBrancheFact);
    addFilterDock(gBranche, branche, QStringLiteral("dockBranche"), kFactPanelHeight);

    QWidget* building = newPanel(QStringLiteral("pnlBuildingFilters"));
    chkBuildingFact = newFactBox(QStringLiteral("chkBuildingFact"), building);
    factLayout(building)->addWidget(chkBuildingFact);
    addFilterDock(gBuilding, building, QStringLiteral("dockBuilding"), kFactPanelHeight);

    addFilterDock(gIsuies, createIssuedFilterPanel(), QStringLiteral("dockIssued"), kIssuedPanelHeight);
    addFilterDock(gAssignment, createTaskFilterPanel(), QStringLiteral("dockTask"), kTaskPanelHeight);

    m_nameFilterPause = new QTimer(this);
    m_nameFilterPause->setSingleShot(true);
    m_nameFilterPause->setInterval(kNameFilterDelayMs);
    FillStatusCombos();
    connectFilters();
}

// The filter area goes right under the grid, inside the grid's group box.
TFilterDock* TProjDoc::addFilterDock(TProjdocGridTag tag, QWidget* panel, const QString& dockName, int height)
{
    panel->resize(panel->width(), height);
    const QString area = QStringLiteral("pnlDock") + dockName.mid(4);
    auto* dock = new TFilterDock(panel, dockName, area);
    ui::DbGrid* grid = m_grids[tag];
    QWidget* holder = grid->parentWidget();
    if (auto* splitter = qobject_cast<QSplitter*>(holder)) {
        auto* column = new QWidget;
        const int index = splitter->indexOf(grid);
        splitter->replaceWidget(index, column);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(grid, 1);
        layout->addWidget(dock);
    } else {
        holder->layout()->addWidget(dock);
    }
    m_filterDocks[tag] = dock;
    return dock;
}

QWidget* TProjDoc::createObjectFilterPanel()
{
    QWidget* panel = newPanel(QStringLiteral("pnlObjectFilters"));
    edtObjectName = new QLineEdit(panel);
    edtObjectName->setObjectName(QStringLiteral("edtObjectName"));
    edtObjectName->setMaxLength(kObjectNameMaxLength);
    cbbObjectStatus = newStatusList(QStringLiteral("cbbObjectStatus"), panel);
    chkObjectFact = newFactBox(QStringLiteral("chkObjectFact"), panel);
    QToolButton* clear = newClearButton(QStringLiteral("btnClearObjectFilter"), panel);
    connect(clear, &QToolButton::clicked, this,
            [this] { ui::runAction(this, [this] { btnClearObjectFilterClick(); }); });

    auto* layout = new QGridLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Наименование"), panel), 0, 0);
    layout->addWidget(edtObjectName, 0, 1);
    layout->addWidget(clear, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Статус"), panel), 1, 0);
    layout->addWidget(cbbObjectStatus, 1, 1);
    layout->addWidget(chkObjectFact, 2, 1);
    return panel;
}

QWidget* TProjDoc::createIssuedFilterPanel()
{
    QWidget* panel = newPanel(QStringLiteral("pnlIssuedFilters"));
    cbbIssuedStatus = newStatusList(QStringLiteral("cbbIssuedStatus"), panel);
    chkIssuedMax = new QCheckBox(QStringLiteral("Только с максимальным номером выпуска"), panel);
    chkIssuedMax->setObjectName(QStringLiteral("chkIssuedMax"));
    chkAlbumFact = newFactBox(QStringLiteral("chkAlbumFact"), panel);
    QToolButton* clear = newClearButton(QStringLiteral("btnClearIssuedFilter"), panel);
    connect(clear, &QToolButton::clicked, this,
            [this] { ui::runAction(this, [this] { btnClearIssuedFilterClick(); }); });

    auto* layout = new QGridLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Статус"), panel), 0, 0);
    layout->addWidget(cbbIssuedStatus, 0, 1);
    layout->addWidget(clear, 0, 2);
    layout->addWidget(chkIssuedMax, 1, 1);
    layout->addWidget(chkAlbumFact, 2, 1);
    return panel;
}

QWidget* TProjDoc::createTaskFilterPanel()
{
    QWidget* panel = newPanel(QStringLiteral("pnlTaskFilters"));
    cbbGroup = new QComboBox(panel);
    cbbGroup->setObjectName(QStringLiteral("cbbGroup"));
    QToolButton* clear = newClearButton(QStringLiteral("btnEraseOrderGroup"), panel);
    connect(clear, &QToolButton::clicked, this, [this] { ui::runAction(this, [this] { btnEraseOrderGroupClick(); }); });

    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Группа"), panel));
    layout->addWidget(cbbGroup, 1);
    layout->addWidget(clear);
    return panel;
}

void TProjDoc::connectFilters()
{
    const auto run = [this](auto work) { return [this, work] { ui::runAction(this, work); }; };
    // Each keystroke restarts the pause; the list reopens once the typing stops.
    connect(edtObjectName, &QLineEdit::textChanged, m_nameFilterPause, qOverload<>(&QTimer::start));
    connect(m_nameFilterPause, &QTimer::timeout, this, run([this] { FilterObject(TFilterOrigin::Text); }));
    connect(cbbObjectStatus, &QComboBox::activated, this, run([this] { FilterObject(TFilterOrigin::Status); }));
    connect(chkObjectFact, &QCheckBox::clicked, this, run([this] { FilterObject(TFilterOrigin::Fact); }));
    connect(chkBrancheFact, &QCheckBox::clicked, this, run([this] { FilterBranche(); }));
    connect(chkBuildingFact, &QCheckBox::clicked, this, run([this] { FilterBuilding(); }));
    connect(cbbIssuedStatus, &QComboBox::activated, this, run([this] { FilterIssued(TFilterOrigin::Status); }));
    connect(chkIssuedMax, &QCheckBox::clicked, this, run([this] { FilterIssued(TFilterOrigin::Max); }));
    connect(chkAlbumFact, &QCheckBox::clicked, this, run([this] { FilterIssued(TFilterOrigin::AlbumFact); }));
    connect(cbbGroup, &QComboBox::currentIndexChanged, this, run([this] { acFilterOrderExecute(); }));
}

void TProjDoc::FillStatusCombos()
{
    const session::TClientManager* session = dm().Context().session;
    if (!session || !session->Connected())
        return;
    ui::runAction(this, [this] {
        FillListFromTable(dm().qry, QStringLiteral("RV_ROBJECTSTATUS"), QStringLiteral("ID"), QStringLiteral("NAME"),
                          *cbbObjectStatus, true, false);
        FillListFromTable(dm().qry, QStringLiteral("RV01_ISSUE_STATUS"), QStringLiteral("PK_STATUS_ID"),
                          QStringLiteral("CH_STATUS_NAME"), *cbbIssuedStatus, true, false);
    });
}

// --- Filters ---------------------------------------------------------------------------------------------------------

void TProjDoc::FlushObjectNameFilter()
{
    if (m_nameFilterPause->isActive()) {
        m_nameFilterPause->stop();
        ui::runAction(this, [this] { FilterObject(TFilterOrigin::Text); });
    }
}

bool TProjDoc::objectFilterSet() const
{
    return !edtObjectName->text().isEmpty() || chosenStatus(*cbbObjectStatus) != 0 || chkObjectFact->isChecked();
}

bool TProjDoc::issuedFilterSet() const
{
    return chosenStatus(*cbbIssuedStatus) != 0 || chkIssuedMax->isChecked() || chkAlbumFact->isChecked();
}

void TProjDoc::FilterObject(TFilterOrigin origin)
{
    db::DataSet& objects = dm().dsetObject;
    const QString text = edtObjectName->text();
    objects.setParam(u"FILTER_OBJECT_NAME", containsPattern(text));
    objects.conditions().set(QStringLiteral("edtObjectName"), kObjectNameCondition, !text.isEmpty());
    const qint64 status = chosenStatus(*cbbObjectStatus);
    objects.conditions().set(QStringLiteral("cbbObjectStatus"), QStringLiteral("FK_Status_ID=%1").arg(status),
                             status != 0);
    objects.conditions().set(QStringLiteral("chkObjectFact"), kFactCondition, chkObjectFact->isChecked());
    reopenWithConditions(objects);
    m_boxes[gObject]->SetFilteredState(objectFilterSet());

    session::TClientManager* session = dm().Context().session;
    if (!session)
        return;
    const bool clear = origin == TFilterOrigin::Clear;
    if (clear || origin == TFilterOrigin::Text)
        session->Settings().Set(st::FilterObjectName, text);
    if (clear || origin == TFilterOrigin::Status)
        session->Settings().Set(st::FilterObjectStatus, cbbObjectStatus->currentIndex());
    if (clear || origin == TFilterOrigin::Fact)
        session->Settings().Set(st::FilterObjectFact, chkObjectFact->isChecked());
}

void TProjDoc::FilterBranche()
{
    const bool fact = chkBrancheFact->isChecked();
    common::AddDataSetCondition(dm().dsetBranche, QStringLiteral("chkBrancheFact"), kFactCondition, fact);
    reopenWithConditions(dm().dsetBranche);
    if (session::TClientManager* session = dm().Context().session)
        session->Settings().Set(st::FilterBrancheFact, fact);
    m_boxes[gBranche]->SetFilteredState(fact);
}

void TProjDoc::FilterBuilding()
{
    const bool fact = chkBuildingFact->isChecked();
    common::AddDataSetCondition(dm().dsetBuilding, QStringLiteral("chkBuildingFact"), kFactCondition, fact);
    reopenWithConditions(dm().dsetBuilding);
    if (session::TClientManager* session = dm().Context().session)
        session->Settings().Set(st::FilterBuildingFact, fact);
    m_boxes[gBuilding]->SetFilteredState(fact);
}

void TProjDoc::FilterIssued(TFilterOrigin origin)
{
    db::DataSet& issues = dm().dsetIssued;
    const qint64 status = chosenStatus(*cbbIssuedStatus);
    issues.conditions().set(QStringLiteral("chkAlbumFact"), kFactCondition, chkAlbumFact->isChecked());
    issues.conditions().set(QStringLiteral("cbbIssuedStatus"), QStringLiteral("FK_STATUS_ID=%1").arg(status),
                            status != 0);
    issues.conditions().set(QStringLiteral("chkIssuedMax"), kIssuedMaxCondition, chkIssuedMax->isChecked());
    reopenWithConditions(issues);
    m_boxes[gIsuies]->SetFilteredState(issuedFilterSet());

    session::TClientManager* session = dm().Context().session;
    if (!session)
        return;
    const bool clear = origin == TFilterOrigin::Clear;
    if (clear || origin == TFilterOrigin::Status)
        session->Settings().Set(st::FilterIssueStatus, cbbIssuedStatus->currentIndex());
    if (clear || origin == TFilterOrigin::Max)
        session->Settings().Set(st::FilterIssueMax, chkIssuedMax->isChecked());
    if (clear || origin == TFilterOrigin::AlbumFact)
        session->Settings().Set(st::FilterAlbumFact, chkAlbumFact->isChecked());
}

// No group chosen (the empty first row, or nothing after a refill): no condition and no mark.
void TProjDoc::acFilterOrderExecute()
{
    const QString group = cbbGroup->currentIndex() > 0 ? cbbGroup->currentText() : QString();
    db::DataSet& assignments = dm().dsetAssignment;
    const bool wasSet = assignments.conditions().isEnabled(u"cbbGroup");
    if (group.isEmpty() && !wasSet)
        return m_boxes[gAssignment]->SetFilteredState(false);
    if (!group.isEmpty())
        assignments.setParam(u"GPN", group);
    assignments.conditions().set(QStringLiteral("cbbGroup"), kGroupCondition, !group.isEmpty());
    reopenWithConditions(assignments);
    m_boxes[gAssignment]->SetFilteredState(!group.isEmpty());
}

void TProjDoc::btnClearObjectFilterClick()
{
    m_nameFilterPause->stop();
    const QSignalBlocker quiet(edtObjectName);
    edtObjectName->clear();
    cbbObjectStatus->setCurrentIndex(cbbObjectStatus->count() > 0 ? 0 : -1);
    chkObjectFact->setChecked(false);
    FilterObject(TFilterOrigin::Clear);
}

void TProjDoc::btnClearIssuedFilterClick()
{
    cbbIssuedStatus->setCurrentIndex(cbbIssuedStatus->count() > 0 ? 0 : -1);
    chkIssuedMax->setChecked(false);
    chkAlbumFact->setChecked(false);
    FilterIssued(TFilterOrigin::Clear);
}

void TProjDoc::btnEraseOrderGroupClick()
{
    cbbGroup->setCurrentIndex(cbbGroup->count() > 0 ? 0 : -1);
}

// The groups of the current object's assignments. A chosen group the object no longer has is dropped with its
// condition.
void TProjDoc::refillGroupList()
{
    const QString chosen = cbbGroup->currentIndex() > 0 ? cbbGroup->currentText() : QString();
    QStringList groups;
    if (dm().dsetObject.hasCurrentRow()) {
        common::QueryLease query = common::OpenCommonQuery(dm().qry, kGroupList, {dm().dsetObject.fieldValue(u"ID")});
        while (query->fetch())
            groups << query->value(0).toString();
    }
    {
        const QSignalBlocker quiet(cbbGroup);
        cbbGroup->clear();
        cbbGroup->addItem(QString());
        cbbGroup->addItems(groups);
        cbbGroup->setCurrentIndex(std::max(0, static_cast<int>(groups.indexOf(chosen)) + 1));
    }
    if (!chosen.isEmpty() && !groups.contains(chosen))
        acFilterOrderExecute();
}

void TProjDoc::UpdateFilterMarks()
{
    m_boxes[gObject]->SetFilteredState(objectFilterSet());
    m_boxes[gBranche]->SetFilteredState(chkBrancheFact->isChecked());
    m_boxes[gBuilding]->SetFilteredState(chkBuildingFact->isChecked());
    m_boxes[gIsuies]->SetFilteredState(issuedFilterSet());
    m_boxes[gAssignment]->SetFilteredState(cbbGroup->currentIndex() > 0);
}

} // namespace projdoc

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
// A row passes when I_RESPONSABLE is not null. The same text serves the object, branch, building
// and issue lists, each under its checkbox's object name.
const QString kFactCondition = QStringLiteral("not (I_RESPONSABLE is NULL)");
// Keeps only the rows whose issue number equals their MAX_ISSUE_NUMBER.
const QString kIssuedMaxCondition = QStringLiteral("N_ISSUED_NUMBER=MAX_ISSUE_NUMBER");
// A whole group name: the joined list of names is no help, one name can be part of another.
const QString kGroupCondition =
    QStringLiteral("exists (select 1 from RV01_ORDERINGROUP g where g.PK_ORD_ID = o.ID and g.CH_GROUPNAME = :GPN)");
// Distinct group names for the object bound as :ID, sorted by name. refillGroupList binds the
// current object's ID.
const QString kGroupList = QStringLiteral(
    "select distinct CH_GROUPNAME from RV01_ORDERINGROUP where FK_OBJECT_ID = :ID order by CH_GROUPNAME");

// At most 250 characters, each escaped to at most two, plus the two '%' signs, gives a pattern of
// at most 502 characters. That fits the varchar(1000) of the name condition.
constexpr int kObjectNameMaxLength = 250;
// Panel heights, in pixels, that addFilterDock gives each panel before it is docked.
constexpr int kObjectPanelHeight = 88;
constexpr int kFactPanelHeight = 32;
constexpr int kIssuedPanelHeight = 113;
constexpr int kTaskPanelHeight = 54;

// A LIKE pattern that finds text anywhere, the user's % and _ (and the escape itself) standing for themselves.
QString containsPattern(const QString& text)
{
    // Example: the text "a_b%" becomes "A_B%" after toUpper, which escapes to "A\_B\%" and returns
    // as "%A\_B\%%". The text is uppercased here because the condition uppercases only the column
    // side.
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
    // The conditions take effect first. A closed list then stays closed. An open one is refreshed
    // and located on its current row's ID, or on null when it has no current row.
    dataSet.applyConditions();
    if (dataSet.isOpen())
        common::RefreshAndLocate(dataSet, QStringLiteral("ID"),
                                 dataSet.hasCurrentRow() ? dataSet.fieldValue(u"ID") : db::Value::null());
}

// The panel is made without a parent. The dock or splitter that addFilterDock puts it into takes
// ownership.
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

// The "X" button is set bold so it reads as a clear button beside the fields.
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
    // A status of 0 counts as no filter everywhere: objectFilterSet, issuedFilterSet and the
    // status conditions all test for it.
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

// Every participation checkbox shares this caption. Only the object name differs, and that name is
// also the name of its condition.
QCheckBox* TProjDoc::newFactBox(const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(QStringLiteral("Только с моим участием"), parent);
    box->setObjectName(name);
    return box;
}

// --- Panels ----------------------------------------------------------------------------------------------------------

void TProjDoc::createFilterPanels()
{
    // The panels must exist before the status lists are filled and the signals connected. The name
    // timer is made before connectFilters, which connects to it.
    addFilterDock(gObject, createObjectFilterPanel(), QStringLiteral("dockObject"), kObjectPanelHeight);

    QWidget* branche = newPanel(QStringLiteral("pnlBrancheFilters"));
    m_brancheFactFilter = newFactBox(QStringLiteral("chkBrancheFact"), branche);
    factLayout(branche)->addWidget(m_brancheFactFilter);
    addFilterDock(gBranche, branche, QStringLiteral("dockBranche"), kFactPanelHeight);

    QWidget* building = newPanel(QStringLiteral("pnlBuildingFilters"));
    m_buildingFactFilter = newFactBox(QStringLiteral("chkBuildingFact"), building);
    factLayout(building)->addWidget(m_buildingFactFilter);
    addFilterDock(gBuilding, building, QStringLiteral("dockBuilding"), kFactPanelHeight);

    addFilterDock(gIsuies, createIssuedFilterPanel(), QStringLiteral("dockIssued"), kIssuedPanelHeight);
    addFilterDock(gAssignment, createTaskFilterPanel(), QStringLiteral("dockTask"), kTaskPanelHeight);

    // A single-shot timer that each edit of the name restarts. Its timeout applies the name filter
    // once.
    m_nameFilterPause = new QTimer(this);
    m_nameFilterPause->setSingleShot(true);
    m_nameFilterPause->setInterval(kNameFilterDelayMs);
    FillStatusCombos();
    connectFilters();
}

// The filter area goes right under the grid, inside the grid's group box.
TFilterDock* TProjDoc::addFilterDock(TProjdocGridTag tag, QWidget* panel, const QString& dockName, int height)
{
    // The panel gets its height before TFilterDock takes it.
    panel->resize(panel->width(), height);
    // The area name replaces the "dock" prefix. For example, "dockObject".mid(4) gives "Object",
    // so the area is "pnlDockObject".
    const QString area = QStringLiteral("pnlDock") + dockName.mid(4);
    auto* dock = new TFilterDock(panel, dockName, area);
    ui::DbGrid* grid = m_grids[tag];
    QWidget* holder = grid->parentWidget();
    // Inside a splitter, the grid's slot goes to a new column, with the grid on top taking all the
    // stretch and the dock below. replaceWidget keeps the slot's position. Any other holder must
    // already have a layout, and the dock is appended to it.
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
    // The dock is kept under its grid's tag.
    m_filterDocks[tag] = dock;
    return dock;
}

QWidget* TProjDoc::createObjectFilterPanel()
{
    QWidget* panel = newPanel(QStringLiteral("pnlObjectFilters"));
    m_objectNameFilter = new QLineEdit(panel);
    m_objectNameFilter->setObjectName(QStringLiteral("edtObjectName"));
    m_objectNameFilter->setMaxLength(kObjectNameMaxLength);
    m_objectStatusFilter = newStatusList(QStringLiteral("cbbObjectStatus"), panel);
    m_objectFactFilter = newFactBox(QStringLiteral("chkObjectFact"), panel);
    QToolButton* clear = newClearButton(QStringLiteral("btnClearObjectFilter"), panel);
    // Each clear button runs its handler through ui::runAction, as every filter signal in
    // connectFilters does.
    connect(clear, &QToolButton::clicked, this,
            [this] { ui::runAction(this, [this] { btnClearObjectFilterClick(); }); });

    // Row 0 holds the name and the clear button, row 1 the status, and row 2 the checkbox under
    // column 1.
    auto* layout = new QGridLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Наименование"), panel), 0, 0);
    layout->addWidget(m_objectNameFilter, 0, 1);
    layout->addWidget(clear, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Статус"), panel), 1, 0);
    layout->addWidget(m_objectStatusFilter, 1, 1);
    layout->addWidget(m_objectFactFilter, 2, 1);
    return panel;
}

QWidget* TProjDoc::createIssuedFilterPanel()
{
    QWidget* panel = newPanel(QStringLiteral("pnlIssuedFilters"));
    m_issueStatusFilter = newStatusList(QStringLiteral("cbbIssuedStatus"), panel);
    m_lastIssueFilter = new QCheckBox(QStringLiteral("Только с максимальным номером выпуска"), panel);
    m_lastIssueFilter->setObjectName(QStringLiteral("chkIssuedMax"));
    m_albumFactFilter = newFactBox(QStringLiteral("chkAlbumFact"), panel);
    QToolButton* clear = newClearButton(QStringLiteral("btnClearIssuedFilter"), panel);
    connect(clear, &QToolButton::clicked, this,
            [this] { ui::runAction(this, [this] { btnClearIssuedFilterClick(); }); });

    auto* layout = new QGridLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Статус"), panel), 0, 0);
    layout->addWidget(m_issueStatusFilter, 0, 1);
    layout->addWidget(clear, 0, 2);
    layout->addWidget(m_lastIssueFilter, 1, 1);
    layout->addWidget(m_albumFactFilter, 2, 1);
    return panel;
}

QWidget* TProjDoc::createTaskFilterPanel()
{
    QWidget* panel = newPanel(QStringLiteral("pnlTaskFilters"));
    m_groupFilter = new QComboBox(panel);
    m_groupFilter->setObjectName(QStringLiteral("cbbGroup"));
    QToolButton* clear = newClearButton(QStringLiteral("btnEraseOrderGroup"), panel);
    connect(clear, &QToolButton::clicked, this, [this] { ui::runAction(this, [this] { btnEraseOrderGroupClick(); }); });

    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Группа"), panel));
    layout->addWidget(m_groupFilter, 1);
    layout->addWidget(clear);
    return panel;
}

void TProjDoc::connectFilters()
{
    // run wraps a handler so that the signal calls it through ui::runAction.
    const auto run = [this](auto work) { return [this, work] { ui::runAction(this, work); }; };
    // Each keystroke restarts the pause; the list reopens once the typing stops.
    connect(m_objectNameFilter, &QLineEdit::textChanged, m_nameFilterPause, qOverload<>(&QTimer::start));
    // The name filter runs only when the pause ends or when FlushObjectNameFilter cuts it short.
    connect(m_nameFilterPause, &QTimer::timeout, this, run([this] { FilterObject(TFilterOrigin::Text); }));
    // The status lists use activated and the checkboxes use clicked. Both fire only on a user's
    // action, so the clear handlers can set the controls in code without running a filter for each
    // change.
    connect(m_objectStatusFilter, &QComboBox::activated, this, run([this] { FilterObject(TFilterOrigin::Status); }));
    connect(m_objectFactFilter, &QCheckBox::clicked, this, run([this] { FilterObject(TFilterOrigin::Fact); }));
    connect(m_brancheFactFilter, &QCheckBox::clicked, this, run([this] { FilterBranche(); }));
    connect(m_buildingFactFilter, &QCheckBox::clicked, this, run([this] { FilterBuilding(); }));
    connect(m_issueStatusFilter, &QComboBox::activated, this, run([this] { FilterIssued(TFilterOrigin::Status); }));
    connect(m_lastIssueFilter, &QCheckBox::clicked, this, run([this] { FilterIssued(TFilterOrigin::Max); }));
    connect(m_albumFactFilter, &QCheckBox::clicked, this, run([this] { FilterIssued(TFilterOrigin::AlbumFact); }));
    // The group list reacts to currentIndexChanged, so a change made in code filters as well.
    // btnEraseOrderGroupClick relies on this. refillGroupList blocks the signal.
    connect(m_groupFilter, &QComboBox::currentIndexChanged, this, run([this] { acFilterOrderExecute(); }));
}

void TProjDoc::FillStatusCombos()
{
    // Without a session or a connection, both status lists stay empty. A list with no items has no
    // chosen index, so chosenStatus gives 0.
    const session::TClientManager* session = dm().Context().session;
    if (!session || !session->Connected())
        return;
    ui::runAction(this, [this] {
        FillListFromTable(dm().qry, QStringLiteral("RV_ROBJECTSTATUS"), QStringLiteral("ID"), QStringLiteral("NAME"),
                          *m_objectStatusFilter, true, false);
        FillListFromTable(dm().qry, QStringLiteral("RV01_ISSUE_STATUS"), QStringLiteral("PK_STATUS_ID"),
                          QStringLiteral("CH_STATUS_NAME"), *m_issueStatusFilter, true, false);
    });
}

// --- Filters ---------------------------------------------------------------------------------------------------------

void TProjDoc::FlushObjectNameFilter()
{
    // A pending name filter is applied at once, and the pause is stopped so it does not run a
    // second time.
    if (m_nameFilterPause->isActive()) {
        m_nameFilterPause->stop();
        ui::runAction(this, [this] { FilterObject(TFilterOrigin::Text); });
    }
}

bool TProjDoc::objectFilterSet() const
{
    return !m_objectNameFilter->text().isEmpty() || chosenStatus(*m_objectStatusFilter) != 0 ||
           m_objectFactFilter->isChecked();
}

bool TProjDoc::issuedFilterSet() const
{
    return chosenStatus(*m_issueStatusFilter) != 0 || m_lastIssueFilter->isChecked() || m_albumFactFilter->isChecked();
}

void TProjDoc::FilterObject(TFilterOrigin origin)
{
    db::DataSet& objects = dm().dsetObject;
    const QString text = m_objectNameFilter->text();
    // The parameter is set even for empty text, when the pattern is just "%%". The condition it
    // serves is then disabled.
    objects.setParam(u"FILTER_OBJECT_NAME", containsPattern(text));
    objects.conditions().set(QStringLiteral("edtObjectName"), kObjectNameCondition, !text.isEmpty());
    const qint64 status = chosenStatus(*m_objectStatusFilter);
    // The status key goes into the condition as a number.
    objects.conditions().set(QStringLiteral("cbbObjectStatus"), QStringLiteral("FK_Status_ID=%1").arg(status),
                             status != 0);
    objects.conditions().set(QStringLiteral("chkObjectFact"), kFactCondition, m_objectFactFilter->isChecked());
    reopenWithConditions(objects);
    // The mark is updated before the settings, and it is updated even when there is no session.
    m_boxes[gObject]->SetFilteredState(objectFilterSet());

    session::TClientManager* session = dm().Context().session;
    if (!session)
        return;
    // Only the setting of the control that caused the run is saved. A Clear run saves all three.
    // The status is saved as its list index, not its key.
    const bool clear = origin == TFilterOrigin::Clear;
    if (clear || origin == TFilterOrigin::Text)
        session->Settings().Set(st::FilterObjectName, text);
    if (clear || origin == TFilterOrigin::Status)
        session->Settings().Set(st::FilterObjectStatus, m_objectStatusFilter->currentIndex());
    if (clear || origin == TFilterOrigin::Fact)
        session->Settings().Set(st::FilterObjectFact, m_objectFactFilter->isChecked());
}

void TProjDoc::FilterBranche()
{
    const bool fact = m_brancheFactFilter->isChecked();
    // Branches and buildings have one checkbox each, so their setting is saved on every run, with
    // no origin to check.
    common::AddDataSetCondition(dm().dsetBranche, QStringLiteral("chkBrancheFact"), kFactCondition, fact);
    reopenWithConditions(dm().dsetBranche);
    if (session::TClientManager* session = dm().Context().session)
        session->Settings().Set(st::FilterBrancheFact, fact);
    m_boxes[gBranche]->SetFilteredState(fact);
}

void TProjDoc::FilterBuilding()
{
    const bool fact = m_buildingFactFilter->isChecked();
    common::AddDataSetCondition(dm().dsetBuilding, QStringLiteral("chkBuildingFact"), kFactCondition, fact);
    reopenWithConditions(dm().dsetBuilding);
    if (session::TClientManager* session = dm().Context().session)
        session->Settings().Set(st::FilterBuildingFact, fact);
    m_boxes[gBuilding]->SetFilteredState(fact);
}

// Same pattern as FilterObject: the conditions are named after their controls, the list is
// reopened, the mark is set, and only the setting of the causing control is saved, or all on
// Clear.
void TProjDoc::FilterIssued(TFilterOrigin origin)
{
    db::DataSet& issues = dm().dsetIssued;
    const qint64 status = chosenStatus(*m_issueStatusFilter);
    issues.conditions().set(QStringLiteral("chkAlbumFact"), kFactCondition, m_albumFactFilter->isChecked());
    issues.conditions().set(QStringLiteral("cbbIssuedStatus"), QStringLiteral("FK_STATUS_ID=%1").arg(status),
                            status != 0);
    issues.conditions().set(QStringLiteral("chkIssuedMax"), kIssuedMaxCondition, m_lastIssueFilter->isChecked());
    reopenWithConditions(issues);
    m_boxes[gIsuies]->SetFilteredState(issuedFilterSet());

    session::TClientManager* session = dm().Context().session;
    if (!session)
        return;
    const bool clear = origin == TFilterOrigin::Clear;
    if (clear || origin == TFilterOrigin::Status)
        session->Settings().Set(st::FilterIssueStatus, m_issueStatusFilter->currentIndex());
    if (clear || origin == TFilterOrigin::Max)
        session->Settings().Set(st::FilterIssueMax, m_lastIssueFilter->isChecked());
    if (clear || origin == TFilterOrigin::AlbumFact)
        session->Settings().Set(st::FilterAlbumFact, m_albumFactFilter->isChecked());
}

// No group chosen (the empty first row, or nothing after a refill): no condition and no mark.
void TProjDoc::acFilterOrderExecute()
{
    // Index 0 is the empty first row. Index -1 means nothing is chosen. Both give an empty group.
    const QString group = m_groupFilter->currentIndex() > 0 ? m_groupFilter->currentText() : QString();
    db::DataSet& assignments = dm().dsetAssignment;
    // The condition's state is read before it changes. If there is no group and the condition was
    // already off, nothing is reopened; only the mark is cleared.
    const bool wasSet = assignments.conditions().isEnabled(u"cbbGroup");
    if (group.isEmpty() && !wasSet)
        return m_boxes[gAssignment]->SetFilteredState(false);
    // :GPN is bound only when there is a group to compare. A disabled condition does not need it.
    if (!group.isEmpty())
        assignments.setParam(u"GPN", group);
    assignments.conditions().set(QStringLiteral("cbbGroup"), kGroupCondition, !group.isEmpty());
    reopenWithConditions(assignments);
    m_boxes[gAssignment]->SetFilteredState(!group.isEmpty());
}

// The pause is stopped so a pending name filter cannot run after the clear. The name box is
// blocked so clearing it does not start the pause again.
void TProjDoc::btnClearObjectFilterClick()
{
    m_nameFilterPause->stop();
    const QSignalBlocker quiet(m_objectNameFilter);
    m_objectNameFilter->clear();
    // The first status item is chosen, or nothing if the list is empty. Either way the filter runs
    // once below, with the Clear origin, which saves every setting.
    m_objectStatusFilter->setCurrentIndex(m_objectStatusFilter->count() > 0 ? 0 : -1);
    m_objectFactFilter->setChecked(false);
    FilterObject(TFilterOrigin::Clear);
}

void TProjDoc::btnClearIssuedFilterClick()
{
    // No blocker is needed here, because setting the index or the checks in code emits neither
    // activated nor clicked.
    m_issueStatusFilter->setCurrentIndex(m_issueStatusFilter->count() > 0 ? 0 : -1);
    m_lastIssueFilter->setChecked(false);
    m_albumFactFilter->setChecked(false);
    FilterIssued(TFilterOrigin::Clear);
}

void TProjDoc::btnEraseOrderGroupClick()
{
    // The change of index runs acFilterOrderExecute through currentIndexChanged. If index 0 is
    // already current, no signal fires and nothing runs.
    m_groupFilter->setCurrentIndex(m_groupFilter->count() > 0 ? 0 : -1);
}

// The groups of the current object's assignments. A chosen group the object no longer has is dropped with its
// condition.
void TProjDoc::refillGroupList()
{
    // The chosen group is read before the list is cleared.
    const QString chosen = m_groupFilter->currentIndex() > 0 ? m_groupFilter->currentText() : QString();
    QStringList groups;
    // Without a current object, the list gets only the empty row.
    if (dm().dsetObject.hasCurrentRow()) {
        common::QueryLease query = common::OpenCommonQuery(dm().qry, kGroupList, {dm().dsetObject.fieldValue(u"ID")});
        while (query->fetch())
            groups << query->value(0).toString();
    }
    {
        // The signal is blocked so the clear and refill do not run acFilterOrderExecute at each
        // step.
        const QSignalBlocker quiet(m_groupFilter);
        m_groupFilter->clear();
        m_groupFilter->addItem(QString());
        m_groupFilter->addItems(groups);
        // The empty row shifts every group down by one. A group found at 2 becomes index 3. A
        // group not found gives -1 + 1 = 0, the empty row.
        m_groupFilter->setCurrentIndex(std::max(0, static_cast<int>(groups.indexOf(chosen)) + 1));
    }
    // A chosen group that is gone leaves the empty row current. Running the filter then drops its
    // condition and its mark.
    if (!chosen.isEmpty() && !groups.contains(chosen))
        acFilterOrderExecute();
}

// The marks are recomputed from the controls alone. No list is reopened and nothing is saved.
void TProjDoc::UpdateFilterMarks()
{
    m_boxes[gObject]->SetFilteredState(objectFilterSet());
    m_boxes[gBranche]->SetFilteredState(m_brancheFactFilter->isChecked());
    m_boxes[gBuilding]->SetFilteredState(m_buildingFactFilter->isChecked());
    m_boxes[gIsuies]->SetFilteredState(issuedFilterSet());
    m_boxes[gAssignment]->SetFilteredState(m_groupFilter->currentIndex() > 0);
}

} // namespace projdoc

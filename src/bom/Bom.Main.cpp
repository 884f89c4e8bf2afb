/*
 * Builds the frame, wires its signals, keeps its layout, loads an issue when shown and applies the
 * issue's configuration and reports. The constructor makes the actions and widgets, connects
 * signals, loads the saved layout, and then gives the data module a callback for asking about
 * unsaved changes. Showing reads the current issue, refills the configuration combo and rebuilds
 * the tree; hiding closes the four datasets the frame reads. SetSpecConfig shows or hides grid
 * columns and property boxes by the three-letter configuration code.
 */
#include "bom/Bom.Main.h"

#include "common/Common.Datasets.h"
#include "common/Utils.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/FieldBinder.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace bom {

namespace {

// Key of the saved tree bounds; LoadSettings uses only their width.
const QString kSplitterBounds = QStringLiteral("SpecTreeSplitter");
const QString kReadOnlyText = QStringLiteral("Только просмотр: нет права на изменение альбома выпуска");
const QString kSketchTitle = QStringLiteral("Включать в общие данные\nЭскиз");
const QString kStatementTitle = QStringLiteral("Включать в ведомость");

} // namespace

// connectSignals and LoadSettings use widgets that setupUi creates, so they must come after it.
TfrmSpec::TfrmSpec(TdmSpec& dm, QWidget* parent)
    : session::TModuleFrame(parent)
    , m_actions(this)
    , m_dm(dm)
    , m_binder(std::make_unique<ui::FieldBinder>(dm.dsetLevelSpec))
{
    setObjectName(QStringLiteral("frmSpec"));
    setUpActions();
    setupUi();
    connectSignals();
    LoadSettings();
    // The data module calls back into the frame to ask about unsaved changes; the destructor
    // clears the callback so it can't reach a destroyed frame.
    m_dm.SetAskSaveChanges([this] { return AskSaveChanges(); });
    UpdateActions();
}

TfrmSpec::~TfrmSpec()
{
    SaveSettings();
    m_dm.SetAskSaveChanges({});
    m_binder.reset();
}

void TfrmSpec::connectSignals()
{
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { NodeExpanding(node); });
    // Before a node change takes effect the current level row is left; if that fails, the previous
    // node is selected again with signals blocked, so the handler doesn't run again and the level
    // stays open.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                if (current == previous)
                    return;
                if (!ui::runAction(this, [this] { LeaveLevelRow(); })) {
                    const QSignalBlocker quiet(m_tree);
                    m_tree->setCurrentItem(previous);
                    return;
                }
                ui::runAction(this, [this] { NodeChosen(); });
            });
    m_tree->viewport()->installEventFilter(this);
    // A double click on a level row runs the level-down action through the action list, as the
    // button would.
    connect(m_levelGrid, &ui::DbGrid::doubleClicked, this, [this] { m_actions.execute(m_levelDownAction); });
    connect(m_levelGrid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_rowMenu->popup(m_levelGrid->view()->viewport()->mapToGlobal(at)); });
    connect(m_profileGrid, &ui::DbGrid::doubleClicked, this, [this] { m_actions.execute(m_mainProfileAction); });
    connect(m_classGrid, &ui::DbGrid::doubleClicked, this, [this] { m_actions.execute(m_mainClassAction); });

    db::DataSet& level = m_dm.dsetLevelSpec;
    // Scrolling, edits, opening and closing of the level dataset all refresh the pages through
    // LevelMoved.
    for (auto signal :
         {&db::DataSet::afterScroll, &db::DataSet::recordChanged, &db::DataSet::opened, &db::DataSet::closed})
        connect(&level, signal, this, [this] { LevelMoved(); });
    connect(&level, &db::DataSet::fieldChanged, this, [this](int field) { LevelFieldChanged(field); });
    connect(&level, &db::DataSet::stateChanged, this, [this] { LevelStateChanged(); });
    connect(&m_dm, &TdmSpec::elementSaved, this, [this](bool inserted) { ElementSaved(inserted); });
    for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::opened})
        connect(&m_dm.dsetProfileMain, signal, this, [this] { ProfileMoved(); });

    connect(m_profileStandard, &QComboBox::currentIndexChanged, this,
            [this] { ui::runAction(this, [this] { ProfileStandardChosen(); }); });
    connect(m_classStandard, &QComboBox::currentIndexChanged, this,
            [this] { ui::runAction(this, [this] { ClassStandardChosen(); }); });
    // While FillConfigCombo refills the combo, ConfigChosen is skipped, so showing an issue never
    // writes its configuration back.
    connect(m_configCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingConfig)
            ui::runAction(this, [this] { ConfigChosen(); });
    });
    // The usage dataset is open only while the usage page is current, so it is read only when that
    // page is shown.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        ShowPicture();
        ui::runAction(this, [this] {
            if (m_pages->currentWidget() == m_usagePage)
                m_dm.dsetKarta.open();
            else
                m_dm.dsetKarta.close();
        });
    });
}

// The grid's mouse starts drags, the tree takes drops, a formula edit left is evaluated.
bool TfrmSpec::eventFilter(QObject* watched, QEvent* event)
{
    // Viewport events of the level grid, and of the frozen grid when there is one, go to the drag
    // code, whose result decides whether they are consumed. Tree viewport events go to the drop
    // code. A formula edit losing focus is evaluated, and the event still passes to the base
    // filter.
    if (watched == m_levelGrid->view()->viewport() || (m_frozenGrid && watched == m_frozenGrid->viewport()))
        return GridMouseEvent(event);
    if (watched == m_tree->viewport())
        return TreeDropEvent(event);
    if (event->type() == QEvent::FocusOut) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && m_formulaEdits.contains(edit))
            ui::runAction(this, [this, edit] { FormulaEditLeft(edit); });
    }
    return session::TModuleFrame::eventFilter(watched, event);
}

// --- Settings --------------------------------------------------------------------------------------------------------

void TfrmSpec::LoadSettings()
{
    // Bounds start with an empty rect, so a width of 0 means nothing was stored. A stored width of
    // 300 in a frame 1000 wide gives sizes 300 and 700; in a frame 200 wide, 300 and 1.
    session::TClientManager* settings = m_dm.Context().manager;
    settings->Layouts().Apply(*m_levelGrid);
    session::TControlBounds bounds{kSplitterBounds, QRect(), std::nullopt};
    settings->Layouts().Apply(bounds, kSplitterBounds);
    if (bounds.geometry.width() > 0)
        m_treeSplitter->setSizes({bounds.geometry.width(), qMax(1, width() - bounds.geometry.width())});
}

void TfrmSpec::SaveSettings()
{
    session::TClientManager* settings = m_dm.Context().manager;
    settings->Layouts().Keep(*m_levelGrid);
    // The tree's bounds are kept under the splitter key, so LoadSettings reads the tree width
    // back.
    settings->Layouts().Keep(*m_tree, kSplitterBounds);
}

// --- Showing ---------------------------------------------------------------------------------------------------------

void TfrmSpec::showingChanged(bool showing)
{
    // Hiding closes the datasets so nothing is read while hidden; the next showing reads
    // everything again.
    m_showing = showing;
    if (!showing) {
        m_dm.dsetKarta.close();
        m_dm.dsetClass0.close();
        m_dm.dsetProfileMain.close();
        m_dm.dsetLevelSpec.close();
        return;
    }
    ui::runAction(this, [this] {
        // Without a current-issue callback, issue 0 is read.
        const std::function<qint64()>& currentIssue = m_dm.Context().currentIssueId;
        m_issue = m_dm.ReadIssue(currentIssue ? currentIssue() : 0);
        m_binder->setReadOnly(!m_issue.writable);
        // The read-only notice appears only for a visible issue the user can't change; an
        // invisible issue shows no notice.
        m_readOnlyLabel->setText(m_issue.visible && !m_issue.writable ? kReadOnlyText : QString());
        FillConfigCombo();
        // Reset to their initial values before the rebuilt tree selects the root and refreshes the
        // pages.
        m_lastProfileType.clear();
        m_classProfile = -1;
        RebuildTree();
        // Making the main page current emits currentChanged, which closes the usage dataset if
        // that page was shown.
        m_pages->setCurrentWidget(m_mainPage);
    });
    // Outside runAction, so the actions' state is updated even when reading the issue failed.
    UpdateActions();
}

// Showing the issue's configuration is no choice of the user's: nothing is stored.
void TfrmSpec::FillConfigCombo()
{
    // Item data is the first three characters of FK_CONFIG_ID. If no item matches the issue's
    // config, findData gives -1 and nothing is selected.
    m_fillingConfig = true;
    const QSignalBlocker quiet(m_configCombo);
    m_configCombo->clear();
    db::DataSet& list = m_dm.dsetConfigList;
    // Closing first makes the list reread on every showing; it is closed again once its rows are
    // copied.
    list.close();
    list.open();
    for (int row = 0; row < list.recordCount(); ++row) {
        list.moveTo(row);
        m_configCombo->addItem(list.fieldValue(u"CH_CONFIG_NAME").toString(),
                               list.fieldValue(u"FK_CONFIG_ID").toString().left(3));
    }
    list.close();
    m_configCombo->setCurrentIndex(m_configCombo->findData(m_issue.config));
    m_configCombo->setEnabled(m_issue.writable);
    m_fillingConfig = false;
    // The stored configuration is applied to the grid without being written.
    if (!m_issue.config.isEmpty())
        SetSpecConfig(m_issue.config);
}

void TfrmSpec::ConfigChosen()
{
    // The data module's answer to SetConfig is applied, or the chosen code when that answer is
    // empty.
    const QString code = m_configCombo->currentData().toString().left(3);
    if (code.isEmpty() || !m_issue.writable)
        return;
    const QString stored = m_dm.SetConfig(m_issue.id, code);
    SetSpecConfig(stored.isEmpty() ? code : stored);
}

void TfrmSpec::SetSpecConfig(const QString& config)
{
    // Only the first three characters count. "MTK" shows the statement caption, the force columns
    // and their boxes; "ASR" shows the general-data columns and B_IS_HEADER; "JBK" shows the
    // general-data columns without the header; any other code hides all of these.
    m_config = config.left(3);
    const bool asr = m_config == QLatin1String("ASR");
    const bool jbk = m_config == QLatin1String("JBK");
    const bool mtk = m_config == QLatin1String("MTK");
    const bool gdata = asr || jbk;
    // Widths and visibility are read back before setColumns, so a user's resized or hidden columns
    // survive the caption change.
    std::vector<ui::GridColumn> columns = m_levelGrid->columns();
    for (ui::GridColumn& column : columns) {
        column.width = m_levelGrid->columnWidth(column.field);
        column.visible = m_levelGrid->isColumnVisible(column.field);
        if (column.field == QLatin1String("B_ADDTOSPECDETAIL"))
            column.caption = mtk ? kStatementTitle : kSketchTitle;
    }
    m_levelGrid->setColumns(columns);
    m_levelGrid->setColumnVisible(u"B_ADDTOREFDOC", gdata);
    m_levelGrid->setColumnVisible(u"B_ADDTOGDATA", gdata);
    m_levelGrid->setColumnVisible(u"B_ADDTOSPECDETAIL", gdata || mtk);
    m_levelGrid->setColumnVisible(u"B_IS_HEADER", asr);
    for (const char16_t* force : {u"CH_FORCE_A", u"CH_FORCE_N", u"CH_FORCE_M"})
        m_levelGrid->setColumnVisible(force, mtk);
    m_gdataBox->setVisible(gdata);
    m_forcesBox->setVisible(mtk);
    m_statementBox->setVisible(mtk);
}

// --- Reports ---------------------------------------------------------------------------------------------------------

void TfrmSpec::ShowReport(const QString& templateFile, const QString& dataSetName)
{
    // Does nothing without a print service or for an issue the user can't see; a failed print is
    // shown in an error box.
    const auto& print = m_dm.Context().printReport;
    if (!print || !m_issue.visible)
        return;
    if (vn::Status shown = print(templateFile, dataSetName, m_issue.id); !shown)
        common::ErrorBox(shown.error());
}

} // namespace bom

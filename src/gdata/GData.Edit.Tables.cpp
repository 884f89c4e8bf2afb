// The sheets and reference-document pages of the general-data editor and the grid actions they share.
#include "gdata/GData.Edit.Tables.h"

#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.RecordDialog.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace gdata {

namespace {

const char* const kTag = "tag";

bool hasRows(const db::DataSet* dataSet)
{
    return dataSet && dataSet->isOpen() && !dataSet->isEmpty();
}

void setShown(QToolButton* button, bool shown)
{
    button->setVisible(shown);
    button->setEnabled(shown);
}

} // namespace

TGridPage::TGridPage(TGData_DM& dm, bool editable, RecordOpener openRecord, const QString& objectName, QWidget* parent)
    : QWidget(parent)
    , m_data(dm.DataSets())
    , m_editable(editable)
    , m_dm(dm)
    , m_openRecord(std::move(openRecord))
    , m_actions(this)
{
    setObjectName(objectName);
    m_actions.setObjectName(QStringLiteral("aclTables"));
    setupActions();
    connectData();
}

void TGridPage::setupActions()
{
    // The four actions of every grid: keys anywhere in the editor while the page is shown, one handler for all.
    const auto add = [this](ui::ActionSpec spec, QStyle::StandardPixmap icon) {
        // Every action takes its icon from the current style. Its text and hint come from the
        // spec, and addGridButton copies the text and icon onto the tool buttons.
        spec.icon = style()->standardIcon(icon);
        spec.shortcutContext = Qt::WindowShortcut;
        QAction* action = m_actions.add(std::move(spec));
        addAction(action);
        // A key press passes no sender. It therefore acts on m_currentGrid: the grid last entered
        // by focus, by context menu or by double click.
        m_actions.setExecuteHandler(action, [this, action] { runGridAction(nullptr, action); });
        return action;
    };
    m_add = add({.name = "acAdd",
                 .text = QStringLiteral("Добавить..."),
                 .hint = QStringLiteral("Добавить"),
                 .shortcut = QKeySequence(Qt::Key_Insert)},
                QStyle::SP_FileIcon);
    m_copy = add({.name = "acCopy",
                  .text = QStringLiteral("Копировать..."),
                  .hint = QStringLiteral("Копировать"),
                  .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                 QStyle::SP_FileLinkIcon);
    m_edit = add({.name = "acEdit",
                  .text = QStringLiteral("Изменить..."),
                  .hint = QStringLiteral("Изменить"),
                  .shortcut = QKeySequence(Qt::Key_Return)},
                 QStyle::SP_FileDialogContentsView);
    m_delete = add({.name = "acDelete",
                    .text = QStringLiteral("Удалить..."),
                    .hint = QStringLiteral("Удалить"),
                    .shortcut = QKeySequence(Qt::Key_Delete)},
                   QStyle::SP_TrashIcon);
    // One context menu serves every grid of the page. updateMenu sets its items for m_currentGrid
    // before each popup.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("ppmTables"));
    m_menu->addActions({m_add, m_copy, m_edit, m_delete});
}

void TGridPage::connectData()
{
    connect(&m_dm, &TGData_DM::dataChanged, this, [this] { UpdateToolbars(); });
    // All three datasets are watched on both kinds of page. A scroll, state change or row change
    // in any of them refreshes the buttons and the menu.
    for (db::DataSet* dataSet : {&m_data.dsetLayout, &m_data.Spec, &m_data.RefDoc}) {
        connect(dataSet, &db::DataSet::afterScroll, this, [this] { UpdateToolbars(); });
        connect(dataSet, &db::DataSet::stateChanged, this, [this] { UpdateToolbars(); });
        connect(dataSet, &db::DataSet::rowsInserted, this, [this] { UpdateToolbars(); });
        connect(dataSet, &db::DataSet::rowsRemoved, this, [this] { UpdateToolbars(); });
    }
}

// The button is not the action's own widget. It copies the text and icon once, and its visibility
// comes from updateButtons, not from updateMenu. A click passes the button as sender, so its
// stored kind picks the grid even when another grid has focus.
QToolButton* TGridPage::addGridButton(QToolBar* bar, const QString& name, QAction* action, TGridKind kind)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(action->text());
    button->setToolTip(action->text());
    button->setIcon(action->icon());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // The kind is stored as an int (Sheets 1, BomNames 2, RefDocs 3). runGridAction compares it
    // with each registered grid's kind.
    button->setProperty(kTag, static_cast<int>(kind));
    bar->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, button, action] { acExecuteAction(button, action); });
    return button;
}

ui::DbGrid* TGridPage::addGrid(TGridKind kind, QWidget* parent, const QString& objectName)
{
    // Sheets uses dsetLayout and BomNames uses Spec. Any other kind uses RefDoc, the same fallback
    // that kindOf returns for an unknown grid.
    db::DataSet* dataSet = kind == TGridKind::Sheets     ? &m_data.dsetLayout
                           : kind == TGridKind::BomNames ? &m_data.Spec
                                                         : &m_data.RefDoc;
    auto* grid = new ui::DbGrid(dataSet, parent);
    grid->setObjectName(objectName);
    // Grids never edit in place. Every change goes through runGridAction and a record dialog.
    grid->setReadOnly(true);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->view()->installEventFilter(this);
    // The grid is entered before the popup, so the menu shows the items of the grid clicked rather
    // than the last one focused.
    connect(grid->view(), &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        EnterDBGrid(grid);
        m_menu->popup(grid->view()->viewport()->mapToGlobal(at));
    });
    // A double click passes the grid as sender. The grid has no tag property, so toInt gives 0,
    // which matches no kind, and the grid just entered stays current. The null action then falls
    // back to edit.
    connect(grid, &ui::DbGrid::doubleClicked, this, [this, grid] {
        EnterDBGrid(grid);
        acExecuteAction(grid, nullptr);
    });
    // kindOf and runGridAction search this list in creation order, one entry per addGrid call.
    m_grids.emplace_back(kind, grid);
    return grid;
}

bool TGridPage::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering a grid's view makes that grid current. The event is not consumed and goes on
    // to the base filter.
    if (event->type() == QEvent::FocusIn) {
        for (const auto& [kind, grid] : m_grids) {
            if (watched == grid->view())
                EnterDBGrid(grid);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TGridPage::SetActive(bool active)
{
    ui::SetActionListActive(m_actions, active);
}

void TGridPage::EnterDBGrid(ui::DbGrid* grid)
{
    m_currentGrid = grid;
    updateMenu();
}

void TGridPage::UpdateToolbars()
{
    updateButtons();
    updateMenu();
}

TGridKind TGridPage::kindOf(const ui::DbGrid* grid) const
{
    // A grid that was never registered counts as RefDocs.
    for (const auto& [kind, known] : m_grids) {
        if (known == grid)
            return kind;
    }
    return TGridKind::RefDocs;
}

void TGridPage::updateMenu()
{
    // Nothing is set until a grid has been entered, so the menu keeps its last state.
    if (!m_currentGrid)
        return;
    const TGridKind kind = kindOf(m_currentGrid);
    const bool rows = hasRows(m_currentGrid->dataSet());
    const bool noSheets = !hasRows(&m_data.dsetLayout);
    // On a read-only issue the items stay visible but disabled (visible && m_editable).
    const auto item = [this](QAction* action, bool visible) {
        ui::SetActionVisibleEnabled(action, visible, visible && m_editable);
    };
    // For example, on the bill-of-materials grid with no sheet rows, Add is hidden. On the sheets
    // grid with three rows, all four items show and Copy is included. On the documents grid, Copy
    // is always hidden.
    item(m_add, !(kind == TGridKind::BomNames && noSheets));
    item(m_copy, kind == TGridKind::Sheets && rows);
    item(m_edit, rows);
    item(m_delete, rows);
}

void TGridPage::acExecuteAction(QObject* sender, QAction* action)
{
    // Tool buttons and double clicks go through ui::runAction. The action-list handler calls
    // runGridAction directly.
    ui::runAction(this, [this, sender, action] { runGridAction(sender, action); });
}

void TGridPage::runGridAction(QObject* sender, QAction* action)
{
    if (sender) {
        // A sender without the tag gives 0 and leaves m_currentGrid unchanged. With one grid per
        // kind on a page, at most one entry matches.
        const int tag = sender->property(kTag).toInt();
        for (const auto& [kind, grid] : m_grids) {
            if (static_cast<int>(kind) == tag)
                m_currentGrid = grid;
        }
    }
    if (!m_currentGrid)
        return;
    // The menu is refreshed before the fallback below reads m_edit, so it reflects the current
    // grid's rows now.
    updateMenu();
    int mode = 0;
    if (action == m_add)
        mode = dmAdd;
    else if (action == m_copy)
        mode = dmCopy;
    else if (action == m_edit)
        mode = dmEdit;
    else if (action == m_delete)
        mode = dmDelete;
    else if (ui::GetActionEnabled(m_edit) && m_edit->isVisible())
        mode = dmEdit;
    const TGridKind kind = kindOf(m_currentGrid);
    // Nothing opens on a read-only issue or when no opener was given.
    if (mode == 0 || !m_editable || !m_openRecord)
        return;
    // Copying is a mode of sheets only.
    if (mode == dmCopy && kind != TGridKind::Sheets)
        return;

    ui::DbGrid* grid = m_currentGrid;
    db::DataSet& specs = m_data.Spec;
    const bool sheetsGrid = kind == TGridKind::Sheets;
    // While the dialog runs, the grid does not repaint. For the sheets grid, Spec's bound controls
    // are also held while the sheet record changes.
    grid->setUpdatesEnabled(false);
    if (sheetsGrid)
        specs.disableControls();
    // The destructor undoes both steps when m_openRecord returns or throws. specs is null for
    // other grids, so enableControls is called only after a matching disableControls.
    struct Restore {
        ui::DbGrid* grid;
        db::DataSet* specs;
        ~Restore()
        {
            if (specs)
                specs->enableControls();
            grid->setUpdatesEnabled(true);
        }
    } restore{grid, sheetsGrid ? &specs : nullptr};
    m_openRecord(kind, mode, this);
}

TSheetsPage::TSheetsPage(TGData_DM& dm, bool editable, RecordOpener openRecord, QWidget* parent)
    : TGridPage(dm, editable, std::move(openRecord), QStringLiteral("TabSheet_Layout"), parent)
{
    auto* page = new QVBoxLayout(this);
    auto* sheetBar = new QToolBar(this);
    sheetBar->setObjectName(QStringLiteral("tbLayout"));
    // All four sheet buttons carry the Sheets kind. A click on any of them makes the sheets grid
    // current whatever had focus.
    m_addSheet = addGridButton(sheetBar, QStringLiteral("btnAddLayout"), m_add, TGridKind::Sheets);
    m_copySheet = addGridButton(sheetBar, QStringLiteral("btnCopyLayout"), m_copy, TGridKind::Sheets);
    m_editSheet = addGridButton(sheetBar, QStringLiteral("btnEditLayout"), m_edit, TGridKind::Sheets);
    m_deleteSheet = addGridButton(sheetBar, QStringLiteral("btnDeleteLayout"), m_delete, TGridKind::Sheets);
    page->addWidget(sheetBar);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    ui::DbGrid* sheets = addGrid(TGridKind::Sheets, splitter, QStringLiteral("DBGrid_Layout"));
    sheets->setColumns(
        {ui::GridColumn::text(QStringLiteral("N_LAYOUT_NUMBER"), QStringLiteral("Номер листа"), 90),
         ui::GridColumn::text(QStringLiteral("CH_LAYOUT_F_NAME"), QStringLiteral("Наименование"), 380),
         ui::GridColumn::text(QStringLiteral("CHANGESTATUS_NAME"), QStringLiteral("Вид изменений"), 140),
         ui::GridColumn::text(QStringLiteral("CH_LAYOUT_CHNGS"), QStringLiteral("Содержание изменения"), 260)});
    auto* bomPanel = new QGroupBox(QStringLiteral("Спецификации"), splitter);
    bomPanel->setObjectName(QStringLiteral("pnlSpec"));
    auto* bomLayout = new QVBoxLayout(bomPanel);
    auto* bomBar = new QToolBar(bomPanel);
    bomBar->setObjectName(QStringLiteral("tbSpec"));
    // The bill-of-materials bar has no Copy button, matching runGridAction, which refuses copying
    // outside sheets.
    m_addBomName = addGridButton(bomBar, QStringLiteral("btnAddSpec"), m_add, TGridKind::BomNames);
    m_editBomName = addGridButton(bomBar, QStringLiteral("btnEditSpec"), m_edit, TGridKind::BomNames);
    m_deleteBomName = addGridButton(bomBar, QStringLiteral("btnDeleteSpec"), m_delete, TGridKind::BomNames);
    bomLayout->addWidget(bomBar);
    ui::DbGrid* bomNames = addGrid(TGridKind::BomNames, bomPanel, QStringLiteral("DBGrid_Spec"));
    bomNames->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_SPEC_F_NAME"), QStringLiteral("Наименование спецификации"), 500)});
    bomLayout->addWidget(bomNames);
    // The sheets grid takes three parts of the height and the bill-of-materials panel one.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    page->addWidget(splitter, 1);
    // This runs only now, after every button pointer that updateButtons dereferences has been set.
    UpdateToolbars();
}

void TSheetsPage::updateButtons()
{
    // For example, on an editable issue with two sheets and no Spec rows: every sheet button
    // shows, the bill-of-materials Add shows, and its Edit and Delete are hidden. With no sheets,
    // only the sheet Add shows.
    const bool sheets = hasRows(&m_data.dsetLayout);
    setShown(m_addSheet, m_editable);
    for (QToolButton* button : {m_copySheet, m_editSheet, m_deleteSheet})
        setShown(button, m_editable && sheets);
    setShown(m_addBomName, m_editable && sheets);
    for (QToolButton* button : {m_editBomName, m_deleteBomName})
        setShown(button, m_editable && sheets && hasRows(&m_data.Spec));
}

TRefDocPage::TRefDocPage(TGData_DM& dm, bool editable, RecordOpener openRecord, QWidget* parent)
    : TGridPage(dm, editable, std::move(openRecord), QStringLiteral("TabSheet_RefDoc"), parent)
{
    auto* page = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbRefDoc"));
    // Each document button carries the RefDocs kind, so a click makes the documents grid current.
    m_addDocument = addGridButton(bar, QStringLiteral("btnAddRefDoc"), m_add, TGridKind::RefDocs);
    m_editDocument = addGridButton(bar, QStringLiteral("btnEditRefDoc"), m_edit, TGridKind::RefDocs);
    m_deleteDocument = addGridButton(bar, QStringLiteral("btnDEleteRefDoc"), m_delete, TGridKind::RefDocs);
    page->addWidget(bar);
    ui::DbGrid* documents = addGrid(TGridKind::RefDocs, this, QStringLiteral("DBGrid_RefDoc"));
    const QIcon attached = style()->standardIcon(QStyle::SP_DialogApplyButton);
    // The narrow icon column's title reads whole over three lines, and whole in its hint.
    const QString attachedTitle = QStringLiteral("Включать\nв пакет\nдокументации");
    // The width is 55 px or the widest title line's advance plus 12 px, whichever is larger. For
    // example, a widest line of 70 px gives 82.
    int attachedWidth = 55;
    for (const QString& line : attachedTitle.split(u'\n'))
        attachedWidth = std::max(attachedWidth, documents->fontMetrics().horizontalAdvance(line) + 12);
    ui::GridColumn attachedColumn = ui::GridColumn::image(QStringLiteral("N_ATTACHED"), attachedTitle,
                                                          {{QStringLiteral("1"), attached}}, attachedWidth);
    attachedColumn.hint = QStringLiteral("Включать в пакет документации");
    documents->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_REFDOC_SHIFT"), QStringLiteral("Обозначение документа"), 200),
         ui::GridColumn::text(QStringLiteral("CH_REFDOC_NAME"), QStringLiteral("Наименование документа"), 420),
         attachedColumn,
         // "Ссылочные документы" or "Прилагаемые документы": the part of the list of documents a row belongs to.
         ui::GridColumn::text(QStringLiteral("CH_REFDOC_TYPENAME"), QStringLiteral("Раздел ведомости"), 200)});
    page->addWidget(documents, 1);
    UpdateToolbars();
}

void TRefDocPage::updateButtons()
{
    // A current row whose PK_REFDOC_ID is null counts as no row, so Edit and Delete hide for it.
    const bool typed = m_data.RefDoc.hasCurrentRow() && !m_data.RefDoc.fieldValue(u"PK_REFDOC_ID").isNull();
    setShown(m_addDocument, m_editable);
    for (QToolButton* button : {m_editDocument, m_deleteDocument})
        setShown(button, m_editable && typed);
}

} // namespace gdata

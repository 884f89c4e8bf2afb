// The sheets and reference-document pages of the general-data editor and the grid actions they share.
#include "db/DataSet.h"
#include "gdata/GData.BomName.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.Edit.h"
#include "gdata/GData.Layout.h"
#include "gdata/GData.RecordDialog.h"
#include "gdata/GData.RefDoc.h"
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
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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

QToolButton* TGData_Edit::addGridButton(QToolBar* bar, const QString& name, QAction* action, int tag)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(action->text());
    button->setToolTip(action->text());
    button->setIcon(action->icon());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setProperty(kTag, tag);
    bar->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, button, action] { acExecuteAction(button, action); });
    return button;
}

void TGData_Edit::setupTablePages()
{
    // The four actions of every grid: keys anywhere in the editor while the list is active, one handler for all.
    const auto add = [this](ui::ActionSpec spec, QStyle::StandardPixmap icon) {
        spec.icon = style()->standardIcon(icon);
        spec.shortcutContext = Qt::WindowShortcut;
        QAction* action = aclTables.add(std::move(spec));
        addAction(action);
        aclTables.setExecuteHandler(action, [this, action] { runGridAction(nullptr, action); });
        return action;
    };
    acAdd = add({.name = "acAdd",
                 .text = QStringLiteral("Добавить..."),
                 .hint = QStringLiteral("Добавить"),
                 .shortcut = QKeySequence(Qt::Key_Insert)},
                QStyle::SP_FileIcon);
    acCopy = add({.name = "acCopy",
                  .text = QStringLiteral("Копировать..."),
                  .hint = QStringLiteral("Копировать"),
                  .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                 QStyle::SP_FileLinkIcon);
    acEdit = add({.name = "acEdit",
                  .text = QStringLiteral("Изменить..."),
                  .hint = QStringLiteral("Изменить"),
                  .shortcut = QKeySequence(Qt::Key_Return)},
                 QStyle::SP_FileDialogContentsView);
    acDelete = add({.name = "acDelete",
                    .text = QStringLiteral("Удалить..."),
                    .hint = QStringLiteral("Удалить"),
                    .shortcut = QKeySequence(Qt::Key_Delete)},
                   QStyle::SP_TrashIcon);
    ppmTables = new QMenu(this);
    ppmTables->setObjectName(QStringLiteral("ppmTables"));
    ppmTables->addActions({acAdd, acCopy, acEdit, acDelete});

    TGDataSets& data = m_module.DM().DataSets();
    const auto setUpGrid = [this](ui::DbGrid* grid) {
        grid->setReadOnly(true);
        grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        grid->view()->installEventFilter(this);
        connect(grid->view(), &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            EnterDBGrid(grid);
            ppmTables->popup(grid->view()->viewport()->mapToGlobal(at));
        });
        connect(grid, &ui::DbGrid::doubleClicked, this, [this, grid] {
            EnterDBGrid(grid);
            acExecuteAction(grid, nullptr);
        });
    };

    // Sheets with the bill-of-materials names of the current sheet below.
    auto* layoutPage = new QVBoxLayout(TabSheet_Layout);
    auto* layoutBar = new QToolBar(TabSheet_Layout);
    layoutBar->setObjectName(QStringLiteral("tbLayout"));
    btnAddLayout = addGridButton(layoutBar, QStringLiteral("btnAddLayout"), acAdd, 1);
    btnCopyLayout = addGridButton(layoutBar, QStringLiteral("btnCopyLayout"), acCopy, 1);
    btnEditLayout = addGridButton(layoutBar, QStringLiteral("btnEditLayout"), acEdit, 1);
    btnDeleteLayout = addGridButton(layoutBar, QStringLiteral("btnDeleteLayout"), acDelete, 1);
    layoutPage->addWidget(layoutBar);
    auto* splitter = new QSplitter(Qt::Vertical, TabSheet_Layout);
    DBGrid_Layout = new ui::DbGrid(&data.dsetLayout, splitter);
    DBGrid_Layout->setObjectName(QStringLiteral("DBGrid_Layout"));
    DBGrid_Layout->setColumns(
        {ui::GridColumn::text(QStringLiteral("N_LAYOUT_NUMBER"), QStringLiteral("Номер листа"), 90),
         ui::GridColumn::text(QStringLiteral("CH_LAYOUT_F_NAME"), QStringLiteral("Наименование"), 380),
         ui::GridColumn::text(QStringLiteral("CHANGESTATUS_NAME"), QStringLiteral("Вид изменений"), 140),
         ui::GridColumn::text(QStringLiteral("CH_LAYOUT_CHNGS"), QStringLiteral("Содержание изменения"), 260)});
    setUpGrid(DBGrid_Layout);
    auto* specPanel = new QGroupBox(QStringLiteral("Спецификации"), splitter);
    specPanel->setObjectName(QStringLiteral("pnlSpec"));
    auto* specLayout = new QVBoxLayout(specPanel);
    auto* specBar = new QToolBar(specPanel);
    specBar->setObjectName(QStringLiteral("tbSpec"));
    btnAddSpec = addGridButton(specBar, QStringLiteral("btnAddSpec"), acAdd, 2);
    btnEditSpec = addGridButton(specBar, QStringLiteral("btnEditSpec"), acEdit, 2);
    btnDeleteSpec = addGridButton(specBar, QStringLiteral("btnDeleteSpec"), acDelete, 2);
    specLayout->addWidget(specBar);
    DBGrid_Spec = new ui::DbGrid(&data.Spec, specPanel);
    DBGrid_Spec->setObjectName(QStringLiteral("DBGrid_Spec"));
    DBGrid_Spec->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_SPEC_F_NAME"), QStringLiteral("Наименование спецификации"), 500)});
    setUpGrid(DBGrid_Spec);
    specLayout->addWidget(DBGrid_Spec);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layoutPage->addWidget(splitter, 1);

    // Reference and attached documents.
    auto* refDocPage = new QVBoxLayout(TabSheet_RefDoc);
    auto* refDocBar = new QToolBar(TabSheet_RefDoc);
    refDocBar->setObjectName(QStringLiteral("tbRefDoc"));
    btnAddRefDoc = addGridButton(refDocBar, QStringLiteral("btnAddRefDoc"), acAdd, 3);
    btnEditRefDoc = addGridButton(refDocBar, QStringLiteral("btnEditRefDoc"), acEdit, 3);
    btnDEleteRefDoc = addGridButton(refDocBar, QStringLiteral("btnDEleteRefDoc"), acDelete, 3);
    refDocPage->addWidget(refDocBar);
    DBGrid_RefDoc = new ui::DbGrid(&data.RefDoc, TabSheet_RefDoc);
    DBGrid_RefDoc->setObjectName(QStringLiteral("DBGrid_RefDoc"));
    const QIcon attached = style()->standardIcon(QStyle::SP_DialogApplyButton);
    DBGrid_RefDoc->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_REFDOC_SHIFT"), QStringLiteral("Обозначение документа"), 200),
         ui::GridColumn::text(QStringLiteral("CH_REFDOC_NAME"), QStringLiteral("Наименование документа"), 420),
         ui::GridColumn::image(QStringLiteral("N_ATTACHED"), QStringLiteral("Включать в пакет документации"),
                               {{QStringLiteral("1"), attached}}, 55),
         ui::GridColumn::text(QStringLiteral("CH_REFDOC_TYPENAME"), QStringLiteral("CH_REFDOC_TYPENAME"), 200)});
    setUpGrid(DBGrid_RefDoc);
    refDocPage->addWidget(DBGrid_RefDoc, 1);

    connect(&m_module.DM(), &TGData_DM::dataChanged, this, [this] { UpdateToolbars(); });
    for (db::DataSet* dataSet : {&data.dsetLayout, &data.Spec, &data.RefDoc}) {
        connect(dataSet, &db::DataSet::afterScroll, this, [this] { UpdateToolbars(); });
        connect(dataSet, &db::DataSet::stateChanged, this, [this] { UpdateToolbars(); });
        connect(dataSet, &db::DataSet::rowsInserted, this, [this] { UpdateToolbars(); });
        connect(dataSet, &db::DataSet::rowsRemoved, this, [this] { UpdateToolbars(); });
    }
    UpdateToolbars();
}

bool TGData_Edit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (ui::DbGrid* grid : {DBGrid_Layout, DBGrid_Spec, DBGrid_RefDoc}) {
            if (grid && watched == grid->view())
                EnterDBGrid(grid);
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TGData_Edit::IsShown(const QToolButton* button)
{
    return !button->isHidden() && button->isEnabled();
}

void TGData_Edit::EnterDBGrid(ui::DbGrid* grid)
{
    m_currentGrid = grid;
    UpdateMenu();
}

void TGData_Edit::UpdateToolbars()
{
    if (!DBGrid_Layout)
        return;
    TGDataSets& data = m_module.DM().DataSets();
    const bool sheets = hasRows(&data.dsetLayout);
    setShown(btnAddLayout, m_editable);
    for (QToolButton* button : {btnCopyLayout, btnEditLayout, btnDeleteLayout})
        setShown(button, m_editable && sheets);
    setShown(btnAddSpec, m_editable && sheets);
    for (QToolButton* button : {btnEditSpec, btnDeleteSpec})
        setShown(button, m_editable && sheets && hasRows(&data.Spec));
    const bool typed = data.RefDoc.hasCurrentRow() && !data.RefDoc.fieldValue(u"PK_REFDOC_ID").isNull();
    setShown(btnAddRefDoc, m_editable);
    for (QToolButton* button : {btnEditRefDoc, btnDEleteRefDoc})
        setShown(button, m_editable && typed);
    UpdateMenu();
}

void TGData_Edit::UpdateMenu()
{
    if (!m_currentGrid)
        return;
    const bool rows = hasRows(m_currentGrid->dataSet());
    const bool noSheets = !hasRows(&m_module.DM().DataSets().dsetLayout);
    const auto item = [this](QAction* action, bool visible) {
        ui::SetActionVisibleEnabled(action, visible, visible && m_editable);
    };
    item(acAdd, !(m_currentGrid == DBGrid_Spec && noSheets));
    item(acCopy, m_currentGrid == DBGrid_Layout && rows);
    item(acEdit, rows);
    item(acDelete, rows);
}

void TGData_Edit::acExecuteAction(QObject* sender, QAction* action)
{
    ui::runAction(this, [this, sender, action] { runGridAction(sender, action); });
}

void TGData_Edit::runGridAction(QObject* sender, QAction* action)
{
    if (sender) {
        switch (sender->property(kTag).toInt()) {
        case 1:
            m_currentGrid = DBGrid_Layout;
            break;
        case 2:
            m_currentGrid = DBGrid_Spec;
            break;
        case 3:
            m_currentGrid = DBGrid_RefDoc;
            break;
        default:
            break;
        }
    }
    if (!m_currentGrid)
        return;
    UpdateMenu();
    int mode = 0;
    if (action == acAdd)
        mode = dmAdd;
    else if (action == acCopy)
        mode = dmCopy;
    else if (action == acEdit)
        mode = dmEdit;
    else if (action == acDelete)
        mode = dmDelete;
    else if (ui::GetActionEnabled(acEdit) && acEdit->isVisible())
        mode = dmEdit;
    if (mode == 0 || !m_editable)
        return;
    // Copying is a mode of sheets only.
    if (mode == dmCopy && m_currentGrid != DBGrid_Layout)
        return;

    ui::DbGrid* grid = m_currentGrid;
    db::DataSet& specs = m_module.DM().DataSets().Spec;
    const bool sheetsGrid = grid == DBGrid_Layout;
    grid->setUpdatesEnabled(false);
    if (sheetsGrid)
        specs.disableControls();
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
    if (grid == DBGrid_Layout)
        ShowLayoutForm(m_module, mode, this);
    else if (grid == DBGrid_Spec)
        ShowSpecForm(m_module, mode, this);
    else
        ShowRefDocForm(m_module, mode, this);
}

} // namespace gdata

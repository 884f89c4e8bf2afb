// The loads page of the general-data editor: the fragments, the load tables of the current fragment with their
// texts, and the loads of the current table.
#include "gdata/GData.Edit.Loads.h"

#include "common/DataUtils.h"
#include "db/DataSet.h"
#include "gdata/GData.AddLoadsTable.h"
#include "gdata/GData.DBTreeView.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.Edit.Memo.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinder.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gdata {

namespace {

// The question put whenever a table used by more than one fragment is about to change: once when
// its texts enter editing, and once per table before its loads are changed through CanEditLoads.
const QString kSharedTable = QStringLiteral("Таблица используется в других фрагментах. Продолжить редактирование?");

} // namespace

// setupActions must run before setupWidgets, since the bars and context menus take the actions it
// creates; connectData comes last because it binds the memo editors and the fragment tree that
// setupWidgets builds.
TLoadsPage::TLoadsPage(TGData_DM& dm, bool editable, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_data(dm.DataSets())
    , m_editable(editable)
    , m_actions(this)
{
    setObjectName(QStringLiteral("tshLoads"));
    m_actions.setObjectName(QStringLiteral("aclLoadTable"));
    setupActions();
    setupWidgets();
    connectData();
}

void TLoadsPage::setupActions()
{
    // Every action ends by following the state of the tables and loads.
    const auto add = [this](ui::ActionSpec spec, QStyle::StandardPixmap icon, std::function<void()> handler) {
        spec.icon = style()->standardIcon(icon);
        spec.handler = [this, handler = std::move(handler)] {
            handler();
            UpdateLoadActions();
        };
        return m_actions.add(std::move(spec));
    };
    m_addTable = add({.name = "acAddLoadTable", .text = QStringLiteral("Создать")}, QStyle::SP_FileIcon,
                     [this] { AddLoadTable(); });
    m_linkTable = add({.name = "acAddLoadTableFromList", .text = QStringLiteral("Добавить существующую")},
                      QStyle::SP_FileLinkIcon, [this] { AddLoadTableFromList(); });
    // The "up" actions pass 0 and the "down" actions pass 1 as the direction to the data module's
    // move calls.
    m_tableUp = add({.name = "acLoadTableMoveUp", .text = QStringLiteral("Выше")}, QStyle::SP_ArrowUp,
                    [this] { MoveLoadTable(0); });
    m_tableDown = add({.name = "acLoadTableMoveDown", .text = QStringLiteral("Ниже")}, QStyle::SP_ArrowDown,
                      [this] { MoveLoadTable(1); });
    m_deleteTable = add({.name = "acDeleteLoadTable", .text = QStringLiteral("Исключить")}, QStyle::SP_TrashIcon,
                        [this] { DeleteLoadTable(); });
    // Save and cancel act only on the load-table row whose texts are bound below;
    // UpdateLoadActions enables them only while that row is being edited.
    m_saveTable =
        add({.name = "acSaveLoadsTable", .text = QStringLiteral("Ок"), .hint = QStringLiteral("Сохранить изменения")},
            QStyle::SP_DialogApplyButton, [this] { m_data.dsetLoadsTableMemo.post(); });
    m_cancelTable = add({.name = "acCancelLoadsTable",
                         .text = QStringLiteral("Отмена"),
                         .hint = QStringLiteral("Отменить редактирование")},
                        QStyle::SP_DialogCancelButton, [this] { m_data.dsetLoadsTableMemo.cancel(); });
    // New and edit go through the m_editLoad callback with 0 and 2; copy, move and delete are
    // handled here and in the data module.
    m_newLoad = add({.name = "acNewLoad", .text = QStringLiteral("Новая")}, QStyle::SP_FileIcon, [this] { NewLoad(); });
    m_editLoadAction = add({.name = "acEditLoad", .text = QStringLiteral("Изменить")},
                           QStyle::SP_FileDialogContentsView, [this] { EditLoad(); });
    m_copyLoad =
        add({.name = "acCopyLoad", .text = QStringLiteral("Копия")}, QStyle::SP_FileLinkIcon, [this] { CopyLoad(); });
    m_loadUp =
        add({.name = "acLoadMoveUp", .text = QStringLiteral("Выше")}, QStyle::SP_ArrowUp, [this] { MoveLoad(0); });
    m_loadDown =
        add({.name = "acLoadMoveDown", .text = QStringLiteral("Ниже")}, QStyle::SP_ArrowDown, [this] { MoveLoad(1); });
    m_deleteLoad =
        add({.name = "acDelLoad", .text = QStringLiteral("Удалить")}, QStyle::SP_TrashIcon, [this] { DeleteLoad(); });
}

void TLoadsPage::setupWidgets()
{
    TGDataSets& data = m_data;
    auto* page = new QHBoxLayout(this);
    // The tab's frame is margin enough; the bars need the width.
    page->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    page->addWidget(splitter);
    auto* left = new QGroupBox(QStringLiteral(" Текстовые фрагменты "), splitter);
    m_fragments = new QTreeWidget(left);
    m_fragments->setObjectName(QStringLiteral("twMemo2Loads"));
    m_fragments->setHeaderHidden(true);
    (new QVBoxLayout(left))->addWidget(m_fragments);

    auto* right = new QGroupBox(QStringLiteral(" Таблицы нагрузок к фрагменту "), splitter);
    auto* rightLayout = new QVBoxLayout(right);
    auto* bars = new QHBoxLayout;
    auto* tableBar = new QToolBar(right);
    tableBar->setObjectName(QStringLiteral("tbLoadTables"));
    tableBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tableBar->addActions({m_addTable, m_linkTable, m_tableUp, m_tableDown, m_deleteTable});
    auto* saveBar = new QToolBar(right);
    saveBar->setObjectName(QStringLiteral("tbLoadTableSave"));
    saveBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    saveBar->addActions({m_saveTable, m_cancelTable});
    // Every button in view, none behind the bars' "»": the fragments beside them give way instead.
    for (QToolBar* bar : {tableBar, saveBar})
        bar->setMinimumWidth(bar->sizeHint().width());
    // The table bar takes the spare width so the save bar stays at its natural size at the right.
    bars->addWidget(tableBar, 1);
    bars->addWidget(saveBar);
    rightLayout->addLayout(bars);
    auto* vertical = new QSplitter(Qt::Vertical, right);
    // The upper grid lists the load tables of the current fragment; N_ENTRY_COUNT is the figure
    // the shared-table question is based on.
    m_tables = new ui::DbGrid(&data.dsetLoadsTableMemo, vertical);
    m_tables->setObjectName(QStringLiteral("dbgdLoadTable"));
    m_tables->setColumns(
        {ui::GridColumn::text(QStringLiteral("N_ORDER"), QStringLiteral("№п/п"), 50),
         ui::GridColumn::text(QStringLiteral("CH_CAPTION"), QStringLiteral("Заголовок"), 360),
         ui::GridColumn::text(QStringLiteral("N_ENTRY_COUNT"), QStringLiteral("Число использований"), 130)});
    auto* tableMenu = new QMenu(this);
    tableMenu->addActions({m_addTable, m_linkTable, m_tableUp, m_tableDown, m_deleteTable});
    // The grid's context menu offers the same five table actions as the bar, popped up at the
    // clicked point in the grid's viewport.
    m_tables->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tables->view(), &QWidget::customContextMenuRequested, this,
            [this, tableMenu](const QPoint& at) { tableMenu->popup(m_tables->view()->viewport()->mapToGlobal(at)); });

    auto* pages = new QTabWidget(vertical);
    pages->setObjectName(QStringLiteral("pcLoads"));
    // Builds a plain-text editor 48 pixels high; all five text editors below are made this way.
    const auto memo = [](QWidget* owner, const QString& name) {
        auto* edit = new QPlainTextEdit(owner);
        edit->setObjectName(name);
        edit->setFixedHeight(48);
        return edit;
    };
    auto* texts = new QWidget(pages);
    auto* textsLayout = new QFormLayout(texts);
    m_caption = memo(texts, QStringLiteral("mmCaption"));
    m_prefix = memo(texts, QStringLiteral("mmPref"));
    m_suffix = memo(texts, QStringLiteral("mmSuf"));
    textsLayout->addRow(QStringLiteral("Заголовок:"), m_caption);
    textsLayout->addRow(QStringLiteral("Предварительный текст:"), m_prefix);
    textsLayout->addRow(QStringLiteral("Завершающий текст:"), m_suffix);
    auto* values = new QWidget(pages);
    auto* valuesLayout = new QVBoxLayout(values);
    auto* loadBar = new QToolBar(values);
    loadBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    loadBar->addActions({m_newLoad, m_editLoadAction, m_copyLoad, m_loadUp, m_loadDown, m_deleteLoad});
    valuesLayout->addWidget(loadBar);
    m_loads = new ui::DbGrid(&data.dsetLoads, values);
    m_loads->setObjectName(QStringLiteral("dbgdLoads"));
    // The type column shows one of these four icons, picked by index from the N_LOADTYPE value.
    const QList<QIcon> kinds = {
        style()->standardIcon(QStyle::SP_MediaStop), style()->standardIcon(QStyle::SP_MediaPause),
        style()->standardIcon(QStyle::SP_MediaPlay), style()->standardIcon(QStyle::SP_MessageBoxWarning)};
    m_loads->setColumns({ui::GridColumn::image(QStringLiteral("N_LOADTYPE"), QStringLiteral("Тип"),
                                               ui::GridColumn::imagesByIndex(kinds), 40),
                         ui::GridColumn::text(QStringLiteral("N_ORDER"), QStringLiteral("№п/п"), 50),
                         ui::GridColumn::text(QStringLiteral("CH_NAME"), QStringLiteral("Наименование нагрузки"), 300),
                         ui::GridColumn::text(QStringLiteral("F_NORM_FULLVALUE"), QStringLiteral("Норм. знач"), 90),
                         ui::GridColumn::text(QStringLiteral("F_KOEF"), QStringLiteral("Коэф.над."), 80),
                         ui::GridColumn::text(QStringLiteral("F_CALC_FULLVALUE"), QStringLiteral("Расч. знач."), 90)});
    auto* loadMenu = new QMenu(this);
    loadMenu->addActions({m_newLoad, m_editLoadAction, m_copyLoad, m_loadUp, m_loadDown, m_deleteLoad});
    m_loads->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_loads->view(), &QWidget::customContextMenuRequested, this,
            [this, loadMenu](const QPoint& at) { loadMenu->popup(m_loads->view()->viewport()->mapToGlobal(at)); });
    valuesLayout->addWidget(m_loads, 1);
    auto* extra = new QWidget(pages);
    auto* extraLayout = new QFormLayout(extra);
    extraLayout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_fragmentPrefix = memo(extra, QStringLiteral("mmMemoPref"));
    m_fragmentSuffix = memo(extra, QStringLiteral("mmMemoSuf"));
    extraLayout->addRow(QStringLiteral("Дополнительный предварительный текст (только для этого фрагмента):"),
                        m_fragmentPrefix);
    extraLayout->addRow(QStringLiteral("Дополнительный завершающий текст (только для этого фрагмента):"),
                        m_fragmentSuffix);
    pages->addTab(texts, QStringLiteral("Тексты"));
    pages->addTab(values, QStringLiteral("Значения"));
    pages->addTab(extra, QStringLiteral("Тексты к фрагменту(доп)"));
    // The values tab is the one shown first.
    pages->setCurrentWidget(values);
    rightLayout->addWidget(vertical, 1);
    // A 1:3 stretch gives the fragment tree a quarter of any extra width and the tables and loads
    // the rest.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
}

void TLoadsPage::connectData()
{
    TGDataSets& data = m_data;
    // All five editors, including the fragment-only texts on the third tab, edit fields of the
    // current load-table row. When the page is not editable they are read-only.
    auto* binder = new ui::FieldBinder(data.dsetLoadsTableMemo, this);
    binder->bind(m_caption, QStringLiteral("CH_CAPTION"));
    binder->bind(m_prefix, QStringLiteral("CH_PREF"));
    binder->bind(m_suffix, QStringLiteral("CH_SUF"));
    binder->bind(m_fragmentPrefix, QStringLiteral("CH_MEMOPREF"));
    binder->bind(m_fragmentSuffix, QStringLiteral("CH_MEMOSUF"));
    binder->setReadOnly(!m_editable);

    // While BuildLoadsTree refills the tree, m_building suppresses this handler so that filling
    // does not move the fragment row. Otherwise the memo set is brought to browse mode and moved
    // to the fragment of the selected node.
    connect(m_fragments, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_building)
            return;
        ui::runAction(this, [this] {
            db::DataSet& memos = m_data.dsetRISSUEDMEMO;
            memos.checkBrowseMode();
            LocateSelectedNode(*m_fragments, memos, QStringLiteral("PK_MEMO_ID"));
        });
        UpdateLoadActions();
    });
    db::DataSet& tables = data.dsetLoadsTableMemo;
    // A table whose texts the user starts to change while other fragments use it asks first.
    connect(&tables, &db::DataSet::stateChanged, this, [this] {
        db::DataSet& ds = m_data.dsetLoadsTableMemo;
        if (ds.state() == db::DataSet::State::Edit && !m_askingTable && ds.fieldValue(u"N_ENTRY_COUNT").toInt64() > 1) {
            m_askingTable = true;
            const ui::Answer answer = ui::currentDialogs().askQuestion(QStringLiteral("Подтверждение"), kSharedTable);
            m_askingTable = false;
            if (answer != ui::Answer::Yes)
                ds.cancel();
        }
        UpdateLoadActions();
    });
    // Moving to another table, or resetting the table list, relocks loads unless a table is being
    // edited, so CanEditLoads asks again for the next shared table. Scrolls and resets of the
    // loads only refresh the actions.
    for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::resetDone}) {
        connect(&tables, signal, this, [this] {
            if (!m_data.dsetLoadsTableMemo.isEditing())
                m_loadsUnlocked = false;
            UpdateLoadActions();
        });
        connect(&data.dsetLoads, signal, this, [this] { UpdateLoadActions(); });
    }
    connect(&data.dsetLoads, &db::DataSet::stateChanged, this, [this] { UpdateLoadActions(); });
}

// Remembers the current fragment key (0 when there is no row), refills the tree, then locates that
// row again and selects its node. m_building holds off the selection handler throughout.
void TLoadsPage::BuildLoadsTree()
{
    m_building = true;
    db::DataSet& memos = m_data.dsetRISSUEDMEMO;
    const qint64 current = common::CurrentKey(memos, u"PK_MEMO_ID", 0);
    FillMemoTree(*m_fragments, memos);
    if (current != 0)
        memos.locate(u"PK_MEMO_ID", db::Value(current));
    m_fragments->setCurrentItem(FindNodeByID(*m_fragments, current));
    m_building = false;
    UpdateLoadActions();
}

// Grants load changes for the current table. Not editable gives false. With no table row the use
// count is 0 and only an earlier unlock counts. With 1 use it is true at once. With 2 or more it
// asks once, and a Yes stays in force until the table list scrolls or resets outside editing.
bool TLoadsPage::CanEditLoads()
{
    if (!m_editable)
        return false;
    const qint64 uses = m_data.dsetLoadsTableMemo.hasCurrentRow()
                            ? m_data.dsetLoadsTableMemo.fieldValue(u"N_ENTRY_COUNT").toInt64()
                            : 0;
    if (!m_loadsUnlocked && uses > 1)
        m_loadsUnlocked =
            ui::currentDialogs().askQuestion(QStringLiteral("Подтверждение"), kSharedTable) == ui::Answer::Yes;
    return m_loadsUnlocked || uses == 1;
}

// Enables or disables the whole action list, and rebuilds the fragment tree each time the page
// becomes active.
void TLoadsPage::SetActive(bool active)
{
    m_active = active;
    ui::SetActionListActive(m_actions, active);
    if (active)
        BuildLoadsTree();
    UpdateLoadActions();
}

// Returns early until setupActions has created the actions, since data signals can fire first.
// Every action also needs m_editable. The move actions do not need the page to be active; the
// others do.
void TLoadsPage::UpdateLoadActions()
{
    if (!m_addTable)
        return;
    TGDataSets& data = m_data;
    const bool page = m_active;
    const bool tableBusy = data.dsetLoadsTableMemo.isEditing();
    const bool loadBusy = data.dsetLoads.isEditing();
    const bool fragment = m_fragments->currentItem() != nullptr && data.dsetRISSUEDMEMO.hasCurrentRow();
    const bool tables = data.dsetLoadsTableMemo.isOpen() && !data.dsetLoadsTableMemo.isEmpty();
    const bool loads = data.dsetLoads.isOpen() && !data.dsetLoads.isEmpty();
    const auto set = [this](QAction* action, bool on) { ui::SetActionEnabled(action, m_editable && on); };
    set(m_addTable, page && !tableBusy && fragment);
    set(m_linkTable, page && !tableBusy && fragment);
    set(m_tableUp, !tableBusy && tables);
    set(m_tableDown, !tableBusy && tables);
    set(m_deleteTable, page && !tableBusy && tables);
    set(m_saveTable, page && tableBusy);
    set(m_cancelTable, page && tableBusy);
    set(m_newLoad, page && !loadBusy && tables);
    set(m_copyLoad, page && !loadBusy && loads);
    set(m_editLoadAction, page && !loadBusy && loads);
    set(m_deleteLoad, page && !loadBusy && loads);
    set(m_loadUp, !loadBusy && loads);
    set(m_loadDown, !loadBusy && loads);
}

// Appends a load-table row and posts it at once, so the new table exists before its texts are
// edited through the bound editors.
void TLoadsPage::AddLoadTable()
{
    db::DataSet& tables = m_data.dsetLoadsTableMemo;
    tables.append();
    tables.post();
}

// Needs a current fragment and a chooser callback. The chooser gets the issue's N_ISSUED_INUMBER
// and returns a table key and an action. aNoAction or key 0 does nothing; aAddCopy asks the data
// module for a copy, any other action for a link.
void TLoadsPage::AddLoadTableFromList()
{
    TGDataSets& data = m_data;
    const qint64 memo = common::CurrentKey(data.dsetRISSUEDMEMO, u"PK_MEMO_ID", 0);
    if (memo == 0 || !m_chooseLoadTable)
        return;
    const auto [table, action] = m_chooseLoadTable(data.Issued.fieldValue(u"N_ISSUED_INUMBER").toInt64());
    if (action == static_cast<int>(TAddAction::aNoAction) || table == 0)
        return;
    ShowFailure(m_dm.LinkLoadTable(table, action == static_cast<int>(TAddAction::aAddCopy)));
}

// Both answers lead to deleteRecord; the wording only reflects the use count. With exactly one use
// the table would go completely, otherwise it leaves this fragment's list.
void TLoadsPage::DeleteLoadTable()
{
    db::DataSet& tables = m_data.dsetLoadsTableMemo;
    if (!tables.hasCurrentRow())
        return;
    const QString question = tables.fieldValue(u"N_ENTRY_COUNT").toInt64() == 1
                                 ? QStringLiteral("Таблица больше нигде не используется. Удалить таблицу полностью?")
                                 : QStringLiteral("Исключить таблицу из списка?");
    if (ui::currentDialogs().WarningBox(question) == ui::Answer::Yes)
        tables.deleteRecord();
}

// Does nothing when there is no current table or its key is 0; any failure from the data module is
// shown to the user.
void TLoadsPage::MoveLoadTable(int direction)
{
    if (common::CurrentKey(m_data.dsetLoadsTableMemo, u"PK_LTMEMO_ID", 0) != 0)
        ShowFailure(m_dm.MoveLoadTable(direction));
}

void TLoadsPage::NewLoad()
{
    if (CanEditLoads() && m_editLoad)
        m_editLoad(0);
}

void TLoadsPage::EditLoad()
{
    if (CanEditLoads() && m_editLoad && m_data.dsetLoads.hasCurrentRow())
        m_editLoad(2);
}

void TLoadsPage::CopyLoad()
{
    if (CanEditLoads() && m_data.dsetLoads.hasCurrentRow())
        ShowFailure(m_dm.CopyLoad());
}

// The key is checked before CanEditLoads so that no shared-table question is asked when there is
// no load to move.
void TLoadsPage::MoveLoad(int direction)
{
    if (common::CurrentKey(m_data.dsetLoads, u"PK_LOAD_ID", 0) != 0 && CanEditLoads())
        ShowFailure(m_dm.MoveLoad(direction));
}

// Asks about the load by its CH_NAME, and deletes it only after both the shared-table check and
// the warning are answered Yes.
void TLoadsPage::DeleteLoad()
{
    db::DataSet& loads = m_data.dsetLoads;
    if (!CanEditLoads() || !loads.hasCurrentRow())
        return;
    if (ui::currentDialogs().WarningBox(
            QStringLiteral("Удалить нагрузку \"%1\"?").arg(loads.fieldValue(u"CH_NAME").toString())) == ui::Answer::Yes)
        loads.deleteRecord();
}

} // namespace gdata

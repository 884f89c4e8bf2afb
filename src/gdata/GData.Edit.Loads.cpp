// The loads page of the general-data editor: the fragments, the load tables of the current fragment with their
// texts, and the loads of the current table.
#include "common/DataUtils.h"
#include "db/DataSet.h"
#include "gdata/GData.AddLoadsTable.h"
#include "gdata/GData.DBTreeView.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.Edit.h"
#include "gdata/GData.Loads.Edit.h"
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

const QString kSharedTable = QStringLiteral("Таблица используется в других фрагментах. Продолжить редактирование?");

qint64 key(const db::DataSet& dataSet, QStringView field)
{
    return dataSet.hasCurrentRow() ? dataSet.fieldValue(field).toInt64() : 0;
}

} // namespace

void TGData_Edit::setupLoadsPage()
{
    TGDataSets& data = m_module.DM().DataSets();
    // Every action ends by following the state of the tables and loads.
    const auto add = [this](ui::ActionSpec spec, QStyle::StandardPixmap icon, std::function<void()> handler) {
        spec.icon = style()->standardIcon(icon);
        spec.handler = [this, handler = std::move(handler)] {
            handler();
            UpdateLoadActions();
        };
        return aclLoadTable.add(std::move(spec));
    };
    acAddLoadTable = add({.name = "acAddLoadTable", .text = QStringLiteral("Создать")}, QStyle::SP_FileIcon,
                         [this] { AddLoadTable(); });
    acAddLoadTableFromList = add({.name = "acAddLoadTableFromList", .text = QStringLiteral("Добавить существующую")},
                                 QStyle::SP_FileLinkIcon, [this] { AddLoadTableFromList(); });
    acLoadTableMoveUp = add({.name = "acLoadTableMoveUp", .text = QStringLiteral("Выше")}, QStyle::SP_ArrowUp,
                            [this] { MoveLoadTable(0); });
    acLoadTableMoveDown = add({.name = "acLoadTableMoveDown", .text = QStringLiteral("Ниже")}, QStyle::SP_ArrowDown,
                              [this] { MoveLoadTable(1); });
    acDeleteLoadTable = add({.name = "acDeleteLoadTable", .text = QStringLiteral("Исключить")}, QStyle::SP_TrashIcon,
                            [this] { DeleteLoadTable(); });
    acSaveLoadsTable =
        add({.name = "acSaveLoadsTable", .text = QStringLiteral("Ок"), .hint = QStringLiteral("Сохранить изменения")},
            QStyle::SP_DialogApplyButton, [this] { m_module.DM().DataSets().dsetLoadsTableMemo.post(); });
    acCancelLoadsTable =
        add({.name = "acCancelLoadsTable",
             .text = QStringLiteral("Отмена"),
             .hint = QStringLiteral("Отменить редактирование")},
            QStyle::SP_DialogCancelButton, [this] { m_module.DM().DataSets().dsetLoadsTableMemo.cancel(); });
    acNewLoad = add({.name = "acNewLoad", .text = QStringLiteral("Новая")}, QStyle::SP_FileIcon, [this] { NewLoad(); });
    acEditLoad = add({.name = "acEditLoad", .text = QStringLiteral("Изменить")}, QStyle::SP_FileDialogContentsView,
                     [this] { EditLoad(); });
    acCopyLoad =
        add({.name = "acCopyLoad", .text = QStringLiteral("Копия")}, QStyle::SP_FileLinkIcon, [this] { CopyLoad(); });
    acLoadMoveUp =
        add({.name = "acLoadMoveUp", .text = QStringLiteral("Выше")}, QStyle::SP_ArrowUp, [this] { MoveLoad(0); });
    acLoadMoveDown =
        add({.name = "acLoadMoveDown", .text = QStringLiteral("Ниже")}, QStyle::SP_ArrowDown, [this] { MoveLoad(1); });
    acDelLoad =
        add({.name = "acDelLoad", .text = QStringLiteral("Удалить")}, QStyle::SP_TrashIcon, [this] { DeleteLoad(); });
    m_chooseLoadTable = [this](qint64 number) {
        const TSelectLoadTablesResult result = SelectLoadTable(m_module, number, this);
        return std::pair<qint64, int>(result.LoadTableID, static_cast<int>(result.AddAction));
    };
    m_editLoad = [this](int mode) { ShowLoadEditor(m_module, mode, this); };

    auto* page = new QHBoxLayout(tshLoads);
    auto* splitter = new QSplitter(Qt::Horizontal, tshLoads);
    page->addWidget(splitter);
    auto* left = new QGroupBox(QStringLiteral(" Текстовые фрагменты "), splitter);
    twMemo2Loads = new QTreeWidget(left);
    twMemo2Loads->setObjectName(QStringLiteral("twMemo2Loads"));
    twMemo2Loads->setHeaderHidden(true);
    (new QVBoxLayout(left))->addWidget(twMemo2Loads);

    auto* right = new QGroupBox(QStringLiteral(" Таблицы нагрузок к фрагменту "), splitter);
    auto* rightLayout = new QVBoxLayout(right);
    auto* bars = new QHBoxLayout;
    auto* tableBar = new QToolBar(right);
    tableBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tableBar->addActions(
        {acAddLoadTable, acAddLoadTableFromList, acLoadTableMoveUp, acLoadTableMoveDown, acDeleteLoadTable});
    auto* saveBar = new QToolBar(right);
    saveBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    saveBar->addActions({acSaveLoadsTable, acCancelLoadsTable});
    bars->addWidget(tableBar, 1);
    bars->addWidget(saveBar);
    rightLayout->addLayout(bars);
    auto* vertical = new QSplitter(Qt::Vertical, right);
    dbgdLoadTable = new ui::DbGrid(&data.dsetLoadsTableMemo, vertical);
    dbgdLoadTable->setObjectName(QStringLiteral("dbgdLoadTable"));
    dbgdLoadTable->setColumns(
        {ui::GridColumn::text(QStringLiteral("N_ORDER"), QStringLiteral("№п/п"), 50),
         ui::GridColumn::text(QStringLiteral("CH_CAPTION"), QStringLiteral("Заголовок"), 360),
         ui::GridColumn::text(QStringLiteral("N_ENTRY_COUNT"), QStringLiteral("Число использований"), 130)});
    auto* tableMenu = new QMenu(this);
    tableMenu->addActions(
        {acAddLoadTable, acAddLoadTableFromList, acLoadTableMoveUp, acLoadTableMoveDown, acDeleteLoadTable});
    dbgdLoadTable->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgdLoadTable->view(), &QWidget::customContextMenuRequested, this, [this, tableMenu](const QPoint& at) {
        tableMenu->popup(dbgdLoadTable->view()->viewport()->mapToGlobal(at));
    });

    auto* pages = new QTabWidget(vertical);
    pages->setObjectName(QStringLiteral("pcLoads"));
    const auto memo = [](QWidget* owner, const QString& name) {
        auto* edit = new QPlainTextEdit(owner);
        edit->setObjectName(name);
        edit->setFixedHeight(48);
        return edit;
    };
    auto* texts = new QWidget(pages);
    auto* textsLayout = new QFormLayout(texts);
    mmCaption = memo(texts, QStringLiteral("mmCaption"));
    mmPref = memo(texts, QStringLiteral("mmPref"));
    mmSuf = memo(texts, QStringLiteral("mmSuf"));
    textsLayout->addRow(QStringLiteral("Заголовок:"), mmCaption);
    textsLayout->addRow(QStringLiteral("Предварительный текст:"), mmPref);
    textsLayout->addRow(QStringLiteral("Завершающий текст:"), mmSuf);
    auto* values = new QWidget(pages);
    auto* valuesLayout = new QVBoxLayout(values);
    auto* loadBar = new QToolBar(values);
    loadBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    loadBar->addActions({acNewLoad, acEditLoad, acCopyLoad, acLoadMoveUp, acLoadMoveDown, acDelLoad});
    valuesLayout->addWidget(loadBar);
    dbgdLoads = new ui::DbGrid(&data.dsetLoads, values);
    dbgdLoads->setObjectName(QStringLiteral("dbgdLoads"));
    const QList<QIcon> kinds = {
        style()->standardIcon(QStyle::SP_MediaStop), style()->standardIcon(QStyle::SP_MediaPause),
        style()->standardIcon(QStyle::SP_MediaPlay), style()->standardIcon(QStyle::SP_MessageBoxWarning)};
    dbgdLoads->setColumns(
        {ui::GridColumn::image(QStringLiteral("N_LOADTYPE"), QStringLiteral("Тип"),
                               ui::GridColumn::imagesByIndex(kinds), 40),
         ui::GridColumn::text(QStringLiteral("N_ORDER"), QStringLiteral("№п/п"), 50),
         ui::GridColumn::text(QStringLiteral("CH_NAME"), QStringLiteral("Наименование нагрузки"), 300),
         ui::GridColumn::text(QStringLiteral("F_NORM_FULLVALUE"), QStringLiteral("Норм. знач"), 90),
         ui::GridColumn::text(QStringLiteral("F_KOEF"), QStringLiteral("Коэф.над."), 80),
         ui::GridColumn::text(QStringLiteral("F_CALC_FULLVALUE"), QStringLiteral("Расч. знач."), 90)});
    auto* loadMenu = new QMenu(this);
    loadMenu->addActions({acNewLoad, acEditLoad, acCopyLoad, acLoadMoveUp, acLoadMoveDown, acDelLoad});
    dbgdLoads->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgdLoads->view(), &QWidget::customContextMenuRequested, this,
            [this, loadMenu](const QPoint& at) { loadMenu->popup(dbgdLoads->view()->viewport()->mapToGlobal(at)); });
    valuesLayout->addWidget(dbgdLoads, 1);
    auto* extra = new QWidget(pages);
    auto* extraLayout = new QFormLayout(extra);
    extraLayout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    mmMemoPref = memo(extra, QStringLiteral("mmMemoPref"));
    mmMemoSuf = memo(extra, QStringLiteral("mmMemoSuf"));
    extraLayout->addRow(QStringLiteral("Дополнительный предварительный текст (только для этого фрагмента):"),
                        mmMemoPref);
    extraLayout->addRow(QStringLiteral("Дополнительный завершающий текст (только для этого фрагмента):"), mmMemoSuf);
    pages->addTab(texts, QStringLiteral("Тексты"));
    pages->addTab(values, QStringLiteral("Значения"));
    pages->addTab(extra, QStringLiteral("Тексты к фрагменту(доп)"));
    pages->setCurrentWidget(values);
    rightLayout->addWidget(vertical, 1);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);

    auto* binder = new ui::FieldBinder(data.dsetLoadsTableMemo, this);
    binder->bind(mmCaption, QStringLiteral("CH_CAPTION"));
    binder->bind(mmPref, QStringLiteral("CH_PREF"));
    binder->bind(mmSuf, QStringLiteral("CH_SUF"));
    binder->bind(mmMemoPref, QStringLiteral("CH_MEMOPREF"));
    binder->bind(mmMemoSuf, QStringLiteral("CH_MEMOSUF"));
    binder->setReadOnly(!m_editable);

    connect(twMemo2Loads, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_building)
            return;
        ui::runAction(this, [this] {
            db::DataSet& memos = m_module.DM().DataSets().dsetRISSUEDMEMO;
            memos.checkBrowseMode();
            LocateSelectedNode(*twMemo2Loads, memos, QStringLiteral("PK_MEMO_ID"));
        });
        UpdateLoadActions();
    });
    db::DataSet& tables = data.dsetLoadsTableMemo;
    // A table whose texts the user starts to change while other fragments use it asks first.
    connect(&tables, &db::DataSet::stateChanged, this, [this] {
        db::DataSet& ds = m_module.DM().DataSets().dsetLoadsTableMemo;
        if (ds.state() == db::DataSet::State::Edit && !m_askingTable && ds.fieldValue(u"N_ENTRY_COUNT").toInt64() > 1) {
            m_askingTable = true;
            const ui::Answer answer = ui::currentDialogs().askQuestion(QStringLiteral("Подтверждение"), kSharedTable);
            m_askingTable = false;
            if (answer != ui::Answer::Yes)
                ds.cancel();
        }
        UpdateLoadActions();
    });
    for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::resetDone}) {
        connect(&tables, signal, this, [this] {
            if (!m_module.DM().DataSets().dsetLoadsTableMemo.isEditing())
                m_loadsUnlocked = false;
            UpdateLoadActions();
        });
        connect(&data.dsetLoads, signal, this, [this] { UpdateLoadActions(); });
    }
    connect(&data.dsetLoads, &db::DataSet::stateChanged, this, [this] { UpdateLoadActions(); });
}

void TGData_Edit::BuildLoadsTree()
{
    m_building = true;
    db::DataSet& memos = m_module.DM().DataSets().dsetRISSUEDMEMO;
    const qint64 current = key(memos, u"PK_MEMO_ID");
    FillMemoTree(*twMemo2Loads, memos);
    if (current != 0)
        memos.locate(u"PK_MEMO_ID", db::Value(current));
    twMemo2Loads->setCurrentItem(FindNodeByID(*twMemo2Loads, current));
    m_building = false;
    UpdateLoadActions();
}

bool TGData_Edit::CanEditLoads()
{
    if (!m_editable)
        return false;
    const qint64 uses = m_module.DM().DataSets().dsetLoadsTableMemo.hasCurrentRow()
                            ? m_module.DM().DataSets().dsetLoadsTableMemo.fieldValue(u"N_ENTRY_COUNT").toInt64()
                            : 0;
    if (!m_loadsUnlocked && uses > 1)
        m_loadsUnlocked =
            ui::currentDialogs().askQuestion(QStringLiteral("Подтверждение"), kSharedTable) == ui::Answer::Yes;
    return m_loadsUnlocked || uses == 1;
}

void TGData_Edit::UpdateLoadActions()
{
    if (!acAddLoadTable)
        return;
    TGDataSets& data = m_module.DM().DataSets();
    const bool page = PageControl->currentIndex() == 1;
    const bool tableBusy = data.dsetLoadsTableMemo.isEditing();
    const bool loadBusy = data.dsetLoads.isEditing();
    const bool fragment = twMemo2Loads->currentItem() != nullptr && data.dsetRISSUEDMEMO.hasCurrentRow();
    const bool tables = data.dsetLoadsTableMemo.isOpen() && !data.dsetLoadsTableMemo.isEmpty();
    const bool loads = data.dsetLoads.isOpen() && !data.dsetLoads.isEmpty();
    const auto set = [this](QAction* action, bool on) { ui::SetActionEnabled(action, m_editable && on); };
    set(acAddLoadTable, page && !tableBusy && fragment);
    set(acAddLoadTableFromList, page && !tableBusy && fragment);
    set(acLoadTableMoveUp, !tableBusy && tables);
    set(acLoadTableMoveDown, !tableBusy && tables);
    set(acDeleteLoadTable, page && !tableBusy && tables);
    set(acSaveLoadsTable, page && tableBusy);
    set(acCancelLoadsTable, page && tableBusy);
    set(acNewLoad, page && !loadBusy && tables);
    set(acCopyLoad, page && !loadBusy && loads);
    set(acEditLoad, page && !loadBusy && loads);
    set(acDelLoad, page && !loadBusy && loads);
    set(acLoadMoveUp, !loadBusy && loads);
    set(acLoadMoveDown, !loadBusy && loads);
}

void TGData_Edit::AddLoadTable()
{
    db::DataSet& tables = m_module.DM().DataSets().dsetLoadsTableMemo;
    tables.append();
    tables.post();
}

void TGData_Edit::AddLoadTableFromList()
{
    TGDataSets& data = m_module.DM().DataSets();
    const qint64 memo = key(data.dsetRISSUEDMEMO, u"PK_MEMO_ID");
    if (memo == 0 || !m_chooseLoadTable)
        return;
    const auto [table, action] = m_chooseLoadTable(data.Issued.fieldValue(u"N_ISSUED_INUMBER").toInt64());
    if (action == static_cast<int>(TAddAction::aNoAction) || table == 0)
        return;
    showFailure(m_module.DM().LinkLoadTable(table, action == static_cast<int>(TAddAction::aAddCopy)));
}

void TGData_Edit::DeleteLoadTable()
{
    db::DataSet& tables = m_module.DM().DataSets().dsetLoadsTableMemo;
    if (!tables.hasCurrentRow())
        return;
    const QString question = tables.fieldValue(u"N_ENTRY_COUNT").toInt64() == 1
                                 ? QStringLiteral("Таблица больше нигде не используется. Удалить таблицу полностью?")
                                 : QStringLiteral("Исключить таблицу из списка?");
    if (ui::currentDialogs().WarningBox(question) == ui::Answer::Yes)
        tables.deleteRecord();
}

void TGData_Edit::MoveLoadTable(int direction)
{
    if (key(m_module.DM().DataSets().dsetLoadsTableMemo, u"PK_LTMEMO_ID") != 0)
        showFailure(m_module.DM().MoveLoadTable(direction));
}

void TGData_Edit::NewLoad()
{
    if (CanEditLoads() && m_editLoad)
        m_editLoad(0);
}

void TGData_Edit::EditLoad()
{
    if (CanEditLoads() && m_editLoad && m_module.DM().DataSets().dsetLoads.hasCurrentRow())
        m_editLoad(2);
}

void TGData_Edit::CopyLoad()
{
    if (CanEditLoads() && m_module.DM().DataSets().dsetLoads.hasCurrentRow())
        showFailure(m_module.DM().CopyLoad());
}

void TGData_Edit::MoveLoad(int direction)
{
    if (key(m_module.DM().DataSets().dsetLoads, u"PK_LOAD_ID") != 0 && CanEditLoads())
        showFailure(m_module.DM().MoveLoad(direction));
}

void TGData_Edit::DeleteLoad()
{
    db::DataSet& loads = m_module.DM().DataSets().dsetLoads;
    if (!CanEditLoads() || !loads.hasCurrentRow())
        return;
    if (ui::currentDialogs().WarningBox(
            QStringLiteral("Удалить нагрузку \"%1\"?").arg(loads.fieldValue(u"CH_NAME").toString())) == ui::Answer::Yes)
        loads.deleteRecord();
}

} // namespace gdata

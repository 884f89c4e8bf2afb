// The text-fragment page of the general-data editor: the numbered tree, the fragment's number, header and flag, and
// its rich-text body.
#include "gdata/GData.Edit.Memo.h"

#include "common/DataUtils.h"
#include "common/WordConversion.h"
#include "db/DataSet.h"
#include "gdata/GData.DBTreeView.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.RichEdit.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinder.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gdata {

namespace {

// Name of the dynamic property under which addMoveButton stores each move button's direction
// (mmUp, mmDown, mmLeft or mmRight).
const char* const kTag = "tag";
// Title shared by the yes/no questions in AddMemo, DeleteMemo and ExportBody.
const QString kConfirm = QStringLiteral("Подтверждение");

} // namespace

TMemoPage::TMemoPage(TGData_DM& dm, bool editable, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_data(dm.DataSets())
    , m_editable(editable)
    , m_actions(this)
{
    // The order matters: the widgets built next put m_add, m_edit, m_save and the other actions on
    // their toolbars, so the actions must exist first. connectData then binds fields to widgets
    // that setupWidgets has just created.
    setObjectName(QStringLiteral("TabSheet_EditGDataText"));
    m_actions.setObjectName(QStringLiteral("aclRichEdit"));
    setupActions();
    setupWidgets();
    connectData();
}

TMemoPage::~TMemoPage()
{
    // The memo dataset is reached through a reference, so the page does not own it. The
    // before-post hook captures this, and clearing it keeps a later post from calling flushBody on
    // a destroyed page.
    m_data.dsetRISSUEDMEMO.setOnBeforePost({});
}

void TMemoPage::setupActions()
{
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    // Keys work anywhere in the editor while the page's list is active.
    const auto keyed = [this](QAction* action) {
        addAction(action);
        return action;
    };
    // Only Add and Edit go through keyed, so only Insert and F4 are attached to the page widget.
    // Delete, Save, Cancel, Open and Export work from their buttons.
    m_add = keyed(m_actions.add({.name = "acAddMemo",
                                 .text = QStringLiteral("Добавить"),
                                 .icon = icon(QStyle::SP_FileIcon),
                                 .shortcut = QKeySequence(Qt::Key_Insert),
                                 .shortcutContext = Qt::WindowShortcut,
                                 .handler = [this] { AddMemo(); }}));
    m_edit = keyed(m_actions.add({.name = "acEditMemo",
                                  .text = QStringLiteral("Изменить"),
                                  .icon = icon(QStyle::SP_FileDialogContentsView),
                                  .shortcut = QKeySequence(Qt::Key_F4),
                                  .shortcutContext = Qt::WindowShortcut,
                                  .handler = [this] {
                                      // Puts the current row into edit state so the bound fields
                                      // accept changes. It does nothing when the dataset has no
                                      // current row.
                                      db::DataSet& ds = m_data.dsetRISSUEDMEMO;
                                      if (ds.hasCurrentRow())
                                          ds.edit();
                                  }}));
    m_delete = m_actions.add({.name = "acDeleteMemo",
                              .text = QStringLiteral("Удалить"),
                              .icon = icon(QStyle::SP_TrashIcon),
                              .handler = [this] { DeleteMemo(); }});
    // This action has no handler. It only carries an enabled state, set in UpdateActions, which
    // the four move buttons read before they run MoveMemo.
    m_move = m_actions.addAction(QStringLiteral("acMemoMove"), QStringLiteral("Переместить"));
    m_save = m_actions.add({.name = "acSaveMemo",
                            .text = QStringLiteral("Сохранить"),
                            .icon = icon(QStyle::SP_DialogSaveButton),
                            .handler = [this] { SaveMemo(); }});
    m_cancel = m_actions.add({.name = "acCancelMemo",
                              .text = QStringLiteral("Отмена"),
                              .icon = icon(QStyle::SP_DialogCancelButton),
                              .handler = [this] { CancelMemo(); }});
    m_open = m_actions.add({.name = "acOpen",
                            .text = QStringLiteral("Загрузить текст из файла"),
                            .icon = icon(QStyle::SP_DialogOpenButton),
                            .handler = [this] {
                                // Without a chooser, or when the dialog is cancelled, the name is
                                // empty and nothing is loaded. The window is activated again in
                                // both cases.
                                const QString file = m_chooseFile ? m_chooseFile(false) : QString();
                                if (!file.isEmpty())
                                    OpenBodyFile(file);
                                activateWindow();
                            }});
    m_export = m_actions.add({.name = "acExport",
                              .text = QStringLiteral("Сохранить текст в файле RTF"),
                              .icon = icon(QStyle::SP_DialogSaveButton),
                              .handler = [this] {
                                  const QString file = m_chooseFile ? m_chooseFile(true) : QString();
                                  if (!file.isEmpty())
                                      ExportBody(file);
                                  activateWindow();
                              }});
    // The default chooser, which SetFileChooser can replace. Saving offers only RTF, and opening
    // offers Word and RTF. The dialog titles reuse the texts of m_export and m_open, which are
    // read when the lambda runs.
    m_chooseFile = [this](bool save) {
        if (save)
            return QFileDialog::getSaveFileName(this, m_export->text(), QString(),
                                                QStringLiteral("Текст в формате RTF (*.rtf)"));
        return QFileDialog::getOpenFileName(this, m_open->text(), QString(),
                                            QStringLiteral("Документы Word, RTF (*.doc *.docx *.rtf)"));
    };
}

void TMemoPage::setupWidgets()
{
    auto* page = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    page->addWidget(splitter);

    auto* left = new QGroupBox(QStringLiteral(" Текстовые фрагменты "), splitter);
    left->setObjectName(QStringLiteral("gbMemoTree"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* treeBar = new QToolBar(left);
    treeBar->setObjectName(QStringLiteral("tbMemoTree"));
    treeBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    treeBar->setIconSize(QSize(20, 20));
    treeBar->addActions({m_add, m_edit, m_delete});
    treeBar->addSeparator();
    // The buttons are kept in m_moveButtons because UpdateActions enables them directly. Unlike
    // QActions, they are not covered by the action list's active state.
    m_moveButtons = {
        addMoveButton(treeBar, QStringLiteral("tbUp"), QStringLiteral("Переместить вверх"), QStyle::SP_ArrowUp, mmUp),
        addMoveButton(treeBar, QStringLiteral("tbDown"), QStringLiteral("Переместить вниз"), QStyle::SP_ArrowDown,
                      mmDown),
        addMoveButton(treeBar, QStringLiteral("tbLeft"), QStringLiteral("Повысить уровень"), QStyle::SP_ArrowLeft,
                      mmLeft),
        addMoveButton(treeBar, QStringLiteral("tbRight"), QStringLiteral("Понизить уровень"), QStyle::SP_ArrowRight,
                      mmRight)};
    leftLayout->addWidget(treeBar);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("twMemoTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(m_tree, 1);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* saveBar = new QToolBar(right);
    saveBar->setObjectName(QStringLiteral("tbMemoSave"));
    saveBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    saveBar->addActions({m_save, m_cancel});
    rightLayout->addWidget(saveBar);
    auto* fields = new QFormLayout;
    m_number = new QLineEdit(right);
    m_number->setObjectName(QStringLiteral("edUserNum"));
    m_number->setMaximumWidth(120);
    m_header = new QPlainTextEdit(right);
    m_header->setObjectName(QStringLiteral("mmHeader"));
    m_header->setFixedHeight(48);
    m_printHeader = new QCheckBox(QStringLiteral("Печатать заголовок"), right);
    m_printHeader->setObjectName(QStringLiteral("chkPrintHeader"));
    fields->addRow(QStringLiteral("№"), m_number);
    fields->addRow(QStringLiteral("Заголовок"), m_header);
    fields->addRow(m_printHeader);
    rightLayout->addLayout(fields);
    m_body = new TRichBodyEditor(right);
    // The open and export actions go in front of the first action on the body's file bar. If that
    // bar is empty, value(0) yields nullptr, and insertActions then appends them.
    m_body->FileBar().insertActions(m_body->FileBar().actions().value(0), {m_open, m_export});
    rightLayout->addWidget(m_body, 1);
    left->setMinimumWidth(300);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    // The initial widths of 320 and 960 follow the 1:3 stretch factors set just above.
    splitter->setSizes({320, 960});
}

void TMemoPage::connectData()
{
    db::DataSet& memos = m_data.dsetRISSUEDMEMO;
    m_binder = new ui::FieldBinder(memos, this);
    m_binder->bind(m_number, QStringLiteral("CH_USERNUM"));
    m_binder->bind(m_header, QStringLiteral("CH_MEMOHEADER"));
    // The binder covers only the number, header and flag. The rich-text body is written separately
    // by flushBody.
    m_binder->bind(m_printHeader, QStringLiteral("B_PRINTHEADER"), 1, 0);
    m_binder->setReadOnly(!m_editable);
    m_body->SetReadOnly(!m_editable);

    // The body editor is not bound to a field, so each post first copies the edited RTF into
    // M_MEMOBODY through flushBody. The hook always answers true.
    memos.setOnBeforePost([this](db::DataSet&) {
        flushBody();
        return true;
    });
    // Typing in the body marks it dirty and puts the row into edit state, which enables Save and
    // Cancel. Nothing happens on a read-only page or when there is no current row.
    connect(m_body, &TRichBodyEditor::changed, this, [this] {
        db::DataSet& ds = m_data.dsetRISSUEDMEMO;
        if (!m_editable || !ds.hasCurrentRow())
            return;
        m_bodyDirty = true;
        if (!ds.isEditing())
            ui::runAction(this, [&ds] { ds.edit(); });
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        // Selections made by the code itself (while m_building is set) must not move the dataset.
        // Without this guard, rebuilding the tree would scroll the records back and forth.
        if (m_building)
            return;
        ui::runAction(this, [this] {
            db::DataSet& ds = m_data.dsetRISSUEDMEMO;
            const TMemoTreeItem* node = MemoNode(m_tree->currentItem());
            // When the dataset already sits on the selected node's record, there is nothing to do.
            // This avoids a pointless locate.
            if (!node || (ds.hasCurrentRow() && ds.fieldValue(u"PK_MEMO_ID").toInt64() == node->Data.ID))
                return;
            ds.checkBrowseMode();
            LocateSelectedNode(*m_tree, ds, QStringLiteral("PK_MEMO_ID"));
        });
    });
    connect(&memos, &db::DataSet::stateChanged, this, [this] { memoStateChanged(); });
    // Scrolling and resets of the dataset flow back into the tree's selection and the body through
    // memoRecordChanged.
    connect(&memos, &db::DataSet::afterScroll, this, [this] { memoRecordChanged(); });
    connect(&memos, &db::DataSet::resetDone, this, [this] { memoRecordChanged(); });
}

QToolButton* TMemoPage::addMoveButton(QWidget* bar, const QString& name, const QString& hint, int icon, int direction)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    // The icon arrives as an int and is cast back to QStyle::StandardPixmap.
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    button->setAutoRaise(true);
    button->setProperty(kTag, direction);
    // The caller must pass a QToolBar. The cast is not checked.
    static_cast<QToolBar*>(bar)->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, direction] {
        // A click follows the same rules as the actions: nothing happens while the action list is
        // suspended or while m_move is disabled, which covers editing and read-only pages.
        if (!m_actions.isSuspended() && ui::GetActionEnabled(m_move))
            ui::runAction(this, [this, direction] { MoveMemo(direction); });
    });
    return button;
}

void TMemoPage::BuildMemoTree()
{
    // While m_building is set, filling the tree and relocating the record do not trigger
    // tree-driven locates or memoRecordChanged. That call is made once at the end instead.
    m_building = true;
    TGDataSets& data = m_data;
    // Keeps the current key so the same fragment stays current after the rebuild. For example, key
    // 42 is located again. With no current row the key is 0, and the first record of an open
    // dataset is chosen.
    const qint64 current = common::CurrentKey(data.dsetRISSUEDMEMO, u"PK_MEMO_ID", 0);
    FillMemoTree(*m_tree, data.dsetRISSUEDMEMO);
    if (current != 0)
        data.dsetRISSUEDMEMO.locate(u"PK_MEMO_ID", db::Value(current));
    else if (data.dsetRISSUEDMEMO.isOpen())
        data.dsetRISSUEDMEMO.first();
    m_building = false;
    memoRecordChanged();
    // The tree now mirrors the stored order, so no rearrangement is pending.
    m_treeModified = false;
}

void TMemoPage::memoRecordChanged()
{
    if (m_building || !m_tree)
        return;
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    // While the row is being edited, reloading the body from the field would throw away text that
    // is typed but not yet posted.
    if (!ds.isEditing())
        showBody();
    const qint64 id = common::CurrentKey(ds, u"PK_MEMO_ID", 0);
    const TMemoTreeItem* selected = MemoNode(m_tree->currentItem());
    // The tree's selection is moved to the current record under m_building, so the
    // currentItemChanged handler does not locate back.
    if (!selected || selected->Data.ID != id) {
        m_building = true;
        m_tree->setCurrentItem(FindNodeByID(*m_tree, id));
        m_building = false;
    }
    UpdateActions();
}

void TMemoPage::showBody()
{
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    const QByteArray body = ds.hasCurrentRow() ? ds.fieldValue(u"M_MEMOBODY").toBytes() : QByteArray();
    const vn::Result<QString> loaded = m_body->LoadRtf(body);
    // When the field does not load as RTF, its raw bytes are shown as plain text in the local
    // 8-bit encoding.
    if (!loaded)
        m_body->Editor()->setPlainText(QString::fromLocal8Bit(body));
    // The editor now matches the stored field, so flushBody has nothing to write until the next
    // change.
    m_bodyDirty = false;
}

void TMemoPage::flushBody()
{
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    // The field is written only when the user changed the body during this edit. An untouched body
    // is never rewritten.
    if (m_bodyDirty && ds.isEditing())
        ds.setFieldValue(u"M_MEMOBODY", m_body->Rtf());
}

void TMemoPage::memoStateChanged()
{
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    const int state = static_cast<int>(ds.state());
    // m_lastMemoState holds the previous browse or editing state, so the change into Browse can
    // tell whether an insert or an edit just finished.
    const int last = m_lastMemoState;
    if (ds.state() == db::DataSet::State::Browse && !m_building) {
        // A posted insert gets a node only when the row has a positive key and no node with that
        // key exists yet. This keeps a node from being added twice.
        if (last == static_cast<int>(db::DataSet::State::Insert) && ds.hasCurrentRow() &&
            ds.fieldValue(u"PK_MEMO_ID").toInt64() > 0 &&
            !FindNodeByID(*m_tree, ds.fieldValue(u"PK_MEMO_ID").toInt64())) {
            m_building = true;
            TMemoTreeItem* node = AddMemoNode(*m_tree, ds);
            UpdateAllNodeTexts(*m_tree);
            m_tree->setCurrentItem(node);
            m_building = false;
            // The node's number is stored right away once the node is placed and renumbered.
            storeNewMemoNumber(*node);
        } else if (last == static_cast<int>(db::DataSet::State::Edit)) {
            if (TMemoTreeItem* node = MemoNode(m_tree->currentItem()); node && ds.hasCurrentRow()) {
                FillMemoNode(*node, ds);
                UpdateAllNodeTexts(*m_tree);
            }
        }
        showBody();
    }
    // Other dataset states leave the remembered state alone. This way the state seen when Browse
    // returns is the last browse or editing state.
    if (ds.state() == db::DataSet::State::Browse || ds.isEditing())
        m_lastMemoState = state;
    UpdateActions();
}

void TMemoPage::SetActive(bool active)
{
    m_active = active;
    ui::SetActionListActive(m_actions, active);
    UpdateActions();
}

void TMemoPage::UpdateActions()
{
    // This guard returns early when a state change arrives before setupActions has created the
    // actions.
    if (!m_add)
        return;
    const bool editing = m_data.dsetRISSUEDMEMO.isEditing();
    ui::SetActionEnabled(m_save, m_editable && editing);
    ui::SetActionEnabled(m_cancel, m_editable && editing);
    for (QAction* action : {m_add, m_edit, m_delete, m_move, m_open})
        ui::SetActionEnabled(action, m_editable && !editing);
    for (QToolButton* button : m_moveButtons)
        button->setEnabled(m_editable && !editing && m_active);
    // Export stays enabled even on a read-only page, since it only reads what the editor shows.
    ui::SetActionEnabled(m_export, true);
}

void TMemoPage::AddMemo(bool ask)
{
    // Calling with ask set to false skips the confirmation.
    if (ask && ui::currentDialogs().askQuestion(kConfirm, QStringLiteral("Новый фрагмент?")) != ui::Answer::Yes)
        return;
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    ds.append();
    // The new row starts with an empty body. The load result is discarded, and the dirty flag is
    // cleared, so an empty body is not written unless the user types.
    m_body->LoadRtf({}).ok();
    m_bodyDirty = false;
    m_header->setFocus();
}

void TMemoPage::DeleteMemo()
{
    TMemoTreeItem* node = MemoNode(m_tree->currentItem());
    if (!node)
        return;
    // Only leaf fragments can be deleted, so no child is left without a parent.
    if (node->childCount() > 0) {
        ui::currentDialogs().InfoBox(QStringLiteral("Нельзя удалять фрагмент у которого есть потомки"));
        return;
    }
    if (ui::currentDialogs().askQuestion(kConfirm, QStringLiteral("Удалить фрагмент?")) != ui::Answer::Yes)
        return;
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    // The row is found by the node's key, so the record removed is the one the node shows. If no
    // row matches, neither the record nor the node is removed.
    if (!ds.locate(u"PK_MEMO_ID", db::Value(node->Data.ID)))
        return;
    ds.deleteRecord();
    m_building = true;
    // The node leaves the tree under m_building, then the rest are renumbered. memoRecordChanged
    // afterwards selects whatever record the dataset moved to.
    delete node;
    UpdateAllNodeTexts(*m_tree);
    m_building = false;
    memoRecordChanged();
}

void TMemoPage::MoveMemo(int direction)
{
    // Only the tree changes here. The new order reaches the server when SaveMemoOrder runs.
    if (MoveMemoNode(MemoNode(m_tree->currentItem()), direction))
        m_treeModified = true;
}

void TMemoPage::SaveMemo()
{
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    if (ds.isEditing())
        ds.post();
    m_bodyDirty = false;
}

void TMemoPage::CancelMemo()
{
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    if (ds.isEditing())
        ds.cancel();
    // The stored body is shown again, which discards unsaved text in the editor.
    showBody();
}

bool TMemoPage::SaveMemoOrder()
{
    if (!m_treeModified || !m_editable)
        return true;
    std::vector<TMemoPlace> places;
    const QList<QTreeWidgetItem*> nodes = NodesInDisplayOrder(*m_tree);
    // Each node gets its index in display order, from 0 up to count minus 1, together with its
    // parent and its index among siblings.
    for (int position = 0; position < nodes.size(); ++position)
        places.push_back(memoPlace(*MemoNode(nodes[position]), position));
    {
        // The fragments are read again: the tree follows once they are.
        const QScopedValueRollback building(m_building, true);
        // The rollback restores m_building even when the save fails and the method returns false
        // early.
        if (!ShowFailure(m_dm.SaveMemoOrder(places)))
            return false;
    }
    m_treeModified = false;
    // The fragments are read again after the save, so the tree is rebuilt from them and the
    // current fragment is kept.
    BuildMemoTree();
    return true;
}

// The node's parent, its index among its siblings, its position in the whole tree (none: the one stored stays) and
// its number.
TMemoPlace TMemoPage::memoPlace(TMemoTreeItem& node, std::optional<int> position) const
{
    const TMemoTreeItem* parent = MemoNode(node.parent());
    // For example, the third child of node 7 gives parent 7 and index 2. A top-level node gives
    // parent 0 and its top-level index.
    const int index = node.parent() ? node.parent()->indexOfChild(&node) : m_tree->indexOfTopLevelItem(&node);
    return {node.Data.ID, parent ? parent->Data.ID : qint64{0}, index, position, GetNodeNumber(&node)};
}

// A new fragment comes last in the tree, after the order the server gave it; the prints read its number from the
// server, so the number the tree shows is stored at once. Should that fail, the whole order is written when the page
// is left or the editor closed.
void TMemoPage::storeNewMemoNumber(TMemoTreeItem& node)
{
    if (!m_editable)
        return;
    bool stored = false;
    ui::runAction(this,
                  [this, &node, &stored] { stored = ShowFailure(m_dm.StoreMemoPlace(memoPlace(node, std::nullopt))); });
    if (!stored)
        m_treeModified = true;
}

void TMemoPage::LoadMemoFromRtf(const QByteArray& rtf)
{
    db::DataSet& ds = m_data.dsetRISSUEDMEMO;
    if (!m_editable || !ds.hasCurrentRow())
        return;
    // The row stays in edit state after loading, so the user saves or cancels the loaded text.
    if (!ds.isEditing())
        ds.edit();
    const vn::Result<QString> loaded = m_body->LoadRtf(rtf);
    if (!loaded) {
        ui::currentDialogs().ErrorBox(loaded.error());
        // After a failed load, the stored body is put back in place of whatever the editor was
        // left showing.
        showBody();
        return;
    }
    m_bodyDirty = true;
    // What could be read stays for the user to keep or cancel.
    if (!loaded->isEmpty())
        ui::currentDialogs().ErrorBox(*loaded);
}

void TMemoPage::OpenBodyFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        ui::currentDialogs().ErrorBox(QStringLiteral("Файл \"%1\" не существует.").arg(fileName));
        return;
    }
    // info.suffix() is the part after the last dot, so "a.b.rtf" gives ".rtf". The comparisons are
    // case-sensitive, so "A.RTF" gets the extension message.
    const QString suffix = QLatin1Char('.') + info.suffix();
    if (suffix == QLatin1String(".rtf")) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            ui::currentDialogs().ErrorBox(
                QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(fileName, file.errorString()));
            return;
        }
        LoadMemoFromRtf(file.readAll());
        return;
    }
    if (suffix != QLatin1String(".doc") && suffix != QLatin1String(".docx")) {
        ui::currentDialogs().ErrorBox(QStringLiteral("Выберие файл с одним из расширений: doc, docx, rtf."));
        return;
    }
    // Word documents are converted only after the user agrees to the warning.
    if (ui::currentDialogs().WarningBox(
            QStringLiteral("Будет произведено конвертирование документа Word в RTF. Продолжить?")) != ui::Answer::Yes)
        return;
    // The conversion works on a copy in a private folder: the user's file and folder stay as they were.
    const vn::Result<QByteArray> converted = common::ConvertToRtfWithWord(fileName);
    if (!converted) {
        ui::currentDialogs().ErrorBox(QStringLiteral("Не удалось запустить Microsoft Word.") + QLatin1Char('\n') +
                                      converted.error());
        return;
    }
    // The converted RTF goes through the same load as an .rtf file.
    LoadMemoFromRtf(*converted);
}

void TMemoPage::ExportBody(const QString& fileName)
{
    // An existing file is replaced only after the user confirms.
    if (QFileInfo::exists(fileName) &&
        ui::currentDialogs().askQuestion(
            kConfirm, QStringLiteral("Файл \"%1\" уже существует. Перезаписать?").arg(fileName)) != ui::Answer::Yes)
        return;
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit. When writing
    // fails, an existing file keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_body->Rtf()) < 0 || !file.commit())
        ui::currentDialogs().ErrorBox(
            QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace gdata

// The text-fragment page of the general-data editor: the numbered tree, the fragment's number, header and flag, and
// its rich-text body.
#include "common/WordConversion.h"
#include "db/DataSet.h"
#include "gdata/GData.DBTreeView.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.Edit.h"
#include "gdata/GData.RichEdit.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinder.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gdata {

namespace {

const char* const kTag = "tag";
const QString kConfirm = QStringLiteral("Подтверждение");

} // namespace

void TGData_Edit::setupMemoPage()
{
    TGDataSets& data = m_module.DM().DataSets();
    db::DataSet& memos = data.dsetRISSUEDMEMO;
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    // Keys work anywhere in the editor while the page's list is active.
    const auto keyed = [this](QAction* action) {
        addAction(action);
        return action;
    };
    acAddMemo = keyed(aclRichEdit.add({.name = "acAddMemo",
                                       .text = QStringLiteral("Добавить"),
                                       .icon = icon(QStyle::SP_FileIcon),
                                       .shortcut = QKeySequence(Qt::Key_Insert),
                                       .shortcutContext = Qt::WindowShortcut,
                                       .handler = [this] { AddMemo(); }}));
    acEditMemo = keyed(aclRichEdit.add({.name = "acEditMemo",
                                        .text = QStringLiteral("Изменить"),
                                        .icon = icon(QStyle::SP_FileDialogContentsView),
                                        .shortcut = QKeySequence(Qt::Key_F4),
                                        .shortcutContext = Qt::WindowShortcut,
                                        .handler = [this] {
                                            db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
                                            if (ds.hasCurrentRow())
                                                ds.edit();
                                        }}));
    acDeleteMemo = aclRichEdit.add({.name = "acDeleteMemo",
                                    .text = QStringLiteral("Удалить"),
                                    .icon = icon(QStyle::SP_TrashIcon),
                                    .handler = [this] { DeleteMemo(); }});
    acMemoMove = aclRichEdit.addAction(QStringLiteral("acMemoMove"), QStringLiteral("Переместить"));
    acSaveMemo = aclRichEdit.add({.name = "acSaveMemo",
                                  .text = QStringLiteral("Сохранить"),
                                  .icon = icon(QStyle::SP_DialogSaveButton),
                                  .handler = [this] { SaveMemo(); }});
    acCancelMemo = aclRichEdit.add({.name = "acCancelMemo",
                                    .text = QStringLiteral("Отмена"),
                                    .icon = icon(QStyle::SP_DialogCancelButton),
                                    .handler = [this] { CancelMemo(); }});
    acOpen = aclRichEdit.add({.name = "acOpen",
                              .text = QStringLiteral("Загрузить текст из файла"),
                              .icon = icon(QStyle::SP_DialogOpenButton),
                              .handler = [this] {
                                  const QString file = m_chooseFile ? m_chooseFile(false) : QString();
                                  if (!file.isEmpty())
                                      OpenBodyFile(file);
                                  activateWindow();
                              }});
    acExport = aclRichEdit.add({.name = "acExport",
                                .text = QStringLiteral("Сохранить текст в файле RTF"),
                                .icon = icon(QStyle::SP_DialogSaveButton),
                                .handler = [this] {
                                    const QString file = m_chooseFile ? m_chooseFile(true) : QString();
                                    if (!file.isEmpty())
                                        ExportBody(file);
                                    activateWindow();
                                }});
    m_chooseFile = [this](bool save) {
        if (save)
            return QFileDialog::getSaveFileName(this, acExport->text(), QString(),
                                                QStringLiteral("Текст в формате RTF (*.rtf)"));
        return QFileDialog::getOpenFileName(this, acOpen->text(), QString(),
                                            QStringLiteral("Документы Word, RTF (*.doc *.docx *.rtf)"));
    };

    auto* page = new QHBoxLayout(TabSheet_EditGDataText);
    auto* splitter = new QSplitter(Qt::Horizontal, TabSheet_EditGDataText);
    page->addWidget(splitter);

    auto* left = new QGroupBox(QStringLiteral(" Текстовые фрагменты "), splitter);
    left->setObjectName(QStringLiteral("gbMemoTree"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* treeBar = new QToolBar(left);
    treeBar->setObjectName(QStringLiteral("tbMemoTree"));
    treeBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    treeBar->setIconSize(QSize(20, 20));
    treeBar->addActions({acAddMemo, acEditMemo, acDeleteMemo});
    treeBar->addSeparator();
    const auto moveButton = [this, treeBar](const QString& name, const QString& hint, QStyle::StandardPixmap icon,
                                            int tag) {
        auto* button = new QToolButton(treeBar);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        button->setProperty(kTag, tag);
        treeBar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, tag] {
            if (!aclRichEdit.isSuspended() && ui::GetActionEnabled(acMemoMove))
                ui::runAction(this, [this, tag] { MoveMemo(tag); });
        });
        return button;
    };
    tbUp = moveButton(QStringLiteral("tbUp"), QStringLiteral("Переместить вверх"), QStyle::SP_ArrowUp, mmUp);
    tbDown = moveButton(QStringLiteral("tbDown"), QStringLiteral("Переместить вниз"), QStyle::SP_ArrowDown, mmDown);
    tbLeft = moveButton(QStringLiteral("tbLeft"), QStringLiteral("Повысить уровень"), QStyle::SP_ArrowLeft, mmLeft);
    tbRight = moveButton(QStringLiteral("tbRight"), QStringLiteral("Понизить уровень"), QStyle::SP_ArrowRight, mmRight);
    leftLayout->addWidget(treeBar);
    twMemoTree = new QTreeWidget(left);
    twMemoTree->setObjectName(QStringLiteral("twMemoTree"));
    twMemoTree->setHeaderHidden(true);
    twMemoTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    twMemoTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(twMemoTree, 1);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* saveBar = new QToolBar(right);
    saveBar->setObjectName(QStringLiteral("tbMemoSave"));
    saveBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    saveBar->addActions({acSaveMemo, acCancelMemo});
    rightLayout->addWidget(saveBar);
    auto* fields = new QFormLayout;
    edUserNum = new QLineEdit(right);
    edUserNum->setObjectName(QStringLiteral("edUserNum"));
    edUserNum->setMaximumWidth(120);
    mmHeader = new QPlainTextEdit(right);
    mmHeader->setObjectName(QStringLiteral("mmHeader"));
    mmHeader->setFixedHeight(48);
    chkPrintHeader = new QCheckBox(QStringLiteral("Печатать заголовок"), right);
    chkPrintHeader->setObjectName(QStringLiteral("chkPrintHeader"));
    fields->addRow(QStringLiteral("№"), edUserNum);
    fields->addRow(QStringLiteral("Заголовок"), mmHeader);
    fields->addRow(chkPrintHeader);
    rightLayout->addLayout(fields);
    reBody = new TRichBodyEditor(right);
    reBody->tbFile->insertActions(reBody->tbFile->actions().value(0), {acOpen, acExport});
    rightLayout->addWidget(reBody, 1);
    left->setMinimumWidth(300);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({320, 960});

    m_memoBinder = new ui::FieldBinder(memos, this);
    m_memoBinder->bind(edUserNum, QStringLiteral("CH_USERNUM"));
    m_memoBinder->bind(mmHeader, QStringLiteral("CH_MEMOHEADER"));
    m_memoBinder->bind(chkPrintHeader, QStringLiteral("B_PRINTHEADER"), 1, 0);
    m_memoBinder->setReadOnly(!m_editable);
    reBody->SetReadOnly(!m_editable);

    memos.setOnBeforePost([this](db::DataSet&) {
        flushBody();
        return true;
    });
    connect(reBody, &TRichBodyEditor::changed, this, [this] {
        db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
        if (!m_editable || !ds.hasCurrentRow())
            return;
        m_bodyDirty = true;
        if (!ds.isEditing())
            ui::runAction(this, [&ds] { ds.edit(); });
    });
    connect(twMemoTree, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_building)
            return;
        ui::runAction(this, [this] {
            db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
            const TMemoTreeItem* node = MemoNode(twMemoTree->currentItem());
            if (!node || (ds.hasCurrentRow() && ds.fieldValue(u"PK_MEMO_ID").toInt64() == node->Data.ID))
                return;
            ds.checkBrowseMode();
            LocateSelectedNode(*twMemoTree, ds, QStringLiteral("PK_MEMO_ID"));
        });
    });
    connect(&memos, &db::DataSet::stateChanged, this, [this] { memoStateChanged(); });
    connect(&memos, &db::DataSet::afterScroll, this, [this] { memoRecordChanged(); });
    connect(&memos, &db::DataSet::resetDone, this, [this] { memoRecordChanged(); });
}

void TGData_Edit::BuildMemoTree()
{
    m_building = true;
    TGDataSets& data = m_module.DM().DataSets();
    const qint64 current =
        data.dsetRISSUEDMEMO.hasCurrentRow() ? data.dsetRISSUEDMEMO.fieldValue(u"PK_MEMO_ID").toInt64() : 0;
    FillMemoTree(*twMemoTree, data.dsetRISSUEDMEMO);
    if (current != 0)
        data.dsetRISSUEDMEMO.locate(u"PK_MEMO_ID", db::Value(current));
    else if (data.dsetRISSUEDMEMO.isOpen())
        data.dsetRISSUEDMEMO.first();
    m_building = false;
    memoRecordChanged();
    m_memoTreeModified = false;
}

void TGData_Edit::memoRecordChanged()
{
    if (m_building || !twMemoTree)
        return;
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    if (!ds.isEditing())
        showBody();
    const qint64 id = ds.hasCurrentRow() ? ds.fieldValue(u"PK_MEMO_ID").toInt64() : 0;
    const TMemoTreeItem* selected = MemoNode(twMemoTree->currentItem());
    if (!selected || selected->Data.ID != id) {
        m_building = true;
        twMemoTree->setCurrentItem(FindNodeByID(*twMemoTree, id));
        m_building = false;
    }
    UpdateActions();
}

void TGData_Edit::showBody()
{
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    const QByteArray body = ds.hasCurrentRow() ? ds.fieldValue(u"M_MEMOBODY").toBytes() : QByteArray();
    const vn::Result<QString> loaded = reBody->LoadRtf(body);
    if (!loaded)
        reBody->Editor()->setPlainText(QString::fromLocal8Bit(body));
    m_bodyDirty = false;
}

void TGData_Edit::flushBody()
{
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    if (m_bodyDirty && ds.isEditing())
        ds.setFieldValue(u"M_MEMOBODY", reBody->Rtf());
}

void TGData_Edit::memoStateChanged()
{
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    const int state = static_cast<int>(ds.state());
    const int last = m_lastMemoState;
    if (ds.state() == db::DataSet::State::Browse && !m_building) {
        if (last == static_cast<int>(db::DataSet::State::Insert) && ds.hasCurrentRow() &&
            ds.fieldValue(u"PK_MEMO_ID").toInt64() > 0 &&
            !FindNodeByID(*twMemoTree, ds.fieldValue(u"PK_MEMO_ID").toInt64())) {
            m_building = true;
            TMemoTreeItem* node = AddMemoNode(*twMemoTree, ds);
            UpdateAllNodeTexts(*twMemoTree);
            twMemoTree->setCurrentItem(node);
            m_building = false;
            storeNewMemoNumber(*node);
        } else if (last == static_cast<int>(db::DataSet::State::Edit)) {
            if (TMemoTreeItem* node = MemoNode(twMemoTree->currentItem()); node && ds.hasCurrentRow()) {
                FillMemoNode(*node, ds);
                UpdateAllNodeTexts(*twMemoTree);
            }
        }
        showBody();
    }
    if (ds.state() == db::DataSet::State::Browse || ds.isEditing())
        m_lastMemoState = state;
    UpdateActions();
}

void TGData_Edit::UpdateActions()
{
    if (!acAddMemo)
        return;
    const int page = PageControl->currentIndex();
    ui::SetActionListActive(aclRichEdit, page == 0);
    ui::SetActionListActive(aclTables, page == 2 || page == 3);
    ui::SetActionListActive(aclLoadTable, page == 1);
    UpdateLoadActions();
    const bool editing = m_module.DM().DataSets().dsetRISSUEDMEMO.isEditing();
    ui::SetActionEnabled(acSaveMemo, m_editable && editing);
    ui::SetActionEnabled(acCancelMemo, m_editable && editing);
    for (QAction* action : {acAddMemo, acEditMemo, acDeleteMemo, acMemoMove, acOpen})
        ui::SetActionEnabled(action, m_editable && !editing);
    for (QToolButton* button : {tbUp, tbDown, tbLeft, tbRight})
        button->setEnabled(m_editable && !editing && page == 0);
    ui::SetActionEnabled(acExport, true);
}

void TGData_Edit::AddMemo(bool ask)
{
    if (ask && ui::currentDialogs().askQuestion(kConfirm, QStringLiteral("Новый фрагмент?")) != ui::Answer::Yes)
        return;
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    ds.append();
    reBody->LoadRtf({}).ok();
    m_bodyDirty = false;
    mmHeader->setFocus();
}

void TGData_Edit::DeleteMemo()
{
    TMemoTreeItem* node = MemoNode(twMemoTree->currentItem());
    if (!node)
        return;
    if (node->childCount() > 0) {
        ui::currentDialogs().InfoBox(QStringLiteral("Нельзя удалять фрагмент у которого есть потомки"));
        return;
    }
    if (ui::currentDialogs().askQuestion(kConfirm, QStringLiteral("Удалить фрагмент?")) != ui::Answer::Yes)
        return;
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    if (!ds.locate(u"PK_MEMO_ID", db::Value(node->Data.ID)))
        return;
    ds.deleteRecord();
    m_building = true;
    delete node;
    UpdateAllNodeTexts(*twMemoTree);
    m_building = false;
    memoRecordChanged();
}

void TGData_Edit::MoveMemo(int direction)
{
    if (MoveMemoNode(MemoNode(twMemoTree->currentItem()), direction))
        m_memoTreeModified = true;
}

void TGData_Edit::SaveMemo()
{
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    if (ds.isEditing())
        ds.post();
    m_bodyDirty = false;
}

void TGData_Edit::CancelMemo()
{
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    if (ds.isEditing())
        ds.cancel();
    showBody();
}

bool TGData_Edit::SaveMemoOrder()
{
    if (!m_memoTreeModified || !m_editable)
        return true;
    std::vector<TMemoPlace> places;
    const QList<QTreeWidgetItem*> nodes = NodesInDisplayOrder(*twMemoTree);
    for (int position = 0; position < nodes.size(); ++position)
        places.push_back(memoPlace(*MemoNode(nodes[position]), position));
    {
        // The fragments are read again: the tree follows once they are.
        const QScopedValueRollback building(m_building, true);
        if (!showFailure(m_module.DM().SaveMemoOrder(places)))
            return false;
    }
    m_memoTreeModified = false;
    BuildMemoTree();
    return true;
}

// The node's parent, its index among its siblings, its position in the whole tree (none: the one stored stays) and
// its number.
TMemoPlace TGData_Edit::memoPlace(TMemoTreeItem& node, std::optional<int> position) const
{
    const TMemoTreeItem* parent = MemoNode(node.parent());
    const int index = node.parent() ? node.parent()->indexOfChild(&node) : twMemoTree->indexOfTopLevelItem(&node);
    return {node.Data.ID, parent ? parent->Data.ID : qint64{0}, index, position, GetNodeNumber(&node)};
}

// A new fragment comes last in the tree, after the order the server gave it; the prints read its number from the
// server, so the number the tree shows is stored at once. Should that fail, the whole order is written when the page
// is left or the editor closed.
void TGData_Edit::storeNewMemoNumber(TMemoTreeItem& node)
{
    if (!m_editable)
        return;
    bool stored = false;
    ui::runAction(this, [this, &node, &stored] {
        stored = showFailure(m_module.DM().StoreMemoPlace(memoPlace(node, std::nullopt)));
    });
    if (!stored)
        m_memoTreeModified = true;
}

void TGData_Edit::LoadMemoFromRtf(const QByteArray& rtf)
{
    db::DataSet& ds = m_module.DM().DataSets().dsetRISSUEDMEMO;
    if (!m_editable || !ds.hasCurrentRow())
        return;
    if (!ds.isEditing())
        ds.edit();
    const vn::Result<QString> loaded = reBody->LoadRtf(rtf);
    if (!loaded) {
        ui::currentDialogs().ErrorBox(loaded.error());
        showBody();
        return;
    }
    m_bodyDirty = true;
    // What could be read stays for the user to keep or cancel.
    if (!loaded->isEmpty())
        ui::currentDialogs().ErrorBox(*loaded);
}

void TGData_Edit::OpenBodyFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        ui::currentDialogs().ErrorBox(QStringLiteral("Файл \"%1\" не существует.").arg(fileName));
        return;
    }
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
    LoadMemoFromRtf(*converted);
}

void TGData_Edit::ExportBody(const QString& fileName)
{
    if (QFileInfo::exists(fileName) &&
        ui::currentDialogs().askQuestion(
            kConfirm, QStringLiteral("Файл \"%1\" уже существует. Перезаписать?").arg(fileName)) != ui::Answer::Yes)
        return;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(reBody->Rtf()) < 0 || !file.commit())
        ui::currentDialogs().ErrorBox(
            QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, file.errorString()));
}

void TGData_Edit::closeEvent(QCloseEvent* event)
{
    event->ignore();
    done(QDialog::Rejected);
}

// The fragment being edited and the tree's order are stored before the editor closes. A fragment the server refuses
// keeps the editor open (its edit can be cancelled); an order it refuses is the user's to give up.
void TGData_Edit::done(int result)
{
    if (!ui::runAction(this, [this] { m_module.DM().DataSets().dsetRISSUEDMEMO.checkBrowseMode(); }))
        return;
    bool saved = false;
    if ((!ui::runAction(this, [this, &saved] { saved = SaveMemoOrder(); }) || !saved) &&
        ui::currentDialogs().WarningBox(QStringLiteral(
            "Порядок фрагментов не сохранён. Закрыть редактор, отказавшись от нового порядка?")) != ui::Answer::Yes)
        return;
    QDialog::done(result);
}

} // namespace gdata

#include "bom/Bom.Main.h"

#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/SilentAbort.h"
#include "session/ClientManager.h"
#include "bom/Bom.Formula.h"
#include "bom/Bom.Images.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinder.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>

namespace bom {

namespace {

constexpr int kElementRole = Qt::UserRole;
constexpr int kParentRole = Qt::UserRole + 1;
constexpr int kElementRelRole = Qt::UserRole + 2;

const QString kPlaceholder = QStringLiteral("Empty node");
const QString kSplitterBounds = QStringLiteral("SpecTreeSplitter");
const QString kReadOnlyText = QStringLiteral("Только просмотр: нет права на изменение альбома выпуска");
const QString kUsedTwiceText = QStringLiteral("Элемент используется в спецификации больше 1 раза");
const QString kDeleteText = QStringLiteral("Удалить элемент?");
const QString kDeleteContainerText =
    QStringLiteral("Элемент является контейнером для других элементов. Удалить вместе с содержимым?");
const QString kUnknownImageText = QStringLiteral("Формат изображения неопределен");
const QString kSketchTitle = QStringLiteral("Включать в общие данные\nЭскиз");
const QString kStatementTitle = QStringLiteral("Включать в ведомость");

void fillKeyCombo(QComboBox& box, common::SharedQuery& qry, const QString& sql, const common::Values& values,
                  qint64 selected)
{
    const QSignalBlocker quiet(&box);
    box.clear();
    common::QueryLease query = common::OpenCommonQuery(qry, sql, values);
    while (query->fetch())
        box.addItem(query->value(1).toString(), query->value(0).toInt64());
    box.setCurrentIndex(box.findData(selected));
}

db::Value comboKey(const QComboBox& box)
{
    return box.currentIndex() >= 0 ? db::Value(box.currentData().toLongLong()) : db::Value::null();
}

} // namespace

const QString TfrmSpec::kDragMimeType = QStringLiteral("application/x-varnel-elementrel");

TfrmSpec::TfrmSpec(TdmSpec& dm, QWidget* parent)
    : session::TModuleFrame(parent)
    , aclSpecMain(this)
    , m_dm(dm)
    , m_binder(std::make_unique<ui::FieldBinder>(dm.dsetLevelSpec))
{
    setObjectName(QStringLiteral("frmSpec"));
    setUpActions();
    setupUi();
    connectSignals();
    LoadSettings();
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
    connect(tvSpecTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { tvSpecTreeExpanding(node); });
    connect(tvSpecTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                if (current == previous)
                    return;
                if (!ui::runAction(this, [this] { LeaveLevelRow(); })) {
                    const QSignalBlocker quiet(tvSpecTree);
                    tvSpecTree->setCurrentItem(previous);
                    return;
                }
                ui::runAction(this, [this] { tvSpecTreeChange(); });
            });
    tvSpecTree->viewport()->installEventFilter(this);
    connect(dbgdLevelSpec, &ui::DbGrid::doubleClicked, this, [this] { aclSpecMain.execute(acLevelDown); });
    connect(dbgdLevelSpec->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ppmElem->popup(dbgdLevelSpec->view()->viewport()->mapToGlobal(at)); });
    connect(m_profileGrid, &ui::DbGrid::doubleClicked, this, [this] { aclSpecMain.execute(acSetProfileMain); });
    connect(m_classGrid, &ui::DbGrid::doubleClicked, this, [this] { aclSpecMain.execute(acSetClass0); });

    db::DataSet& level = m_dm.dsetLevelSpec;
    for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::recordChanged, &db::DataSet::opened,
                        &db::DataSet::closed})
        connect(&level, signal, this, [this] { LevelMoved(); });
    connect(&level, &db::DataSet::fieldChanged, this, [this](int field) { LevelFieldChanged(field); });
    connect(&level, &db::DataSet::stateChanged, this, [this] { LevelStateChanged(); });
    connect(&m_dm, &TdmSpec::elementSaved, this, [this](bool inserted) { ElementSaved(inserted); });
    for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::opened})
        connect(&m_dm.dsetProfileMain, signal, this, [this] { ProfileMoved(); });

    connect(dbCbbEhProfileStandart, &QComboBox::currentIndexChanged, this, [this] {
        ui::runAction(this, [this] {
            m_dm.OpenProfiles(m_dm.dsetLevelSpec.fieldValue(u"FK_ELEMENTTYPE_ID"), comboKey(*dbCbbEhProfileStandart));
        });
    });
    connect(dbCbbEhClass0Standart, &QComboBox::currentIndexChanged, this, [this] {
        ui::runAction(this, [this] {
            m_dm.OpenClasses(m_dm.dsetProfileMain.hasCurrentRow() ? m_dm.dsetProfileMain.fieldValue(u"FK_PROFILE_ID")
                                                                  : db::Value::null(),
                             comboKey(*dbCbbEhClass0Standart));
        });
    });
    connect(dbcbbEhConfig, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingConfig)
            ui::runAction(this, [this] { ConfigChosen(); });
    });
    connect(pcElemProp, &QTabWidget::currentChanged, this, [this] {
        ShowPicture();
        ui::runAction(this, [this] {
            if (pcElemProp->currentWidget() == m_usagePage)
                m_dm.dsetKarta.open();
            else
                m_dm.dsetKarta.close();
        });
    });
}

// --- Settings --------------------------------------------------------------------------------------------------------

void TfrmSpec::LoadSettings()
{
    session::TClientManager* settings = m_dm.Context().manager;
    settings->Layouts().Apply(*dbgdLevelSpec);
    session::TControlBounds bounds{kSplitterBounds, QRect(), std::nullopt};
    settings->Layouts().Apply(bounds, kSplitterBounds);
    if (bounds.geometry.width() > 0)
        m_treeSplitter->setSizes({bounds.geometry.width(), qMax(1, width() - bounds.geometry.width())});
}

void TfrmSpec::SaveSettings()
{
    session::TClientManager* settings = m_dm.Context().manager;
    settings->Layouts().Keep(*dbgdLevelSpec);
    settings->Layouts().Keep(*tvSpecTree, kSplitterBounds);
}

// --- Showing ---------------------------------------------------------------------------------------------------------

void TfrmSpec::showingChanged(bool showing)
{
    m_showing = showing;
    if (!showing) {
        m_dm.dsetKarta.close();
        m_dm.dsetClass0.close();
        m_dm.dsetProfileMain.close();
        m_dm.dsetLevelSpec.close();
        return;
    }
    ui::runAction(this, [this] {
        const std::function<qint64()>& currentIssue = m_dm.Context().currentIssueId;
        m_issue = m_dm.ReadIssue(currentIssue ? currentIssue() : 0);
        m_binder->setReadOnly(!m_issue.writable);
        m_readOnlyLabel->setText(m_issue.visible && !m_issue.writable ? kReadOnlyText : QString());
        FillConfigCombo();
        m_lastProfileType.clear();
        m_classProfile = -1;
        ReBuiidTree();
        pcElemProp->setCurrentWidget(m_mainPage);
    });
    UpdateActions();
}

// Showing the issue's configuration is no choice of the user's: nothing is stored.
void TfrmSpec::FillConfigCombo()
{
    m_fillingConfig = true;
    const QSignalBlocker quiet(dbcbbEhConfig);
    dbcbbEhConfig->clear();
    db::DataSet& list = m_dm.dsetConfigList;
    list.close();
    list.open();
    for (int row = 0; row < list.recordCount(); ++row) {
        list.moveTo(row);
        dbcbbEhConfig->addItem(list.fieldValue(u"CH_CONFIG_NAME").toString(),
                               list.fieldValue(u"FK_CONFIG_ID").toString().left(3));
    }
    list.close();
    dbcbbEhConfig->setCurrentIndex(dbcbbEhConfig->findData(m_issue.config));
    dbcbbEhConfig->setEnabled(m_issue.writable);
    m_fillingConfig = false;
    if (!m_issue.config.isEmpty())
        SetSpecConfig(m_issue.config);
}

void TfrmSpec::ConfigChosen()
{
    const QString code = dbcbbEhConfig->currentData().toString().left(3);
    if (code.isEmpty() || !m_issue.writable)
        return;
    const QString stored = m_dm.SetConfig(m_issue.id, code);
    SetSpecConfig(stored.isEmpty() ? code : stored);
}

void TfrmSpec::SetSpecConfig(const QString& config)
{
    FSpecConfigID = config.left(3);
    const bool asr = FSpecConfigID == QLatin1String("ASR");
    const bool jbk = FSpecConfigID == QLatin1String("JBK");
    const bool mtk = FSpecConfigID == QLatin1String("MTK");
    const bool gdata = asr || jbk;
    std::vector<ui::GridColumn> columns = dbgdLevelSpec->columns();
    for (ui::GridColumn& column : columns) {
        column.width = dbgdLevelSpec->columnWidth(column.field);
        column.visible = dbgdLevelSpec->isColumnVisible(column.field);
        if (column.field == QLatin1String("B_ADDTOSPECDETAIL"))
            column.caption = mtk ? kStatementTitle : kSketchTitle;
    }
    dbgdLevelSpec->setColumns(columns);
    dbgdLevelSpec->setColumnVisible(u"B_ADDTOREFDOC", gdata);
    dbgdLevelSpec->setColumnVisible(u"B_ADDTOGDATA", gdata);
    dbgdLevelSpec->setColumnVisible(u"B_ADDTOSPECDETAIL", gdata || mtk);
    dbgdLevelSpec->setColumnVisible(u"B_IS_HEADER", asr);
    for (const char16_t* force : {u"CH_FORCE_A", u"CH_FORCE_N", u"CH_FORCE_M"})
        dbgdLevelSpec->setColumnVisible(force, mtk);
    m_gdataBox->setVisible(gdata);
    m_forcesBox->setVisible(mtk);
    m_statementBox->setVisible(mtk);
}

// --- Tree ------------------------------------------------------------------------------------------------------------

TElementInfo TfrmSpec::NodeInfo(const QTreeWidgetItem* node)
{
    TElementInfo info;
    if (!node)
        return info;
    info.ElementId = node->data(0, kElementRole).toLongLong();
    info.ParentElementId = node->data(0, kParentRole).toLongLong();
    info.ElementInIssueId = node->data(0, kElementRelRole).toLongLong();
    return info;
}

void TfrmSpec::ReBuiidTree()
{
    const QSignalBlocker quiet(tvSpecTree);
    tvSpecTree->clear();
    auto* root = new QTreeWidgetItem(tvSpecTree, {QStringLiteral("Состав")});
    root->setIcon(0, ElementIcon(1));
    for (int role : {kElementRole, kParentRole, kElementRelRole})
        root->setData(0, role, qint64(-1));
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    FillNode(root);
    root->setExpanded(true);
    tvSpecTree->setCurrentItem(root);
    tvSpecTreeChange();
}

void TfrmSpec::FillNode(QTreeWidgetItem* parent)
{
    const QList<QTreeWidgetItem*> old = parent->takeChildren();
    qDeleteAll(old);
    for (const TSpecNodeRow& row : m_dm.ReadLevelNodes(m_issue.visible ? m_issue.id : -1, NodeInfo(parent).ElementId))
        AddNode(row, parent);
    if (parent->parent())
        parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* TfrmSpec::AddNode(const TSpecNodeRow& row, QTreeWidgetItem* parent)
{
    auto* node = new QTreeWidgetItem(parent, {row.caption});
    node->setIcon(0, ElementIcon(row.picture));
    node->setData(0, kElementRole, row.elementId);
    node->setData(0, kParentRole, row.parentElementId);
    node->setData(0, kElementRelRole, row.elementRelId);
    if (row.hasChildren)
        new QTreeWidgetItem(node, {kPlaceholder});
    return node;
}

void TfrmSpec::tvSpecTreeExpanding(QTreeWidgetItem* node)
{
    ui::runAction(this, [this, node] {
        const QSignalBlocker quiet(tvSpecTree);
        FillNode(node);
    });
}

void TfrmSpec::tvSpecTreeChange()
{
    QTreeWidgetItem* node = SelectedNode();
    dbgdLevelSpec->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { dbgdLevelSpec->setUpdatesEnabled(true); });
    m_dm.OpenLevel(m_issue.visible ? m_issue.id : -1, node ? NodeInfo(node).ElementId : -1);
}

QTreeWidgetItem* TfrmSpec::SelectedNode() const
{
    return tvSpecTree->currentItem();
}

QTreeWidgetItem* TfrmSpec::FindNodeByElementRel(qint64 elementRelId) const
{
    for (QTreeWidgetItemIterator it(tvSpecTree); *it; ++it) {
        if ((*it)->data(0, kElementRelRole).isValid() && (*it)->data(0, kElementRelRole).toLongLong() == elementRelId)
            return *it;
    }
    return nullptr;
}

void TfrmSpec::UpdateElementNodesCaption(qint64 elementId, const QString& caption)
{
    for (QTreeWidgetItemIterator it(tvSpecTree); *it; ++it) {
        if ((*it)->data(0, kElementRole).isValid() && (*it)->data(0, kElementRole).toLongLong() == elementId &&
            (*it)->data(0, kElementRelRole).toLongLong() != -1)
            (*it)->setText(0, caption);
    }
}

// --- Level -----------------------------------------------------------------------------------------------------------

void TfrmSpec::LevelMoved()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    if (level.state() == db::DataSet::State::Browse || !level.isOpen())
        pcElemProp->setVisible(level.isOpen() && !level.isEmpty());
    const bool row = level.hasCurrentRow();
    m_typeName->setText(row ? level.fieldValue(u"CH_ET_NAME").toString() : QString());
    const QIcon type = row ? ElementIcon(static_cast<int>(level.fieldValue(u"N_ELEMENT_PICTURE_NUM").toInt64())) : QIcon();
    m_typePicture->setPixmap(type.isNull() ? QPixmap() : type.pixmap(32, 32));
    m_quantityCaption->setText(QStringLiteral("Количество, ") +
                               (row ? level.fieldValue(u"CH_UNIT_NAME_CALC").toString() : QString()));
    RefreshMassLabel();
    ShowTypeGroups();
    m_dirtyFormulas.clear();
    if (level.state() == db::DataSet::State::Browse && row) {
        ui::runAction(this, [this] {
            const db::DataSet& current = m_dm.dsetLevelSpec;
            if (m_profileBox->isVisible() || !m_profileBox->isHidden()) {
                if (current.fieldValue(u"FK_PROFILE_ID").hasValue() && m_dm.dsetProfileMain.isOpen())
                    m_dm.dsetProfileMain.locate(u"FK_PROFILE_ID", current.fieldValue(u"FK_PROFILE_ID"));
                if (!m_classBox->isHidden() && current.fieldValue(u"FK_CLASS0_ID").hasValue() &&
                    m_dm.dsetClass0.isOpen())
                    m_dm.dsetClass0.locate(u"FK_CLASS0_ID", current.fieldValue(u"FK_CLASS0_ID"));
            }
        });
    }
    ShowPicture();
    UpdateActions();
}

void TfrmSpec::LevelFieldChanged(int field)
{
    const QString name = m_dm.dsetLevelSpec.columns().at(field).name;
    if (name.startsWith(QLatin1String("B_HAS_")) || name == QLatin1String("FK_ELEMENTTYPE_ID"))
        ShowTypeGroups();
    if (name == QLatin1String("N_ELEMENT_PICTURE_NUM") || name == QLatin1String("CH_ET_NAME"))
        LevelMoved();
    RefreshMassLabel();
}

void TfrmSpec::ShowTypeGroups()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    const bool row = level.hasCurrentRow();
    auto flag = [&](QStringView field) { return row && level.fieldValue(field).toInt64() > 0; };
    m_widthRow->setVisible(flag(u"B_HAS_WIDTH"));
    m_lengthRow->setVisible(flag(u"B_HAS_LENGTH"));
    m_profileBox->setVisible(flag(u"B_HAS_PROFILE"));
    m_classBox->setVisible(flag(u"B_HAS_CLASS0"));
    const QString type = row ? level.fieldValue(u"FK_ELEMENTTYPE_ID").toString() : QString();
    if (flag(u"B_HAS_PROFILE") && type != m_lastProfileType) {
        m_lastProfileType = type;
        ui::runAction(this, [this] { RefreshProfileStandards(); });
    }
}

void TfrmSpec::RefreshProfileStandards()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    const db::Value type = level.fieldValue(u"FK_ELEMENTTYPE_ID");
    fillKeyCombo(*dbCbbEhProfileStandart, m_dm.Context().common->qry,
                 QStringLiteral("SELECT distinct FK_STDRT_ID, CH_STDRT_SNAME from RV06_PROFILE_MAIN WHERE "
                                "FK_ELEMENTTYPE_ID = :FK_ELEMENTTYPE_ID"),
                 {type}, common::CurrentKey(level, u"FK_STDRT_PROFILE_ID", -1));
    m_classProfile = -1;
    m_dm.OpenProfiles(type, comboKey(*dbCbbEhProfileStandart));
    if (level.fieldValue(u"FK_PROFILE_ID").hasValue())
        m_dm.dsetProfileMain.locate(u"FK_PROFILE_ID", level.fieldValue(u"FK_PROFILE_ID"));
}

void TfrmSpec::ProfileMoved()
{
    if (m_classBox->isHidden() || !m_dm.dsetProfileMain.isOpen())
        return;
    const qint64 profile = common::CurrentKey(m_dm.dsetProfileMain, u"FK_PROFILE_ID", -1);
    if (profile == m_classProfile)
        return;
    m_classProfile = profile;
    ui::runAction(this, [this] { RefreshClassStandards(); });
}

void TfrmSpec::RefreshClassStandards()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    const db::Value profile = m_classProfile > 0 ? db::Value(m_classProfile) : db::Value::null();
    fillKeyCombo(*dbCbbEhClass0Standart, m_dm.Context().common->qry,
                 QStringLiteral("SELECT distinct FK_STDRT_ID, CH_STDRT_SNAME from RV06_CLASS0 where "
                                "FK_PROFILE_ID = :FK_PROFILE_ID"),
                 {profile}, level.isOpen() ? common::CurrentKey(level, u"FK_STDRT_CLASS0_ID", -1) : -1);
    m_dm.OpenClasses(profile, comboKey(*dbCbbEhClass0Standart));
    if (level.hasCurrentRow() && level.fieldValue(u"FK_CLASS0_ID").hasValue())
        m_dm.dsetClass0.locate(u"FK_CLASS0_ID", level.fieldValue(u"FK_CLASS0_ID"));
}

void TfrmSpec::LevelStateChanged()
{
    UpdateActions();
    if (m_dm.dsetLevelSpec.state() == db::DataSet::State::Browse)
        LevelMoved();
}

void TfrmSpec::UpdateActions()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    const bool editing = level.isEditing();
    const bool writable = m_issue.visible && m_issue.writable;
    const bool row = level.hasCurrentRow() && !level.isEmpty();
    for (QAction* action : acInsElem)
        ui::SetActionEnabled(action, writable && !editing && level.isOpen());
    ui::SetActionEnabled(acEditElem, writable && !editing && row);
    ui::SetActionEnabled(acDelElem, writable && !editing && row);
    ui::SetActionEnabled(acCopyToPlace, writable && !editing && row);
    ui::SetActionEnabled(acLevelDown, !editing && row);
    ui::SetActionEnabled(acLevelUp, !editing);
    ui::SetActionEnabled(acShowSpecReport, !editing && m_issue.visible);
    for (QAction* action : {acShowSpec_M1Report, acShowSpec_M2Report, acShowSpec_M3Report})
        ui::SetActionEnabled(action, m_issue.visible);
    ui::SetActionEnabled(acSaveElemChanges, editing);
    ui::SetActionEnabled(acCancelElemChange, editing);
    for (QAction* action : {acInsImageFromClipboard, acInsImageFromFile, acInsImageEmpty, acSetProfileMain, acSetClass0})
        ui::SetActionEnabled(action, writable && row);
    lbStatus->setText(editing && level.fieldValue(u"N_USINGCOUNT").toInt64() > 0 ? kUsedTwiceText : QString());
}

// Choosing another node leaves the row: an edited row is saved or dropped as the user says, a new one is saved.
void TfrmSpec::LeaveLevelRow()
{
    db::DataSet& level = m_dm.dsetLevelSpec;
    if (!level.isEditing())
        return;
    if (level.state() == db::DataSet::State::Edit && level.fieldValue(u"ASK_FOR_COMMIT").toInt64() > 0 &&
        !AskSaveChanges()) {
        level.cancel();
        return;
    }
    acSaveElemChangesExecute();
}

bool TfrmSpec::AskSaveChanges()
{
    return common::WarningBox(QStringLiteral("Сохранить изменения?")) == common::IDYES;
}

void TfrmSpec::ElementSaved(bool inserted)
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    if (inserted) {
        if (QTreeWidgetItem* parent = SelectedNode()) {
            const QSignalBlocker quiet(tvSpecTree);
            AddNode(TdmSpec::NodeFromLevelRow(level), parent);
        }
    } else {
        UpdateElementNodesCaption(common::CurrentKey(level, u"FK_ELEMENT_ID", -1), level.fieldValue(u"CH_CAPTION").toString());
    }
}

// --- Actions ---------------------------------------------------------------------------------------------------------

void TfrmSpec::acInsElemExecute(qint64 elementType)
{
    if (!m_issue.writable)
        return;
    m_dm.InsertElement(elementType);
    pcElemProp->setVisible(true);
    pcElemProp->setCurrentWidget(m_mainPage);
    LevelMoved();
}

void TfrmSpec::acSaveElemChangesExecute()
{
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && m_formulaEdits.contains(edit))
        DBEditEhExit(edit);
    m_dm.SaveElement();
}

void TfrmSpec::acDelElemExecute()
{
    db::DataSet& level = m_dm.dsetLevelSpec;
    if (!level.hasCurrentRow() || level.isEmpty())
        return;
    QTreeWidgetItem* node = FindNodeByElementRel(common::CurrentKey(level, u"PK_ELEMENTREL_ID", -1));
    // The content goes only with the container's last occurrence.
    const bool contentGoes =
        level.fieldValue(u"N_CHILDCOUNT").toInt64() >= 1 && level.fieldValue(u"N_USINGCOUNT").toInt64() < 2;
    const bool deleted =
        ui::currentDialogs().ConfirmDelete(contentGoes ? kDeleteContainerText : kDeleteText, [&level] {
            level.deleteRecord();
        });
    if (deleted && node) {
        const QSignalBlocker quiet(tvSpecTree);
        delete node;
    }
}

// A change given up is read again, so that a row another user changed meanwhile (a save refused as stale) shows
// that change and can be edited from it.
void TfrmSpec::acCancelElemChangeExecute()
{
    db::DataSet& level = m_dm.dsetLevelSpec;
    const bool changed = level.state() == db::DataSet::State::Edit;
    level.cancel();
    if (changed && level.hasCurrentRow())
        level.refreshRecord();
}

void TfrmSpec::acLevelDownExecute()
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node || !m_dm.dsetLevelSpec.hasCurrentRow() || m_dm.dsetLevelSpec.isEmpty())
        return;
    const qint64 rel = common::CurrentKey(m_dm.dsetLevelSpec, u"PK_ELEMENTREL_ID", -1);
    if (!node->isExpanded())
        node->setExpanded(true);
    QTreeWidgetItem* child = nullptr;
    for (int i = 0; i < node->childCount() && !child; ++i) {
        if (NodeInfo(node->child(i)).ElementInIssueId == rel)
            child = node->child(i);
    }
    if (!child)
        child = FindNodeByElementRel(rel);
    if (child)
        tvSpecTree->setCurrentItem(child);
}

void TfrmSpec::acLevelUpExecute()
{
    QTreeWidgetItem* node = SelectedNode();
    if (node && node->parent())
        tvSpecTree->setCurrentItem(node->parent());
}

// --- Moves, copies and links -----------------------------------------------------------------------------------------

TfrmSpec::TDropCursor TfrmSpec::CursorFromKeys(Qt::KeyboardModifiers keys)
{
    // Desktop window managers often take Alt with the mouse, so Ctrl+Shift links as well.
    if (keys.testFlag(Qt::ControlModifier) && keys.testFlag(Qt::ShiftModifier))
        return TDropCursor::Link;
    if (keys.testFlag(Qt::ShiftModifier))
        return TDropCursor::Move;
    if (keys.testFlag(Qt::ControlModifier))
        return TDropCursor::Copy;
    if (keys.testFlag(Qt::AltModifier))
        return TDropCursor::Link;
    return TDropCursor::None;
}

void TfrmSpec::acMoveElemExecute()
{
    QTreeWidgetItem* target = FReceiveDropNode;
    const TDropCursor cursor = m_dragCursor;
    FReceiveDropNode = nullptr;
    m_dragCursor = TDropCursor::None;
    if (!target || cursor == TDropCursor::None || !m_issue.writable)
        return;
    const TSpecMove operation = cursor == TDropCursor::Move   ? TSpecMove::Move
                                : cursor == TDropCursor::Copy ? TSpecMove::Copy
                                                              : TSpecMove::Link;
    const qint64 moved = common::CurrentKey(m_dm.dsetLevelSpec, u"PK_ELEMENTREL_ID", -1);
    m_dm.MoveElement(operation, NodeInfo(target).ElementId);
    const QSignalBlocker quiet(tvSpecTree);
    if (target->childCount() == 0)
        new QTreeWidgetItem(target, {kPlaceholder});
    if (target->isExpanded() && target->parent())
        target->setExpanded(false);
    else if (!target->parent())
        FillNode(target);
    if (operation == TSpecMove::Move) {
        if (QTreeWidgetItem* node = FindNodeByElementRel(moved))
            delete node;
        m_dm.dsetLevelSpec.reopen();
    }
}

void TfrmSpec::acCopyToPlaceExecute()
{
    const db::Value source = m_dm.dsetLevelSpec.fieldValue(u"PK_ELEMENTREL_ID");
    FReceiveDropNode = SelectedNode();
    m_dragCursor = TDropCursor::Copy;
    QTreeWidgetItem* selected = FReceiveDropNode;
    acMoveElemExecute();
    m_dm.dsetLevelSpec.refreshAndLocate(u"PK_ELEMENTREL_ID", source);
    if (selected && selected->parent() == nullptr)
        selected->setExpanded(true);
}

void TfrmSpec::ChooseDrop(TDropCursor cursor)
{
    m_dragCursor = cursor;
    aclSpecMain.execute(acMoveElem);
}

void TfrmSpec::StartDrag()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    if (!m_issue.writable || !level.hasCurrentRow() || level.isEmpty() || level.isEditing())
        return;
    auto* mime = new QMimeData;
    mime->setData(kDragMimeType, QByteArray::number(common::CurrentKey(level, u"PK_ELEMENTREL_ID", -1)));
    auto* drag = new QDrag(dbgdLevelSpec->view());
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
}

void TfrmSpec::DropOnTree(QDropEvent* event)
{
    const qint64 dragged = event->mimeData()->data(kDragMimeType).toLongLong();
    if (dragged != common::CurrentKey(m_dm.dsetLevelSpec, u"PK_ELEMENTREL_ID", -1) ||
        !m_dm.dsetLevelSpec.locate(u"PK_ELEMENTREL_ID", dragged))
        return;
    event->acceptProposedAction();
    FReceiveDropNode = tvSpecTree->itemAt(event->position().toPoint());
    m_dragCursor = CursorFromKeys(event->modifiers());
    if (m_dragCursor != TDropCursor::None) {
        aclSpecMain.execute(acMoveElem);
        return;
    }
    ppmTree->popup(tvSpecTree->viewport()->mapToGlobal(event->position().toPoint()));
}

bool TfrmSpec::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgdLevelSpec->view()->viewport() || (m_frozenGrid && watched == m_frozenGrid->viewport())) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                m_dragStart = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons().testFlag(Qt::LeftButton) && !m_dragStart.isNull() &&
                (mouse->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
                m_dragStart = QPoint();
                StartDrag();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragStart = QPoint();
        }
        return false;
    }
    if (watched == tvSpecTree->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!drag->mimeData()->hasFormat(kDragMimeType) || !m_issue.writable) {
                drag->ignore();
                return true;
            }
            const TDropCursor cursor = CursorFromKeys(drag->modifiers());
            drag->setDropAction(cursor == TDropCursor::Copy   ? Qt::CopyAction
                                : cursor == TDropCursor::Link ? Qt::LinkAction
                                                              : Qt::MoveAction);
            drag->accept();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasFormat(kDragMimeType) && m_issue.writable)
                ui::runAction(this, [this, drop] { DropOnTree(drop); });
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && m_formulaEdits.contains(edit))
            ui::runAction(this, [this, edit] { DBEditEhExit(edit); });
    }
    return session::TModuleFrame::eventFilter(watched, event);
}

// --- Formulas --------------------------------------------------------------------------------------------------------

// Evaluated once per change: on leaving the edit, or before an explicit save while the edit still has the focus.
void TfrmSpec::DBEditEhExit(QLineEdit* edit)
{
    if (!m_dm.dsetLevelSpec.isEditing() || !m_dirtyFormulas.contains(edit))
        return;
    m_dirtyFormulas.removeAll(edit);
    const QString valueField = edit->property("HelpKeyword").toString();
    const std::optional<db::Decimal> value = ComputeExpression(m_dm, edit->text());
    m_dm.dsetLevelSpec.setFieldValue(valueField, value ? db::Value(*value) : db::Value::null());
    aclSpecMain.execute(acComputeMass);
}

void TfrmSpec::acMakeFormulaExecute(QLineEdit* edit)
{
    if (!m_issue.writable || !m_dm.dsetLevelSpec.hasCurrentRow())
        return;
    m_dirtyFormulas.removeAll(edit);
    const QString textField = edit->objectName().mid(QStringLiteral("DBEditEh").size());
    ShowFormulaEditor(m_dm, textField, edit->property("HelpKeyword").toString(), this, m_execDialog);
    if (m_dm.dsetLevelSpec.isEditing())
        aclSpecMain.execute(acComputeMass);
}

void TfrmSpec::RefreshMassLabel()
{
    lbFormula->setText(m_dm.MassFormulaText());
}

// --- Reports ---------------------------------------------------------------------------------------------------------

void TfrmSpec::ShowReport(const QString& templateFile, const QString& dataSetName)
{
    const auto& print = m_dm.Context().printReport;
    if (!print || !m_issue.visible)
        return;
    if (vn::Status shown = print(templateFile, dataSetName, m_issue.id); !shown)
        common::ErrorBox(shown.error());
}

// --- Pictures --------------------------------------------------------------------------------------------------------

void TfrmSpec::ShowPicture()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    if (pcElemProp->currentWidget() != m_imagesPage || !level.hasCurrentRow()) {
        m_picture->clear();
        return;
    }
    vn::Result<QImage> image = ui::LoadPictureFromBlob(level.fieldValue(u"BL_IMAGE").toBytes());
    const bool shown = image.ok() && !image->isNull();
    if (shown) {
        const QSize area = m_picture->size().expandedTo(QSize(200, 150));
        m_picture->setPixmap(QPixmap::fromImage(*image).scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        m_picture->clear();
    }
    m_noPicture->setVisible(!shown);
    lbImageInfo->clear();
}

void TfrmSpec::InsertImageFromClipboard()
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        common::ErrorBox(kUnknownImageText);
        return;
    }
    StorePicture(ui::GraphicToJPEG(image, tbrImageQuality->value()));
}

void TfrmSpec::InsertImageFromFile()
{
    const QString file =
        m_chooseFile ? m_chooseFile()
                     : QFileDialog::getOpenFileName(
                           this, QStringLiteral("Выберите изображение детали"), QString(),
                           QStringLiteral("Все поддерживаемые типы изображений (*.jpg *.jpeg *.bmp);;JPEG Image File "
                                          "(*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix().toLower();
    const char* format = suffix == QLatin1String("bmp")                                        ? "BMP"
                         : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPEG"
                                                                                              : nullptr;
    QImage image;
    if (format) {
        QImageReader reader(file, format);
        image = reader.read();
    }
    // A file of another kind, or one that does not read, leaves the stored picture as it is.
    if (image.isNull()) {
        common::ErrorBox(kUnknownImageText);
        return;
    }
    StorePicture(ui::GraphicToJPEG(image, tbrImageQuality->value()));
}

void TfrmSpec::StorePicture(const QByteArray& jpeg)
{
    if (!m_issue.writable || !m_dm.dsetLevelSpec.hasCurrentRow())
        return;
    if (vn::Status stored = m_dm.SetPicture(jpeg); !stored) {
        common::ErrorBox(stored.error());
    } else {
        vn::Result<QImage> image = ui::LoadPictureFromBlob(jpeg);
        if (image.ok() && !image->isNull()) {
            const QSize area = m_picture->size().expandedTo(QSize(200, 150));
            m_picture->setPixmap(QPixmap::fromImage(*image).scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_noPicture->setVisible(false);
        } else {
            m_picture->clear();
            m_noPicture->setVisible(true);
        }
    }
    ShowImageInfo(jpeg.size());
}

void TfrmSpec::ShowImageInfo(qsizetype bytes)
{
    lbImageInfo->setText(QStringLiteral("Новый размер: ") +
                         QString::number(std::lround(static_cast<double>(bytes) / 1024.0)) +
                         QStringLiteral(" кб Качество JPEG=") + QString::number(tbrImageQuality->value()));
}

} // namespace bom

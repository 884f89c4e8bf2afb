/*
 * Builds the waybill form of TfrmWayBill: its actions, toolbar, two grids with their buttons, the
 * notes box and the issue folder view. setupUi calls setUpActions before any create method,
 * because the toolbar, menu and buttons all take the action pointers it sets. connectSignals,
 * which needs the widgets setupUi made, links the data module's datasets to UpdateActions and
 * RebuildNotes, and links the kit list and preview box to KitChosen and the settings. Buttons
 * follow their actions' enabled and visible state through actionButton.
 */
#include "common/Common.Datasets.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "ui/ActionList.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/FieldBinder.h"
#include "ui/GridColumn.h"
#include "ui/ShellListView.h"
#include "workflow/WayBill.DM.h"
#include "workflow/WayBill.Images.h"
#include "workflow/WayBill.Main.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace workflow {

namespace {

// Makes a push button that stands in for an action, named "btn" plus the action's name, for
// example btnaclConfirmPB. A click triggers the action. Each later changed signal of the action
// copies its enabled and visible flags to the button.
QPushButton* actionButton(QAction* action, QWidget* parent)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(QStringLiteral("btn") + action->objectName());
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    });
    return button;
}

} // namespace

// Each action is registered with m_actions through designated fields (name, text, hint, icon,
// shortcut, handler). The returned pointers are kept for the toolbar, the menu and the buttons.
void TfrmWayBill::setUpActions()
{
    m_wayBillReportAction = m_actions.add({.name = "aclShowWayBillReportl",
                                           .text = QStringLiteral("Накладная"),
                                           .hint = QStringLiteral("Вывести на экран накладную"),
                                           .icon = WayBillIcon(QStringLiteral("aclShowWayBillReportl")),
                                           .handler = [this] { ShowWayBillReport(); }});
    m_sortRequestsAction = m_actions.add({.name = "aclShowProcessPrintBills",
                                          .text = QStringLiteral("Заявки"),
                                          .hint = QStringLiteral("Показать заявки на печать"),
                                          .icon = WayBillIcon(QStringLiteral("aclShowProcessPrintBills")),
                                          .handler = [this] { ShowProcessPrintBills(); }});
    m_printKitAction = m_actions.add({.name = "aclPrintKit",
                                      .text = QStringLiteral("Печать комплекта"),
                                      .hint = QStringLiteral("Печать комплекта"),
                                      .icon = WayBillIcon(QStringLiteral("aclPrintKit")),
                                      .handler = [this] { PrintKit(); }});
    // The step passed to StepWayBillStatus is +1 here and -1 for the previous-status action below.
    m_nextStatusAction =
        m_actions.add({.name = "aclWB_Next_Status", .text = QStringLiteral("Следующий>>"), .handler = [this] {
                           m_dm->StepWayBillStatus(1);
                       }});
    m_previousStatusAction =
        m_actions.add({.name = "aclWB_Previos_Status", .text = QStringLiteral("<<Предыдущий"), .handler = [this] {
                           m_dm->StepWayBillStatus(-1);
                       }});
    m_deleteWayBillAction =
        m_actions.add({.name = "aclDelete_WayBill", .text = QStringLiteral("Удалить накладную"), .handler = [this] {
                           // The question quotes the number of the current waybill row. Answering
                           // no leaves the waybill in place.
                           const QString number = m_dm->dsetWayBill.fieldValue(u"WB_NUMBER").toString();
                           if (ask(kDeleteQuestion.arg(number)))
                               m_dm->DeleteWayBill();
                       }});
    m_confirmAction = m_actions.add({.name = "aclConfirmPB",
                                     .text = QStringLiteral("Подтвердить"),
                                     .hint = QStringLiteral("Сохранить изменения заявки"),
                                     .handler = [this] { m_dm->ConfirmPrintBill(); }});
    // Escape is bound here so that leaving a request edit needs no mouse.
    m_cancelEditAction = m_actions.add({.name = "aclCancelEditPB",
                                        .text = QStringLiteral("Отменить"),
                                        .hint = QStringLiteral("Отменить изменения заявки"),
                                        .shortcut = QKeySequence(Qt::Key_Escape),
                                        .handler = [this] { m_dm->CancelPrintBillEdit(); }});
    // Added to the form itself, so the Escape shortcut is active anywhere in the form and not only
    // where a button for it is shown.
    addAction(m_cancelEditAction);
    m_refuseAction =
        m_actions.add({.name = "aclCancelPB", .text = QStringLiteral("Отказать в заявке"), .handler = [this] {
                           // The question quotes the album of the current request row. Only a yes
                           // sets the request to kRefused.
                           const QString album = m_dm->dsetPrintBills.fieldValue(u"ALBUM_S_NAME").toString();
                           if (ask(kRefuseQuestion.arg(album)))
                               m_dm->SetPrintBillStatus(TdmWayBill::kRefused);
                       }});
    m_returnAction =
        m_actions.add({.name = "aclRetunPB", .text = QStringLiteral("Вернуть в ожидание"), .handler = [this] {
                           // Same pattern as refusing, but a yes sets the request back to
                           // kWaiting.
                           const QString album = m_dm->dsetPrintBills.fieldValue(u"ALBUM_S_NAME").toString();
                           if (ask(kReturnQuestion.arg(album)))
                               m_dm->SetPrintBillStatus(TdmWayBill::kWaiting);
                       }});
    // Connected after the list's own run of the action: the buttons follow the rows also after a failed action.
    for (QAction* action : m_actions.actions())
        connect(action, &QAction::triggered, this, [this] { UpdateActions(); });
}

void TfrmWayBill::setupUi()
{
    // Must come first: the create methods below read the action pointers it fills.
    setUpActions();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBar());
    auto* left = new QSplitter(Qt::Vertical, this);
    left->setObjectName(QStringLiteral("splLeft"));
    left->addWidget(createWayBillBox());
    left->addWidget(createPrintBillBox());
    auto* right = new QSplitter(Qt::Vertical, this);
    right->setObjectName(QStringLiteral("splRight"));
    right->addWidget(createNotesBox());
    right->addWidget(createFolderBox());
    // Waybills sit above requests on the left, and notes above the folder on the right. Factors 3
    // and 2 share extra width 3:2 between the two columns.
    auto* main = new QSplitter(Qt::Horizontal, this);
    main->setObjectName(QStringLiteral("splMain"));
    main->addWidget(left);
    main->addWidget(right);
    main->setStretchFactor(0, 3);
    main->setStretchFactor(1, 2);
    layout->addWidget(main, 1);
}

QToolBar* TfrmWayBill::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbTop"));
    // 32 px icons with the text under them, for the report, requests and print-kit actions.
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->addAction(m_wayBillReportAction);
    m_toolBar->addAction(m_sortRequestsAction);
    // The kit list and the preview box are wrapped in one panel, so they sit together between the
    // requests and print-kit actions.
    auto* panel = new QWidget(m_toolBar);
    panel->setObjectName(QStringLiteral("pnlPrintKit"));
    auto* row = new QHBoxLayout(panel);
    m_kitList = new QComboBox(panel);
    m_kitList->setObjectName(QStringLiteral("cbexPrintKit"));
    // The placeholder shows while no kit is chosen, that is, while the current index is -1.
    m_kitList->setPlaceholderText(QStringLiteral("Выберите комплект"));
    m_kitList->setMinimumWidth(220);
    m_kitPreview = new QCheckBox(QStringLiteral("Предпросмотр"), panel);
    m_kitPreview->setObjectName(QStringLiteral("cbKitPreview"));
    row->addWidget(m_kitList);
    row->addWidget(m_kitPreview);
    m_toolBar->addWidget(panel);
    m_toolBar->addAction(m_printKitAction);
    return m_toolBar;
}

QWidget* TfrmWayBill::createWayBillBox()
{
    m_wayBillBox = new QGroupBox(QStringLiteral("Накладные"), this);
    m_wayBillBox->setObjectName(QStringLiteral("gbWayBill"));
    m_wayBillBox->setMinimumHeight(130);
    auto* layout = new QVBoxLayout(m_wayBillBox);
    using ui::GridColumn;
    // The grid is bound to dsetWayBill through m_dm, so the data module must exist before setupUi.
    // Widths are in pixels per column.
    m_wayBillGrid = new ui::DbGrid(&m_dm->dsetWayBill, m_wayBillBox);
    m_wayBillGrid->setObjectName(QStringLiteral("dbgWayBill"));
    m_wayBillGrid->setColumns({
        GridColumn::text(QStringLiteral("WB_NUMBER"), QStringLiteral("Номер"), 60),
        GridColumn::text(QStringLiteral("WB_TIME"), QStringLiteral("Создано"), 120),
        GridColumn::text(QStringLiteral("STATUS_NAME"), QStringLiteral("Статус"), 140),
        GridColumn::text(QStringLiteral("WB_ST_TIME"), QStringLiteral("Смена статуса"), 120),
        GridColumn::text(QStringLiteral("FAMILY_NAME"), QStringLiteral("Изменил статус"), 120),
    });
    // The menu is popped up from connectSignals at the clicked point. It offers the report and the
    // kit print for the row.
    m_wayBillGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_wayBillMenu = new QMenu(this);
    m_wayBillMenu->setObjectName(QStringLiteral("ppmWayBill"));
    m_wayBillMenu->addAction(m_wayBillReportAction);
    m_wayBillMenu->addAction(m_printKitAction);
    layout->addWidget(m_wayBillGrid, 1);

    // The delete button sits top-left and the stretch pushes the status box to the right edge.
    auto* under = new QHBoxLayout;
    m_deleteWayBillButton = actionButton(m_deleteWayBillAction, m_wayBillBox);
    under->addWidget(m_deleteWayBillButton, 0, Qt::AlignTop);
    under->addStretch(1);
    m_statusBox = new QGroupBox(QStringLiteral(" Изменить статус накладной "), m_wayBillBox);
    m_statusBox->setObjectName(QStringLiteral("gbStatus"));
    auto* steps = new QHBoxLayout(m_statusBox);
    steps->addWidget(actionButton(m_previousStatusAction, m_statusBox));
    steps->addWidget(actionButton(m_nextStatusAction, m_statusBox));
    under->addWidget(m_statusBox);
    layout->addLayout(under);
    return m_wayBillBox;
}

QWidget* TfrmWayBill::createPrintBillBox()
{
    m_printBillsBox = new QGroupBox(QStringLiteral("Заявки в накладной"), this);
    m_printBillsBox->setObjectName(QStringLiteral("gbPrintBills"));
    m_printBillsBox->setMinimumHeight(200);
    auto* layout = new QHBoxLayout(m_printBillsBox);
    using ui::GridColumn;
    // Bound to dsetPrintBills; the side panel's binder edits this dataset's current row.
    m_printBillsGrid = new ui::DbGrid(&m_dm->dsetPrintBills, m_printBillsBox);
    m_printBillsGrid->setObjectName(QStringLiteral("dbgPrintBills"));
    m_printBillsGrid->setColumns({
        GridColumn::text(QStringLiteral("PB_NUMBER"), QStringLiteral("Номер"), 60),
        GridColumn::text(QStringLiteral("ALBUM_S_NAME"), QStringLiteral("Наименование альбома"), 180),
        GridColumn::text(QStringLiteral("ISSUED_NUMBER"), QStringLiteral("Выпуск"), 60),
        GridColumn::text(QStringLiteral("USER_NAME"), QStringLiteral("Пользователь"), 160),
        GridColumn::text(QStringLiteral("PB_TIME"), QStringLiteral("Время создания"), 120),
    });
    layout->addWidget(m_printBillsGrid, 1);

    auto* side = new QWidget(m_printBillsBox);
    side->setObjectName(QStringLiteral("pnlPrintBill"));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(QStringLiteral("Количество экземпляров"), side));
    m_copiesEdit = new QLineEdit(side);
    m_copiesEdit->setObjectName(QStringLiteral("edWBIssuedQuant"));
    // Accepts 0..100, the same range as the request dialog's spin boxes.
    m_copiesEdit->setValidator(new QIntValidator(0, 100, m_copiesEdit));
    sideLayout->addWidget(m_copiesEdit);
    m_archiveBox = new QGroupBox(QStringLiteral("Печатать архивный экземпляр"), side);
    m_archiveBox->setObjectName(QStringLiteral("rgPrintArchive"));
    auto* archive = new QHBoxLayout(m_archiveBox);
    m_archiveGroup = new QButtonGroup(m_archiveBox);
    auto* yes = new QRadioButton(QStringLiteral("Да"), m_archiveBox);
    yes->setObjectName(QStringLiteral("rbArchiveYes"));
    auto* no = new QRadioButton(QStringLiteral("Нет"), m_archiveBox);
    no->setObjectName(QStringLiteral("rbArchiveNo"));
    // The ids 1 for yes and 0 for no are the group's checked ids. The group is bound to
    // PRINT_ARCHIVE below.
    m_archiveGroup->addButton(yes, 1);
    m_archiveGroup->addButton(no, 0);
    archive->addWidget(yes);
    archive->addWidget(no);
    sideLayout->addWidget(m_archiveBox);

    m_printBillButtons = new QWidget(side);
    m_printBillButtons->setObjectName(QStringLiteral("pnlPrintBillButtons"));
    auto* buttons = new QVBoxLayout(m_printBillButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Confirm, cancel, refuse and return are stacked in that order, each following its action's
    // state.
    for (QAction* action : {m_confirmAction, m_cancelEditAction, m_refuseAction, m_returnAction})
        buttons->addWidget(actionButton(action, m_printBillButtons));
    sideLayout->addWidget(m_printBillButtons);
    sideLayout->addStretch(1);
    layout->addWidget(side);

    // The binder ties the copies edit to WB_ISSUED_QUANT and the archive group to PRINT_ARCHIVE of
    // the current request row.
    m_binder = new ui::FieldBinder(m_dm->dsetPrintBills, this);
    m_binder->bind(m_copiesEdit, QStringLiteral("WB_ISSUED_QUANT"));
    m_binder->bind(m_archiveGroup, QStringLiteral("PRINT_ARCHIVE"));
    return m_printBillsBox;
}

QWidget* TfrmWayBill::createNotesBox()
{
    auto* box = new QGroupBox(QStringLiteral("Пояснение по накладной"), this);
    box->setObjectName(QStringLiteral("gbWayBillText"));
    auto* layout = new QVBoxLayout(box);
    m_notesEdit = new QTextEdit(box);
    m_notesEdit->setObjectName(QStringLiteral("reWayBillText"));
    m_notesEdit->setReadOnly(true);
    // Read-only with a scroll bar always shown, so the layout does not shift as the text grows.
    m_notesEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_notesEdit);
    return box;
}

QWidget* TfrmWayBill::createFolderBox()
{
    auto* box = new QGroupBox(QStringLiteral("Папка выпуска"), this);
    box->setObjectName(QStringLiteral("gbPrintBillFiles"));
    auto* layout = new QVBoxLayout(box);
    m_folderView = new ui::ShellListView(box);
    m_folderView->setObjectName(QStringLiteral("shlvPrintBillFiles"));
    // The folder is shown, not managed: names are not edited here.
    m_folderView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is read-only too, so nothing in the folder can be renamed or moved from this view.
    m_folderView->fileModel()->setReadOnly(true);
    // Lists files and folders, hidden ones included, without the "." and ".." entries.
    m_folderView->fileModel()->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Starts hidden; nothing here makes it visible.
    m_folderView->setVisible(false);
    layout->addWidget(m_folderView);
    return box;
}

void TfrmWayBill::connectSignals()
{
    // The request point is in viewport coordinates; it is mapped to the screen for popup.
    connect(m_wayBillGrid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        m_wayBillMenu->popup(m_wayBillGrid->view()->viewport()->mapToGlobal(point));
    });
    connect(m_kitList, &QComboBox::currentIndexChanged, this, &TfrmWayBill::KitChosen);
    connect(m_kitPreview, &QCheckBox::clicked, this,
            [this](bool checked) { m_context.manager->Settings().Set(session::settings::PrintKitPreview, checked); });
    db::DataSet& requests = m_dm->dsetPrintBills;
    // Notes are rebuilt only while the request set is browsing or closed, so they are not redrawn
    // during a request edit. The actions are updated in every case.
    const auto follow = [this] {
        if (m_dm->dsetPrintBills.state() == db::DataSet::State::Browse || !m_dm->dsetPrintBills.isOpen())
            RebuildNotes();
        UpdateActions();
    };
    connect(&requests, &db::DataSet::afterScroll, this, follow);
    connect(&requests, &db::DataSet::recordChanged, this, follow);
    // A state change, such as entering or leaving an edit, updates the actions without rebuilding
    // the notes.
    connect(&requests, &db::DataSet::stateChanged, this, [this] { UpdateActions(); });
    // Moving to another waybill only updates the actions; the request set's own signals cover the
    // rest.
    connect(&m_dm->dsetWayBill, &db::DataSet::afterScroll, this, [this] { UpdateActions(); });
}

} // namespace workflow

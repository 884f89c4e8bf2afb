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

void TfrmWayBill::setUpActions()
{
    aclShowWayBillReportl = m_actions.add({.name = "aclShowWayBillReportl",
                                           .text = QStringLiteral("Накладная"),
                                           .hint = QStringLiteral("Вывести на экран накладную"),
                                           .icon = WayBillIcon(QStringLiteral("aclShowWayBillReportl")),
                                           .handler = [this] { ShowWayBillReport(); }});
    aclShowProcessPrintBills = m_actions.add({.name = "aclShowProcessPrintBills",
                                              .text = QStringLiteral("Заявки"),
                                              .hint = QStringLiteral("Показать заявки на печать"),
                                              .icon = WayBillIcon(QStringLiteral("aclShowProcessPrintBills")),
                                              .handler = [this] { ShowProcessPrintBills(); }});
    aclPrintKit = m_actions.add({.name = "aclPrintKit",
                                 .text = QStringLiteral("Печать комплекта"),
                                 .hint = QStringLiteral("Печать комплекта"),
                                 .icon = WayBillIcon(QStringLiteral("aclPrintKit")),
                                 .handler = [this] { PrintKit(); }});
    aclWB_Next_Status =
        m_actions.add({.name = "aclWB_Next_Status", .text = QStringLiteral("Следующий>>"), .handler = [this] {
                           m_dm->StepWayBillStatus(1);
                       }});
    aclWB_Previos_Status =
        m_actions.add({.name = "aclWB_Previos_Status", .text = QStringLiteral("<<Предыдущий"), .handler = [this] {
                           m_dm->StepWayBillStatus(-1);
                       }});
    aclDelete_WayBill =
        m_actions.add({.name = "aclDelete_WayBill", .text = QStringLiteral("Удалить накладную"), .handler = [this] {
                           const QString number = m_dm->dsetWayBill.fieldValue(u"WB_NUMBER").toString();
                           if (ask(kDeleteQuestion.arg(number)))
                               m_dm->DeleteWayBill();
                       }});
    aclConfirmPB = m_actions.add({.name = "aclConfirmPB",
                                  .text = QStringLiteral("Подтвердить"),
                                  .hint = QStringLiteral("Сохранить изменения заявки"),
                                  .handler = [this] { m_dm->ConfirmPrintBill(); }});
    aclCancelEditPB = m_actions.add({.name = "aclCancelEditPB",
                                     .text = QStringLiteral("Отменить"),
                                     .hint = QStringLiteral("Отменить изменения заявки"),
                                     .shortcut = QKeySequence(Qt::Key_Escape),
                                     .handler = [this] { m_dm->CancelPrintBillEdit(); }});
    addAction(aclCancelEditPB);
    aclCancelPB = m_actions.add({.name = "aclCancelPB", .text = QStringLiteral("Отказать в заявке"), .handler = [this] {
                                     const QString album = m_dm->dsetPrintBills.fieldValue(u"ALBUM_S_NAME").toString();
                                     if (ask(kRefuseQuestion.arg(album)))
                                         m_dm->SetPrintBillStatus(TdmWayBill::kRefused);
                                 }});
    aclRetunPB = m_actions.add({.name = "aclRetunPB", .text = QStringLiteral("Вернуть в ожидание"), .handler = [this] {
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
    tbTop = new QToolBar(this);
    tbTop->setObjectName(QStringLiteral("tbTop"));
    tbTop->setIconSize(QSize(32, 32));
    tbTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbTop->addAction(aclShowWayBillReportl);
    tbTop->addAction(aclShowProcessPrintBills);
    auto* panel = new QWidget(tbTop);
    panel->setObjectName(QStringLiteral("pnlPrintKit"));
    auto* row = new QHBoxLayout(panel);
    cbexPrintKit = new QComboBox(panel);
    cbexPrintKit->setObjectName(QStringLiteral("cbexPrintKit"));
    cbexPrintKit->setPlaceholderText(QStringLiteral("Выберите комплект"));
    cbexPrintKit->setMinimumWidth(220);
    cbKitPreview = new QCheckBox(QStringLiteral("Предпросмотр"), panel);
    cbKitPreview->setObjectName(QStringLiteral("cbKitPreview"));
    row->addWidget(cbexPrintKit);
    row->addWidget(cbKitPreview);
    tbTop->addWidget(panel);
    tbTop->addAction(aclPrintKit);
    return tbTop;
}

QWidget* TfrmWayBill::createWayBillBox()
{
    gbWayBill = new QGroupBox(QStringLiteral("Накладные"), this);
    gbWayBill->setObjectName(QStringLiteral("gbWayBill"));
    gbWayBill->setMinimumHeight(130);
    auto* layout = new QVBoxLayout(gbWayBill);
    using ui::GridColumn;
    dbgWayBill = new ui::DbGrid(&m_dm->dsetWayBill, gbWayBill);
    dbgWayBill->setObjectName(QStringLiteral("dbgWayBill"));
    dbgWayBill->setColumns({
        GridColumn::text(QStringLiteral("WB_NUMBER"), QStringLiteral("Номер"), 60),
        GridColumn::text(QStringLiteral("WB_TIME"), QStringLiteral("Создано"), 120),
        GridColumn::text(QStringLiteral("STATUS_NAME"), QStringLiteral("Статус"), 140),
        GridColumn::text(QStringLiteral("WB_ST_TIME"), QStringLiteral("Смена статуса"), 120),
        GridColumn::text(QStringLiteral("FAMILY_NAME"), QStringLiteral("Изменил статус"), 120),
    });
    dbgWayBill->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    ppmWayBill = new QMenu(this);
    ppmWayBill->setObjectName(QStringLiteral("ppmWayBill"));
    ppmWayBill->addAction(aclShowWayBillReportl);
    ppmWayBill->addAction(aclPrintKit);
    layout->addWidget(dbgWayBill, 1);

    auto* under = new QHBoxLayout;
    btnDeleteWayBill = actionButton(aclDelete_WayBill, gbWayBill);
    under->addWidget(btnDeleteWayBill, 0, Qt::AlignTop);
    under->addStretch(1);
    gbStatus = new QGroupBox(QStringLiteral(" Изменить статус накладной "), gbWayBill);
    gbStatus->setObjectName(QStringLiteral("gbStatus"));
    auto* steps = new QHBoxLayout(gbStatus);
    steps->addWidget(actionButton(aclWB_Previos_Status, gbStatus));
    steps->addWidget(actionButton(aclWB_Next_Status, gbStatus));
    under->addWidget(gbStatus);
    layout->addLayout(under);
    return gbWayBill;
}

QWidget* TfrmWayBill::createPrintBillBox()
{
    gbPrintBills = new QGroupBox(QStringLiteral("Заявки в накладной"), this);
    gbPrintBills->setObjectName(QStringLiteral("gbPrintBills"));
    gbPrintBills->setMinimumHeight(200);
    auto* layout = new QHBoxLayout(gbPrintBills);
    using ui::GridColumn;
    dbgPrintBills = new ui::DbGrid(&m_dm->dsetPrintBills, gbPrintBills);
    dbgPrintBills->setObjectName(QStringLiteral("dbgPrintBills"));
    dbgPrintBills->setColumns({
        GridColumn::text(QStringLiteral("PB_NUMBER"), QStringLiteral("Номер"), 60),
        GridColumn::text(QStringLiteral("ALBUM_S_NAME"), QStringLiteral("Наименование альбома"), 180),
        GridColumn::text(QStringLiteral("ISSUED_NUMBER"), QStringLiteral("Выпуск"), 60),
        GridColumn::text(QStringLiteral("USER_NAME"), QStringLiteral("Пользователь"), 160),
        GridColumn::text(QStringLiteral("PB_TIME"), QStringLiteral("Время создания"), 120),
    });
    layout->addWidget(dbgPrintBills, 1);

    auto* side = new QWidget(gbPrintBills);
    side->setObjectName(QStringLiteral("pnlPrintBill"));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(QStringLiteral("Количество экземпляров"), side));
    edWBIssuedQuant = new QLineEdit(side);
    edWBIssuedQuant->setObjectName(QStringLiteral("edWBIssuedQuant"));
    edWBIssuedQuant->setValidator(new QIntValidator(0, 100, edWBIssuedQuant));
    sideLayout->addWidget(edWBIssuedQuant);
    gbPrintArchive = new QGroupBox(QStringLiteral("Печатать архивный экземпляр"), side);
    gbPrintArchive->setObjectName(QStringLiteral("rgPrintArchive"));
    auto* archive = new QHBoxLayout(gbPrintArchive);
    rgPrintArchive = new QButtonGroup(gbPrintArchive);
    auto* yes = new QRadioButton(QStringLiteral("Да"), gbPrintArchive);
    yes->setObjectName(QStringLiteral("rbArchiveYes"));
    auto* no = new QRadioButton(QStringLiteral("Нет"), gbPrintArchive);
    no->setObjectName(QStringLiteral("rbArchiveNo"));
    rgPrintArchive->addButton(yes, 1);
    rgPrintArchive->addButton(no, 0);
    archive->addWidget(yes);
    archive->addWidget(no);
    sideLayout->addWidget(gbPrintArchive);

    pnlPrintBillButtons = new QWidget(side);
    pnlPrintBillButtons->setObjectName(QStringLiteral("pnlPrintBillButtons"));
    auto* buttons = new QVBoxLayout(pnlPrintBillButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QAction* action : {aclConfirmPB, aclCancelEditPB, aclCancelPB, aclRetunPB})
        buttons->addWidget(actionButton(action, pnlPrintBillButtons));
    sideLayout->addWidget(pnlPrintBillButtons);
    sideLayout->addStretch(1);
    layout->addWidget(side);

    m_binder = new ui::FieldBinder(m_dm->dsetPrintBills, this);
    m_binder->bind(edWBIssuedQuant, QStringLiteral("WB_ISSUED_QUANT"));
    m_binder->bind(rgPrintArchive, QStringLiteral("PRINT_ARCHIVE"));
    return gbPrintBills;
}

QWidget* TfrmWayBill::createNotesBox()
{
    auto* box = new QGroupBox(QStringLiteral("Пояснение по накладной"), this);
    box->setObjectName(QStringLiteral("gbWayBillText"));
    auto* layout = new QVBoxLayout(box);
    reWayBillText = new QTextEdit(box);
    reWayBillText->setObjectName(QStringLiteral("reWayBillText"));
    reWayBillText->setReadOnly(true);
    reWayBillText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(reWayBillText);
    return box;
}

QWidget* TfrmWayBill::createFolderBox()
{
    auto* box = new QGroupBox(QStringLiteral("Папка выпуска"), this);
    box->setObjectName(QStringLiteral("gbPrintBillFiles"));
    auto* layout = new QVBoxLayout(box);
    shlvPrintBillFiles = new ui::ShellListView(box);
    shlvPrintBillFiles->setObjectName(QStringLiteral("shlvPrintBillFiles"));
    // The folder is shown, not managed: names are not edited here.
    shlvPrintBillFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    shlvPrintBillFiles->fileModel()->setReadOnly(true);
    shlvPrintBillFiles->fileModel()->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    shlvPrintBillFiles->setVisible(false);
    layout->addWidget(shlvPrintBillFiles);
    return box;
}

void TfrmWayBill::connectSignals()
{
    connect(dbgWayBill->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { ppmWayBill->popup(dbgWayBill->view()->viewport()->mapToGlobal(point)); });
    connect(cbexPrintKit, &QComboBox::currentIndexChanged, this, &TfrmWayBill::KitChosen);
    connect(cbKitPreview, &QCheckBox::clicked, this,
            [this](bool checked) { m_context.manager->Settings().Set(session::settings::PrintKitPreview, checked); });
    db::DataSet& requests = m_dm->dsetPrintBills;
    const auto follow = [this] {
        if (m_dm->dsetPrintBills.state() == db::DataSet::State::Browse || !m_dm->dsetPrintBills.isOpen())
            RebuildNotes();
        UpdateActions();
    };
    connect(&requests, &db::DataSet::afterScroll, this, follow);
    connect(&requests, &db::DataSet::recordChanged, this, follow);
    connect(&requests, &db::DataSet::stateChanged, this, [this] { UpdateActions(); });
    connect(&m_dm->dsetWayBill, &db::DataSet::afterScroll, this, [this] { UpdateActions(); });
}

} // namespace workflow

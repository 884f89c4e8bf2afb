#include "gdata/GData.AddLoadsTable.h"

#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "session/ClientManager.Components.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gdata {

namespace {

// Every table used in the building (or buildings) of the issues with that inventory number that the user sees. Only
// views: the users' role reads no table.
const QString kAvailableSelect = QStringLiteral(
    "SELECT DISTINCT ltm.FK_LOADTABLE_ID, ltm.CH_CAPTION, ltm.N_ENTRY_COUNT FROM RV0201_LOADSTABLE_MEMO ltm "
    "WHERE ltm.PK_BUILDING_ID IN (SELECT ltm2.PK_BUILDING_ID FROM RV0201_LOADSTABLE_MEMO ltm2 "
    "WHERE ltm2.N_ISSUED_INUMBER = :ISSUE_INUMBER) "
    "OR ltm.PK_BUILDING_ID IN (SELECT i.PK_BUILDING_ID FROM RV01_ISSUED_ID i "
    "JOIN RV_RISSUED r ON r.ID = i.PK_ISSUED_ID WHERE r.N_ISSUED_INUMBER = :ISSUE_INUMBER) ORDER BY 2");

} // namespace

TfrmAvailbleLoadTables::TfrmAvailbleLoadTables(TGDataModule& module, qint64 issueINumber, QWidget* parent)
    : QDialog(parent)
    , FISSUE_INUMBER(issueINumber)
{
    setObjectName(QStringLiteral("frmAvailbleLoadTables"));
    setWindowTitle(QStringLiteral("Доступные таблицы нагрузок"));
    m_list = std::make_unique<db::DataSet>(module.DM().Context().components->pFIBTransaction,
                                           QStringLiteral("dsetAvlblLoadTable"));
    m_list->setSelectSql(kAvailableSelect);

    auto* layout = new QVBoxLayout(this);
    grid = new ui::DbGrid(m_list.get(), this);
    grid->setObjectName(QStringLiteral("dbgdAvlblLoadTable"));
    grid->setColumns({ui::GridColumn::text(QStringLiteral("CH_CAPTION"), QStringLiteral("Заголовок"), 360),
                      ui::GridColumn::text(QStringLiteral("N_ENTRY_COUNT"), QStringLiteral("Число использований"), 130)});
    layout->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    btnUse = new QPushButton(QStringLiteral("Использовать"), this);
    btnUse->setObjectName(QStringLiteral("acInsertLink2ExistTable"));
    btnUse->setToolTip(QStringLiteral("Присоединить таблицу к текстовому фрагмент"));
    btnCopy = new QPushButton(QStringLiteral("Сделать копию"), this);
    btnCopy->setObjectName(QStringLiteral("acInsertLink2CopyTable"));
    btnCopy->setToolTip(QStringLiteral("Создать копию выбранной таблицы"));
    buttons->addWidget(btnUse);
    buttons->addWidget(btnCopy);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* group = new QGroupBox(QStringLiteral(" Показать таблицы из выпуска №: "), this);
    auto* groupLayout = new QHBoxLayout(group);
    edIssueINumber = new QLineEdit(group);
    edIssueINumber->setObjectName(QStringLiteral("edIssueINumber"));
    btnRefresh = new QPushButton(QStringLiteral("Обновить"), group);
    btnRefresh->setObjectName(QStringLiteral("acRefreshAvailbleLoadTable"));
    btnRefresh->setToolTip(QStringLiteral("Обновить список"));
    groupLayout->addWidget(edIssueINumber);
    groupLayout->addWidget(btnRefresh);
    layout->addWidget(group);
    resize(560, 400);

    connect(btnRefresh, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { Refresh(); }); });
    connect(edIssueINumber, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            ui::runAction(this, [this] { Refresh(); });
        UpdateActions();
    });
    connect(btnUse, &QPushButton::clicked, this, [this] { choose(TAddAction::aAddLink); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { choose(TAddAction::aAddCopy); });
    ui::runAction(this, [this] { open(FISSUE_INUMBER); });
    UpdateActions();
}

TfrmAvailbleLoadTables::~TfrmAvailbleLoadTables()
{
    m_list->close();
}

void TfrmAvailbleLoadTables::open(qint64 number)
{
    m_list->close();
    m_list->setParam(u"ISSUE_INUMBER", number);
    m_list->open();
    m_list->fetchAll();
}

void TfrmAvailbleLoadTables::Refresh()
{
    const QString text = edIssueINumber->text().trimmed();
    qint64 number = FISSUE_INUMBER;
    if (!text.isEmpty()) {
        bool ok = false;
        number = text.toLongLong(&ok);
        if (!ok) {
            ui::currentDialogs().ErrorBox(QStringLiteral("Инвентарный номер выпуска должен быть целым числом."));
            return;
        }
    }
    open(number);
    UpdateActions();
}

void TfrmAvailbleLoadTables::UpdateActions()
{
    const bool typed = !edIssueINumber->text().isEmpty();
    const bool rows = m_list->isOpen() && !m_list->isEmpty();
    btnRefresh->setEnabled(typed);
    btnUse->setEnabled(!typed && rows);
    btnCopy->setEnabled(rows);
}

void TfrmAvailbleLoadTables::choose(TAddAction action)
{
    if (!m_list->hasCurrentRow())
        return;
    ResultOfSelect = {m_list->fieldValue(u"FK_LOADTABLE_ID").toInt64(), action};
    accept();
}

TSelectLoadTablesResult SelectLoadTable(TGDataModule& module, qint64 issueINumber, QWidget* parent)
{
    TfrmAvailbleLoadTables picker(module, issueINumber, parent);
    picker.exec();
    return picker.ResultOfSelect;
}

} // namespace gdata

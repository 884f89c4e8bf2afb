/*
 * Runs a modal list of the load tables of an issue's building and hands back which table was
 * chosen and whether to link it or copy it. The list is a dataset on the data module's
 * transaction; open() reopens it with an issue inventory number as ISSUE_INUMBER. Refresh reads
 * the typed number and falls back to the issue the dialog was made for. UpdateActions follows
 * every change of the number or the list: "Использовать" is enabled only for rows of the own issue
 * while nothing is typed, and "Сделать копию" whenever there are rows. SelectLoadTable returns
 * ResultOfSelect, which keeps LoadTableID 0 and aNoAction when no row was chosen.
 */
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
    m_grid = new ui::DbGrid(m_list.get(), this);
    m_grid->setObjectName(QStringLiteral("dbgdAvlblLoadTable"));
    m_grid->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_CAPTION"), QStringLiteral("Заголовок"), 360),
         ui::GridColumn::text(QStringLiteral("N_ENTRY_COUNT"), QStringLiteral("Число использований"), 130)});
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    m_useButton = new QPushButton(QStringLiteral("Использовать"), this);
    m_useButton->setObjectName(QStringLiteral("acInsertLink2ExistTable"));
    m_useButton->setToolTip(QStringLiteral("Присоединить таблицу к текстовому фрагмент"));
    m_copyButton = new QPushButton(QStringLiteral("Сделать копию"), this);
    m_copyButton->setObjectName(QStringLiteral("acInsertLink2CopyTable"));
    m_copyButton->setToolTip(QStringLiteral("Создать копию выбранной таблицы"));
    buttons->addWidget(m_useButton);
    buttons->addWidget(m_copyButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* group = new QGroupBox(QStringLiteral(" Показать таблицы из выпуска №: "), this);
    auto* groupLayout = new QHBoxLayout(group);
    m_issueNumberEdit = new QLineEdit(group);
    m_issueNumberEdit->setObjectName(QStringLiteral("edIssueINumber"));
    m_refreshButton = new QPushButton(QStringLiteral("Обновить"), group);
    m_refreshButton->setObjectName(QStringLiteral("acRefreshAvailbleLoadTable"));
    m_refreshButton->setToolTip(QStringLiteral("Обновить список"));
    groupLayout->addWidget(m_issueNumberEdit);
    groupLayout->addWidget(m_refreshButton);
    layout->addWidget(group);
    resize(560, 400);

    connect(m_refreshButton, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { Refresh(); }); });
    // Emptying the edit reloads the own issue's list at once; typed text only changes which
    // buttons are enabled until "Обновить" is pressed.
    connect(m_issueNumberEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            ui::runAction(this, [this] { Refresh(); });
        UpdateActions();
    });
    connect(m_useButton, &QPushButton::clicked, this, [this] { choose(TAddAction::aAddLink); });
    connect(m_copyButton, &QPushButton::clicked, this, [this] { choose(TAddAction::aAddCopy); });
    // The first list shown is the one for the issue the dialog was given, and the buttons are set
    // from it afterwards.
    ui::runAction(this, [this] { open(FISSUE_INUMBER); });
    UpdateActions();
}

TfrmAvailbleLoadTables::~TfrmAvailbleLoadTables()
{
    // The list is closed before the unique_ptr frees its dataset.
    m_list->close();
}

void TfrmAvailbleLoadTables::open(qint64 number)
{
    // The list is closed before the parameter changes, then reopened to run the select with the
    // new number; fetchAll reads every row at once.
    m_list->close();
    m_list->setParam(u"ISSUE_INUMBER", number);
    m_list->open();
    m_list->fetchAll();
}

void TfrmAvailbleLoadTables::Refresh()
{
    const QString text = m_issueNumberEdit->text().trimmed();
    // Text that is only whitespace counts as nothing typed: both "" and "  " read FISSUE_INUMBER,
    // while "12a" is refused.
    qint64 number = FISSUE_INUMBER;
    if (!text.isEmpty()) {
        bool ok = false;
        number = text.toLongLong(&ok);
        if (!ok) {
            ui::currentDialogs().ErrorBox(QStringLiteral("Инвентарный номер выпуска должен быть целым числом."));
            // A refused number leaves the list and the buttons as they were.
            return;
        }
    }
    open(number);
    UpdateActions();
}

void TfrmAvailbleLoadTables::UpdateActions()
{
    const bool typed = !m_issueNumberEdit->text().isEmpty();
    const bool rows = m_list->isOpen() && !m_list->isEmpty();
    m_refreshButton->setEnabled(typed);
    // Linking is offered only for the own issue's tables; copying is offered for the tables of any
    // issue.
    m_useButton->setEnabled(!typed && rows);
    m_copyButton->setEnabled(rows);
}

void TfrmAvailbleLoadTables::choose(TAddAction action)
{
    // With no current row the dialog stays open and ResultOfSelect is left unchanged.
    if (!m_list->hasCurrentRow())
        return;
    ResultOfSelect = {m_list->fieldValue(u"FK_LOADTABLE_ID").toInt64(), action};
    accept();
}

TSelectLoadTablesResult SelectLoadTable(TGDataModule& module, qint64 issueINumber, QWidget* parent)
{
    TfrmAvailbleLoadTables picker(module, issueINumber, parent);
    // Cancelling or closing the dialog leaves the default result.
    picker.exec();
    return picker.ResultOfSelect;
}

} // namespace gdata

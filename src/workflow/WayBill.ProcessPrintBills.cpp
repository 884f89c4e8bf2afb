/*
 * Builds a dialog listing objects, their groups and the waiting requests from the data module's
 * sort sets, with a toolbar of three sorting actions shown only when the role allows sorting.
 * setupUi creates the actions, the grids and a window sized so all request columns fit. The sort
 * lists open on the first show and close in done, or in the destructor if done never ran; m_open
 * pairs each open with one close, so a dialog shown again after done reopens them.
 */
#include "workflow/WayBill.ProcessPrintBills.h"

#include "common/Utils.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "ui/DbGrid.h"
#include "ui/GridColumn.h"
#include "workflow/WayBill.DM.h"
#include "workflow/WayBill.Images.h"

#include <QAction>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace workflow {

const QString TProcessPrintBills::kSolvedText = QStringLiteral("Разбор произведен");
const QString TProcessPrintBills::kSolveAllQuestion =
    QStringLiteral("Разобрать все ожидающие заявки на печать по всем объектам?");

namespace {

// Room around a cell's text; the objects and groups lists; a grid's frame, scroll bar and box; the dialog's edges.
constexpr int kCellPadding = 16;
constexpr int kListsWidth = 240;
constexpr int kGridFrame = 60;
constexpr int kDialogMargins = 24;

// The box's layout takes the grid into the box, and the minimum height keeps each of the three
// boxes at least 100 pixels high.
QGroupBox* gridBox(const QString& title, const char* name, ui::DbGrid* grid, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumHeight(100);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(grid);
    return box;
}

} // namespace

TProcessPrintBills::TProcessPrintBills(TdmWayBill& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_actions(this)
{
    setObjectName(QStringLiteral("ProcessPrintBills"));
    setupUi();
}

TProcessPrintBills::~TProcessPrintBills()
{
    // Closes the lists only if done has not already, for a dialog destroyed while shown.
    if (m_open)
        m_dm.CloseSortLists();
}

// Each sorting says when it is done; sorting the whole organisation is asked first.
void TProcessPrintBills::setUpActions()
{
    // sorting binds one data-module member to a handler; only SolveAll asks, and a no leaves the
    // data untouched. The solved message follows the call, so it does not show if the call throws.
    const auto sorting = [this](void (TdmWayBill::*solve)(), bool ask) {
        return [this, solve, ask] {
            if (ask && common::WarningBox(kSolveAllQuestion) != common::IDYES)
                return;
            (m_dm.*solve)();
            common::InfoBox(kSolvedText);
        };
    };
    aclSolveAll = m_actions.add({.name = "aclSolveAll",
                                 .text = QStringLiteral("Разбор"),
                                 .hint = QStringLiteral("Разобрать все заявки"),
                                 .icon = WayBillIcon(QStringLiteral("aclSolveAll")),
                                 .handler = sorting(&TdmWayBill::SolveAll, true)});
    aclSolveObject = m_actions.add({.name = "aclSolveObject",
                                    .text = QStringLiteral("По обьекту"),
                                    .hint = QStringLiteral("Разобрать заявки по выбранному объекту"),
                                    .icon = WayBillIcon(QStringLiteral("aclSolveObject")),
                                    .handler = sorting(&TdmWayBill::SolveObject, false)});
    aclSolveGroup = m_actions.add({.name = "aclSolveGroup",
                                   .text = QStringLiteral("По группе"),
                                   .hint = QStringLiteral("Разобрать заявки по выбранной группе"),
                                   .icon = WayBillIcon(QStringLiteral("aclSolveGroup")),
                                   .handler = sorting(&TdmWayBill::SolveGroup, false)});
}

void TProcessPrintBills::setupUi()
{
    setWindowTitle(QStringLiteral("Заявки на печать"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    tbSolve = new QToolBar(this);
    tbSolve->setObjectName(QStringLiteral("tbSolve"));
    tbSolve->setIconSize(QSize(32, 32));
    tbSolve->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The actions must exist before the toolbar takes them.
    setUpActions();
    tbSolve->addActions(m_actions.actions());
    layout->addWidget(tbSolve);

    using ui::GridColumn;
    // The grids only bind to the sort sets here; the sets are opened by showEvent.
    dbgObjects = new ui::DbGrid(&m_dm.dsetPrintBillsObject, this);
    dbgObjects->setObjectName(QStringLiteral("dbgObjects"));
    dbgObjects->setColumns({GridColumn::text(QStringLiteral("OBJECT_S_NAME"), QStringLiteral("Наименование объекта"))});
    dbgGroups = new ui::DbGrid(&m_dm.dsetPrintBillsGroup, this);
    dbgGroups->setObjectName(QStringLiteral("dbgGroups"));
    dbgGroups->setColumns({GridColumn::text(QStringLiteral("PB_GROUP"), QStringLiteral("Наименование группы"))});
    dbgPrintBills = new ui::DbGrid(&m_dm.dsetPrintBill4Solve, this);
    dbgPrintBills->setObjectName(QStringLiteral("dbgPrintBills"));
    // Each column as wide as its title and what it usually holds: the times whole, with date and hour.
    const QFontMetrics metrics = dbgPrintBills->fontMetrics();
    // A column's width is its sample's advance plus 16 pixels; a sample measuring 50 pixels gives
    // 66.
    const auto width = [&metrics](const QString& sample) { return metrics.horizontalAdvance(sample) + kCellPadding; };
    // The time columns take the wider of a sample date with hour and the longer title, so both
    // fit.
    const int stampWidth = std::max(width(QStringLiteral("00.00.0000 00:00")), width(QStringLiteral("Ждать до...")));
    const std::vector<GridColumn> requestColumns = {
        GridColumn::text(QStringLiteral("ALBUM_S_NAME"), QStringLiteral("Наименование альбома"),
                         width(QStringLiteral("Наименование альбома"))),
        GridColumn::text(QStringLiteral("ISSUED_NUMBER"), QStringLiteral("Выпуск"), width(QStringLiteral("Выпуск"))),
        GridColumn::text(QStringLiteral("ISSUED_QUANT"), QStringLiteral("Кол-во экз."),
                         width(QStringLiteral("Кол-во экз."))),
        GridColumn::text(QStringLiteral("USER_NAME"), QStringLiteral("Пользователь"),
                         width(QStringLiteral("Иванов Иван Иванович"))),
        GridColumn::text(QStringLiteral("PB_TIME"), QStringLiteral("Дата"), stampWidth),
        GridColumn::text(QStringLiteral("PB_SOLVE_TIME"), QStringLiteral("Ждать до..."), stampWidth),
    };
    dbgPrintBills->setColumns(requestColumns);
    // The sum of the six column widths sizes the requests pane below.
    int requestsWidth = 0;
    for (const GridColumn& column : requestColumns)
        requestsWidth += column.width;

    auto* left = new QSplitter(Qt::Vertical, this);
    left->setObjectName(QStringLiteral("splLeft"));
    left->addWidget(gridBox(QStringLiteral("Объекты"), "gbObjects", dbgObjects, left));
    left->addWidget(gridBox(QStringLiteral("Группы"), "gbGroups", dbgGroups, left));
    auto* main = new QSplitter(Qt::Horizontal, this);
    main->setObjectName(QStringLiteral("splMain"));
    main->addWidget(left);
    main->addWidget(gridBox(QStringLiteral("Заявки на печать"), "gbPrintBills", dbgPrintBills, main));
    // The requests pane gets a stretch factor of 2, so it takes the larger share when the dialog
    // is resized.
    main->setStretchFactor(1, 2);
    layout->addWidget(main, 1);
    // The requests' columns all in view beside the objects and groups.
    const int requestsBox = requestsWidth + kGridFrame;
    // For columns summing 700 pixels the requests box is 760, the splitter is 240 and 760, and
    // with a 5-pixel handle the dialog starts 1029 wide and 520 high.
    main->setSizes({kListsWidth, requestsBox});
    resize(kListsWidth + requestsBox + main->handleWidth() + kDialogMargins, 520);

    // The role is checked once when the form is built; without the solve operation both the
    // actions and the whole toolbar are hidden.
    const bool mayDo = m_dm.QueryOperations().solve;
    for (QAction* action : {aclSolveAll, aclSolveObject, aclSolveGroup})
        action->setVisible(mayDo);
    tbSolve->setVisible(mayDo);
}

void TProcessPrintBills::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Opens the sort lists only on the first show after construction or after done.
    if (!m_open) {
        m_open = true;
        ui::runAction(this, [this] { m_dm.OpenSortLists(); });
    }
}

void TProcessPrintBills::done(int result)
{
    // done runs for accept, reject and closing alike, and the lists close before the dialog
    // finishes.
    if (m_open) {
        m_open = false;
        m_dm.CloseSortLists();
    }
    QDialog::done(result);
}

} // namespace workflow

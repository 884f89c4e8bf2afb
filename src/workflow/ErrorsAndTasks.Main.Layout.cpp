/*
 * Builds the widget tree of the errors-and-tasks frame. A toolbar of the data module's actions
 * sits above a horizontal splitter, with the error list panel on the left and the history box on
 * the right. The left panel stacks a two-tab bar and a group box holding the grid over
 * m_dm.dsetErrors, with a folded filter area below it. Order matters: setUpGrid copies ToolBar1's
 * actions into the popup menu, so the toolbar must exist first. Also, createFilterBox parents its
 * boxes on pnlErrorsFilters, which createFilters creates first. The created widgets are kept in
 * members.
 */
#include "common/Common.Datasets.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/GridColumn.h"
#include "workflow/ErrorsAndTasks.CellLook.h"
#include "workflow/ErrorsAndTasks.DM.h"
#include "workflow/ErrorsAndTasks.Images.h"
#include "workflow/ErrorsAndTasks.Main.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace workflow {

void TErrorsAndTasksFrame::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBar());
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("m_splitter"));
    m_splitter->addWidget(createErrorsPanel());
    m_splitter->addWidget(createHistoryBox());
    // Stretch 1 on index 0 gives the error panel any extra width. The splitter itself takes
    // stretch 1 in the vertical layout, so the toolbar keeps its own height.
    m_splitter->setStretchFactor(0, 1);
    layout->addWidget(m_splitter, 1);
}

QToolBar* TErrorsAndTasksFrame::createToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Three actions come from the data module and the fourth from the common context. The same
    // four, in this order, later fill the grid's popup menu.
    for (QAction* action :
         {m_dm.acReOpenError, m_dm.acSolutionError, m_dm.acCloseError, m_dm.Context().common->acOpenDirectory})
        ToolBar1->addAction(action);
    // Buttons exist only after their actions are added, so sizes are set in a second pass.
    // widgetForAction can return null, hence the check.
    for (QAction* action : ToolBar1->actions()) {
        if (QWidget* button = ToolBar1->widgetForAction(action))
            button->setMinimumSize(39, 38);
    }
    return ToolBar1;
}

QWidget* TErrorsAndTasksFrame::createErrorsPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    tcErrors = new QTabBar(panel);
    tcErrors->setObjectName(QStringLiteral("tcErrors"));
    tcErrors->addTab(QStringLiteral("Назначено мной"));
    tcErrors->addTab(QStringLiteral("Назначено мне"));
    layout->addWidget(tcErrors);

    gbProjDocErrors = new QGroupBox(QStringLiteral(" Ошибки\\поручения по проектной документации "), panel);
    gbProjDocErrors->setObjectName(QStringLiteral("gbProjDocErrors"));
    auto* boxLayout = new QVBoxLayout(gbProjDocErrors);
    // The grid reads m_dm.dsetErrors directly. It must be assigned before setUpGrid, which
    // configures it through ehgdErrors.
    ehgdErrors = new ui::DbGrid(&m_dm.dsetErrors, gbProjDocErrors);
    ehgdErrors->setObjectName(QStringLiteral("ehgdErrors"));
    setUpGrid();
    boxLayout->addWidget(ehgdErrors, 1);
    boxLayout->addWidget(createFilters());
    layout->addWidget(gbProjDocErrors, 1);
    return panel;
}

void TErrorsAndTasksFrame::setUpGrid()
{
    using ui::GridColumn;
    // The title, the deadline and the users' names get the width of a usual text before "Альбом" takes the rest,
    // also while the list is still empty; measured in the bold of the selected row, which must not cut them.
    QFont bold = ehgdErrors->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Widths scale with the advance of one letter in the bold font. With an advance of 8 px, a
    // name column is 8*22+12 = 188 px, a title is 8*32+12 = 268 px, and each gets a 12-pixel
    // allowance on top.
    const int letter = metrics.horizontalAdvance(u'н');
    const int nameWidth = letter * 22 + 12;
    const int titleWidth = letter * 32 + 12;
    const int dateWidth = metrics.horizontalAdvance(QStringLiteral("00.00.0000")) + 12;
    // When it was read and solved: a date with its time.
    const int stampWidth = metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 12;
    // Columns given no width (priority, state, album) keep the grid's own sizing. The status
    // column picks its picture by the field value, with index base 1.
    ehgdErrors->setColumns({
        GridColumn::text(QStringLiteral("N_ORDER_NUM"), QStringLiteral("Номер"), 30),
        GridColumn::image(QStringLiteral("FK_ERROR_STATUS_ID"), QStringLiteral("Статус"),
                          GridColumn::imagesByIndex(ErrorStatusIcons(), 1), 44),
        GridColumn::text(QStringLiteral("N_PRIORITY"), QStringLiteral("Приоритет")),
        GridColumn::text(QStringLiteral("QUS_USER_FULL_NAME"), QStringLiteral("Кто назначил"), nameWidth),
        GridColumn::text(QStringLiteral("ANS_USER_FULL_NAME"), QStringLiteral("Кому назначено"), nameWidth),
        GridColumn::text(QStringLiteral("SOLUTION_STATUS"), QStringLiteral("Состояние")),
        GridColumn::text(QStringLiteral("CH_HEADER"), QStringLiteral("Заголовок"), titleWidth),
        GridColumn::text(QStringLiteral("D_DEADLINE"), QStringLiteral("Срок"), dateWidth),
        GridColumn::text(QStringLiteral("D_I_READ"), QStringLiteral("Прочитано"), stampWidth),
        GridColumn::text(QStringLiteral("D_I_SOLVE"), QStringLiteral("Решено"), stampWidth),
        GridColumn::text(QStringLiteral("ISSUED_DESC_NAME"), QStringLiteral("Альбом")),
    });
    ehgdErrors->setSearchPanelVisible(true);
    ehgdErrors->view()->setItemDelegate(new TErrorCellLook(m_dm.dsetErrors, ehgdErrors));
    // With a custom policy, the view emits customContextMenuRequested instead of handling the
    // context-menu event itself.
    ehgdErrors->view()->setContextMenuPolicy(Qt::CustomContextMenu);

    ppmErrors = new QMenu(this);
    ppmErrors->setObjectName(QStringLiteral("ppmErrors"));
    // The menu takes the toolbar's own action objects rather than copies, so it depends on
    // createToolBar having run. Any change to an action's enabled state or text shows in both
    // places.
    for (QAction* action : ToolBar1->actions())
        ppmErrors->addAction(action);
}

QWidget* TErrorsAndTasksFrame::createFilters()
{
    auto* area = new QWidget(gbProjDocErrors);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    pnlDockErrors = new QWidget(area);
    pnlDockErrors->setObjectName(QStringLiteral("pnlDockErrors"));
    pnlErrorsFilters = new QWidget(pnlDockErrors);
    pnlErrorsFilters->setObjectName(QStringLiteral("pnlErrorsFilters"));
    // Both filter boxes are parented on pnlErrorsFilters inside createFilterBox, so that panel
    // must already exist here.
    auto* filters = new QHBoxLayout(pnlErrorsFilters);
    filters->addWidget(createFilterBox(QStringLiteral("Статус ошибки"), "cbeErrorStatus", cbeErrorStatus));
    // Unlike the status box, the solution filter box is also kept in a member.
    m_solutionFilterBox = createFilterBox(QStringLiteral("Состояние"), "cbeSolutionStatus", cbeSolutionStatus);
    filters->addWidget(m_solutionFilterBox);
    filters->addStretch(1);
    auto* dockLayout = new QVBoxLayout(pnlDockErrors);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->addWidget(pnlErrorsFilters);
    // The filter row starts hidden, with only the dockErrors button showing below the grid.
    pnlDockErrors->setVisible(false);

    // The filters start folded away behind their tab "Фильтры".
    dockErrors = new QToolButton(area);
    dockErrors->setObjectName(QStringLiteral("dockErrors"));
    dockErrors->setText(QStringLiteral("Фильтры"));
    // The button is checkable, so it holds a pressed or released state.
    dockErrors->setCheckable(true);
    layout->addWidget(pnlDockErrors);
    layout->addWidget(dockErrors, 0, Qt::AlignLeft);
    return area;
}

QGroupBox* TErrorsAndTasksFrame::createFilterBox(const QString& title, const char* comboName, QComboBox*& combo)
{
    // Returns the box and hands the new combo back through the reference, so each caller fills its
    // member pointer in one call.
    auto* box = new QGroupBox(title, pnlErrorsFilters);
    combo = new QComboBox(box);
    combo->setObjectName(QString::fromLatin1(comboName));
    combo->setMinimumWidth(160);
    auto* clear = new QToolButton(box);
    // The clear button's object name is the combo's name with "Clear" appended, for example
    // "cbeErrorStatusClear".
    clear->setObjectName(QString::fromLatin1(comboName) + QStringLiteral("Clear"));
    clear->setText(QStringLiteral("X"));
    clear->setToolTip(QStringLiteral("Очистить фильтр"));
    // Index -1 leaves the combo with no selection. Passing the combo as the context object drops
    // the connection when the combo is destroyed.
    connect(clear, &QToolButton::clicked, combo, [combo] { combo->setCurrentIndex(-1); });
    auto* row = new QHBoxLayout(box);
    row->addWidget(combo, 1);
    row->addWidget(clear);
    return box;
}

QGroupBox* TErrorsAndTasksFrame::createHistoryBox()
{
    gbxErrorsMessages = new QGroupBox(QStringLiteral("История выполнения (ошибка-решение)"), this);
    gbxErrorsMessages->setObjectName(QStringLiteral("gbxErrorsMessages"));
    // The history box never shrinks below 100 by 353 pixels, which also bounds how far the
    // splitter can narrow it.
    gbxErrorsMessages->setMinimumSize(100, 353);
    auto* layout = new QVBoxLayout(gbxErrorsMessages);
    m_issueLabel = new QLabel(gbxErrorsMessages);
    m_issueLabel->setObjectName(QStringLiteral("lbIssuedDescName"));
    m_issueLabel->setWordWrap(true);
    reMessages = new QTextEdit(gbxErrorsMessages);
    reMessages->setObjectName(QStringLiteral("reMessages"));
    reMessages->setReadOnly(true);
    // Keeping the vertical scroll bar always shown stops the text width from changing when the
    // history grows past the box height.
    reMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_issueLabel);
    layout->addWidget(reMessages, 1);
    return gbxErrorsMessages;
}

} // namespace workflow

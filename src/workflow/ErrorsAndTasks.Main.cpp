/*
 * Drives the errors module frame. A tab bar chooses between errors the user raised and errors
 * assigned to the user, and two combo filters narrow the list. Each change closes the errors
 * dataset, rebuilds its numbered conditions and reopens it through the data module. Signals from
 * the errors dataset and from dsetLoe feed RefreshErrorDetails, which redraws the history text,
 * the issue label, the workflow actions and the open-directory tag, then re-arms a single-shot
 * timer. When the timer fires, an unread assigned error is marked read only if it is still the
 * current row. Showing the frame opens the lookups and applies the filter; hiding it stops the
 * timer and closes the datasets.
 */
#include "workflow/ErrorsAndTasks.Main.h"

#include "common/ComboUtils.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "db/DataSet.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "workflow/ErrorsAndTasks.DM.h"
#include "workflow/ErrorsAndTasks.History.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace workflow {

namespace {

// LoadSettings and SaveSettings both store the history box width under this name, so the splitter
// width is kept between sessions.
const QString kHistoryBoundsName = QStringLiteral("gbxErrorsMessages");

qint64 currentKey(const db::DataSet& errors, QStringView field)
{
    // A closed or empty dataset gives 0 instead of reading a field when there is no current row.
    if (!errors.isOpen() || errors.isEmpty())
        return 0;
    return errors.fieldValue(field).toInt64();
}

} // namespace

TErrorsAndTasksFrame::TErrorsAndTasksFrame(TdmErrorsAndTasks& dm, QWidget* parent)
    : session::TModuleFrame(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ErrorsAndTasksFrame"));
    // Single-shot, so each StartReadDwell arms one countdown, and starting it again for a new row
    // replaces the pending one.
    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(kDefaultReadDwellMs);
    // The widgets must exist before signals are connected to them, and LoadSettings needs the grid
    // and the splitter.
    setupUi();
    connectSignals();
    LoadSettings();
}

TErrorsAndTasksFrame::~TErrorsAndTasksFrame()
{
    // The child widgets are still alive here, because QObject deletes children only after this
    // body has run.
    SaveSettings();
}

void TErrorsAndTasksFrame::connectSignals()
{
    // Switching tabs applies the filter again, which also swaps the user-name columns and the
    // solution filter box.
    connect(tcErrors, &QTabBar::currentChanged, this, [this] { ApplyErrorFilter(); });
    for (QComboBox* filter : {cbeErrorStatus, cbeSolutionStatus})
        connect(filter, &QComboBox::currentIndexChanged, this, [this] { ApplyErrorFilter(); });
    connect(ehgdErrors, &ui::DbGrid::doubleClicked, this, [this] { OpenCurrentFolder(); });
    // The requested position is mapped through the view's viewport to screen coordinates before
    // the menu pops up.
    connect(ehgdErrors->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ppmErrors->popup(ehgdErrors->view()->viewport()->mapToGlobal(at)); });
    // The toggle button's checked state alone drives the panel's visibility.
    connect(dockErrors, &QToolButton::toggled, pnlDockErrors, &QWidget::setVisible);
    db::DataSet& errors = m_dm.dsetErrors;
    for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::recordChanged, &db::DataSet::closed}) {
        connect(&errors, signal, this, [this] {
            // Nothing is redrawn while the current error is being edited or inserted, so details
            // and actions are never rebuilt from unposted values.
            if (m_dm.dsetErrors.state() != db::DataSet::State::Edit &&
                m_dm.dsetErrors.state() != db::DataSet::State::Insert)
                RefreshErrorDetails();
        });
    }
    // The history text comes from dsetLoe, so opening, closing or resetting it also redraws the
    // details.
    for (auto signal : {&db::DataSet::opened, &db::DataSet::closed, &db::DataSet::resetDone})
        connect(&m_dm.dsetLoe, signal, this, [this] { RefreshErrorDetails(); });
    connect(&m_readTimer, &QTimer::timeout, this, [this] { ReadDwellElapsed(); });
}

// --- Settings --------------------------------------------------------------------------------------------------------

void TErrorsAndTasksFrame::LoadSettings()
{
    session::TClientManager* settings = m_dm.Context().manager;
    settings->Layouts().Apply(*ehgdErrors);
    session::TControlBounds bounds{kHistoryBoundsName, QRect(), std::nullopt};
    settings->Layouts().Apply(bounds, kHistoryBoundsName);
    // A width of 0 means no stored bounds, and the splitter keeps its own sizes. Example: frame
    // width 1000 and stored width 300 give {700, 300}; qMax keeps the first pane at least 1 wide
    // when the frame is narrower than the stored width.
    if (bounds.geometry.width() > 0)
        m_splitter->setSizes({qMax(1, width() - bounds.geometry.width()), bounds.geometry.width()});
}

void TErrorsAndTasksFrame::SaveSettings()
{
    session::TClientManager* settings = m_dm.Context().manager;
    settings->Layouts().Keep(*ehgdErrors);
    settings->Layouts().Keep(*gbxErrorsMessages, kHistoryBoundsName);
}

// --- Showing ---------------------------------------------------------------------------------------------------------

void TErrorsAndTasksFrame::showingChanged(bool showing)
{
    // This is set first, because ApplyErrorFilter and StartReadDwell both check it.
    m_showing = showing;
    if (showing) {
        // Opened after the sign-in said errors are waiting: on the tab that lists them.
        if (const std::optional<bool> forAnswer = m_dm.TakeSignInWaitingForAnswer()) {
            // The blocker stops this tab change from applying the filter before the datasets are
            // open; the single apply follows below. true selects "assigned to me".
            const QSignalBlocker quiet(tcErrors);
            tcErrors->setCurrentIndex(*forAnswer ? kTabToMe : kTabByMe);
        }
        // The lookups are opened and the combos filled before ApplyErrorFilter reads the combo
        // keys.
        ui::runAction(this, [this] { OpenDataSets(); });
        ApplyErrorFilter();
        return;
    }
    // Stopping the timer and clearing the row means a row left current when the module is hidden
    // is never stamped read.
    m_readTimer.stop();
    m_dwellError = 0;
    m_dm.dsetErrors.close();
    m_dm.dsetLoe.close();
    m_dm.dsetErrosStatus.close();
}

// The filters start again at "in work" and "requires a solution" each time the module is shown.
void TErrorsAndTasksFrame::OpenDataSets()
{
    common::OpenDataSetAnsiCompare(m_dm.dsetErrosStatus);
    common::OpenDataSetAnsiCompare(m_dm.dsetSolutionStatus);
    FillFilters();
}

void TErrorsAndTasksFrame::FillFilters()
{
    // Filling the combos would otherwise fire currentIndexChanged and apply the filter once per
    // combo.
    const QSignalBlocker quietStatus(cbeErrorStatus);
    const QSignalBlocker quietSolution(cbeSolutionStatus);
    // A lookup that failed to open leaves its combo as it was.
    if (m_dm.dsetErrosStatus.isOpen())
        common::FillComboBoxEx(*cbeErrorStatus, m_dm.dsetErrosStatus, QStringLiteral("NAME"), QStringLiteral("ID"),
                               TdmErrorsAndTasks::kStatusInWork);
    if (m_dm.dsetSolutionStatus.isOpen())
        common::FillComboBoxEx(*cbeSolutionStatus, m_dm.dsetSolutionStatus, QStringLiteral("NAME"),
                               QStringLiteral("ID"), TdmErrorsAndTasks::kSolutionRequired);
}

bool TErrorsAndTasksFrame::OnAssignedToMe() const
{
    return tcErrors->currentIndex() == kTabToMe;
}

// Keys of the lists only (numbers), never typed text, go into the conditions.
void TErrorsAndTasksFrame::ApplyErrorFilter()
{
    const bool toMe = OnAssignedToMe();
    // Columns and the box follow the tab even while hidden; the dataset is only reopened while
    // shown.
    m_solutionFilterBox->setVisible(toMe);
    ehgdErrors->setColumnVisible(u"QUS_USER_FULL_NAME", toMe);
    ehgdErrors->setColumnVisible(u"ANS_USER_FULL_NAME", !toMe);
    if (!m_showing)
        return;
    ui::runAction(this, [this, toMe] {
        db::DataSet& errors = m_dm.dsetErrors;
        // Clearing every condition means a tab switch drops C3. Example: "to me" with solution 5
        // sets C3; after switching to "by me" only C1 and possibly C2 are set.
        errors.close();
        errors.cancelConditions();
        errors.conditions().clear();
        errors.conditions().set(QStringLiteral("C1"),
                                toMe ? QStringLiteral("IAM_ANS_USER=1") : QStringLiteral("IAM_QUS_USER=1"));
        // A combo key of 0 adds no condition; the solution filter applies only on the "to me" tab.
        if (const qint64 solution = common::GetComboBoxExKey(*cbeSolutionStatus); toMe && solution != 0)
            errors.conditions().set(QStringLiteral("C3"), QStringLiteral("FK_SOLUTION_STATUS_ID=%1").arg(solution));
        if (const qint64 status = common::GetComboBoxExKey(*cbeErrorStatus); status != 0)
            errors.conditions().set(QStringLiteral("C2"), QStringLiteral("FK_ERROR_STATUS_ID=%1").arg(status));
        // The conditions are applied before the data module opens the list, so the open reads the
        // new filter.
        errors.applyConditions();
        m_dm.OpenErrors();
    });
    // This runs even while hidden, so the history is cleared when dsetLoe is closed.
    RefreshErrorDetails();
}

// --- Details ---------------------------------------------------------------------------------------------------------

void TErrorsAndTasksFrame::RefreshErrorDetails()
{
    const db::DataSet& errors = m_dm.dsetErrors;
    if (m_dm.dsetLoe.isOpen())
        FillErrorHistory(*reMessages, m_dm.dsetLoe);
    else
        reMessages->clear();
    const bool hasRow = errors.isOpen() && !errors.isEmpty();
    m_issueLabel->setText(hasRow ? errors.fieldValue(u"ISSUED_DESC_NAME").toString() : QString());
    UpdateActions();
    // OpenCurrentFolder runs this action, which carries the current error's issue key (0 with no
    // row).
    ui::SetActionTag(m_dm.Context().common->acOpenDirectory, currentKey(errors, u"FK_ISSUED_ID"));
    StartReadDwell();
}

// Who may do what: the one who raised an error reopens it once answered and closes it; the assignee answers it;
// nobody acts on a closed error. Without a row the actions stay where they are but cannot run.
void TErrorsAndTasksFrame::UpdateActions()
{
    const db::DataSet& errors = m_dm.dsetErrors;
    const bool hasRow = errors.isOpen() && !errors.isEmpty();
    const qint64 status = currentKey(errors, u"FK_ERROR_STATUS_ID");
    const qint64 solution = currentKey(errors, u"FK_SOLUTION_STATUS_ID");
    const bool byMe = !OnAssignedToMe();
    const bool closed = status == TdmErrorsAndTasks::kStatusClosed;
    const bool required = solution == TdmErrorsAndTasks::kSolutionRequired;
    // Example: on "by me", an error in work whose solution is not required shows reopen and close;
    // on "to me", a required, unclosed error shows only answer. hasRow decides whether they can
    // run.
    ui::SetActionVisibleEnabled(m_dm.acReOpenError, byMe && !required && !closed, hasRow);
    ui::SetActionVisibleEnabled(m_dm.acSolutionError, !byMe && required && !closed, hasRow);
    ui::SetActionVisibleEnabled(m_dm.acCloseError, byMe && !closed, hasRow);
}

void TErrorsAndTasksFrame::StartReadDwell()
{
    const db::DataSet& errors = m_dm.dsetErrors;
    const qint64 id = m_dm.CurrentErrorId();
    // All of these must hold: the frame is shown, the "to me" tab is active, there is a current
    // error, the dataset is browsing, and D_I_READ is empty.
    const bool unread = m_showing && OnAssignedToMe() && id != 0 && errors.state() == db::DataSet::State::Browse &&
                        errors.fieldValue(u"D_I_READ").isNullOrUnassigned();
    // Any other case forgets the pending row, so a countdown started for an earlier row cannot
    // fire.
    if (!unread) {
        m_readTimer.stop();
        m_dwellError = 0;
        return;
    }
    // Refreshes of the same row while counting do not push the stamp back. Example: with a 1500 ms
    // dwell, a recordChanged at 1000 ms leaves 500 ms to go.
    if (id == m_dwellError && m_readTimer.isActive())
        return;
    m_dwellError = id;
    // QTimer::start restarts a running timer, so a new row gets the full interval.
    m_readTimer.start();
}

void TErrorsAndTasksFrame::ReadDwellElapsed()
{
    const qint64 id = m_dwellError;
    // Guards against the cursor having moved away or the row having been forgotten between the
    // start and the timeout.
    if (id == 0 || m_dm.CurrentErrorId() != id)
        return;
    ui::runAction(this, [this, id] { m_dm.MarkErrorRead(id); });
}

// Opening the issue folder of an error assigned to the user is looking at it.
void TErrorsAndTasksFrame::OpenCurrentFolder()
{
    common::TdmCommonDatasets& common = *m_dm.Context().common;
    // The action comes from the shared action list and uses the tag RefreshErrorDetails set.
    common.aclCommonAList.execute(common.acOpenDirectory);
    const qint64 id = m_dm.CurrentErrorId();
    if (OnAssignedToMe() && id != 0 && m_dm.dsetErrors.fieldValue(u"D_I_READ").isNullOrUnassigned()) {
        // The timer is stopped so the countdown does not stamp the same error a second time.
        m_readTimer.stop();
        ui::runAction(this, [this, id] { m_dm.MarkErrorRead(id); });
    }
}

} // namespace workflow

/*
 * Shows the waybills and the print requests of the current one through the data module, with a
 * coloured notes text and the current request's issue folder, and turns prepared reports into a
 * preview or a print. Showing the frame applies the role's operations, opens the lists and refills
 * the kit list, and hiding closes them again. Every report is prepared inside
 * prepareKeepingRequest, which sets m_printing so RebuildNotes returns at once while preparation
 * walks the requests, then puts the request cursor back. ShowPrepared keeps the last report in
 * m_lastReport for as long as the preview window may show its pages.
 */
#include "workflow/WayBill.Main.h"

#include "base/ServerPath.h"
#include "common/ComboUtils.h"
#include "common/Common.Datasets.h"
#include "common/Utils.h"
#include "report/PreparedDocument.h"
#include "report/PreviewWidget.h"
#include "report/PreviewWindow.h"
#include "report/ReportPrinter.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/FieldBinder.h"
#include "ui/ShellListView.h"
#include "workflow/WayBill.DM.h"
#include "workflow/WayBill.ProcessPrintBills.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

namespace workflow {

namespace s = session::settings;

namespace {

// Preparing runs through the requests with the notes left as they are (printing is set only meanwhile, also when
// preparing fails); afterwards the current request is the one before.
vn::Status prepareKeepingRequest(db::DataSet& requests, bool& printing, const std::function<vn::Status()>& prepare)
{
    // The rollback restores the earlier value of printing on every exit, a thrown exception
    // included, so RebuildNotes is skipped only while prepare runs.
    const QScopedValueRollback quiet(printing, true);
    const int row = requests.currentRow();
    // The row is restored only while it still exists: if preparation leaves three records and the
    // saved row was 5, the cursor stays where preparation put it, and a saved row of -1 is never
    // restored.
    const auto backToRow = [&requests, row] {
        if (row >= 0 && row < requests.recordCount())
            requests.moveTo(row);
    };
    try {
        const vn::Status status = prepare();
        backToRow();
        return status;
    } catch (...) {
        backToRow();
        throw;
    }
}

} // namespace

const QString TfrmWayBill::kDeleteQuestion = QStringLiteral("Удалить накладную № %1? Ее заявки вернутся в ожидание.");
const QString TfrmWayBill::kRefuseQuestion = QStringLiteral("Отказать в заявке на печать альбома \"%1\"?");
const QString TfrmWayBill::kReturnQuestion =
    QStringLiteral("Вернуть заявку на печать альбома \"%1\" в ожидание? Она уйдет из накладной.");

// m_context is a reference into the data module, which must outlive the frame; UpdateActions
// dereferences the kit list and the actions, so it runs only after setupUi.
TfrmWayBill::TfrmWayBill(TdmWayBill& dm, QWidget* parent)
    : session::TModuleFrame(parent)
    , m_dm(&dm)
    , m_context(dm.Context())
    , m_actions(this)
{
    setObjectName(QStringLiteral("frmWayBill"));
    setupUi();
    connectSignals();
    UpdateActions();
}

TfrmWayBill::~TfrmWayBill()
{
    // The preview shows pages owned by m_lastReport, so it is deleted here, before the members go,
    // rather than left to outlive them; the QPointer is already null once the window closed
    // itself.
    if (m_preview)
        delete m_preview.data();
}

void TfrmWayBill::showingChanged(bool showing)
{
    if (showing == m_showing)
        return;
    m_showing = showing;
    if (showing) {
        ui::runAction(this, [this] {
            ApplyOperations();
            OpenLists();
            FillKitList();
            m_kitPreview->setChecked(m_context.manager->Settings().Get(s::PrintKitPreview));
        });
    } else {
        CloseLists();
        m_context.common->dsetPrintKit.close();
    }
    UpdateActions();
}

void TfrmWayBill::OpenLists()
{
    m_dm->OpenWayBills();
    RebuildNotes();
}

void TfrmWayBill::CloseLists()
{
    m_dm->CloseWayBills();
}

void TfrmWayBill::ApplyOperations()
{
    const TdmWayBill::TOperations operations = m_dm->QueryOperations();
    // operations.status governs the status steps, confirm, cancel, refuse and return, and the
    // editable fields; operations.remove governs the delete action and button.
    m_mayStep = operations.status;
    m_mayDelete = operations.remove;
    m_sortRequestsAction->setVisible(true);
    for (QAction* action : {m_nextStatusAction, m_previousStatusAction, m_confirmAction, m_cancelEditAction,
                            m_refuseAction, m_returnAction})
        action->setVisible(m_mayStep);
    m_deleteWayBillAction->setVisible(m_mayDelete);
    m_deleteWayBillButton->setVisible(m_mayDelete);
    m_statusBox->setVisible(m_mayStep);
    m_printBillButtons->setVisible(m_mayStep);
    m_binder->setReadOnly(!m_mayStep);
}

void TfrmWayBill::FillKitList()
{
    db::DataSet& kits = m_context.common->dsetPrintKit;
    // Closing before opening forces a fresh read each time the frame is shown, even if the set was
    // left open.
    kits.close();
    kits.open();
    const int stored = m_context.manager->Settings().Get(s::PrintKitID);
    common::FillComboBoxEx(*m_kitList, kits, QStringLiteral("CH_NAME"), QStringLiteral("PK_PRINTKIT_ID"), stored);
    if (ChosenKitId() > 0)
        kits.locate(u"PK_PRINTKIT_ID", ChosenKitId());
}

qint64 TfrmWayBill::ChosenKitId() const
{
    // No selection gives 0, and qMax turns a negative key or data that does not convert into 0, so
    // callers test for a value above 0.
    if (m_kitList->currentIndex() < 0)
        return 0;
    return qMax<qint64>(0, m_kitList->currentData(common::kComboKeyRole).toLongLong());
}

void TfrmWayBill::KitChosen(int index)
{
    if (index < 0)
        return;
    const qint64 kit = ChosenKitId();
    // A cleared list (index -1) or a kit without a valid key leaves the stored setting untouched.
    if (kit <= 0)
        return;
    m_context.manager->Settings().Set(s::PrintKitID, static_cast<int>(kit));
    db::DataSet& kits = m_context.common->dsetPrintKit;
    if (kits.isOpen())
        kits.locate(u"PK_PRINTKIT_ID", kit);
    UpdateActions();
}

void TfrmWayBill::UpdateActions()
{
    // A zero id is taken as no current row: with no waybill every waybill action is disabled, with
    // no request the three request actions are.
    const bool wayBill = m_dm->CurrentWayBillId() != 0;
    const bool request = m_dm->CurrentPrintBillId() != 0;
    m_wayBillReportAction->setEnabled(wayBill);
    m_printKitAction->setEnabled(wayBill && ChosenKitId() > 0);
    m_nextStatusAction->setEnabled(wayBill);
    m_previousStatusAction->setEnabled(wayBill);
    m_deleteWayBillAction->setEnabled(wayBill);
    m_deleteWayBillButton->setEnabled(wayBill);
    for (QAction* action : {m_confirmAction, m_refuseAction, m_returnAction})
        action->setEnabled(request);
    m_cancelEditAction->setEnabled(m_dm->dsetPrintBills.isEditing());
}

bool TfrmWayBill::ask(const QString& question) const
{
    return common::WarningBox(question) == common::IDYES;
}

// --- Notes and folder ------------------------------------------------------------------------------------------------

void TfrmWayBill::RebuildNotes()
{
    // prepareKeepingRequest sets m_printing, so the cursor moves made while preparing a report do
    // not rebuild the text once per request.
    if (m_printing)
        return;
    m_notesEdit->clear();
    db::DataSet& noted = m_dm->dsetPrintBillsText;
    if (m_dm->dsetWayBill.hasCurrentRow()) {
        noted.close();
        noted.open();
        const qint64 current = m_dm->CurrentPrintBillId();
        QTextCursor cursor(m_notesEdit->document());
        bool firstLine = true;
        const auto line = [&](const QString& text, const QColor& color, Qt::Alignment alignment, bool bold) {
            QTextBlockFormat block;
            block.setAlignment(alignment);
            QTextCharFormat chars;
            chars.setForeground(color);
            chars.setFontWeight(bold ? QFont::Bold : QFont::Normal);
            // The document starts with one empty block, which the first line reuses; later lines
            // insert a new block, so the text does not begin with a blank paragraph.
            if (firstLine)
                cursor.setBlockFormat(block);
            else
                cursor.insertBlock(block);
            cursor.setBlockCharFormat(chars);
            cursor.insertText(text, chars);
            firstLine = false;
        };
        const QColor green(0, 128, 0);
        const QColor blue(0, 0, 255);
        for (noted.first(); !noted.isEof(); noted.next()) {
            // Every line of the request whose PB_ID equals the current request is bold, so the
            // current one stands out.
            const bool bold = noted.fieldValue(u"PB_ID").toInt64() == current;
            // Each request gives five blocks: a green centred separator, ALBUM_SHIFR with the
            // issue number, the album name, its text in blue, then an empty line.
            line(QStringLiteral("----------**********----------"), green, Qt::AlignHCenter, bold);
            line(noted.fieldValue(u"ALBUM_SHIFR").toString() + QStringLiteral(". Выпуск ") +
                     noted.fieldValue(u"ISSUED_NUMBER").toString(),
                 green, Qt::AlignHCenter, bold);
            line(noted.fieldValue(u"ALBUM_S_NAME").toString(), green, Qt::AlignHCenter, bold);
            line(noted.fieldValue(u"PB_TEXT").toString(), blue, Qt::AlignLeft, bold);
            line(QString(), Qt::black, Qt::AlignLeft, bold);
        }
        noted.close();
    }
    ShowIssueFolder();
}

void TfrmWayBill::ShowIssueFolder()
{
    bool shown = false;
    if (m_dm->dsetPrintBills.hasCurrentRow()) {
        const QString work = m_context.workFolder ? m_context.workFolder()
                                                  : m_context.manager->Settings().DocumentFolderSetting.WorkFolder();
        const vn::Result<QString> folder =
            vn::mapServerPath(work, m_dm->dsetPrintBills.fieldValue(u"ISSUED_FOLDER").toString());
        // The view shows only when there is a current request, its ISSUED_FOLDER maps under the
        // work folder and the directory exists; in every other case it is hidden.
        if (folder.ok() && QDir(folder.value()).exists()) {
            m_folderView->setRoot(folder.value());
            shown = true;
        }
    }
    m_folderView->setVisible(shown);
}

// --- Printing --------------------------------------------------------------------------------------------------------

void TfrmWayBill::ShowWayBillReport()
{
    if (m_dm->CurrentWayBillId() == 0 || !m_context.newReport)
        return;
    std::unique_ptr<TWayBillReport> prepared = m_context.newReport();
    if (!prepared)
        return;
    const vn::Status status = prepareKeepingRequest(m_dm->dsetPrintBills, m_printing,
                                                    [this, &prepared] { return m_dm->PrepareWayBill(*prepared); });
    if (!status) {
        common::ErrorBox(status.error());
        return;
    }
    ShowPrepared(std::move(prepared), true);
}

void TfrmWayBill::PrintKit()
{
    const qint64 kit = ChosenKitId();
    if (kit <= 0 || m_dm->CurrentWayBillId() == 0 || !m_context.newReport)
        return;
    db::DataSet& kits = m_context.common->dsetPrintKit;
    // One copy of the waybill unless the kit is found in the open kit set, in which case
    // N_WBCOPIES_COUNT gives the number.
    int wayBillCopies = 1;
    if (kits.isOpen() && kits.locate(u"PK_PRINTKIT_ID", kit))
        wayBillCopies = static_cast<int>(kits.fieldValue(u"N_WBCOPIES_COUNT").toInt64());
    std::unique_ptr<TWayBillReport> prepared = m_context.newReport();
    if (!prepared)
        return;
    // KitSteps is called inside prepare, so it too runs with the notes suspended and the cursor
    // restored afterwards.
    const vn::Status status = prepareKeepingRequest(m_dm->dsetPrintBills, m_printing, [&] {
        return m_dm->PrepareKit(*prepared, m_dm->KitSteps(kit, wayBillCopies));
    });
    if (!status) {
        common::ErrorBox(status.error());
        return;
    }
    // Unlike the waybill report, which always goes to the preview, the kit is previewed only when
    // the preview box is checked and printed otherwise.
    ShowPrepared(std::move(prepared), m_kitPreview->isChecked());
}

void TfrmWayBill::ShowPrepared(std::unique_ptr<TWayBillReport> prepared, bool preview)
{
    // The preview may still show the last print; it takes the new pages before those go.
    std::unique_ptr<TWayBillReport> previous = std::move(m_lastReport);
    m_lastReport = std::move(prepared);
    // An open preview is switched to the new pages even when this print is not previewed, so it
    // never keeps pointing at the pages in previous.
    if (m_preview)
        m_preview->preview()->setDocument(&m_lastReport->Document());
    if (preview) {
        if (!m_preview) {
            // The window takes the main window, or else this frame's top-level window, as parent
            // but is its own top-level window; on close it deletes itself, the QPointer goes null
            // and the next preview builds a new one.
            m_preview = new report::PreviewWindow(m_context.mainWindow ? m_context.mainWindow : window());
            m_preview->setObjectName(QStringLiteral("WayBillPreview"));
            m_preview->setWindowFlag(Qt::Window);
            m_preview->setAttribute(Qt::WA_DeleteOnClose);
            m_preview->preview()->setDocument(&m_lastReport->Document());
            connect(m_preview->preview(), &report::PreviewWidget::failed, m_preview,
                    [](const QString& message) { common::ErrorBox(message); });
        }
        m_preview->show();
        m_preview->raise();
        return;
    }
    if (m_print) {
        m_print(*m_lastReport);
        return;
    }
    if (m_lastReport->PageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_lastReport->PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Bounds are passed only when the user chose a page range, 0 for both otherwise; the dialog
    // limits the range to 1 through the page count.
    const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
    report::ReportPrinter::print(m_lastReport->Document(), printer, range ? dialog.fromPage() : 0,
                                 range ? dialog.toPage() : 0);
}

void TfrmWayBill::ShowProcessPrintBills()
{
    {
        // The inner scope destroys the form, whose destructor closes the sort lists if done did
        // not, before the waybill lists are reopened to show what the sorting made.
        TProcessPrintBills form(*m_dm, this);
        if (m_execDialog)
            m_execDialog(form);
        else
            form.exec();
    }
    CloseLists();
    OpenLists();
}

} // namespace workflow

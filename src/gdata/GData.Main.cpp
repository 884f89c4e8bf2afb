/*
 * Runs the general-data module's frame: three form buttons configured from the report catalogue,
 * editor actions, and an embedded preview with print, PDF export, zoom and outline. Each time the
 * frame is shown, the issue's data sets are reopened, AssignReports reads one catalogue row per
 * button, and ShowReport has the DM prepare that button's template and puts the result in the
 * preview. The DM's refresh callback and the editor actions both lead to RefreshCurrentReport,
 * which prepares the last chosen button's form again. Zoom and outline state go into the session's
 * local settings when there is a session. The editor, report-field and file-choice hooks get
 * defaults here and can be replaced through setters.
 */
#include "gdata/GData.Main.h"

#include "common/FolderPaths.h"
#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.Edit.h"
#include "gdata/GData.ReportField.h"
#include "gdata/GData.ReportWindows.h"
#include "gdata/GData.TemplateFiles.h"
#include "report/PreviewWidget.h"
#include "session/ClientManager.h"
#include "session/RuntimeFiles.h"
#include "session/SettingsCatalogue.h"
#include "ui/ActionBoundary.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace gdata {

namespace {

// A dynamic property on each form button that holds the catalogue's FILENAME; it is set to an
// empty string when the button is hidden.
const char* const kHelpKeyword = "helpKeyword";

// The per-user settings of the session, when the module has one.
session::TLocalSettings* localSettings(session::TClientManager* session)
{
    // Null without a session; each caller then skips reading or saving settings.
    return session ? &session->Settings() : nullptr;
}

QIcon themeIcon(const QString& name, QStyle::StandardPixmap fallback)
{
    // The style's standard pixmap is used when the icon theme has no icon of that name.
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

} // namespace

// --- Frame
// ------------------------------------------------------------------------------------------------------------------

TGData_Main::TGData_Main(TGDataModule& module, QWidget* parent)
    : session::TModuleFrame(parent)
    , m_actions(this)
    , m_module(module)
{
    setObjectName(QStringLiteral("GData_Main"));
    m_runtimeFolders = session::runtimeFileFolders();
    setupActions();
    setupUi();
    // Lets the DM ask the frame to show the current form again. The destructor clears it, so the
    // DM keeps no callback that captures this frame after the frame is gone.
    m_module.DM().SetRefreshCurrentReport([this] { RefreshCurrentReport(); });
    // Default hooks; SetEditorOpener, SetReportFieldOpener and SetFileChooser replace them.
    m_openEditor = [this](int page) { ShowGDataEdit(m_module, page, window()); };
    m_openReportFields = [this] { ShowReportFieldForm(m_module, window()); };
    m_chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в PDF"), QString(),
                                            QStringLiteral("Документ PDF (*.pdf)"));
    };
}

TGData_Main::~TGData_Main()
{
    m_module.DM().SetRefreshCurrentReport({});
}

void TGData_Main::setupActions()
{
    const auto add = [this](const char* name, const QString& text, const QIcon& icon, std::function<void()> handler) {
        return m_actions.add({.name = name, .text = text, .icon = icon, .handler = std::move(handler)});
    };
    m_defaultPrintAction = m_actions.addAction(QStringLiteral("acDefaultReportPrint"), QString());
    m_instructionsAction = add("acGInstr", QStringLiteral("Общие указания"),
                               themeIcon(QStringLiteral("accessories-text-editor"), QStyle::SP_FileDialogContentsView),
                               [this] { openEditor(0); });
    m_loadsAction = add("acLoads", QStringLiteral("Нагрузки"),
                        themeIcon(QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogListView),
                        [this] { openEditor(1); });
    m_sheetsAction = add("acSheets", QStringLiteral("Листы"),
                         themeIcon(QStringLiteral("view-list-details"), QStyle::SP_FileDialogDetailedView),
                         [this] { openEditor(2); });
    m_refDocsAction = add("acLinkDoc", QStringLiteral("Ссылочные и прилагаемые документы"),
                          themeIcon(QStringLiteral("insert-link"), QStyle::SP_DirLinkIcon), [this] { openEditor(3); });
    m_reportFieldsAction = add("acReportField", QStringLiteral("Поля отчета"),
                               themeIcon(QStringLiteral("document-properties"), QStyle::SP_FileDialogInfoView), [this] {
                                   if (m_openReportFields)
                                       m_openReportFields();
                                   // Runs after the opener returns, so the form reflects any
                                   // report fields that changed.
                                   RefreshCurrentReport();
                               });
    m_reportFieldsAction->setText(QString());
    m_previewAction = add("acPreview", QStringLiteral("Предварительный просмотр"),
                          themeIcon(QStringLiteral("document-print-preview"), QStyle::SP_DesktopIcon),
                          [this] { showSeparatePreview(); });
    m_printAction = add("acPrint", QStringLiteral("Печать"),
                        themeIcon(QStringLiteral("document-print"), QStyle::SP_DriveFDIcon), [this] { printReport(); });
    m_savePdfAction =
        add("acSave", QStringLiteral("Сохранить в PDF"),
            themeIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton), [this] { saveToPdf(); });
    // Each step changes the zoom factor by 0.25. The wheel uses the same step.
    m_zoomInAction = add("ToolButton_ZoomIn", QStringLiteral("Увеличить"),
                         themeIcon(QStringLiteral("zoom-in"), QStyle::SP_ArrowUp), [this] { zoomBy(0.25); });
    m_zoomOutAction = add("ToolButton_ZoomOut", QStringLiteral("Уменьшить"),
                          themeIcon(QStringLiteral("zoom-out"), QStyle::SP_ArrowDown), [this] { zoomBy(-0.25); });
    m_outlineAction =
        add("ToolButton_OutLine", QStringLiteral("Структура"),
            themeIcon(QStringLiteral("view-sidetree"), QStyle::SP_FileDialogListView), [this] { toggleOutline(); });
}

QToolButton* TGData_Main::addReportButton(const QString& name)
{
    auto* button = new QToolButton(m_toolBar);
    button->setObjectName(name);
    button->setIcon(themeIcon(QStringLiteral("x-office-document"), QStyle::SP_FileIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // The widget action returned by addWidget is named after the button plus "Action".
    // AssignReport and IsButtonShown find it by that name, because a widget on a toolbar is shown
    // or hidden through its action.
    m_toolBar->addWidget(button)->setObjectName(name + QStringLiteral("Action"));
    connect(button, &QToolButton::clicked, this,
            [this, button] { ui::runAction(this, [this, button] { ShowReport(button); }); });
    return button;
}

void TGData_Main::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_genDataButton = addReportButton(QStringLiteral("btnGenData"));
    m_titleButton = addReportButton(QStringLiteral("btnTitle"));
    m_coverButton = addReportButton(QStringLiteral("btnCover"));
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_instructionsAction, m_loadsAction, m_sheetsAction, m_refDocsAction, m_reportFieldsAction});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_previewAction, m_printAction, m_savePdfAction});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_zoomInAction, m_zoomOutAction, m_outlineAction});
    layout->addWidget(m_toolBar);

    m_formLabel = new QLabel(this);
    m_formLabel->setObjectName(QStringLiteral("Label_Info"));
    m_formLabel->setWordWrap(true);
    m_formLabel->setMinimumHeight(27);
    m_formLabel->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_formLabel);

    m_preview = new report::PreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("frxPreview"));
    // These values stay until applyOutlineSettings reads the saved ones when a form is shown.
    m_preview->setOutlineVisible(false);
    m_preview->setOutlineWidth(200);
    connect(m_preview, &report::PreviewWidget::failed, this,
            [](const QString& message) { ui::currentDialogs().ErrorBox(message); });
    layout->addWidget(m_preview, 1);
    // Filters only the children that exist at this call; widgets the preview creates later are not
    // watched.
    watchWheel(m_preview);
}

// Ctrl and the wheel zoom wherever the pointer is over the preview.
void TGData_Main::watchWheel(QObject* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TGData_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Only Ctrl alone, with no mouse button held, zooms. The event is consumed even when the
        // delta is 0, so the preview does not scroll either. A delta of +120 gives +0.25.
        if (wheel->modifiers() == Qt::ControlModifier && wheel->buttons() == Qt::NoButton) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                zoomBy(delta > 0 ? 0.25 : -0.25);
            return true;
        }
    }
    return session::TModuleFrame::eventFilter(watched, event);
}

void TGData_Main::showingChanged(bool showing)
{
    // Hiding the frame changes nothing; the work is done only when it is shown.
    if (!showing)
        return;
    ui::runAction(this, [this] {
        TGData_DM& dm = m_module.DM();
        const qint64 issueId = m_module.IssueId();
        // Another issue: nothing of the previous one stays on the screen.
        if (issueId != m_shownIssue) {
            m_preview->setDocument(nullptr);
            m_formLabel->clear();
            m_currentPath.clear();
            m_shownIssue = issueId;
        }
        // Closing before opening makes every show read the issue's data again, even when the issue
        // is the same.
        dm.CloseDataSets();
        dm.OpenDataSets(issueId);
        AssignReports();
        // Each show returns to the general-data sheet, whichever form was shown before.
        ShowReport(m_genDataButton);
        m_preview->setFocus();
    });
}

void TGData_Main::AssignReports()
{
    // All three buttons use the single dsetReports, so after the loop it holds the catalogue row
    // for m_genDataButton.
    for (QToolButton* button : {m_titleButton, m_coverButton, m_genDataButton})
        AssignReport(button);
}

void TGData_Main::AssignReport(QToolButton* btn)
{
    TGDataSets& data = m_module.DM().DataSets();
    db::DataSet& reports = data.dsetReports;
    // Closed first so that reopening uses the new REPCODENAME, which is the button's object name.
    reports.close();
    reports.setParam(u"REPCODENAME", btn->objectName());
    data.OpenIfAvailable(reports);
    QAction* holder = m_toolBar->findChild<QAction*>(btn->objectName() + QStringLiteral("Action"));
    // A data set that stays closed counts the same as one without rows: the button's action is
    // hidden, and ShowReport returns early for it through IsButtonShown.
    if (!reports.isOpen() || reports.isEmpty()) {
        if (holder)
            holder->setVisible(false);
        btn->setProperty(kHelpKeyword, QString());
        return;
    }
    // When the catalogue has several rows for a code, only the first is used.
    reports.first();
    btn->setProperty(kHelpKeyword, reports.fieldValue(u"FILENAME").toString());
    btn->setToolTip(reports.fieldValue(u"REPNAME").toString());
    btn->setText(reports.fieldValue(u"REPNAME").toString());
    if (holder)
        holder->setVisible(true);
}

bool TGData_Main::IsButtonShown(const QToolButton* btn) const
{
    const QAction* holder = m_toolBar->findChild<QAction*>(btn->objectName() + QStringLiteral("Action"));
    return holder && holder->isVisible();
}

void TGData_Main::ShowReport(QToolButton* btn)
{
    // Stored even for a null or hidden button, so RefreshCurrentReport tries that same button
    // again later.
    m_currentButton = btn;
    if (!btn || !IsButtonShown(btn))
        return;
    const QString fileName = btn->property(kHelpKeyword).toString();
    const QString path = common::GetReportsPath(fileName, m_runtimeFolders);
    // Existence is checked on the resolved template file. When no path is found, the error shows
    // the bare file name instead.
    if (path.isEmpty() || !QFileInfo(ResolveTemplateFile(path)).isFile()) {
        ui::currentDialogs().ErrorBox(
            QStringLiteral("Файл отчета \"%1\" не найден.").arg(path.isEmpty() ? fileName : path));
        return;
    }
    TGData_DM& dm = m_module.DM();
    const vn::Status prepared = dm.PrepareReport(path, true, 1, false);
    // On failure the preview keeps its previous document, and m_currentPath keeps the previous
    // template.
    if (!prepared) {
        ui::currentDialogs().ErrorBox(prepared.error());
        return;
    }
    applyOutlineSettings();
    m_preview->setDocument(&dm.Report().Document());
    m_currentPath = path;
    // The file actually read: the form's stored name may be that of the old format.
    m_formLabel->setText(QStringLiteral("Отчетная форма: ") + ResolveTemplateFile(path));
}

void TGData_Main::RefreshCurrentReport()
{
    if (m_currentButton)
        ShowReport(m_currentButton);
}

void TGData_Main::applyOutlineSettings()
{
    namespace s = session::settings;
    const session::TLocalSettings* settings = localSettings(m_module.DM().Context().session);
    if (!settings)
        return;
    // The saved width is read by the setting's name, and the current width is the default.
    m_preview->setOutlineWidth(settings->GetLocalSetting(s::PreviewOutlineWidth.Name(), m_preview->outlineWidth()));
    m_preview->setOutlineVisible(settings->Get(s::PreviewOutlineVisible));
}

void TGData_Main::keepOutline()
{
    namespace s = session::settings;
    session::TLocalSettings* settings = localSettings(m_module.DM().Context().session);
    if (!settings)
        return;
    settings->Set(s::PreviewOutlineWidth, m_preview->outlineWidth());
    settings->Set(s::PreviewOutlineVisible, m_preview->isOutlineVisible());
}

void TGData_Main::zoomBy(double step)
{
    // The new factor is saved as a rounded percentage: going from 1.0 to 1.25 stores 125.
    m_preview->setZoom(m_preview->zoom() + step);
    if (session::TLocalSettings* settings = localSettings(m_module.DM().Context().session))
        settings->Set(session::settings::PreviewZoom, static_cast<int>(std::lround(m_preview->zoom() * 100)));
}

void TGData_Main::toggleOutline()
{
    m_preview->setOutlineVisible(!m_preview->isOutlineVisible());
    keepOutline();
}

void TGData_Main::showSeparatePreview()
{
    // Does nothing until a form has been shown successfully.
    if (m_currentPath.isEmpty())
        return;
    if (session::TLocalSettings* settings = localSettings(m_module.DM().Context().session))
        settings->Set(session::settings::PreviewZoom, static_cast<int>(std::lround(m_preview->zoom() * 100)));
    keepOutline();
    TGData_DM& dm = m_module.DM();
    // The preview is detached while the DM prepares the report again and is attached again whether
    // or not the preparation succeeded.
    m_preview->setDocument(nullptr);
    const vn::Status prepared = dm.PrepareReport(m_currentPath, true, 1, false);
    m_preview->setDocument(&dm.Report().Document());
    if (!prepared) {
        ui::currentDialogs().ErrorBox(prepared.error());
        return;
    }
    m_module.ReportWindows().ShowPreparedReport();
}

void TGData_Main::printReport()
{
    if (const vn::Status printed = m_module.ReportWindows().PrintReport(); !printed)
        ui::currentDialogs().ErrorBox(printed.error());
}

void TGData_Main::saveToPdf()
{
    // Nothing is exported without a document or with zero pages.
    if (!m_preview->document() || m_preview->pageCount() == 0)
        return;
    // With no chooser set, the path is empty and the export is cancelled.
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (path.isEmpty())
        return;
    const vn::Status written = m_preview->exportPdf(path);
    if (!written)
        ui::currentDialogs().ErrorBox(written.error());
}

void TGData_Main::openEditor(int page)
{
    if (m_openEditor)
        m_openEditor(page);
    // Runs after the opener returns, so edits appear in the current form.
    RefreshCurrentReport();
}

void RegisterGDataModule(session::TMainFormServices& services, std::function<TGDataModule*()> module)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TGData_Main)), {}};
    moduleClass.create = [module]() -> std::unique_ptr<session::TModuleFrame> {
        TGDataModule* found = module ? module() : nullptr;
        // Creating the frame before the data module exists stops the program through qFatal.
        if (!found)
            qFatal("the general-data module was asked for before its data module was made");
        return std::make_unique<TGData_Main>(*found);
    };
    // insert_or_assign lets a second registration replace the first.
    services.modules.insert_or_assign(QStringLiteral("TGData_Main"), std::move(moduleClass));
    services.checkIssueSelected = [module](session::TModuleFrame*) {
        TGDataModule* found = module ? module() : nullptr;
        // Without a data module the check answers false and shows no message.
        return found && CheckIssueSelected(*found);
    };
}

} // namespace gdata

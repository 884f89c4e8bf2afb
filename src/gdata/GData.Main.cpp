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

const char* const kHelpKeyword = "helpKeyword";

// The per-user settings of the session, when the module has one.
session::TLocalSettings* localSettings(session::TClientManager* session)
{
    return session ? &session->Settings() : nullptr;
}

QIcon themeIcon(const QString& name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

} // namespace

// --- Frame
// ------------------------------------------------------------------------------------------------------------------

TGData_Main::TGData_Main(TGDataModule& module, QWidget* parent)
    : session::TModuleFrame(parent)
    , Actions(this)
    , m_module(module)
{
    setObjectName(QStringLiteral("GData_Main"));
    m_runtimeFolders = session::runtimeFileFolders();
    setupActions();
    setupUi();
    m_module.DM().SetRefreshCurrentReport([this] { RefreshCurrentReport(); });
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
        return Actions.add({.name = name, .text = text, .icon = icon, .handler = std::move(handler)});
    };
    acDefaultReportPrint = Actions.addAction(QStringLiteral("acDefaultReportPrint"), QString());
    acGInstr = add("acGInstr", QStringLiteral("Общие указания"),
                   themeIcon(QStringLiteral("accessories-text-editor"), QStyle::SP_FileDialogContentsView),
                   [this] { openEditor(0); });
    acLoads = add("acLoads", QStringLiteral("Нагрузки"),
                  themeIcon(QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogListView),
                  [this] { openEditor(1); });
    acSheets = add("acSheets", QStringLiteral("Листы"),
                   themeIcon(QStringLiteral("view-list-details"), QStyle::SP_FileDialogDetailedView),
                   [this] { openEditor(2); });
    acLinkDoc = add("acLinkDoc", QStringLiteral("Ссылочные и прилагаемые документы"),
                    themeIcon(QStringLiteral("insert-link"), QStyle::SP_DirLinkIcon), [this] { openEditor(3); });
    acReportField = add("acReportField", QStringLiteral("Поля отчета"),
                        themeIcon(QStringLiteral("document-properties"), QStyle::SP_FileDialogInfoView), [this] {
                            if (m_openReportFields)
                                m_openReportFields();
                            RefreshCurrentReport();
                        });
    acReportField->setText(QString());
    acPreview = add("acPreview", QStringLiteral("Предварительный просмотр"),
                    themeIcon(QStringLiteral("document-print-preview"), QStyle::SP_DesktopIcon),
                    [this] { showSeparatePreview(); });
    acPrint = add("acPrint", QStringLiteral("Печать"),
                  themeIcon(QStringLiteral("document-print"), QStyle::SP_DriveFDIcon), [this] { printReport(); });
    acSave = add("acSave", QStringLiteral("Сохранить в PDF"),
                 themeIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton), [this] { saveToPdf(); });
    acZoomIn = add("ToolButton_ZoomIn", QStringLiteral("Увеличить"),
                   themeIcon(QStringLiteral("zoom-in"), QStyle::SP_ArrowUp), [this] { zoomBy(0.25); });
    acZoomOut = add("ToolButton_ZoomOut", QStringLiteral("Уменьшить"),
                    themeIcon(QStringLiteral("zoom-out"), QStyle::SP_ArrowDown), [this] { zoomBy(-0.25); });
    acOutLine =
        add("ToolButton_OutLine", QStringLiteral("Структура"),
            themeIcon(QStringLiteral("view-sidetree"), QStyle::SP_FileDialogListView), [this] { toggleOutline(); });
}

QToolButton* TGData_Main::addReportButton(const QString& name)
{
    auto* button = new QToolButton(ToolBar);
    button->setObjectName(name);
    button->setIcon(themeIcon(QStringLiteral("x-office-document"), QStyle::SP_FileIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    ToolBar->addWidget(button)->setObjectName(name + QStringLiteral("Action"));
    connect(button, &QToolButton::clicked, this,
            [this, button] { ui::runAction(this, [this, button] { ShowReport(button); }); });
    return button;
}

void TGData_Main::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(32, 32));
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnGenData = addReportButton(QStringLiteral("btnGenData"));
    btnTitle = addReportButton(QStringLiteral("btnTitle"));
    btnCover = addReportButton(QStringLiteral("btnCover"));
    ToolBar->addSeparator();
    ToolBar->addActions({acGInstr, acLoads, acSheets, acLinkDoc, acReportField});
    ToolBar->addSeparator();
    ToolBar->addActions({acPreview, acPrint, acSave});
    ToolBar->addSeparator();
    ToolBar->addActions({acZoomIn, acZoomOut, acOutLine});
    layout->addWidget(ToolBar);

    Label_Info = new QLabel(this);
    Label_Info->setObjectName(QStringLiteral("Label_Info"));
    Label_Info->setWordWrap(true);
    Label_Info->setMinimumHeight(27);
    Label_Info->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(Label_Info);

    frxPreview = new report::PreviewWidget(this);
    frxPreview->setObjectName(QStringLiteral("frxPreview"));
    frxPreview->setOutlineVisible(false);
    frxPreview->setOutlineWidth(200);
    connect(frxPreview, &report::PreviewWidget::failed, this,
            [](const QString& message) { ui::currentDialogs().ErrorBox(message); });
    layout->addWidget(frxPreview, 1);
    watchWheel(frxPreview);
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
    if (!showing)
        return;
    ui::runAction(this, [this] {
        TGData_DM& dm = m_module.DM();
        const qint64 issueId = m_module.IssueId();
        // Another issue: nothing of the previous one stays on the screen.
        if (issueId != m_shownIssue) {
            frxPreview->setDocument(nullptr);
            Label_Info->clear();
            m_currentPath.clear();
            m_shownIssue = issueId;
        }
        dm.CloseDataSets();
        dm.OpenDataSets(issueId);
        AssignReports();
        ShowReport(btnGenData);
        frxPreview->setFocus();
    });
}

void TGData_Main::AssignReports()
{
    for (QToolButton* button : {btnTitle, btnCover, btnGenData})
        AssignReport(button);
}

void TGData_Main::AssignReport(QToolButton* btn)
{
    TGDataSets& data = m_module.DM().DataSets();
    db::DataSet& reports = data.dsetReports;
    reports.close();
    reports.setParam(u"REPCODENAME", btn->objectName());
    data.OpenIfAvailable(reports);
    QAction* holder = ToolBar->findChild<QAction*>(btn->objectName() + QStringLiteral("Action"));
    if (!reports.isOpen() || reports.isEmpty()) {
        if (holder)
            holder->setVisible(false);
        btn->setProperty(kHelpKeyword, QString());
        return;
    }
    reports.first();
    btn->setProperty(kHelpKeyword, reports.fieldValue(u"FILENAME").toString());
    btn->setToolTip(reports.fieldValue(u"REPNAME").toString());
    btn->setText(reports.fieldValue(u"REPNAME").toString());
    if (holder)
        holder->setVisible(true);
}

bool TGData_Main::IsButtonShown(const QToolButton* btn) const
{
    const QAction* holder = ToolBar->findChild<QAction*>(btn->objectName() + QStringLiteral("Action"));
    return holder && holder->isVisible();
}

void TGData_Main::ShowReport(QToolButton* btn)
{
    m_currentButton = btn;
    if (!btn || !IsButtonShown(btn))
        return;
    const QString fileName = btn->property(kHelpKeyword).toString();
    const QString path = common::GetReportsPath(fileName, m_runtimeFolders);
    if (path.isEmpty() || !QFileInfo(ResolveTemplateFile(path)).isFile()) {
        ui::currentDialogs().ErrorBox(
            QStringLiteral("Файл отчета \"%1\" не найден.").arg(path.isEmpty() ? fileName : path));
        return;
    }
    TGData_DM& dm = m_module.DM();
    const vn::Status prepared = dm.PrepareReport(path, true, 1, false);
    if (!prepared) {
        ui::currentDialogs().ErrorBox(prepared.error());
        return;
    }
    applyOutlineSettings();
    frxPreview->setDocument(&dm.Report().Document());
    m_currentPath = path;
    // The file actually read: the form's stored name may be that of the old format.
    Label_Info->setText(QStringLiteral("Отчетная форма: ") + ResolveTemplateFile(path));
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
    frxPreview->setOutlineWidth(settings->GetLocalSetting(s::PreviewOutlineWidth.Name(), frxPreview->outlineWidth()));
    frxPreview->setOutlineVisible(settings->Get(s::PreviewOutlineVisible));
}

void TGData_Main::keepOutline()
{
    namespace s = session::settings;
    session::TLocalSettings* settings = localSettings(m_module.DM().Context().session);
    if (!settings)
        return;
    settings->Set(s::PreviewOutlineWidth, frxPreview->outlineWidth());
    settings->Set(s::PreviewOutlineVisible, frxPreview->isOutlineVisible());
}

void TGData_Main::zoomBy(double step)
{
    frxPreview->setZoom(frxPreview->zoom() + step);
    if (session::TLocalSettings* settings = localSettings(m_module.DM().Context().session))
        settings->Set(session::settings::PreviewZoom, static_cast<int>(std::lround(frxPreview->zoom() * 100)));
}

void TGData_Main::toggleOutline()
{
    frxPreview->setOutlineVisible(!frxPreview->isOutlineVisible());
    keepOutline();
}

void TGData_Main::showSeparatePreview()
{
    if (m_currentPath.isEmpty())
        return;
    if (session::TLocalSettings* settings = localSettings(m_module.DM().Context().session))
        settings->Set(session::settings::PreviewZoom, static_cast<int>(std::lround(frxPreview->zoom() * 100)));
    keepOutline();
    TGData_DM& dm = m_module.DM();
    frxPreview->setDocument(nullptr);
    const vn::Status prepared = dm.PrepareReport(m_currentPath, true, 1, false);
    frxPreview->setDocument(&dm.Report().Document());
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
    if (!frxPreview->document() || frxPreview->pageCount() == 0)
        return;
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (path.isEmpty())
        return;
    const vn::Status written = frxPreview->exportPdf(path);
    if (!written)
        ui::currentDialogs().ErrorBox(written.error());
}

void TGData_Main::openEditor(int page)
{
    if (m_openEditor)
        m_openEditor(page);
    RefreshCurrentReport();
}

void RegisterGDataModule(session::TMainFormServices& services, std::function<TGDataModule*()> module)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TGData_Main)), {}};
    moduleClass.create = [module]() -> std::unique_ptr<session::TModuleFrame> {
        TGDataModule* found = module ? module() : nullptr;
        if (!found)
            qFatal("the general-data module was asked for before its data module was made");
        return std::make_unique<TGData_Main>(*found);
    };
    services.modules.insert_or_assign(QStringLiteral("TGData_Main"), std::move(moduleClass));
    services.checkIssueSelected = [module](session::TModuleFrame*) {
        TGDataModule* found = module ? module() : nullptr;
        return found && CheckIssueSelected(*found);
    };
}

} // namespace gdata

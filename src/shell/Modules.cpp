#include "shell/Modules.h"

#include "admin/Admin.Main.h"
#include "base/SystemClock.h"
#include "bom/Bom.DM.h"
#include "bom/Bom.Register.h"
#include "common/Common.Datasets.h"
#include "common/Tunning.h"
#include "gdata/GData.BomReports.h"
#include "gdata/GData.Context.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.IssueReport.h"
#include "gdata/GData.Main.h"
#include "gdata/GData.Module.h"
#include "gdata/GData.ReportWindows.h"
#include "gdata/GData.TemplateFiles.h"
#include "handbook/HandBook.Context.h"
#include "handbook/HandBook.Main.h"
#include "maintenance/Main.DBUpdate.h"
#include "maintenance/Maintenance.Services.h"
#include "projdoc/ProjDoc.Context.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.GroupAlbumInsert.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.NewSync.h"
#include "projdoc/ProjDoc.Services.h"
#include "projdoc/ProjDoc.Tree.h"
#include "report/DataRegistry.h"
#include "report/ProgressWindow.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "shell/Main.h"
#include "ui/ActionList.h"
#include "workflow/ErrorsAndTasks.Actions.h"
#include "workflow/ErrorsAndTasks.Context.h"
#include "workflow/ErrorsAndTasks.DM.h"
#include "workflow/ErrorsAndTasks.Register.h"
#include "workflow/WayBill.Context.h"
#include "workflow/WayBill.DM.h"
#include "workflow/WayBill.EditPrintBill.h"
#include "workflow/WayBill.Register.h"
#include "workflow/WorkTime.Context.h"
#include "workflow/WorkTime.DM.h"
#include "workflow/WorkTime.Register.h"

#include <QFileInfo>
#include <QPointer>

namespace shell {

namespace {

// What the handbook windows work on: the program's session.
handbook::THandBookContext handBookContext(session::TClientManager& manager)
{
    return handbook::THandBookContext{manager};
}

// The register's handbook calls run in the handbook window.
bool executeHandBook(const handbook::THandBookContext& context, projdoc::THandBookCall& call)
{
    handbook::THandBookData data(call.code, static_cast<handbook::TExecuteAction>(call.action), call.recordId);
    for (qsizetype i = 0; i < call.names.size() && i < static_cast<qsizetype>(call.values.size()); ++i)
        data.AddParam(call.names[i], call.values[static_cast<size_t>(i)]);
    const bool done = handbook::ExecuteHandBook(context, data);
    call.recordId = data.RecordID();
    return done;
}

void runMainAction(const QString& name)
{
    if (TMainForm* mainForm = MainForm())
        mainForm->Actions().execute(mainForm->action(name));
}

// The register's data module of the program, made with the main window's data modules; the register frame and
// the modules that read the register's lists are handed it from here.
QPointer<projdoc::TProjDoc2_DM>& registerData()
{
    static QPointer<projdoc::TProjDoc2_DM> dm;
    return dm;
}

// Lists a module reads from another module's data module, handed down when the list is wanted (null before the
// register's data module exists).
db::DataSet* registerObjects()
{
    return registerData() ? &registerData()->dsetObject : nullptr;
}

db::DataSet* registerPaperForms()
{
    return registerData() ? &registerData()->dsetPaperForm_L : nullptr;
}

// The program's shared data module, made first of the main window's data modules; every module is handed it
// from here.
QPointer<common::TdmCommonDatasets>& sharedDataModule()
{
    static QPointer<common::TdmCommonDatasets> dm;
    return dm;
}

// The shared data module, null before it is made.
common::TdmCommonDatasets* sharedData()
{
    return sharedDataModule().data();
}

// The shared data module for a module being made; asking before it exists is a fault of the start-up order.
common::TdmCommonDatasets& requireSharedData()
{
    if (!sharedDataModule())
        qFatal("a module was asked for before the shared data module was made");
    return *sharedDataModule();
}

session::TModuleClass registerModuleClass()
{
    session::TModuleClass moduleClass{std::type_index(typeid(projdoc::TProjDoc)), {}};
    moduleClass.create = []() -> std::unique_ptr<session::TModuleFrame> {
        if (!registerData())
            qFatal("the register module was asked for before its data module was made");
        return std::make_unique<projdoc::TProjDoc>(*registerData());
    };
    return moduleClass;
}

// The error tracker of the program, made with the main window's data modules.
QPointer<workflow::TdmErrorsAndTasks>& errorTracker()
{
    static QPointer<workflow::TdmErrorsAndTasks> tracker;
    return tracker;
}

workflow::TdmErrorsAndTasks* currentErrorTracker()
{
    return errorTracker().data();
}

// The windows of the error tracker, made with its data module.
QPointer<workflow::TErrorsActions>& errorWindows()
{
    static QPointer<workflow::TErrorsActions> windows;
    return windows;
}

qint64 registerCurrentIssue()
{
    if (!registerData())
        return 0;
    const db::DataSet& issues = registerData()->dsetIssued;
    return issues.isOpen() && !issues.isEmpty() ? issues.fieldValue(u"ID").toInt64() : 0;
}

// The machine's clock, handed to the modules that need today.
const vn::Clock& programClock()
{
    static const vn::SystemClock clock;
    return clock;
}

void createErrorTracker(session::TClientManager& manager, QWidget* mainForm)
{
    workflow::TErrorsContext context;
    context.clock = &programClock();
    context.manager = &manager;
    context.common = &requireSharedData();
    context.currentIssueId = registerCurrentIssue;
    auto* tracker = new workflow::TdmErrorsAndTasks(context, mainForm);
    workflow::ConnectErrorsCheck(manager.ConnectionManager(), *tracker);
    errorWindows() = new workflow::TErrorsActions(*tracker, mainForm);
    errorTracker() = tracker;
}

// The program's bill-of-materials data module, made with the main window's data modules.
QPointer<bom::TdmSpec>& specModule()
{
    static QPointer<bom::TdmSpec> dm;
    return dm;
}

// The issue the register keeps in the local setting "IssueId" at every change of its current issue. The setting
// outlives a restart, so the bill of materials shows that issue also before the register has listed its issues.
qint64 keptRegisterIssue(session::TClientManager& manager)
{
    bool ok = false;
    const qint64 id =
        manager.Settings().GetLocalSetting(session::settings::IssueId.Name(), QStringLiteral("-1")).toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

void showNewError(qint64 issueId)
{
    if (currentErrorTracker() && errorWindows())
        errorWindows()->ShowErrorEdit(workflow::atNewError, issueId);
}

// The work-time module's context: the session, the shared data module, the register's current issue and its issue
// tree.
workflow::TWorkTimeContext workTimeContext(session::TClientManager& manager)
{
    workflow::TWorkTimeContext context;
    context.manager = &manager;
    context.common = &requireSharedData();
    context.currentIssueId = registerCurrentIssue;
    static_assert(workflow::kTreeLevelIssue == projdoc::tlIssue);
    context.issueTree = [&manager](QWidget* parent, workflow::TTreeNodeSelected onNode) {
        auto* tree = new projdoc::TfrmIssueTree(projdoc::SessionContext(manager, requireSharedData()), parent,
                                                [onNode = std::move(onNode)](const projdoc::TNodeData& node) {
                                                    onNode(static_cast<int>(node.Level), node.RecordID);
                                                });
        workflow::TIssueTreeHandle handle;
        handle.widget = tree;
        handle.rebuild = [tree] { tree->ReBuildTree(); };
        handle.expandToIssue = [tree](qint64 issue) { tree->ExpandTreeByIssueID(issue); };
        return handle;
    };
    return context;
}

// The program's one registry of report datasets and the general data's module, which offers its datasets in it,
// with the windows that show that module's reports; the modules that print are handed the registry from here.
// Members go in reverse order, so the windows let go of the module first and the module takes its datasets back
// before the registry goes.
class TReportModules : public QObject {
public:
    TReportModules(session::TClientManager& manager, QWidget* mainForm)
        : QObject(mainForm)
        , m_gdata(gdata::SessionContext(manager, m_registry))
        , m_gdataWindows(m_gdata, mainForm)
        , m_gdataModule({&m_gdata, &m_gdataWindows, &requireSharedData(), registerCurrentIssue,
                         [] { return registerPaperForms(); }})
    {
    }

    report::DataRegistry& Registry() { return m_registry; }
    gdata::TGData_DM& GData() { return m_gdata; }
    gdata::TGDataReportWindows& GDataWindows() { return m_gdataWindows; }
    gdata::TGDataModule& GDataModule() { return m_gdataModule; }

    // The waybills' data module offers its lists in the registry, so it is held here and goes before the registry.
    // Made once these modules are in place: its context reaches the registry and the prints through them.
    void MakeWayBill(workflow::TWayBillContext context)
    {
        m_wayBill = std::make_unique<workflow::TdmWayBill>(std::move(context));
    }
    workflow::TdmWayBill* WayBill() const { return m_wayBill.get(); }

private:
    report::DataRegistry m_registry;
    gdata::TGData_DM m_gdata;
    gdata::TGDataReportWindows m_gdataWindows;
    gdata::TGDataModule m_gdataModule;
    std::unique_ptr<workflow::TdmWayBill> m_wayBill;
};

// The work-time data module of the program, made with the main window's data modules.
QPointer<workflow::TdmWorkTime>& workTimeData()
{
    static QPointer<workflow::TdmWorkTime> dm;
    return dm;
}

QPointer<TReportModules>& reportModules()
{
    static QPointer<TReportModules> modules;
    return modules;
}

gdata::TGDataModule* currentGDataModule()
{
    return reportModules() ? &reportModules()->GDataModule() : nullptr;
}

workflow::TdmWayBill* currentWayBillData()
{
    return reportModules() ? reportModules()->WayBill() : nullptr;
}

// A print of the waybill module over a print of the general data's own, with the progress window of the reports.
class TWayBillIssueReport : public workflow::TWayBillReport {
public:
    TWayBillIssueReport(std::unique_ptr<gdata::TIssueReport> print, QWidget* mainWindow)
        : m_print(std::move(print))
    {
        m_print->Report().SetProgressHandler([this, mainWindow](report::Progress& progress) {
            if (!m_progress)
                m_progress = new report::ProgressWindow(mainWindow);
            m_progress->handler()(progress);
        });
    }
    ~TWayBillIssueReport() override { delete m_progress.data(); }

    void OpenIssue(qint64 issueId) override { m_print->Open(issueId); }
    bool TemplateExists(const QString& fullName) const override
    {
        return !fullName.isEmpty() && QFileInfo(gdata::ResolveTemplateFile(fullName)).isFile();
    }
    vn::Status Prepare(const QString& fullName, bool clearLast, int copies, bool showProgress) override
    {
        return m_print->Report().PrepareReport(fullName, clearLast, copies, showProgress);
    }
    const report::PreparedDocument& Document() const override { return m_print->Report().Document(); }
    int PageCount() const override { return m_print->Report().PageCount(); }

private:
    std::unique_ptr<gdata::TIssueReport> m_print;
    QPointer<report::ProgressWindow> m_progress;
};

// The register's current issue with the lines that name it in a print request.
workflow::TPrintBillIssue registerPrintBillIssue()
{
    workflow::TPrintBillIssue issue;
    issue.issueId = registerCurrentIssue();
    if (issue.issueId == 0)
        return issue;
    const projdoc::TProjDoc2_DM& dm = *registerData();
    const auto text = [](const db::DataSet& dataSet, QStringView field) {
        return dataSet.hasCurrentRow() ? dataSet.fieldValue(field).toString() : QString();
    };
    const auto shown = [](const db::DataSet& objects, QStringView field) {
        return objects.hasCurrentRow() && objects.fieldValue(field).toInt64() > 0;
    };
    workflow::TPrintBillNames names;
    names.object = text(dm.dsetObject, u"CH_OBJECT_S_NAME");
    names.branchShown = shown(dm.dsetObject, u"F_BRANCHE_AVAILBLE");
    names.branch = text(dm.dsetBranche, u"CH_BRANCHE_S_NAME");
    names.buildingShown = shown(dm.dsetObject, u"F_BUILDING_AVAILBLE");
    names.building = text(dm.dsetBuilding, u"CH_BUILDING_S_NAME");
    names.album = text(dm.dsetIssued, u"CH_ALBUM_S_NAME");
    names.issueNumber = text(dm.dsetIssued, u"N_ISSUED_NUMBER");
    issue.nameLines = workflow::PrintBillNameLines(names);
    return issue;
}

workflow::TWayBillContext wayBillContext(session::TClientManager& manager)
{
    workflow::TWayBillContext context;
    context.manager = &manager;
    context.common = &requireSharedData();
    context.mainWindow = MainForm();
    if (TReportModules* modules = reportModules())
        context.registry = &modules->Registry();
    context.newReport = [mainWindow = context.mainWindow]() -> std::unique_ptr<workflow::TWayBillReport> {
        TReportModules* modules = reportModules();
        if (!modules)
            return nullptr;
        return std::make_unique<TWayBillIssueReport>(modules->GData().NewIssueReport(), mainWindow);
    };
    context.currentIssue = registerPrintBillIssue;
    return context;
}

// The windows of the other parts that the register module opens.
projdoc::TProjDocServices registerServices(session::TClientManager& manager)
{
    projdoc::TProjDocServices projDoc;
    projDoc.executeHandBook = [&manager](projdoc::THandBookCall& call) {
        return executeHandBook(handBookContext(manager), call);
    };
    projDoc.runMainAction = runMainAction;
    projDoc.showNewError = showNewError;
    projDoc.showEditPrintBill = [&manager] { workflow::ShowEditPrintBill(wayBillContext(manager)); };
    projDoc.showGroupAlbumInsert = [](qint64 buildingId) {
        if (projdoc::TProjDoc2_DM* dm = registerData())
            projdoc::ShowGroupAlbumInsert(*dm, buildingId);
    };
    projDoc.showSyncForm = [&manager](const QString& folder, projdoc::TSyncDirection direction) {
        projdoc::ShowSyncForm(manager, folder,
                              direction == projdoc::TSyncDirection::dUpload ? projdoc::dUpload : projdoc::dDownload,
                              MainForm());
    };
    return projDoc;
}

} // namespace

session::TMainFormServices ProgramServices(session::TClientManager& manager)
{
    session::TMainFormServices services;
    // A module not registered here tells the user it is not available.
    services.modules.emplace(QStringLiteral("TProjDoc"), registerModuleClass());
    admin::RegisterAdminModule(services, manager, sharedData, registerObjects);
    common::RegisterTunning(services, manager, sharedData, registerPaperForms);
    workflow::RegisterErrorsModule(services, currentErrorTracker);
    bom::RegisterSpecModule(services, [] { return specModule().data(); });
    gdata::RegisterGDataModule(services, currentGDataModule);
    workflow::RegisterWorkTimeModule(services, [] { return workTimeData().data(); });
    workflow::RegisterWayBillModule(services, currentWayBillData);
    services.browseHandBook = [&manager](const QString& code) {
        handbook::BrowseHandBook(handBookContext(manager), code);
    };
    services.showDBUpdate = [&manager] { maintenance::ShowDBUpdate(MainForm(), manager); };
    maintenance::RegisterMaintenanceServices(
        services, manager, [] { return static_cast<QWidget*>(MainForm()); }, sharedData,
        [&manager](const QString& code) { handbook::BrowseHandBook(handBookContext(manager), code); });
    services.createDataModules = [&manager](QWidget* mainForm) {
        // The shared data module first: the register's data module works through it.
        if (!sharedDataModule()) {
            auto* shared = new common::TdmCommonDatasets(manager.Components(), mainForm);
            shared->SetWorkFolderSource([&manager] { return manager.Settings().DocumentFolderSetting.WorkFolder(); });
            sharedDataModule() = shared;
        }
        registerData() = new projdoc::TProjDoc2_DM(projdoc::SessionContext(manager, requireSharedData()), mainForm);
        registerData()->Services() = registerServices(manager);
        createErrorTracker(manager, mainForm);
        auto* reports = new TReportModules(manager, mainForm);
        reportModules() = reports;
        bom::TSpecContext specContext;
        specContext.manager = &manager;
        specContext.common = &requireSharedData();
        specContext.currentIssueId = [&manager] { return keptRegisterIssue(manager); };
        specContext.printReport = [reports](const QString& templateFile, const QString& dataSetName, qint64 issueId) {
            return gdata::ShowSpecReport(reports->GDataWindows(), templateFile, dataSetName, issueId);
        };
        specModule() = new bom::TdmSpec(std::move(specContext), mainForm);
        reports->MakeWayBill(wayBillContext(manager));
        workTimeData() = new workflow::TdmWorkTime(workTimeContext(manager), mainForm);
    };

    return services;
}

} // namespace shell

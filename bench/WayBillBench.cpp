// A waybill of 200 requests printed with a kit of three forms each (cover, title page, general data) into one
// prepared document and written to PDF, against preparing the same forms one by one with vn_report, writing each to
// a PDF of its own and joining them with pdfunite. Target: the kit within 2 times. The ratio is printed at the end.
#include "DemoDatabase.h"
#include "RatioReporter.h"
#include "SignedInManager.h"
#include "common/Common.Datasets.h"
#include "db/Attachment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "gdata/GData.Context.h"
#include "gdata/GData.IssueReport.h"
#include "gdata/GData.TemplateFiles.h"
#include "report/DataRegistry.h"
#include "report/PdfExporter.h"
#include "session/ClientManager.h"
#include "workflow/WayBill.DM.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRequests = 200;
constexpr qint64 kKit = 1; // cover, title page and general data for the stage of the demo's foundation albums
constexpr double kTarget = 2.0;

// 200 requests of waybill 1, one copy each, on the demo's issues 1, 2 and 4 in turn.
const char* const kGenerator =
    "execute block as declare i integer = 0; begin "
    "delete from RPRINTBILL where WB_ID = 1; "
    "while (i < %1) do begin "
    "insert into RPRINTBILL (PB_ID, FK_ISSUED_ID, PB_NUMBER, USER_NAME, ISSUED_QUANT, PB_GROUP, PB_STATUS, WB_ID, "
    "WB_ISSUED_QUANT, PRINT_ARCHIVE) values (1000 + :i, decode(mod(:i, 3), 0, 1, 1, 2, 4), 1000 + :i, 'Bench', 1, "
    "'', 2, 1, 1, 0); "
    "i = i + 1; end end";

struct WayBillDatabase : bench::DemoDatabase {
    WayBillDatabase()
        : DemoDatabase(QStringLiteral("waybill.fdb"), QString::fromUtf8(kGenerator).arg(kRequests))
    {
    }
};

// A print over the general data's own print, as the program's shell makes it.
class IssuePrint : public workflow::TWayBillReport {
public:
    explicit IssuePrint(const gdata::TGDataContext& context)
        : m_print(std::make_unique<gdata::TIssueReport>(context))
    {
    }
    void OpenIssue(qint64 issueId) override { m_print->Open(issueId); }
    bool TemplateExists(const QString& fullName) const override
    {
        return QFileInfo(gdata::ResolveTemplateFile(fullName)).isFile();
    }
    vn::Status Prepare(const QString& fullName, bool clearLast, int copies, bool showProgress) override
    {
        return m_print->Report().PrepareReport(fullName, clearLast, copies, showProgress);
    }
    const report::PreparedDocument& Document() const override { return m_print->Report().Document(); }
    int PageCount() const override { return m_print->Report().PageCount(); }

private:
    std::unique_ptr<gdata::TIssueReport> m_print;
};

struct Module {
    WayBillDatabase database;
    report::DataRegistry registry;
    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<workflow::TdmWayBill> dm;
    QTemporaryDir output;
    std::vector<workflow::TdmWayBill::TKitStep> steps;

    Module()
    {
        manager = bench::signedInManager(database.path, QStringLiteral("VNADMIN"));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        workflow::TWayBillContext context;
        context.manager = manager.get();
        context.common = common.get();
        context.registry = &registry;
        context.reportsPath = [](const QString& name) { return QDir(QStringLiteral(VN_REPORTS_DIR)).filePath(name); };
        context.newReport = [this]() -> std::unique_ptr<workflow::TWayBillReport> {
            return std::make_unique<IssuePrint>(gdata::SessionContext(*manager, registry));
        };
        dm = std::make_unique<workflow::TdmWayBill>(context);
        dm->OpenWayBills();
        dm->dsetWayBill.locate(u"WB_ID", 1);
        steps = dm->KitSteps(kKit, 1);
    }
};

std::unique_ptr<Module> g_module;

Module& module()
{
    if (!g_module)
        g_module = std::make_unique<Module>();
    return *g_module;
}

// The kit print: every form into one prepared document, then one PDF.
void BM_KitToPdf(benchmark::State& state)
{
    Module& m = module();
    const QString pdf = m.output.filePath(QStringLiteral("kit.pdf"));
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<workflow::TWayBillReport> print = m.dm->Context().newReport();
        if (const vn::Status prepared = m.dm->PrepareKit(*print, m.steps); !prepared) {
            state.SkipWithError(qPrintable(prepared.error()));
            return;
        }
        if (const vn::Status written = report::PdfExporter::write(print->Document(), pdf); !written) {
            state.SkipWithError(qPrintable(written.error()));
            return;
        }
        pages = print->PageCount();
    }
    state.counters["forms"] = static_cast<double>(m.steps.size());
    state.counters["pages"] = pages;
}

// The same forms prepared one by one, each written to a PDF of its own, joined with pdfunite.
void BM_FormsOneByOneAndPdfunite(benchmark::State& state)
{
    Module& m = module();
    for (auto _ : state) {
        QStringList parts;
        std::unique_ptr<workflow::TWayBillReport> print = m.dm->Context().newReport();
        for (const workflow::TdmWayBill::TKitStep& step : m.steps) {
            if (step.issueId != 0)
                print->OpenIssue(step.issueId);
            const QString part =
                m.output.filePath(QStringLiteral("part%1.pdf").arg(parts.size(), 4, 10, QLatin1Char('0')));
            if (!print->Prepare(step.fileName, true, step.copies, false) ||
                !report::PdfExporter::write(print->Document(), part)) {
                state.SkipWithError("a form could not be prepared or written");
                return;
            }
            parts << part;
        }
        QProcess unite;
        unite.start(QStringLiteral("pdfunite"), parts + QStringList{m.output.filePath(QStringLiteral("united.pdf"))});
        if (!unite.waitForFinished(-1) || unite.exitCode() != 0) {
            state.SkipWithError(unite.readAllStandardError().constData());
            return;
        }
    }
}

BENCHMARK(BM_KitToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FormsOneByOneAndPdfunite)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double kit = reporter.time("BM_KitToPdf");
    const double oneByOne = reporter.time("BM_FormsOneByOneAndPdfunite");
    if (kit > 0 && oneByOne > 0)
        std::printf("waybill kit to PDF / forms one by one + pdfunite: %.2f (target <= %.1f)\n", kit / oneByOne,
                    kTarget);
    g_module.reset();
    benchmark::Shutdown();
    return 0;
}

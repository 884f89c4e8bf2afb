// The bill-of-materials module on a container of 5,000 occurrences: expanding its tree node and scrolling the level
// grid to its last row, against isql-fb fetching the same rows of RV06_ELEMENTREL. Target: the module within 2 times
// isql-fb. The ratio is printed at the end.
#include "DemoDatabase.h"
#include "RatioReporter.h"
#include "SignedInManager.h"
#include "bom/Bom.DM.h"
#include "bom/Bom.Main.h"
#include "common/Common.Datasets.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "session/ClientManager.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QApplication>
#include <QFile>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kOccurrences = 5000;
constexpr qint64 kIssue = 2;
constexpr qint64 kContainer = 20000000;
constexpr double kTarget = 2.0;

// A container at the top of demo issue 2 holding 5,000 bars, each an element of its own.
const char* const kGenerator =
    "execute block as declare i integer = 0; begin "
    "insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, CH_POS_NAME) values (20000000, 1, 'Сб1'); "
    "insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY) values (20000000, 2, "
    "20000000, 1); "
    "while (i < %1) do begin "
    "insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, FK_PROFILE_ID, FK_CLASSMAIN, CH_POS_NAME, N_LENGTH, "
    "CH_LENGTH) values (20000001 + :i, 2, 1 + mod(:i, 3), 101, 'П' || (:i + 1), 1000 + :i, '' || (1000 + :i)); "
    "insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY, FK_PARENT_ELEM_ID) values "
    "(20000001 + :i, 2, 20000001 + :i, 1 + mod(:i, 7), 20000000); "
    "i = i + 1; end end";

struct SpecDatabase : bench::DemoDatabase {
    SpecDatabase()
        : DemoDatabase(QStringLiteral("spec.fdb"), QString::fromUtf8(kGenerator).arg(kOccurrences), true)
    {
    }
};

SpecDatabase& database()
{
    static SpecDatabase instance;
    return instance;
}

// The program's own pieces for one ordinary user (IVANOV holds C on the issue's object).
struct Module {
    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<bom::TdmSpec> dm;
    std::unique_ptr<bom::TfrmSpec> frame;

    Module()
    {
        manager = bench::signedInManager(database().path, QStringLiteral("IVANOV"));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        bom::TSpecContext context;
        context.manager = manager.get();
        context.common = common.get();
        // The issue the shell would hand down as the register's current one.
        context.currentIssueId = [] { return kIssue; };
        dm = std::make_unique<bom::TdmSpec>(context);
        frame = std::make_unique<bom::TfrmSpec>(*dm);
        frame->resize(1280, 800);
        frame->show();
        frame->showingChanged(true);
    }
    ~Module()
    {
        frame.reset();
        dm.reset();
        common.reset();
        manager.reset();
    }
};

std::unique_ptr<Module> g_module;

Module& module()
{
    if (!g_module)
        g_module = std::make_unique<Module>();
    return *g_module;
}

QTreeWidgetItem* containerNode(bom::TfrmSpec& frame)
{
    QTreeWidgetItem* root = frame.Tree().topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (bom::TfrmSpec::NodeInfo(root->child(i)).ElementId == kContainer)
            return root->child(i);
    }
    return nullptr;
}

// The user expands the container, selects it and goes to the last row of the grid.
void BM_ExpandAndScroll(benchmark::State& state)
{
    Module& m = module();
    QTreeWidgetItem* node = containerNode(*m.frame);
    if (!node) {
        state.SkipWithError("the container is not in the tree");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        node->setExpanded(false);
        m.frame->Tree().setCurrentItem(m.frame->Tree().topLevelItem(0));
        QApplication::processEvents();
        state.ResumeTiming();
        node->setExpanded(true);
        m.frame->Tree().setCurrentItem(node);
        m.dm->dsetLevelSpec.last();
        m.frame->LevelGrid().view()->scrollToBottom();
        QApplication::processEvents();
    }
    state.counters["nodes"] = node->childCount();
    state.counters["rows"] = m.dm->dsetLevelSpec.recordCount();
}

// The embedded engine holds the file for the process that opened it: the module lets it go first.
void BM_IsqlSameRows(benchmark::State& state)
{
    g_module.reset();
    // The rows of the tree node's expansion and of the level grid, as the module reads them.
    const QString where = QStringLiteral("FK_ISSUE_ID = %1 and COALESCE(FK_PARENT_ELEM_ID, -1) = %2 order by "
                                         "CH_POS_NAME_PART1 NULLS LAST, N_POS_NUMBER NULLS LAST;\n")
                              .arg(kIssue)
                              .arg(kContainer);
    const QString script = QStringLiteral("select PK_ELEMENTREL_ID, FK_ELEMENT_ID, CH_CAPTION, N_CHILDCOUNT, "
                                          "N_ELEMENT_PICTURE_NUM, FK_PARENT_ELEM_ID from RV06_ELEMENTREL where ") +
                           where + QStringLiteral("select l.*, 1 as ASK_FOR_COMMIT from RV06_ELEMENTREL l where ") +
                           where;
    bench::runIsqlScriptEachIteration(state, database(), script, QStringLiteral("IVANOV"), "no script");
}

BENCHMARK(BM_ExpandAndScroll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IsqlSameRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double module = reporter.time("BM_ExpandAndScroll");
    const double isql = reporter.time("BM_IsqlSameRows");
    if (module > 0 && isql > 0)
        std::printf("bill of materials expand and scroll / isql-fb: %.2f (target <= %.1f)\n", module / isql, kTarget);
    g_module.reset();
    benchmark::Shutdown();
    return 0;
}

// The general-data editor opened on an issue with 300 text fragments, 50 load tables (five loads each) and 100
// sheets: its lists fetched, the fragment tree built and the window shown, against isql-fb fetching the same rows
// of the same views with the same keys. Target: the editor within 2 times isql-fb. The ratio is printed at the end.
#include "DemoDatabase.h"
#include "RatioReporter.h"
#include "SignedInManager.h"
#include "common/Common.Datasets.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "gdata/GData.Context.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.DataSets.h"
#include "gdata/GData.Edit.h"
#include "gdata/GData.Module.h"
#include "report/DataRegistry.h"
#include "session/ClientManager.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr qint64 kIssue = 5; // the demo issue without sheets or fragments
constexpr double kTarget = 2.0;

// 300 fragments in 30 sections of ten (a heading and nine sub-fragments with a short body), a load table with five
// loads on every sixth fragment, and 100 sheets.
const char* const kGenerator =
    "execute block as declare i integer = 0; declare t integer = 0; declare l integer; begin "
    "while (i < 300) do begin "
    "insert into RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, PARENT_MEMO_ID, N_ORDERNUM, N_LEVELNUM, CH_AUTONUM, "
    "CH_MEMOHEADER, B_PRINTHEADER, M_MEMOBODY) values (1000 + :i, %1, iif(mod(:i, 10) = 0, null, 1000 + :i - "
    "mod(:i, 10)), :i, iif(mod(:i, 10) = 0, 0, 1), :i, 'Раздел ' || :i, 1, "
    "'{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Text of fragment ' || :i || '.\\par }'); "
    "if (mod(:i, 6) = 5) then begin "
    "insert into RLOADTABLE (PK_LOADTABLE_ID, CH_CAPTION, CH_PREF, CH_SUF) values (1000 + :t, 'Нагрузки ' || :t, "
    "null, 'Примечание ' || :t); "
    "insert into RLOADTABLE_MEMO (PK_LTMEMO_ID, FK_MEMO_ID, FK_LOADTABLE_ID, N_ORDER) values (1000 + :t, 1000 + :i, "
    "1000 + :t, 1); "
    "l = 0; while (l < 5) do begin "
    "insert into RLOADS (PK_LOAD_ID, FK_LOADTABLE_ID, CH_NAME, F_FULLVALUE, F_LOW_VALUE, N_VALUE_TYPE, F_KOEF, "
    "N_LOADTYPE, F_ACC_KOEF, N_ORDER) values (1000 + :t * 5 + :l, 1000 + :t, 'Нагрузка ' || :l, 2.5, 1.0, 0, 1.2, "
    "mod(:l, 3), 1.0, :l + 1); "
    "l = l + 1; end "
    "t = t + 1; end "
    "i = i + 1; end "
    "i = 0; while (i < 100) do begin "
    "insert into RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, "
    "FK_PAPERFORM_ID, N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT) values "
    "(1000 + :i, %1, :i + 1, null, 'Лист ' || (:i + 1), 2, 1, 8, 15, null, null); "
    "i = i + 1; end end";

struct EditDatabase : bench::DemoDatabase {
    EditDatabase()
        : DemoDatabase(QStringLiteral("gdata.fdb"), QString::fromUtf8(kGenerator).arg(kIssue))
    {
    }
};

EditDatabase& database()
{
    static EditDatabase instance;
    return instance;
}

// The module's pieces for one user, as the main window puts them together, with the frame's lists open.
struct Module {
    std::unique_ptr<session::TClientManager> manager;
    report::DataRegistry registry;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<gdata::TGData_DM> dm;
    std::unique_ptr<gdata::TGDataModule> module;

    Module()
    {
        manager = bench::signedInManager(database().path, QStringLiteral("VNADMIN"));
        dm = std::make_unique<gdata::TGData_DM>(gdata::SessionContext(*manager, registry));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        gdata::TGDataModuleContext context;
        context.dm = dm.get();
        context.common = common.get();
        context.currentIssue = [] { return kIssue; };
        module = std::make_unique<gdata::TGDataModule>(context);
        dm->OpenDataSets(kIssue);
    }
    ~Module()
    {
        module.reset();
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

// The lists the editor opens itself (the frame has the others open already).
std::vector<db::DataSet*> editorLists(gdata::TGDataSets& sets)
{
    return {&sets.dsetLayout, &sets.RefDoc, &sets.dsetRISSUEDMEMO, &sets.dsetLoadsTableMemo, &sets.dsetLoads};
}

QString g_isqlScript;
int g_fragments = 0;

QString literal(const db::Value& value)
{
    if (value.isNullOrUnassigned())
        return QStringLiteral("null");
    bool number = false;
    const qint64 key = value.toInt64(&number);
    if (number)
        return QString::number(key);
    return u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString isqlScript(gdata::TGDataSets& sets)
{
    QString script;
    for (db::DataSet* list : editorLists(sets)) {
        if (!list->isOpen())
            continue;
        QString sql = list->selectSql();
        for (const QString& name : list->selectParamNames()) {
            const QRegularExpression parameter(u':' + QRegularExpression::escape(name) + QStringLiteral("\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
            sql.replace(parameter, literal(list->selectParamValue(name)));
        }
        script += sql + QStringLiteral(";\n");
    }
    return script;
}

// Opening as the frame's editor action does it, up to the point where the window waits for the user.
void BM_EditorOpen(benchmark::State& state)
{
    Module& m = module();
    gdata::TGDataSets& sets = m.dm->DataSets();
    for (auto _ : state) {
        state.PauseTiming();
        for (db::DataSet* list : editorLists(sets))
            list->close();
        state.ResumeTiming();
        for (db::DataSet* list : editorLists(sets))
            sets.OpenIfAvailable(*list);
        gdata::TGData_Edit editor(*m.module);
        editor.ActivatePage(0);
        editor.show();
        QApplication::processEvents();
        state.PauseTiming();
        editor.hide();
        state.ResumeTiming();
    }
    g_fragments = sets.dsetRISSUEDMEMO.recordCount();
    state.counters["fragments"] = g_fragments;
    state.counters["sheets"] = sets.dsetLayout.recordCount();
    g_isqlScript = isqlScript(sets);
}

// The embedded engine holds the file for the process that opened it: the module lets it go first.
void BM_IsqlSameViews(benchmark::State& state)
{
    g_module.reset();
    bench::runIsqlScriptEachIteration(state, database(), g_isqlScript, QStringLiteral("VNADMIN"),
                                      "no script: run BM_EditorOpen first");
}

BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// isql-fb runs in a process of its own: its time is the wall-clock time.
BENCHMARK(BM_IsqlSameViews)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double open = reporter.time("BM_EditorOpen");
    const double isql = reporter.time("BM_IsqlSameViews");
    if (open > 0 && isql > 0)
        std::printf("general-data editor open (%d fragments) / isql-fb: %.2f (target <= %.1f)\n", g_fragments,
                    open / isql, kTarget);
    g_module.reset();
    benchmark::Shutdown();
    return 0;
}

// The register module on a database of 10,000 objects and 100,000 issues: the time to open its lists (the module
// shown, every list it opens fetched) against isql-fb fetching the same rows of the same views with the same keys,
// and the time of the object-name filter once the pause in typing is over. Targets: the module within 2 times
// isql-fb, the filter under 150 ms. The ratios are printed at the end.
#include "DemoDatabase.h"
#include "RatioReporter.h"
#include "SignedInManager.h"
#include "common/Common.Datasets.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "projdoc/ProjDoc.Context.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.Main.h"
#include "session/ClientManager.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// VARNEL_BENCH_REGISTER_OBJECTS makes fewer (or more) objects, ten issues each.
int objectCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VARNEL_BENCH_REGISTER_OBJECTS", &ok);
    return ok && count > 0 ? count : 10000;
}
constexpr double kOpenTarget = 2.0;
constexpr double kFilterTargetMs = 150.0;

// Per object: one branch, one building, two albums of five issues, and F for VNADMIN, so that every row is his to
// see as an ordinary user.
const char* const kGenerator =
    "execute block as declare o integer = 0; declare a integer; declare k integer; declare iss integer = 0; "
    "begin while (o < %1) do begin "
    "insert into ROBJECT (ID, FK_ORG_ID, N_I_OBJECT_INUMBER, F_BRANCHE_AVAILBLE, F_BUILDING_AVAILBLE, "
    "CH_NEXT_LEVEL_NAME, FK_STATUS_ID, CH_OBJECT_S_NAME, CH_OBJECT_F_NAME) values (100000 + :o, 1, 1000 + :o, 1, 1, "
    "'Очереди', 1 + mod(:o, 2), 'Объект ' || :o || ' ' || decode(mod(:o, 3), 0, 'жилой дом', 1, 'склад', 'школа'), "
    "'Объект ' || :o); "
    "insert into RPERMISSION (PK_PERMISSION_ID, FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, FK_ACCESSTYPE) "
    "values (100000 + :o, 'OBJ', 100000 + :o, 1, 'F'); "
    "insert into RBRANCHE (ID, FK_OBJECT_ID, N_BRANCHE_NUMBER, CH_BRANCHE_S_NAME, CH_NEXT_LEVEL_NAME) "
    "values (100000 + :o, 100000 + :o, 1, 'Очередь', 'Здания'); "
    "insert into RBUILDING (ID, FK_BRANCHE_ID, N_BUILDING_NUMBER, CH_BUILDING_S_NAME, CH_NEXT_LEVEL_NAME) "
    "values (100000 + :o, 100000 + :o, 1, 'Корпус', 'Альбомы'); "
    "a = 0; while (a < 2) do begin "
    "insert into RALBUM (ID, FK_BUILDING_ID, FK_ALBTYPE_ID, N_ALBUM_NUMBER, CH_ALBUM_S_NAME, CH_ALBUM_F_NAME, "
    "FK_PAPERFORM_ID) values (100000 + :o * 2 + :a, 100000 + :o, 5 + :a, 1, 'Альбом ' || :a, 'Альбом', 2); "
    "k = 0; while (k < 5) do begin "
    "insert into RISSUED (ID, FK_ALBUM_ID, N_ISSUED_NUMBER, N_ISSUED_INUMBER, FK_STATUS_ID, FK_REP_USER_ID) "
    "values (100000 + :iss, 100000 + :o * 2 + :a, :k + 1, 100000 + :iss, 1, 1 + mod(:iss, 2)); "
    "iss = iss + 1; k = k + 1; end "
    "a = a + 1; end "
    "o = o + 1; end end";

// The indexes were made on empty tables: their selectivity is brought up to date after the load, so that the
// server plans the lists as it would on a real register.
struct RegisterDatabase : bench::DemoDatabase {
    RegisterDatabase()
        : DemoDatabase(QStringLiteral("register.fdb"), QString::fromUtf8(kGenerator).arg(objectCount()), true)
    {
    }
};

RegisterDatabase& database()
{
    static RegisterDatabase instance;
    return instance;
}

// The program's own pieces for one user, as the main window puts them together.
struct Module {
    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<projdoc::TProjDoc2_DM> dm;
    std::unique_ptr<projdoc::TProjDoc> frame;

    Module()
    {
        manager = bench::signedInManager(database().path, QStringLiteral("VNADMIN"));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        projdoc::TProjDocContext context = projdoc::SessionContext(*manager, *common);
        context.workFolder = [] { return database().dir.path(); };
        dm = std::make_unique<projdoc::TProjDoc2_DM>(context);
        frame = std::make_unique<projdoc::TProjDoc>(*dm);
        frame->resize(1280, 800);
        frame->show();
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

// The isql script of every list the module had open, with the keys it had bound written in.
QString g_isqlScript;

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

QString isqlScript(projdoc::TProjDoc2_DM& dm)
{
    QString script;
    for (db::DataSet* list : dm.findChildren<db::DataSet*>()) {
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

void BM_ModuleOpen(benchmark::State& state)
{
    Module& m = module();
    for (auto _ : state) {
        state.PauseTiming();
        m.frame->showingChanged(false);
        m.dm->CloseDataSets();
        state.ResumeTiming();
        m.frame->showingChanged(true);
        QApplication::processEvents();
    }
    state.counters["objects"] = static_cast<double>(m.dm->dsetObject.recordCount());
    g_isqlScript = isqlScript(*m.dm);
}

void BM_ObjectNameFilter(benchmark::State& state)
{
    Module& m = module();
    auto* edit = m.frame->findChild<QLineEdit*>(QStringLiteral("edtObjectName"));
    int round = 0;
    for (auto _ : state) {
        edit->setText(QStringLiteral("объект %1").arg(++round % 2 ? 12 : 45));
        m.frame->FlushObjectNameFilter();
    }
    state.counters["rows"] = static_cast<double>(m.dm->dsetObject.recordCount());
    edit->clear();
    m.frame->FlushObjectNameFilter();
}

// The embedded engine holds the file for the process that opened it: the module lets it go first.
void BM_IsqlSameViews(benchmark::State& state)
{
    g_module.reset();
    bench::runIsqlScriptEachIteration(state, database(), g_isqlScript, QStringLiteral("VNADMIN"),
                                      "no script: run BM_ModuleOpen first");
}

BENCHMARK(BM_ModuleOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ObjectNameFilter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IsqlSameViews)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double open = reporter.time("BM_ModuleOpen");
    const double isql = reporter.time("BM_IsqlSameViews");
    const double filter = reporter.time("BM_ObjectNameFilter");
    if (open > 0 && isql > 0)
        std::printf("register open / isql-fb: %.2f (target <= %.1f)\n", open / isql, kOpenTarget);
    if (filter > 0)
        std::printf("object-name filter: %.1f ms, %.2f of the %.0f ms target\n", filter, filter / kFilterTargetMs,
                    kFilterTargetMs);
    g_module.reset();
    benchmark::Shutdown();
    return 0;
}

// Listing 20,000 files of the database file store through the program's store, as an ordinary user whose rights
// the server checks folder by folder, against isql-fb selecting the same rows of the file table (as the owner) on
// the same embedded database. The ratio is printed; the target is at most 2x.
#include "DemoDatabase.h"
#include "RatioReporter.h"
#include "db/Attachment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "transfer/DatabaseStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFiles = 20000;

// 20,000 files in 200 folders of object 1 (issue folders and others), no contents.
const char* const kGenerator =
    "execute block as declare i integer = 0; begin while (i < 20000) do begin "
    "insert into RFILESTORE (CH_FILENAME, N_NAMEKEY, BL_FILE, N_SIZE, D_DATEMOD) "
    "values ('\\VARNEL\\1\\' || iif(mod(:i, 2) = 0, 'ISSUEDS\\4\\', 'Общие\\') || 'Папка ' || mod(:i, 100) "
    "|| '\\Лист ' || :i || '.pdf', 0, null, 1000 + :i, timestamp '2024-05-01 10:00:00'); i = i + 1; end end";

struct StoreDatabase : bench::DemoDatabase {
    QString script = dir.filePath(QStringLiteral("select.sql"));

    StoreDatabase()
        : DemoDatabase(QStringLiteral("store.fdb"), QString::fromUtf8(kGenerator))
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("select f.CH_FILENAME, f.N_SIZE, f.D_DATEMOD from RFILESTORE f "
                   "where upper(f.CH_FILENAME) starting with '\\VARNEL\\1\\';\n");
    }
};

StoreDatabase& database()
{
    static StoreDatabase instance;
    return instance;
}


void BM_ListThroughTheStore(benchmark::State& state)
{
    db::Attachment attachment;
    db::ConnectParams params{database().path, QStringLiteral("IVANOV"), {}, QStringLiteral("VN_USERS")};
    attachment.attach(params);
    transfer::DatabaseStore store(attachment);
    for (auto _ : state) {
        vn::Result<transfer::FileList> files = store.list(QStringLiteral("\\VARNEL\\1"), true);
        if (!files || files->size() != static_cast<size_t>(kFiles))
            state.SkipWithError("the listing failed or is short");
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SelectWithIsql(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess isql;
        isql.setStandardOutputFile(QProcess::nullDevice());
        // The table itself is no ordinary user's to read: isql-fb reads it as the owner, without rights checks.
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                               QStringLiteral("-i"), database().script, database().path});
        if (!isql.waitForFinished(-1) || isql.exitCode() != 0)
            state.SkipWithError("isql-fb failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}


} // namespace

BENCHMARK(BM_ListThroughTheStore)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectWithIsql)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double store = reporter.time("BM_ListThroughTheStore");
    const double isql = reporter.time("BM_SelectWithIsql");
    if (store > 0 && isql > 0)
        std::printf("store listing / isql-fb select of %d files: %.2fx (target at most 2x: %s)\n", kFiles,
                    store / isql, store <= 2 * isql ? "met" : "missed");
    benchmark::Shutdown();
    return 0;
}

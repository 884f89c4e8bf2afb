// Loading 500,000 rows of profile classes from a table file through the exchange, against isql-fb running UPDATE OR
// INSERT statements for the same rows from a script in one transaction, both on the same embedded database. The
// exchange prepares its statement (a MERGE that writes only rows that differ) once, checks each row's values against
// the columns and binds them; isql prepares every statement of its script anew.
#include "BenchDatabase.h"
#include "RatioReporter.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "maintenance/TableExchange.h"
#include "maintenance/TableFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Each row gets its own key from 1 to kRows, so every load inserts 500,000 new rows into the
// emptied table.
constexpr int kRows = 500000;
constexpr int kProfiles = 1000;

struct Fixture : bench::BenchDatabase {
    Fixture()
    {
        run("create table R06PROFILE (PK_PROFILE_ID bigint not null primary key)");
        run("create table R06PROFILE_IN_CLASS (PK_PIC_ID bigint not null primary key, FK_PROFILE_ID bigint not null "
            "references R06PROFILE, FK_CLASS_ID bigint not null references R06PROFILE)");
        // Fills R06PROFILE with keys 1 to 1000; this bound must match kProfiles, or the foreign
        // keys written by profileOf and classOf would point at missing profiles.
        run("execute block as declare i integer = 1; begin while (i <= 1000) do begin "
            "insert into R06PROFILE values (:i); i = i + 1; end end");
        writeTableFile();
        writeScript();
    }

    // Maps any row into 1..kProfiles: row 999 gives 1000 and row 1000 gives 1; classOf for row 143
    // gives 1001 % 1000 + 1 = 2.
    static qint64 profileOf(int row) { return row % kProfiles + 1; }
    static qint64 classOf(int row) { return (row * 7) % kProfiles + 1; }

    void writeTableFile()
    {
        // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
        // write leaves no partial table file for the exchange to read.
        QSaveFile file(dir.filePath(QStringLiteral("R06PROFILE_IN_CLASS.tbl")));
        file.open(QIODevice::WriteOnly);
        maintenance::TableFileWriter writer(
            file, {QStringLiteral("R06PROFILE_IN_CLASS"),
                   {{QStringLiteral("PK_PIC_ID"), maintenance::TableValueType::Integer, 0},
                    {QStringLiteral("FK_PROFILE_ID"), maintenance::TableValueType::Integer, 0},
                    {QStringLiteral("FK_CLASS_ID"), maintenance::TableValueType::Integer, 0}}});
        std::vector<db::Value> values(3);
        for (int row = 1; row <= kRows; ++row) {
            values = {qint64(row), profileOf(row), classOf(row)};
            writer.writeRow(values);
        }
        // A failure is only reported; the benchmark still runs and its load would then fail.
        if (!writer.finish().ok() || !file.commit())
            std::fprintf(stderr, "cannot write the table file\n");
    }

    void writeScript()
    {
        QFile file(dir.filePath(QStringLiteral("load.sql")));
        file.open(QIODevice::WriteOnly);
        QTextStream out(&file);
        // Only the COMMIT at the end ends the transaction, so all 500,000 statements run in one
        // transaction, like the exchange's load.
        out << "SET AUTODDL OFF;\n";
        for (int row = 1; row <= kRows; ++row)
            out << "UPDATE OR INSERT INTO R06PROFILE_IN_CLASS (PK_PIC_ID, FK_PROFILE_ID, FK_CLASS_ID) VALUES (" << row
                << ", " << profileOf(row) << ", " << classOf(row) << ") MATCHING (PK_PIC_ID);\n";
        out << "COMMIT;\n";
    }

    // Empties the table and lets the database go, so that the next run starts alike and another process may open it.
    void reset()
    {
        // Attaches only when not already connected, so reset works both right after construction
        // and after a benchmark has detached.
        if (!attachment.isConnected())
            attachment.attach({dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), {}, {}});
        run("delete from R06PROFILE_IN_CLASS");
        // Detaching frees the database file for the isql-fb process, which opens it on its own.
        attachment.detach();
    }
};

Fixture& fixture()
{
    // Built on first use only, so the table file and script are written once and shared by both
    // benchmarks.
    static Fixture instance;
    return instance;
}


void BM_LoadTableFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Emptying the table and attaching are left out of the measured time; only the load
        // counts.
        state.PauseTiming();
        f.reset();
        f.attachment.attach({f.dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), {}, {}});
        state.ResumeTiming();
        if (!maintenance::TableExchange(f.attachment, {}).load(f.dir.path()).ok())
            state.SkipWithError("the load failed");
        // Detaching is untimed too, and lets the next reset or the isql benchmark open the
        // database.
        state.PauseTiming();
        f.attachment.detach();
        state.ResumeTiming();
    }
    // With two iterations this reports 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LoadIsqlScript(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        // Process start-up, attachment and the prepare of every statement all fall inside the
        // measured time.
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                    QStringLiteral("-i"), f.dir.filePath(QStringLiteral("load.sql")),
                    f.dir.filePath(QStringLiteral("bench.fdb"))});
        // -bail makes isql stop at the first failing statement with a nonzero exit code;
        // waitForFinished(-1) waits without a time limit.
        if (!isql.waitForFinished(-1) || isql.exitCode() != 0)
            state.SkipWithError("isql-fb failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}


} // namespace

// Real time is used because isql's work happens in a child process, which CPU time of this process
// would not count.
BENCHMARK(BM_LoadTableFile)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadIsqlScript)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double tableFile = reporter.time("BM_LoadTableFile");
    const double isql = reporter.time("BM_LoadIsqlScript");
    // For example isql at 6000 ms and the table file at 2000 ms prints 3.00x.
    if (tableFile > 0 && isql > 0)
        std::printf("isql-fb / table file: %.2fx (%s)\n", isql / tableFile,
                    isql > tableFile ? "the table file loads faster" : "isql-fb is faster");
    benchmark::Shutdown();
    return 0;
}

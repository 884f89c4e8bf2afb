// A dataset of 100,000 rows with its table model against the raw db:: fetch of the same rows: the time to open,
// to sort by two columns (text in Russian order, then a number) and to filter by a search text over every column,
// and the heap each holds. The targets: open within 1.5 times the raw fetch, sort and filter under 150 ms,
// memory under 2 times the raw rows.
#include "BenchDatabase.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/DataSetModel.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

// Must equal the number of rows createSortableRows inserts; otherwise every benchmark below skips
// with "wrong row count".
constexpr int rowCount = 100000;
const char* const selectText = "select id, name, code, amount, doc_date, qty from bench_rows";

struct Fixture : bench::BenchDatabase {
    Fixture()
    {
        bench::createSortableRows(*this, "bench_rows");
        warmUp(selectText);
    }
};

Fixture& fixture()
{
    // The first benchmark to call this builds and warms the table before its timed loop, so setup
    // is never measured.
    static Fixture instance;
    return instance;
}

size_t heapInUse()
{
    // glibc's count of bytes in allocated heap chunks. Callers subtract two readings, so only
    // memory still held at the second reading counts; temporaries already freed do not.
    return mallinfo2().uordblks;
}

// What the summary at the end compares.
struct Figures {
    // Every figure stays 0 until its benchmark reports, and main prints only figures above zero.
    double rawSeconds = 0;
    double openSeconds = 0;
    size_t rawBytes = 0;
    size_t dataSetBytes = 0;
    double sortSeconds = 0;
    double filterSeconds = 0;
    int filteredRows = 0;
};
Figures figures;

void BM_RawFetch(benchmark::State& state)
{
    db::Transaction transaction(fixture().attachment, db::TransactionOptions::read());
    db::Statement select(transaction);
    for (auto _ : state) {
        const size_t before = heapInUse();
        select.prepare(QString::fromUtf8(selectText));
        select.execute();
        std::vector<db::Row> rows = select.fetchAll();
        // Timing stops before the heap is measured and the rows are freed, so neither is part of
        // the fetch time.
        state.PauseTiming();
        figures.rawBytes = heapInUse() - before;
        if (rows.size() != rowCount)
            state.SkipWithError("wrong row count");
        // Frees the rows before the next iteration takes its "before" reading, so each measurement
        // starts from the same heap.
        rows = {};
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(figures.rawBytes);
}

void BM_DataSetOpen(benchmark::State& state)
{
    db::Transaction transaction(fixture().attachment, db::TransactionOptions::read());
    for (auto _ : state) {
        const size_t before = heapInUse();
        auto dataSet = std::make_unique<db::DataSet>(transaction, QStringLiteral("dsetBench"));
        // The model exists before open, so its reaction to the new rows is timed and its memory is
        // counted.
        auto model = std::make_unique<db::DataSetModel>(dataSet.get());
        dataSet->setSelectSql(QString::fromUtf8(selectText));
        dataSet->open();
        state.PauseTiming();
        figures.dataSetBytes = heapInUse() - before;
        if (model->rowCount() != rowCount)
            state.SkipWithError("wrong row count");
        // The model goes first because it holds a raw pointer to the dataset.
        model.reset();
        dataSet.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(figures.dataSetBytes);
}

struct OpenDataSet {
    // Members are built in declaration order and destroyed in reverse, so the model dies before
    // its dataset and the dataset before its transaction.
    db::Transaction transaction{fixture().attachment, db::TransactionOptions::read()};
    db::DataSet dataSet{transaction, QStringLiteral("dsetBench")};
    db::DataSetModel model{&dataSet};

    OpenDataSet()
    {
        dataSet.setSelectSql(QString::fromUtf8(selectText));
        dataSet.open();
    }
};

void BM_DataSetSortTwoColumns(benchmark::State& state)
{
    // Opening happens before the loop, so only sorting is timed.
    OpenDataSet open;
    bool ascending = true;
    for (auto _ : state) {
        // Directions flip each iteration (NAME up/QTY down, then NAME down/QTY up), so no
        // iteration finds the rows already in the requested order.
        open.dataSet.setSort({{QStringLiteral("NAME"), ascending}, {QStringLiteral("QTY"), !ascending}});
        ascending = !ascending;
    }
}

// The search panel of a grid: the rows where any column's text contains the typed text, without regard to case.
void BM_DataSetFilterBySearchText(benchmark::State& state)
{
    OpenDataSet open;
    // A substring test that ignores case, so it matches 'Ёлка' names whose number begins with 12,
    // such as 12, 125 or 1240.
    const QString sought = QStringLiteral("ёлка записка № 12");
    const int columns = open.dataSet.fieldCount();
    const db::RowFilter search = [&](const db::RecordValues& row) {
        for (int column = 0; column < columns; ++column) {
            const db::Value& value = row[static_cast<size_t>(column)];
            // String values are searched through stringRef; every other kind is turned into text
            // with toString on each call.
            const bool found = value.kind() == db::Value::Kind::String
                                   ? value.stringRef().contains(sought, Qt::CaseInsensitive)
                                   : value.toString().contains(sought, Qt::CaseInsensitive);
            if (found)
                return true;
        }
        return false;
    };
    for (auto _ : state) {
        open.dataSet.setFilter(search);
        // Reading the model's row count inside the timed part includes the model's update after
        // filtering.
        figures.filteredRows = open.model.rowCount();
        state.PauseTiming();
        // Untimed, so every iteration filters all 100,000 rows again.
        open.dataSet.clearFilter();
        state.ResumeTiming();
    }
    state.counters["rows"] = figures.filteredRows;
}

// Fixed iteration counts, because each open of 100,000 rows is long and the heap figure comes from
// the last iteration.
BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DataSetOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DataSetSortTwoColumns)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_DataSetFilterBySearchText)->Unit(benchmark::kMillisecond)->Iterations(6);

// Collects the mean real time of each benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Adjusted real time is in each benchmark's unit, milliseconds for all four here, so
            // dividing by 1000 gives seconds.
            const double seconds = run.GetAdjustedRealTime() / 1000.0;
            const std::string name = run.benchmark_name();
            // Prefix tests, because a fixed iteration count adds a suffix such as "/iterations:5"
            // to the name.
            if (name.starts_with("BM_RawFetch"))
                figures.rawSeconds = seconds;
            else if (name.starts_with("BM_DataSetOpen"))
                figures.openSeconds = seconds;
            else if (name.starts_with("BM_DataSetSort"))
                figures.sortSeconds = seconds;
            else if (name.starts_with("BM_DataSetFilter"))
                figures.filterSeconds = seconds;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark left out by a filter keeps its zeros, and its line is not printed.
    if (figures.rawSeconds > 0 && figures.openSeconds > 0 && figures.rawBytes > 0) {
        // For example, open 300 ms and raw 200 ms print "1.50 x raw fetch (200 ms)".
        std::printf("\n%d rows: open %.0f ms = %.2f x raw fetch (%.0f ms), target <= 1.5\n", rowCount,
                    figures.openSeconds * 1000, figures.openSeconds / figures.rawSeconds, figures.rawSeconds * 1000);
        // 1048576 bytes make one MiB.
        std::printf("memory: dataset %.1f MiB = %.2f x raw rows (%.1f MiB), target < 2\n",
                    static_cast<double>(figures.dataSetBytes) / 1048576.0,
                    static_cast<double>(figures.dataSetBytes) / static_cast<double>(figures.rawBytes),
                    static_cast<double>(figures.rawBytes) / 1048576.0);
    }
    if (figures.sortSeconds > 0)
        std::printf("sort by two columns %.0f ms, target < 150\n", figures.sortSeconds * 1000);
    if (figures.filterSeconds > 0)
        std::printf("filter by search text %.0f ms (%d rows left), target < 150\n", figures.filterSeconds * 1000,
                    figures.filteredRows);
    return 0;
}

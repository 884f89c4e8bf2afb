// A grid over a dataset of 100,000 rows against the raw db:: fetch of the same rows: the time to open the rows into
// the grid (shown, offscreen, painted once), to sort them by two columns through a title click, and to filter them
// by the search panel, and the memory each takes: the heap held afterwards and the peak resident growth while it
// ran. The targets: open within 1.5 times the raw fetch, sort and filter under 150 ms, memory under 2 times the raw
// rows.
#include "BenchDatabase.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

constexpr int rowCount = 100000;
const char* const selectText = "select id, name, code, amount, doc_date, qty from bench_grid_rows";

struct Fixture : bench::BenchDatabase {
    Fixture()
    {
        bench::createSortableRows(*this, "bench_grid_rows");
        warmUp(selectText);
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Heap held, and the peak of the resident size since the last reset (Linux: VmHWM, reset through clear_refs).
class Memory {
public:
    void start()
    {
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        m_heap = mallinfo2().uordblks;
        m_resident = status("VmRSS:");
    }
    size_t heapGrowth() const { return mallinfo2().uordblks - m_heap; }
    size_t peakGrowth() const { return status("VmHWM:") - m_resident; }

private:
    static size_t status(const char* field)
    {
        QFile file(QStringLiteral("/proc/self/status"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').value(0).toULongLong() * 1024;
        }
        return 0;
    }

    size_t m_heap = 0;
    size_t m_resident = 0;
};

// What the summary at the end compares.
struct Figures {
    double rawSeconds = 0;
    double openSeconds = 0;
    double sortSeconds = 0;
    double filterSeconds = 0;
    size_t rawHeap = 0;
    size_t rawPeak = 0;
    size_t gridHeap = 0;
    size_t gridPeak = 0;
    int filteredRows = 0;
};
Figures figures;

std::vector<ui::GridColumn> benchColumns()
{
    return {ui::GridColumn::text("ID", "Код", 90),        ui::GridColumn::text("NAME", "Наименование", 220),
            ui::GridColumn::text("CODE", "Шифр", 60),     ui::GridColumn::text("AMOUNT", "Сумма", 90),
            ui::GridColumn::text("DOC_DATE", "Дата", 80), ui::GridColumn::text("QTY", "Кол-во", 60)};
}

void showAndPaint(ui::DbGrid& grid)
{
    grid.resize(900, 600);
    grid.show();
    QApplication::processEvents();
}

void BM_RawFetch(benchmark::State& state)
{
    db::Transaction transaction(fixture().attachment, db::TransactionOptions::read());
    db::Statement select(transaction);
    for (auto _ : state) {
        Memory memory;
        memory.start();
        select.prepare(QString::fromUtf8(selectText));
        select.execute();
        std::vector<db::Row> rows = select.fetchAll();
        state.PauseTiming();
        figures.rawHeap = memory.heapGrowth();
        figures.rawPeak = memory.peakGrowth();
        if (rows.size() != rowCount)
            state.SkipWithError("wrong row count");
        rows = {};
        state.ResumeTiming();
    }
}

void BM_GridOpen(benchmark::State& state)
{
    db::Transaction transaction(fixture().attachment, db::TransactionOptions::read());
    for (auto _ : state) {
        Memory memory;
        memory.start();
        auto dataSet = std::make_unique<db::DataSet>(transaction, QStringLiteral("dsetBench"));
        dataSet->setSelectSql(QString::fromUtf8(selectText));
        auto grid = std::make_unique<ui::DbGrid>(dataSet.get());
        grid->setColumns(benchColumns());
        dataSet->open();
        showAndPaint(*grid);
        state.PauseTiming();
        figures.gridHeap = memory.heapGrowth();
        figures.gridPeak = memory.peakGrowth();
        if (grid->view()->model()->rowCount() != rowCount)
            state.SkipWithError("wrong row count");
        grid.reset();
        dataSet.reset();
        state.ResumeTiming();
    }
}

struct OpenGrid {
    db::Transaction transaction{fixture().attachment, db::TransactionOptions::read()};
    db::DataSet dataSet{transaction, QStringLiteral("dsetBench")};
    ui::DbGrid grid{&dataSet};

    OpenGrid()
    {
        dataSet.setSelectSql(QString::fromUtf8(selectText));
        grid.setColumns(benchColumns());
        dataSet.open();
        showAndPaint(grid);
    }
};

// A click on the name's title, then Ctrl+click on the quantity's, turned round at each run: each run is one full
// sort by the two columns, repainted.
void BM_GridSortTwoColumns(benchmark::State& state)
{
    OpenGrid open;
    open.grid.sortByField(QStringLiteral("NAME"), false);
    for (auto _ : state) {
        open.grid.sortByField(QStringLiteral("QTY"), true);
        QApplication::processEvents();
    }
    if (open.dataSet.sort().size() != 2)
        state.SkipWithError("not sorted by two columns");
}

// Text typed into the search panel, repainted; clearing it again is not measured. Words are looked for in the text
// columns only; digits in every column, each value formatted as the grid shows it (the slower case).
const QString searchTexts[] = {QStringLiteral("ёлка записка № 12"), QStringLiteral("2015")};

void BM_GridSearchPanel(benchmark::State& state)
{
    OpenGrid open;
    const QString& sought = searchTexts[state.range(0)];
    for (auto _ : state) {
        open.grid.setSearchText(sought);
        QApplication::processEvents();
        state.PauseTiming();
        figures.filteredRows = open.grid.view()->model()->rowCount();
        open.grid.setSearchText(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = figures.filteredRows;
}

BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridSortTwoColumns)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_GridSearchPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

// Collects the mean real time of each benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double seconds = run.GetAdjustedRealTime() / 1000.0;
            const std::string name = run.benchmark_name();
            if (name.starts_with("BM_RawFetch"))
                figures.rawSeconds = seconds;
            else if (name.starts_with("BM_GridOpen"))
                figures.openSeconds = seconds;
            else if (name.starts_with("BM_GridSort"))
                figures.sortSeconds = seconds;
            else if (name.starts_with("BM_GridSearch"))
                figures.filterSeconds = std::max(figures.filterSeconds, seconds);
        }
    }
};

double mebibytes(size_t bytes)
{
    return static_cast<double>(bytes) / 1048576.0;
}

void printSummary()
{
    const Figures& f = figures;
    if (f.rawSeconds > 0 && f.openSeconds > 0)
        std::printf("\n%d rows: open into the grid %.0f ms = %.2f x raw fetch (%.0f ms), target <= 1.5\n", rowCount,
                    f.openSeconds * 1000, f.openSeconds / f.rawSeconds, f.rawSeconds * 1000);
    if (f.rawHeap > 0 && f.rawPeak > 0)
        std::printf("memory: grid holds %.1f MiB = %.2f x raw rows (%.1f MiB); peak growth %.1f MiB = %.2f x raw "
                    "(%.1f MiB), target < 2\n",
                    mebibytes(f.gridHeap), static_cast<double>(f.gridHeap) / static_cast<double>(f.rawHeap),
                    mebibytes(f.rawHeap), mebibytes(f.gridPeak),
                    static_cast<double>(f.gridPeak) / static_cast<double>(f.rawPeak), mebibytes(f.rawPeak));
    if (f.sortSeconds > 0)
        std::printf("sort by two columns (title click) %.0f ms, target < 150\n", f.sortSeconds * 1000);
    if (f.filterSeconds > 0)
        std::printf("search panel filter, slower of words and digits: %.0f ms, target < 150\n", f.filterSeconds * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Dates and numbers as the program shows them to its users.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    benchmark::Initialize(&argc, argv);
    fixture();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary();
    return 0;
}

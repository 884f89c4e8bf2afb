// The work-time pivot built from 1,000,000 generated reports (8 row dimensions, year, month and day columns)
// against a plain hash aggregation of the same rows by all eleven values; expanding a level with the first screen of
// sums; and the memory the pivot holds against the raw rows. The targets: the build within 3 times the hash
// aggregation, a level expanded in under 100 ms, memory under 2 times the raw rows.
#include "pivot/Cube.h"
#include "pivot/Slice.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// The row count sets the size of the generated data, the hash map and the cube together, so
// changing it moves every printed time and byte figure.
constexpr int kRows = 1000000;

// One report as the summary's query gives it: every text its own copy, as fetched rows hold them.
struct RawRow {
    // The texts follow the order of cube fields 0 to 7; the date is split into year, month and day
    // only when the hash key and the cube values are built.
    QString group, person, object, branche, building, album;
    int issue;
    QString task;
    QDate date;
    double hours;
};

// Builds a new QString from the characters, so each row gets its own buffer of exactly the
// string's length, and the raw-row memory counts one buffer per text.
QString copy(const QString& text)
{
    return QString(text.constData(), text.size());
}

std::vector<RawRow> generate()
{
    // The fixed seed makes every run generate the same rows, so cell counts and times compare
    // across runs.
    std::mt19937 random(26);
    // Returns 0 to n-1 by taking the 32-bit draw modulo n.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<RawRow> rows;
    rows.reserve(kRows);
    const QDate first(2014, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const int person = pick(200);
        // Each person reaches at most three neighbouring objects: person 10 gives (70 + 0..2) %
        // 40, that is 30 to 32. The number of distinct cells therefore stays far below the product
        // of the value counts.
        const int object = (person * 7 + pick(3)) % 40;
        rows.push_back({copy(QStringLiteral("Группа %1").arg(person % 12)),
                        copy(QStringLiteral("Сотрудник %1").arg(person)),
                        copy(QStringLiteral("Объект %1").arg(object)), copy(QStringLiteral("Очередь %1").arg(pick(2))),
                        copy(QStringLiteral("Корпус %1").arg(pick(3))), copy(QStringLiteral("КЖ%1").arg(pick(5))),
                        1 + pick(3), copy(QStringLiteral("Задача %1").arg(pick(10))), first.addDays(pick(1095)),
                        0.5 * (1 + pick(16))});
    }
    return rows;
}

// The eleven grouping values of the hash aggregation, the same values fill() writes into cube
// fields 0 to 10.
struct Key {
    QString group, person, object, branche, building, album;
    int issue;
    QString task;
    int year, month, day;
    // The defaulted comparison checks every member, which unordered_map needs together with
    // KeyHash.
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const
    {
        return qHashMulti(0, k.group, k.person, k.object, k.branche, k.building, k.album, k.issue, k.task, k.year,
                          k.month, k.day);
    }
};

size_t heapHeld()
{
    // glibc's uordblks is the byte count in allocated chunks, so a difference taken around a step
    // is what that step still holds on the heap; memory freed in between lowers it.
    return mallinfo2().uordblks;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::unique_ptr<pivot::Cube> makeCube()
{
    // Eleven fields in the order fill() writes its values, each with the same name and caption.
    std::vector<pivot::FieldDef> fields;
    for (const char* name : {"Группа", "Пользователь", "Объект", "Очередь", "Здание", "Альбом", "N выпуска", "Задача",
                             "Год", "Месяц", "День"})
        fields.push_back({QString::fromUtf8(name), QString::fromUtf8(name), {}});
    return std::make_unique<pivot::Cube>(std::move(fields));
}

void fill(pivot::Cube& cube, const std::vector<RawRow>& rows)
{
    cube.reserve(rows.size());
    // One vector is reassigned for every row instead of being allocated per row.
    std::vector<QVariant> values(11);
    for (const RawRow& r : rows) {
        values[0] = r.group;
        values[1] = r.person;
        values[2] = r.object;
        values[3] = r.branche;
        values[4] = r.building;
        values[5] = r.album;
        values[6] = r.issue;
        values[7] = r.task;
        values[8] = r.date.year();
        values[9] = r.date.month();
        values[10] = r.date.day();
        cube.appendRow(values, r.hours);
    }
}

void BM_PivotAgainstHashAggregation(benchmark::State& state)
{
    const size_t before = heapHeld();
    const std::vector<RawRow> rows = generate();
    // The heap growth across generate(): the vector plus every text's buffer.
    const size_t rawBytes = heapHeld() - before;
    double hashSeconds = 0, pivotSeconds = 0, expandSeconds = 0, deepSeconds = 0;
    size_t pivotBytes = 0, groups = 0;
    for (auto _ : state) {
        {
            const auto start = std::chrono::steady_clock::now();
            // The map lives inside this block, so it is freed before the heap is read at the next
            // step and is not counted in the pivot's bytes.
            std::unordered_map<Key, double, KeyHash> sums;
            for (const RawRow& r : rows)
                sums[{r.group, r.person, r.object, r.branche, r.building, r.album, r.issue, r.task, r.date.year(),
                      r.date.month(), r.date.day()}] += r.hours;
            hashSeconds = seconds(start);
            groups = sums.size();
            benchmark::DoNotOptimize(sums);
        }
        const size_t held = heapHeld();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<pivot::Cube> cube = makeCube();
        fill(*cube, rows);
        pivot::Slice slice(*cube);
        slice.setRowFields({0, 1, 2, 3, 4, 5, 6, 7});
        slice.setColumnFields({8, 9, 10});
        // Building is timed together with making and filling the cube; rows take fields 0 to 7 and
        // columns take year, month and day.
        slice.build();
        pivotSeconds = seconds(start);
        pivotBytes = heapHeld() - held;

        // Expanding the first level and painting a screen of rows, then the deepest level but one.
        auto expand = [&](int depth) {
            const auto begin = std::chrono::steady_clock::now();
            slice.setLevelExpanded(pivot::Axis::Rows, depth, true);
            const std::vector<int>& visible = slice.visibleRows();
            // Only the first 60 visible rows are read, about one screen.
            for (size_t i = 0; i < visible.size() && i < 60; ++i)
                benchmark::DoNotOptimize(slice.rowValues(visible[i]));
            return seconds(begin);
        };
        expandSeconds = expand(1);
        // Runs with level 1 still expanded.
        deepSeconds = expand(7);
        benchmark::DoNotOptimize(slice.visibleRows().size());
    }
    state.counters["hash_ms"] = hashSeconds * 1000;
    state.counters["pivot_ms"] = pivotSeconds * 1000;
    std::printf("\n%d reports, %zu distinct cells: pivot built in %.0f ms = %.2f x hash aggregation (%.0f ms), "
                "target <= 3\n",
                kRows, groups, pivotSeconds * 1000, pivotSeconds / hashSeconds, hashSeconds * 1000);
    std::printf("expanding the first row level %.1f ms, the seventh %.1f ms, target < 100\n", expandSeconds * 1000,
                deepSeconds * 1000);
    std::printf("memory: the pivot holds %.1f MiB = %.2f x the raw rows (%.1f MiB), target < 2\n",
                static_cast<double>(pivotBytes) / 1048576.0, static_cast<double>(pivotBytes) / rawBytes,
                static_cast<double>(rawBytes) / 1048576.0);
}

// One iteration only: generation and building are long, and the printed figures come from that
// single pass.
BENCHMARK(BM_PivotAgainstHashAggregation)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Walks over shared elements: a lattice of 16 levels of two elements, each linked under both elements of the level
// above (2^16 ways down to the last level), opened and totalled as the ordinary user, against a plain tree of the
// same elements and depth (each element under the first element of the level above), each in a demo database of its
// own. Opening is the container's row and its level in RV06_ELEMENTREL (their masses include everything inside),
// totalling the quantities of the container's subtree. Target: the lattice within 2 times the tree. The ratio is
// printed at the end.
#include "DemoDatabase.h"
#include "RatioReporter.h"
#include "db/Attachment.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 kContainer = 30000000; // a container at the top of demo issue 2 (IVANOV holds C there)
constexpr int kLevels = 16;
constexpr double kTarget = 2.0;

// A container (key BASE) and 16 levels of two bars below it, keys BASE + 2 * level - 1 and BASE + 2 * level. In the
// lattice (LATTICE 1) every bar lies under both bars of the level above; in the tree (0) under the first one only.
const char* const kGenerator =
    "execute block as "
    "declare base bigint; declare lattice smallint; declare lvl integer; declare k integer; declare p integer; "
    "declare rel bigint; "
    "begin "
    "  lattice = %2; "
    "  begin "
    "    base = %1; "
    "    rel = base; "
    "    insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, CH_POS_NAME) values (:base, 1, 'Сб'); "
    "    insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY) "
    "    values (:rel, 2, :base, 1); "
    "    lvl = 1; "
    "    while (lvl <= %3) do begin "
    "      k = 1; "
    "      while (k <= 2) do begin "
    "        insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, FK_PROFILE_ID, FK_CLASSMAIN, CH_POS_NAME, "
    "                                N_LENGTH, CH_LENGTH) "
    "        values (:base + 2 * :lvl - 2 + :k, 2, 1, 101, 'П' || :lvl || '.' || :k, 1000, '1000'); "
    "        if (lvl = 1) then begin "
    "          rel = rel + 1; "
    "          insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY, FK_PARENT_ELEM_ID) "
    "          values (:rel, 2, :base + :k, 2, :base); "
    "        end else begin "
    "          p = 1; "
    "          while (p <= iif(lattice = 1, 2, 1)) do begin "
    "            rel = rel + 1; "
    "            insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY, "
    "                                       FK_PARENT_ELEM_ID) "
    "            values (:rel, 2, :base + 2 * :lvl - 2 + :k, 1, :base + 2 * :lvl - 4 + :p); "
    "            p = p + 1; "
    "          end "
    "        end "
    "        k = k + 1; "
    "      end "
    "      lvl = lvl + 1; "
    "    end "
    "  end "
    "end";

struct GraphDatabase : bench::DemoDatabase {
    explicit GraphDatabase(bool lattice)
        : DemoDatabase(lattice ? QStringLiteral("lattice.fdb") : QStringLiteral("tree.fdb"),
                       QString::fromUtf8(kGenerator).arg(kContainer).arg(lattice ? 1 : 0).arg(kLevels), true)
    {
    }
};

// The ordinary user's attachment with the role the program gives him, reading as the program reads.
struct Reader {
    GraphDatabase database;
    db::Attachment attachment;
    std::unique_ptr<db::Transaction> transaction;

    explicit Reader(bool lattice)
        : database(lattice)
    {
        attachment.attach({database.path, QStringLiteral("IVANOV"), {}, QStringLiteral("VN_USERS")});
        transaction = std::make_unique<db::Transaction>(attachment, db::TransactionOptions::read());
    }
    ~Reader() { transaction.reset(); }

    // Runs sql with the container's key and fetches every row; the number of rows.
    int rows(const QString& sql, qint64 container)
    {
        db::Statement statement(*transaction);
        statement.prepare(sql);
        statement.setParams({container});
        statement.execute();
        int count = 0;
        while (statement.fetch())
            ++count;
        statement.close();
        return count;
    }
};

void openAndTotal(benchmark::State& state, bool lattice)
{
    static Reader latticeReader(true);
    static Reader treeReader(false);
    Reader& r = lattice ? latticeReader : treeReader;
    const QString containerRow = QStringLiteral(
        "select PK_ELEMENTREL_ID, F_TOTAL_INCLUDE_CHILD from RV06_ELEMENTREL where PK_ELEMENTREL_ID = :C");
    const QString level = QStringLiteral("select l.* from RV06_ELEMENTREL l where FK_ISSUE_ID = 2 and "
                                         "COALESCE(FK_PARENT_ELEM_ID, -1) = :C order by CH_POS_NAME_PART1 NULLS LAST, "
                                         "N_POS_NUMBER NULLS LAST");
    const QString totals = QStringLiteral("select ELEMENT_ID, QUANTITY from RSP06_GET_ELEMENTS_QUANTITY(2, :C, null)");
    int rows = 0;
    for (auto _ : state) {
        rows = r.rows(containerRow, kContainer) + r.rows(level, kContainer) + r.rows(totals, kContainer);
        r.transaction->commitRetaining();
    }
    state.counters["rows"] = rows;
}

void BM_LatticeOpenAndTotal(benchmark::State& state)
{
    openAndTotal(state, true);
}

void BM_TreeOpenAndTotal(benchmark::State& state)
{
    openAndTotal(state, false);
}

BENCHMARK(BM_LatticeOpenAndTotal)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TreeOpenAndTotal)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double lattice = reporter.time("BM_LatticeOpenAndTotal");
    const double tree = reporter.time("BM_TreeOpenAndTotal");
    if (lattice > 0 && tree > 0)
        std::printf("16-level lattice / plain tree of the same elements, open and total: %.2f (target <= %.1f)\n",
                    lattice / tree, kTarget);
    benchmark::Shutdown();
    return 0;
}

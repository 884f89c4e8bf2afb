// Fetching 200,000 rows of six mixed columns through db::Statement against a raw loop over the Firebird API in the
// same process. Both produce the same Qt values (QString, QDate, QDateTime, numbers); the difference is what the
// layer costs: its per-column dispatch, db::Value and the row it keeps. A third loop only touches the bytes of the
// message, to show how much of the time goes into building the Qt values at all.
#include "BenchDatabase.h"
#include "db/Attachment.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <firebird/Interface.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Must match the 200000 in the fixture's generating loop; each benchmark checks its count against
// it.
constexpr int rowCount = 200000;
const char* const selectText = "select id, name, amount, doc_date, changed, qty from bench_rows";

struct Fixture : bench::BenchDatabase {
    Fixture()
    {
        run("create table bench_rows (id bigint not null primary key, name varchar(60), "
            "amount numeric(15,2), doc_date date, changed timestamp, qty integer)");
        // The rows are made on the server: a client loop of 200,000 inserts would only slow the setup down.
        run("execute block as declare i integer = 0; begin "
            "while (i < 200000) do begin "
            "insert into bench_rows values (5000000000 + :i, "
            "'Пояснительная записка к проекту № ' || :i || ', лист ' || mod(:i, 97), "
            "(:i * 37 - 1000000) / 100.0, dateadd(mod(:i, 3650) day to date '2010-01-01'), "
            "dateadd(:i second to timestamp '2020-01-01 08:00:00'), mod(:i, 1000)); "
            "i = i + 1; end end");
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_DbFetch(benchmark::State& state)
{
    db::Attachment& attachment = fixture().attachment;
    // A new transaction and prepare in every iteration, as RawSelect does, so both sides pay the
    // same setup.
    for (auto _ : state) {
        db::Transaction transaction(attachment, db::TransactionOptions::read());
        db::Statement select(transaction);
        select.prepare(QString::fromUtf8(selectText));
        select.execute();
        qint64 rows = 0;
        while (select.fetch()) {
            // Six, the number of columns in selectText.
            for (int column = 0; column < 6; ++column) {
                // Each column becomes a db::Value, and DoNotOptimize stops the compiler from
                // dropping the unused value and the work behind it.
                const db::Value value = select.value(column);
                benchmark::DoNotOptimize(value);
            }
            ++rows;
        }
        if (rows != rowCount)
            state.SkipWithError("wrong row count");
        // Ends the read transaction inside the timing, as the raw loop does in RawSelect's
        // destructor.
        transaction.commit();
    }
    // Lets the report show rows per second alongside time per iteration.
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// The raw Firebird API: the status, provider and statement calls a hand-written loop needs.
class RawSelect {
public:
    // Initializers run in declaration order: the master first, then the status it hands out, then
    // the throwing wrapper around that status, which every later call uses.
    explicit RawSelect(db::Attachment& attachment)
        : m_master(Firebird::fb_get_master_interface())
        , m_statusHolder(m_master->getStatus())
        , m_status(m_statusHolder)
        , m_attachment(attachment.handle())
    {
        // A length of 0 and no parameter block start a transaction with default parameters.
        m_transaction = m_attachment->startTransaction(&m_status, 0, nullptr);
        // Length 0 means selectText ends with a terminating zero, and 3 is SQL dialect 3.
        // Prefetched metadata lets getOutputMetadata be answered without another round trip.
        m_statement = m_attachment->prepare(&m_status, m_transaction, 0, selectText, 3,
                                            Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        m_metadata = m_statement->getOutputMetadata(&m_status);
        for (unsigned i = 0; i < 6; ++i) {
            // Offsets are read once, so each fetched row is decoded at fixed positions in the
            // buffer.
            m_offsets[i] = m_metadata->getOffset(&m_status, i);
            m_nullOffsets[i] = m_metadata->getNullOffset(&m_status, i);
        }
        // The cursor writes each row into this buffer, sized to the message length from the same
        // metadata.
        m_buffer.assign(m_metadata->getMessageLength(&m_status), 0);
        // The cursor is given the statement's own output metadata, so rows arrive in the layout
        // whose offsets were cached.
        m_cursor = m_statement->openCursor(&m_status, m_transaction, nullptr, nullptr, m_metadata, 0);
    }

    ~RawSelect()
    {
        // Resources are freed in reverse order of creation: cursor, statement, metadata, then the
        // transaction is committed and the status disposed.
        m_cursor->close(&m_status);
        m_statement->free(&m_status);
        m_metadata->release();
        m_transaction->commit(&m_status);
        m_statusHolder->dispose();
    }

    // RESULT_OK for each row and another result at the end; errors throw through the
    // ThrowStatusWrapper.
    bool next() { return m_cursor->fetchNext(&m_status, m_buffer.data()) == Firebird::IStatus::RESULT_OK; }
    // The null indicator is a short; any nonzero value means NULL.
    bool isNull(int column) const { return load<short>(m_nullOffsets[column]) != 0; }
    template <typename T> T load(unsigned offset) const
    {
        T value;
        // memcpy reads a value at any offset without relying on alignment or breaking aliasing
        // rules.
        std::memcpy(&value, m_buffer.data() + offset, sizeof value);
        return value;
    }
    unsigned offset(int column) const { return m_offsets[column]; }
    const char* bytes(int column) const { return reinterpret_cast<const char*>(m_buffer.data() + m_offsets[column]); }
    Firebird::IUtil* util() const { return m_master->getUtilInterface(); }

private:
    Firebird::IMaster* m_master;
    Firebird::IStatus* m_statusHolder;
    Firebird::ThrowStatusWrapper m_status;
    Firebird::IAttachment* m_attachment;
    Firebird::ITransaction* m_transaction = nullptr;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_metadata = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    unsigned m_offsets[6] = {};
    unsigned m_nullOffsets[6] = {};
    std::vector<unsigned char> m_buffer;
};

QDate rawDate(Firebird::IUtil* util, ISC_DATE date)
{
    unsigned y = 0, m = 0, d = 0;
    util->decodeDate(date, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime rawTime(Firebird::IUtil* util, ISC_TIME time)
{
    unsigned h = 0, m = 0, s = 0, f = 0;
    util->decodeTime(time, &h, &m, &s, &f);
    // Firebird time fractions count tenths of a millisecond, so 5000 becomes 500 ms.
    return QTime(int(h), int(m), int(s), int(f / 10));
}

void BM_RawFetchToQt(benchmark::State& state)
{
    db::Attachment& attachment = fixture().attachment;
    for (auto _ : state) {
        RawSelect raw(attachment);
        Firebird::IUtil* util = raw.util();
        qint64 rows = 0;
        while (raw.next()) {
            const qint64 id = raw.load<qint64>(raw.offset(0));
            // A varchar in the message is a 2-byte length followed by the bytes, hence the +2 skip
            // and the quint16 length.
            const QString name =
                raw.isNull(1) ? QString() : QString::fromUtf8(raw.bytes(1) + 2, raw.load<quint16>(raw.offset(1)));
            // numeric(15,2) arrives as a scaled integer, e.g. -9999.63 as -999963, and is left
            // unconverted as the layer's value may be.
            const qint64 amount = raw.load<qint64>(raw.offset(2));
            const QDate date = rawDate(util, raw.load<ISC_DATE>(raw.offset(3)));
            const ISC_TIMESTAMP stamp = raw.load<ISC_TIMESTAMP>(raw.offset(4));
            const QDateTime changed(rawDate(util, stamp.timestamp_date), rawTime(util, stamp.timestamp_time));
            const qint32 qty = raw.load<qint32>(raw.offset(5));
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(name);
            benchmark::DoNotOptimize(amount);
            benchmark::DoNotOptimize(date);
            benchmark::DoNotOptimize(changed);
            benchmark::DoNotOptimize(qty);
            ++rows;
        }
        if (rows != rowCount)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

void BM_RawFetchBytesOnly(benchmark::State& state)
{
    db::Attachment& attachment = fixture().attachment;
    for (auto _ : state) {
        RawSelect raw(attachment);
        qint64 sum = 0;
        while (raw.next()) {
            // Only the raw fields are read and summed, so no Qt objects or date decoding are made;
            // the time left is the fetch itself.
            sum += raw.load<qint64>(raw.offset(0)) + raw.load<quint16>(raw.offset(1)) +
                   raw.load<qint64>(raw.offset(2)) + raw.load<ISC_DATE>(raw.offset(3)) +
                   raw.load<ISC_TIMESTAMP>(raw.offset(4)).timestamp_time + raw.load<qint32>(raw.offset(5));
        }
        // Keeping the sum alive keeps the whole loop from being optimised away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

BENCHMARK(BM_DbFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawFetchToQt)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawFetchBytesOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the time per iteration of each benchmark so that main() can print the ratio.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Only plain iteration runs that ran at least once are kept, keyed by function name so
            // main can look them up; aggregates are ignored.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the 200,000 rows before any benchmark starts, so setup happens once and outside every
    // measurement.
    fixture();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] yields 0 for a benchmark that did not run, and the checks below then skip its
    // line.
    const double layer = reporter.times["BM_DbFetch"];
    const double raw = reporter.times["BM_RawFetchToQt"];
    const double bytes = reporter.times["BM_RawFetchBytesOnly"];
    if (layer > 0 && raw > 0)
        std::printf("db:: fetch / raw fetch to the same Qt values: %.2fx (target: at most 1.30x)\n", layer / raw);
    if (layer > 0 && bytes > 0)
        std::printf("db:: fetch / raw loop touching only the bytes: %.2fx\n", layer / bytes);
    benchmark::Shutdown();
    return 0;
}

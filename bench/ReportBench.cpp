// A list report of 20,000 rows prepared and written to PDF, against a plain QPdfWriter loop drawing the same
// strings at the same positions. Prints the time ratio (target: within 2x) and the memory of the prepared pages
// against the memory of the raw strings (target: under 3x). The prepared report is also written to PDF, RTF and
// XLSX alone: each of RTF and XLSX within 2x of the PDF export. The general-data sheet (the shipped A3 template over
// sheets, reference documents and general instructions with tables and a load table) is written to PDF and XLSX:
// its XLSX within 2x of its PDF as well.
#include "report/DataRegistry.h"
#include "report/MemoryDataSource.h"
#include "report/PdfExporter.h"
#include "report/Report.h"
#include "report/RtfExporter.h"
#include "report/Units.h"
#include "report/XlsxExporter.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int rowCount = 20000;
// A4, margins 10 mm, a 10 mm page header, a 10 mm page footer, rows of 5 mm: 51 rows a page.
constexpr double rowHeight = 5;
// Derived from the template: 297 mm less 10 + 10 mm margins is 277, less the 10 mm header and 10
// mm footer is 257, and 257 / 5 mm rows gives 51 rows after rounding down.
constexpr int rowsPerPage = 51;

// Positions are in millimetres inside the margins; BM_PlainPdfLoop adds the 10 mm left margin by
// hand, so 18, 55 and 162 become 28, 65 and 172.
const char* const listTemplate = R"(<report font="DejaVu Sans" size="9">
<page size="A4" left="10" top="10" right="10" bottom="10"/>
<dataset name="Rows"/>
<pageHeader height="10"><text width="190" height="6" style="bold">Ведомость документов</text></pageHeader>
<pageFooter height="10"><text top="4" width="190" height="5" align="right">Лист [Page] из [TotalPages]</text></pageFooter>
<data dataset="Rows" height="5">
<text width="15" height="5" align="right">[N]</text>
<text left="18" width="35" height="5">[CODE]</text>
<text left="55" width="105" height="5">[NAME]</text>
<text left="162" width="28" height="5" align="right" format="0.00">[AMOUNT]</text>
</data></report>)";

// Builds the 20,000 rows once and registers them under "Rows". The registry keeps a pointer to
// rows, which is declared first and so outlives it.
struct Fixture {
    Fixture()
        : rows({QStringLiteral("N"), QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")})
    {
        for (int i = 1; i <= rowCount; ++i) {
            // CODE splits i into hundreds and a two-digit rest, e.g. 1234 gives "КЖ-12.34" and 5
            // gives "КЖ-0.05". NAME cycles through 0 to 96, and AMOUNT is i * 1.25.
            rows.addRow({i, QStringLiteral("КЖ-%1.%2").arg(i / 100).arg(i % 100, 2, 10, QLatin1Char('0')),
                         QStringLiteral("Пояснительная записка, лист %1").arg(i % 97), i * 1.25});
        }
        registry.add(QStringLiteral("Rows"), &rows);
    }

    report::MemoryDataSource rows;
    report::DataRegistry registry;
    // Output files of every benchmark go here and are removed with the fixture.
    QTemporaryDir dir;
};

Fixture& fixture()
{
    // Built on the first call; main() calls it before any benchmark runs.
    static Fixture instance;
    return instance;
}

size_t rawStringBytes(const QString& text)
{
    // Estimates one QString as its object, its shared header and UTF-16 units plus the terminator;
    // an 8-character code costs the two sizes plus 18 bytes.
    return sizeof(QString) + sizeof(QArrayData) + sizeof(QChar) * (static_cast<size_t>(text.size()) + 1);
}

void BM_ReportPrepareAndPdf(benchmark::State& state)
{
    Fixture& f = fixture();
    report::Report report(f.registry);
    // The template is loaded once outside the timed loop; only preparing and writing are measured.
    if (!report.loadXml(listTemplate).ok()) {
        state.SkipWithError("template");
        return;
    }
    for (auto _ : state) {
        // Each iteration prepares the report again and overwrites the same file; on the first
        // failure the benchmark stops with an error.
        if (!report.prepare().ok() ||
            !report::PdfExporter::write(report.document(), f.dir.filePath(QStringLiteral("report.pdf"))).ok()) {
            state.SkipWithError("prepare or export failed");
            return;
        }
    }
    size_t raw = 0;
    // The raw figure comes from the texts of the last prepared document and counts every string
    // the pages draw.
    for (int i = 0; i < report.pageCount(); ++i) {
        for (const report::PreparedPage::Text& text : report.document().page(i).texts)
            raw += rawStringBytes(text.text);
    }
    state.counters["pages"] = report.pageCount();
    // The prepared document's own memory figure divided by the raw-string estimate gives the
    // printed memory ratio.
    state.counters["memory_ratio"] = static_cast<double>(report.document().memoryUsage()) / static_cast<double>(raw);
}

// What the engine must draw, done by hand: the same strings, fonts, rectangles and alignment.
void BM_PlainPdfLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    // Takes the default locale that main() sets, so decimal separators match the engine's
    // formatting of the amounts.
    const QLocale locale;
    QFont plain(QStringLiteral("DejaVu Sans"), 9);
    QFont bold = plain;
    bold.setBold(true);
    plain = report::units::dotFont(plain);
    bold = report::units::dotFont(bold);
    // Converts millimetre rectangles to the painter's dot units, the same units the writer's
    // resolution is set to.
    const auto dots = [](double x, double y, double w, double h) {
        return QRectF(report::units::toDots(x), report::units::toDots(y), report::units::toDots(w),
                      report::units::toDots(h));
    };
    // Ceiling division: (20000 + 50) / 51 = 393 pages, of which the last holds 8 rows.
    const int pages = (rowCount + rowsPerPage - 1) / rowsPerPage;
    const int left = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const int right = Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;
    for (auto _ : state) {
        QPdfWriter writer(f.dir.filePath(QStringLiteral("plain.pdf")));
        // With the resolution in dots and zero page margins, positions are measured from the page
        // edge, which is why the template margins are added to every rectangle.
        writer.setResolution(static_cast<int>(report::units::dotsPerInch));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        report::units::scaleToDots(painter);
        // The data source is shared with the fixture, so its cursor must be rewound at the start
        // of each iteration.
        f.rows.first();
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.setFont(bold);
            painter.drawText(dots(10, 10, 190, 6), left, QStringLiteral("Ведомость документов"));
            painter.setFont(plain);
            // The eof check ends the last page early, after its 8 rows.
            for (int row = 0; row < rowsPerPage && !f.rows.eof(); ++row, f.rows.next()) {
                // The data band starts after the 10 mm margin and the 10 mm header, so row 2 is at
                // 20 + 2 * 5 = 30 mm.
                const double y = 20 + row * rowHeight;
                painter.drawText(dots(10, y, 15, 5), right, f.rows.value(QStringLiteral("N")).toString());
                painter.drawText(dots(28, y, 35, 5), left, f.rows.value(QStringLiteral("CODE")).toString());
                painter.drawText(dots(65, y, 105, 5), left, f.rows.value(QStringLiteral("NAME")).toString());
                // Formats the amount with two decimals in the default locale and removes group
                // separators, so large amounts are drawn without grouping.
                painter.drawText(dots(172, y, 28, 5), right,
                                 locale.toString(f.rows.value(QStringLiteral("AMOUNT")).toDouble(), 'f', 2)
                                     .remove(locale.groupSeparator()));
            }
            // The footer text starts 4 mm into the footer: 297 - 10 - 10 + 4 = 281 mm.
            painter.drawText(dots(10, 281, 190, 5), right, QStringLiteral("Лист %1 из %2").arg(page + 1).arg(pages));
        }
    }
}

// One prepared document for the export benchmarks.
const report::Report& preparedReport()
{
    // Built once on the first call and kept for the whole run. If loading or preparing fails, that
    // is written to stderr and the report is still returned.
    static report::Report* report = [] {
        auto* prepared = new report::Report(fixture().registry);
        if (!prepared->loadXml(listTemplate).ok() || !prepared->prepare().ok())
            std::fprintf(stderr, "the export benchmarks have no report\n");
        return prepared;
    }();
    return *report;
}

// Each iteration writes the same prepared document to one path, so only the exporter is measured;
// any failed write stops the benchmark with an error.
template <typename Write>
void exportBenchmark(benchmark::State& state, const report::Report& report, const char* file, Write write)
{
    const QString path = fixture().dir.filePath(QLatin1String(file));
    for (auto _ : state) {
        if (!write(report.document(), path).ok()) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.counters["pages"] = report.pageCount();
}

// The general-data sheet of an issue, from the shipped template: 40 sheets, 20 reference documents and eight
// fragments of general instructions, each a few paragraphs with a table, the second with a load table.
struct GeneralData {
    // Each data source is declared with the column names it offers; the rows below fill them.
    GeneralData()
        : issued({QStringLiteral("N_ISSUED_NUMBER"), QStringLiteral("N_ISSUED_INUMBER"),
                  QStringLiteral("CH_OBJECT_F_NAME"), QStringLiteral("CH_ALBUM_F_NAME"), QStringLiteral("ALBUM_SHIFR"),
                  QStringLiteral("CH_BRANCHE_F_NAME"), QStringLiteral("CH_BUILDING_F_NAME"),
                  QStringLiteral("CH_ALBSTADY_S_NAME"), QStringLiteral("CH_REP_USER_FAMILY"),
                  QStringLiteral("CH_CHECKER_FAMILY"), QStringLiteral("CH_NORM_CHECKER_FAMILY"),
                  QStringLiteral("CH_ORG_S_NAME"), QStringLiteral("D_ISSUED")})
        , layouts({QStringLiteral("ID"), QStringLiteral("CH_LAYOUT_NUMBER"), QStringLiteral("CH_LAYOUT_F_NAME"),
                   QStringLiteral("FK_CHANGESTATUS"), QStringLiteral("CHANGESTATUS_NAME")})
        , specs({QStringLiteral("LAYOUT_ID"), QStringLiteral("CH_SPEC_F_NAME")})
        , refDocs({QStringLiteral("CH_REFDOC_TYPENAME"), QStringLiteral("CH_REFDOC_SHIFT"),
                   QStringLiteral("CH_REFDOC_NAME"), QStringLiteral("N_ATTACHED")})
        , memos({QStringLiteral("ID"), QStringLiteral("B_PRINTHEADER"), QStringLiteral("CH_FULLNUM"),
                 QStringLiteral("CH_MEMOHEADER"), QStringLiteral("M_MEMOBODY")})
        , tables({QStringLiteral("ID"), QStringLiteral("MEMO_ID"), QStringLiteral("CH_CAPTION"),
                  QStringLiteral("CH_PREF"), QStringLiteral("CH_MEMOPREF"), QStringLiteral("CH_SUF"),
                  QStringLiteral("CH_MEMOSUF")})
        , loads({QStringLiteral("TABLE_ID"), QStringLiteral("N_ORDER"), QStringLiteral("CH_NAME"),
                 QStringLiteral("F_NORM_FULLVALUE"), QStringLiteral("F_KOEF"), QStringLiteral("F_CALC_FULLVALUE")})
    {
        issued.addRow({2, 117, QStringLiteral("Жилой корпус 1"), QStringLiteral("Фундаменты"), QStringLiteral("КЖ1"),
                       QStringLiteral("Первая очередь"), QStringLiteral("Корпус 1"), QStringLiteral("Р"),
                       QStringLiteral("Петров"), QStringLiteral("Сидоров"), QStringLiteral("Иванов"),
                       QStringLiteral("ПБ «Варнель»"), QStringLiteral("01.06.2024")});
        // Forty sheets, each with change status 8 and an empty status name.
        for (int i = 1; i <= 40; ++i)
            layouts.addRow({i, QString::number(i),
                            QStringLiteral("Лист %1 рабочих чертежей основного комплекта").arg(i), 8, QString()});
        // The first 12 documents are referenced and the rest attached; N_ATTACHED is 0 for every
        // third document (3, 6 … 18) and 1 otherwise.
        for (int i = 1; i <= 20; ++i)
            refDocs.addRow({i <= 12 ? QStringLiteral("Ссылочные документы") : QStringLiteral("Прилагаемые документы"),
                            QStringLiteral("ГОСТ %1-2016").arg(34000 + i), QStringLiteral("Документ номер %1").arg(i),
                            i % 3 ? 1 : 0});
        for (int i = 1; i <= 8; ++i) {
            QString body;
            for (int p = 0; p < 4; ++p)
                body += QStringLiteral("<p>Отметка 0,000 соответствует абсолютной отметке 152,40. Бетон конструкций "
                                       "принят по прочности на сжатие, водонепроницаемости и морозостойкости.</p>");
            body += QStringLiteral("<table border=\"1\">");
            for (int r = 1; r <= 6; ++r)
                body += QStringLiteral("<tr><td>Конструкция %1</td><td>B30 W6 F150</td><td>30 мм</td></tr>").arg(r);
            // The HTML body is stored as UTF-8 bytes, which the rich-text decoder set below turns
            // back into a document.
            memos.addRow({i, 1, QString::number(i), QStringLiteral("Общие указания, раздел %1").arg(i),
                          (body + QStringLiteral("</table>")).toUtf8()});
        }
        // A single table with ID 1 under memo 2, so only the second fragment carries the six-row
        // load table.
        tables.addRow({1, 2, QStringLiteral("Нагрузки на перекрытие"), QString(), QString(), QString(), QString()});
        for (int i = 1; i <= 6; ++i)
            loads.addRow({1, i, QStringLiteral("Нагрузка %1").arg(i), 1.5 * i, 1.2, 1.8 * i});
        // Each child source is linked to its master by the pair of its column and the master's
        // column, e.g. a spec row belongs to the layout whose ID equals its LAYOUT_ID.
        specs.setMaster(&layouts, {{QStringLiteral("LAYOUT_ID"), QStringLiteral("ID")}});
        tables.setMaster(&memos, {{QStringLiteral("MEMO_ID"), QStringLiteral("ID")}});
        loads.setMaster(&tables, {{QStringLiteral("TABLE_ID"), QStringLiteral("ID")}});
        registry.add(QStringLiteral("Issued"), &issued);
        registry.add(QStringLiteral("Layout"), &layouts);
        registry.add(QStringLiteral("Spec"), &specs);
        registry.add(QStringLiteral("RefDoc"), &refDocs);
        registry.add(QStringLiteral("ISSMEMO"), &memos);
        registry.add(QStringLiteral("LoadsTable"), &tables);
        registry.add(QStringLiteral("Loads"), &loads);
        // Set before loading and preparing, so the memo bodies can be decoded while the report is
        // prepared.
        report.setRichTextDecoder([](const QByteArray& data, QTextDocument* into) {
            into->setHtml(QString::fromUtf8(data));
            return true;
        });
        QFile file(QStringLiteral(VN_REPORTS_DIR "/GenData_A3.xml"));
        const vn::Status loaded =
            file.open(QIODevice::ReadOnly) ? report.loadXml(file.readAll()) : vn::Status::fail(file.errorString());
        // Preparing is tried only after a successful load; either error is printed, and the report
        // is kept as it is.
        const vn::Status prepared = loaded.ok() ? report.prepare() : loaded;
        if (!prepared.ok())
            std::fprintf(stderr, "the general-data benchmarks have no report: %s\n", qPrintable(prepared.error()));
    }

    // Declared before registry and report, so they are built first and destroyed last; report is
    // built from the registry declared just before it.
    report::MemoryDataSource issued, layouts, specs, refDocs, memos, tables, loads;
    report::DataRegistry registry;
    report::Report report{registry};
};

const report::Report& generalData()
{
    // Allocated on the first call and kept for the whole run.
    static GeneralData* sheet = new GeneralData;
    return sheet->report;
}

// A plain two-argument function of the shape exportBenchmark calls; the other exporters' write is
// passed directly.
vn::Status writePdf(const report::PreparedDocument& document, const QString& path)
{
    return report::PdfExporter::write(document, path);
}

void BM_GeneralDataPdf(benchmark::State& state)
{
    exportBenchmark(state, generalData(), "gendata.pdf", &writePdf);
}

void BM_GeneralDataXlsx(benchmark::State& state)
{
    exportBenchmark(state, generalData(), "gendata.xlsx", &report::XlsxExporter::write);
}

void BM_ExportPdf(benchmark::State& state)
{
    // preparedReport() is evaluated as an argument before the timed loop, so the first export
    // benchmark does not time the report's preparation.
    exportBenchmark(state, preparedReport(), "export.pdf", &writePdf);
}

void BM_ExportRtf(benchmark::State& state)
{
    exportBenchmark(state, preparedReport(), "export.rtf", &report::RtfExporter::write);
}

void BM_ExportXlsx(benchmark::State& state)
{
    exportBenchmark(state, preparedReport(), "export.xlsx", &report::XlsxExporter::write);
}

BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ExportRtf)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ReportPrepareAndPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PlainPdfLoop)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GeneralDataPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GeneralDataXlsx)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Keeps the time per iteration and the counters of each benchmark so that main() can print the ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregate rows and runs without iterations are skipped, so only real measurements
            // set the times.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            times[run.run_name.function_name] = run.GetAdjustedRealTime();
            const auto memory = run.counters.find("memory_ratio");
            if (memory != run.counters.end())
                memoryRatio = memory->second.value;
        }
        // The values are recorded before the console output is written.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    double memoryRatio = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sets the locale used for number formatting in both the engine run and the plain loop.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] gives 0 for a benchmark that was filtered out or did not record, and the ratio is
    // then not printed.
    const double engine = reporter.times["BM_ReportPrepareAndPdf"];
    const double plain = reporter.times["BM_PlainPdfLoop"];
    if (engine > 0 && plain > 0)
        std::printf("report prepare + PDF / plain QPdfWriter loop: %.2fx (target: at most 2x)\n", engine / plain);
    const double pdfExport = reporter.times["BM_ExportPdf"];
    for (const char* name : {"BM_ExportRtf", "BM_ExportXlsx"}) {
        const double time = reporter.times[name];
        if (pdfExport > 0 && time > 0)
            std::printf("%s / PDF export of the prepared report: %.2fx (target: at most 2x)\n", name + 9,
                        time / pdfExport);
    }
    const double generalPdf = reporter.times["BM_GeneralDataPdf"];
    const double generalXlsx = reporter.times["BM_GeneralDataXlsx"];
    if (generalPdf > 0 && generalXlsx > 0)
        std::printf("general-data sheet XLSX / its PDF: %.2fx (target: at most 2x)\n", generalXlsx / generalPdf);
    if (reporter.memoryRatio > 0)
        std::printf("prepared pages / raw strings memory: %.2fx (target: under 3x)\n", reporter.memoryRatio);
    benchmark::Shutdown();
    return 0;
}

// A general-data fragment body of about 5 MB (text, 200 tables, 50 pictures) read into the body editor from RTF
// and written back, against Qt's own HTML of the same document (setHtml and toHtml). The ratio is printed at the
// end (target: within 2x).
#include "RatioReporter.h"
#include "gdata/GData.RichEdit.h"
#include "rtf/RtfReader.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr double kTarget = 2.0;
// Rows of grain at the top of every picture: they bring the body to about 5 MB.
constexpr int kGrainRows = 30;

// The document the benchmarks read and write: paragraphs of Cyrillic text, 200 tables of 6 x 4 cells and 50
// pictures of 400 x 300 pixels, about 5 MB of RTF.
void fillDocument(QTextDocument& document)
{
    QTextCursor cursor(&document);
    const QString paragraph = QStringLiteral(
        "Бетон класса B25 W6 F150 по ГОСТ 26633-2015, арматура класса А500С по ГОСТ 34028-2016. Защитный слой "
        "бетона для нижней арматуры 40 мм, для верхней 30 мм. ");
    for (int part = 0; part < 200; ++part) {
        cursor.insertText(paragraph.repeated(4));
        cursor.insertBlock();
        QTextTableFormat format;
        format.setBorder(1);
        QTextTable* table = cursor.insertTable(6, 4, format);
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 4; ++column) {
                QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
                cell.insertText(QStringLiteral("Ячейка %1.%2 нагрузка %3 кПа").arg(row).arg(column).arg(part));
            }
        }
        cursor.movePosition(QTextCursor::End);
        if (part % 4 == 0) {
            QImage image(400, 300, QImage::Format_RGB32);
            QPainter painter(&image);
            for (int y = 0; y < 300; ++y)
                painter.fillRect(0, y, 400, 1, QColor::fromHsv((y * 7 + part) % 360, 180, 220));
            painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Рис. %1").arg(part / 4 + 1));
            painter.end();
            // A band of grain, as a scanned drawing has, so that the picture does not pack down to nothing.
            quint32 seed = 2654435761u * static_cast<quint32>(part + 1);
            for (int y = 0; y < kGrainRows; ++y) {
                for (int x = 0; x < 400; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    image.setPixel(x, y, 0xff000000u | (seed >> 8));
                }
            }
            const QUrl name(QStringLiteral("bench-picture-%1").arg(part));
            document.addResource(QTextDocument::ImageResource, name, image);
            QTextImageFormat picture;
            picture.setName(name.toString());
            cursor.insertImage(picture);
            cursor.insertBlock();
        }
    }
}

struct Bodies {
    QByteArray rtf;
    QString html;
};

const Bodies& bodies()
{
    static const Bodies made = [] {
        gdata::TRichBodyEditor editor;
        fillDocument(*editor.Editor()->document());
        Bodies result{editor.Rtf(), editor.Editor()->document()->toHtml()};
        std::printf("RTF body: %.1f MB, HTML: %.1f MB\n", result.rtf.size() / 1048576.0,
                    result.html.toUtf8().size() / 1048576.0);
        return result;
    }();
    return made;
}

void BM_EditorRtfReadWrite(benchmark::State& state)
{
    const QByteArray& rtf = bodies().rtf;
    gdata::TRichBodyEditor editor;
    for (auto _ : state) {
        if (!editor.LoadRtf(rtf).ok())
            state.SkipWithError("the body could not be read");
        benchmark::DoNotOptimize(editor.Rtf());
    }
}

// The two halves apart, to tell where the time goes.
void BM_EditorRtfRead(benchmark::State& state)
{
    const QByteArray& rtf = bodies().rtf;
    gdata::TRichBodyEditor editor;
    for (auto _ : state) {
        if (!editor.LoadRtf(rtf).ok())
            state.SkipWithError("the body could not be read");
    }
}

void BM_RtfReadDetached(benchmark::State& state)
{
    const QByteArray& rtf = bodies().rtf;
    for (auto _ : state) {
        QTextDocument document;
        if (!rtf::readRtf(rtf, &document).ok())
            state.SkipWithError("the body could not be read");
    }
}

void BM_EditorRtfWrite(benchmark::State& state)
{
    gdata::TRichBodyEditor editor;
    if (!editor.LoadRtf(bodies().rtf).ok())
        state.SkipWithError("the body could not be read");
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.Rtf());
}

void BM_QtHtmlReadWrite(benchmark::State& state)
{
    const QString& html = bodies().html;
    QTextEdit edit;
    for (auto _ : state) {
        edit.document()->setHtml(html);
        benchmark::DoNotOptimize(edit.document()->toHtml());
    }
}

BENCHMARK(BM_EditorRtfReadWrite)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_QtHtmlReadWrite)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RtfReadDetached)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EditorRtfRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EditorRtfWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_EditorRtfReadWrite");
    const double qt = reporter.time("BM_QtHtmlReadWrite");
    if (ours > 0 && qt > 0)
        std::printf("fragment body RTF read+write / Qt HTML read+write: %.2f (target <= %.1f)\n", ours / qt, kTarget);
    benchmark::Shutdown();
    return 0;
}

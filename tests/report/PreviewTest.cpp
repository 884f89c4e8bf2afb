// The preview offscreen: zoom, outline, going to pages, finding text, saving; the progress window.
#include "ReportFixture.h"
#include "rtf/TextEncoder.h"
#include "report/PageCanvas.h"
#include "report/PreviewWidget.h"
#include "report/PreviewWindow.h"
#include "report/ProgressWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextDocument>
#include <QSpinBox>
#include <QTemporaryDir>

// Before each test, 60 rows of a 10 mm band are prepared once into three pages and shown in a
// 900x700 preview.
class PreviewTest : public ReportTest {
protected:
    void SetUp() override
    {
        addRows(60);
        load(page(QStringLiteral("<data dataset=\"Rows\" height=\"10\"><text width=\"50\" height=\"5\">[TEXT]</text>"
                                 "</data>"),
                  QStringLiteral("Rows")));
        ASSERT_TRUE(report.prepare().ok());
        ASSERT_EQ(report.pageCount(), 3);
        preview.resize(900, 700);
        // The preview keeps a pointer to the report's document. Derived members are destroyed
        // before base members, so preview goes before the fixture's report and the document
        // outlives it.
        preview.setDocument(&report.document());
        preview.show();
    }

    report::PreviewWidget preview;
};

TEST_F(PreviewTest, ZoomChangesThePageSizeWithinLimitsAndIsAnnounced)
{
    QSignalSpy zoomed(&preview, &report::PreviewWidget::zoomChanged);
    auto* canvas = preview.findChild<report::PageCanvas*>(QStringLiteral("pageCanvas"));
    ASSERT_NE(canvas, nullptr);
    const int width = canvas->pageRect(0).width();
    // Each of the four zoom calls below changes the zoom, so zoomChanged fires once per call.
    preview.setZoom(2);
    EXPECT_DOUBLE_EQ(preview.zoom(), 2);
    // A 2-pixel tolerance allows for rounding of the scaled page width.
    EXPECT_NEAR(canvas->pageRect(0).width(), 2 * width, 2);
    preview.zoomOut();
    // zoomOut takes 2 down to 1.75. setZoom clamps to the range 0.25 to 5, so 100 gives 5 and 0
    // gives 0.25.
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.75);
    preview.setZoom(100);
    EXPECT_DOUBLE_EQ(preview.zoom(), 5);
    preview.setZoom(0);
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.25);
    ASSERT_EQ(zoomed.size(), 4);
    EXPECT_DOUBLE_EQ(zoomed.last().first().toDouble(), 0.25);
}

TEST_F(PreviewTest, ThumbnailsListEveryPageAndTheOutlineCanBeHidden)
{
    auto* thumbnails = preview.findChild<QListWidget*>(QStringLiteral("thumbnails"));
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_EQ(thumbnails->count(), 3);
    EXPECT_TRUE(preview.isOutlineVisible());
    preview.setOutlineWidth(150);
    EXPECT_EQ(preview.outlineWidth(), 150);
    preview.setOutlineVisible(false);
    EXPECT_FALSE(preview.isOutlineVisible());
    // Selecting a thumbnail row moves the current page even while the outline is hidden.
    thumbnails->setCurrentRow(2);
    EXPECT_EQ(preview.currentPage(), 2) << "choosing a thumbnail shows its page";
}

TEST_F(PreviewTest, GoToPageAndFindTextMoveToThePage)
{
    QSignalSpy moved(&preview, &report::PreviewWidget::currentPageChanged);
    EXPECT_EQ(preview.currentPage(), 0);
    preview.goToPage(1);
    EXPECT_EQ(preview.currentPage(), 1);
    // A page index past the last page is ignored and the current page stays 1.
    preview.goToPage(7);
    EXPECT_EQ(preview.currentPage(), 1) << "no such page";
    EXPECT_FALSE(moved.isEmpty());

    // Pages hold rows 1–27, 28–54 and 55–60. The match ignores case, so "ROW 56" finds row 56 on
    // page 2.
    EXPECT_TRUE(preview.findText(QStringLiteral("ROW 56")));
    EXPECT_EQ(preview.currentPage(), 2);
    // Searching on from page 2 wraps round to the first page.
    EXPECT_TRUE(preview.findText(QStringLiteral("row 2")));
    EXPECT_EQ(preview.currentPage(), 0) << "the search goes on after the last match and wraps round";
    EXPECT_TRUE(preview.findText(QStringLiteral("row 54")));
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_FALSE(preview.findText(QStringLiteral("нет такого")));
}

TEST_F(PreviewTest, PagesArePaintedAndSavingAsksForAFileAndReportsFailures)
{
    // Samples every second row and column of the grabbed canvas. More than 20 pixels darker than
    // gray 60 means page text was drawn.
    const QImage shot = preview.findChild<report::PageCanvas*>()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 60 ? 1 : 0;
    }
    EXPECT_GT(dark, 20) << "the text of the page is drawn";

    QTemporaryDir dir;
    QStringList asked;
    // The chooser records each filter and returns answer. An empty answer, as given to saveXlsx,
    // must not emit failed.
    QString answer = dir.filePath(QStringLiteral("saved.pdf"));
    preview.setFileChooser([&](const QString& filter) {
        asked << filter;
        return answer;
    });
    QSignalSpy failures(&preview, &report::PreviewWidget::failed);
    preview.savePdf();
    EXPECT_TRUE(QFile::exists(answer));
    answer.clear();
    preview.saveXlsx();
    answer = dir.filePath(QStringLiteral("saved.rtf"));
    preview.saveRtf();
    EXPECT_EQ(asked, (QStringList{"PDF (*.pdf)", "Excel (*.xlsx)", "RTF (*.rtf)"}));
    EXPECT_TRUE(failures.isEmpty());
    QFile rtf(answer);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray written = rtf.readAll();
    EXPECT_TRUE(written.startsWith("{\\rtf1"));
    // The first text of page 0 is looked for in the form TextEncoder writes it, not as the raw
    // string.
    EXPECT_TRUE(written.contains(rtf::TextEncoder::encode(report.document().pageTexts(0).first())))
        << "the texts of the pages are in it";
}

TEST_F(PreviewTest, PreviewWindowGoesToThePageTypedAndSaysWhenItCloses)
{
    report::PreviewWindow window;
    window.preview()->setDocument(&report.document());
    window.show();
    auto* pageSpin = window.findChild<QSpinBox*>(QStringLiteral("pageSpin"));
    ASSERT_NE(pageSpin, nullptr);
    // A new document shows its first page and the range of its pages before any page change.
    EXPECT_EQ(pageSpin->value(), 1);
    EXPECT_EQ(pageSpin->maximum(), 3);
    window.preview()->goToPage(1);
    // The spin box counts from 1 and currentPage from 0, and each follows the other in both
    // directions.
    EXPECT_EQ(pageSpin->value(), 2);
    pageSpin->setValue(3);
    EXPECT_EQ(window.preview()->currentPage(), 2);
    QSignalSpy closing(&window, &report::PreviewWindow::closing);
    window.close();
    EXPECT_EQ(closing.size(), 1);
}

// The window opens at 1000x800 where the screen has room, and whole (its frame included) on a 1366x768 screen.
TEST_F(PreviewTest, PreviewWindowOpensWholeOnTheScreen)
{
    // Height is capped at the available height less 48 for the frame, so 728 gives 680 and 768
    // gives 720. On an 800x600 screen both sides shrink: 16 off the width and 48 off the height.
    const struct {
        QSize available;
        QSize size;
    } cases[] = {
        {QSize(1920, 1040), QSize(1000, 800)},
        {QSize(1366, 728), QSize(1000, 680)},
        {QSize(1366, 768), QSize(1000, 720)},
        {QSize(800, 600), QSize(784, 552)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available.height());
        EXPECT_EQ(report::PreviewWindowSize(c.available), c.size);
    }
    report::PreviewWindow window;
    window.show();
    const QRect available = window.screen()->availableGeometry();
    // The real screen is checked against the same 48-pixel frame allowance.
    EXPECT_LE(window.height(), available.height() - 48);
    EXPECT_LE(window.width(), available.width());
}

TEST_F(PreviewTest, ProgressWindowShowsWhilePreparing)
{
    report::ProgressWindow progress;
    EXPECT_EQ(progress.windowTitle(), QStringLiteral(" Отчеты"));
    EXPECT_EQ(progress.width(), 460);
    bool shownWhilePreparing = false;
    const report::ProgressHandler show = progress.handler();
    // The window's own handler runs first, so the window is already shown when a Page step is
    // checked.
    report.setProgressHandler([&](report::Progress& step) {
        show(step);
        if (step.stage == report::Progress::Stage::Page)
            shownWhilePreparing = progress.isVisible();
    });
    ASSERT_TRUE(report.prepare().ok());
    EXPECT_TRUE(shownWhilePreparing);
    // Once prepare returns, the window is hidden again.
    EXPECT_FALSE(progress.isVisible());
}

// The progress window's "Отмена" stops a prepare at the next page: the prepare says so, the pages prepared before
// stay, the window closes, and the next prepare runs to its end again.
TEST_F(PreviewTest, ProgressWindowsCancelStopsThePrepareAndKeepsThePagesBefore)
{
    report::ProgressWindow progress;
    auto* cancel = progress.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
    const report::ProgressHandler show = progress.handler();
    int pages = 0;
    // The click comes during the second Page step, before the window's handler sees that step, so
    // no third page is begun.
    int cancelAt = 2;
    report.setProgressHandler([&](report::Progress& step) {
        if (step.stage == report::Progress::Stage::Page && ++pages == cancelAt)
            cancel->click();
        show(step);
    });
    const QString before = report.document().pageTexts(0).join(u' ');
    // Three copies of three pages would append nine. The cancelled run appends none, so the
    // document keeps its three pages and page 0 reads as before.
    const vn::Status cancelled = report.prepare({.clearLast = false, .copies = 3});
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error(), QStringLiteral("Формирование отчета прервано"));
    EXPECT_EQ(pages, 2) << "no page begun after the click";
    EXPECT_EQ(report.pageCount(), 3);
    EXPECT_EQ(report.document().pageTexts(0).join(u' '), before);
    EXPECT_FALSE(progress.isVisible());

    // A pre-incremented count never equals 0, so this run is not cancelled and appends its three
    // pages, making 6.
    cancelAt = 0;
    ASSERT_TRUE(report.prepare({.clearLast = false, .copies = 1}).ok());
    EXPECT_EQ(report.pageCount(), 6);
}

// The PDF page drawn in tiles: a huge page at a high zoom costs only the tiles painted, within the cache's cap, and
// shows its content where it is.
#include "projdoc/ProjDoc.PdfPage.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {

using projdoc::TPdfPage;

// An A0 page, white, with a black square of 100 x 100 points at 1000, 1000 points from the top left.
QString writeA0(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A0));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRect(1000, 1000, 100, 100), Qt::black);
    painter.end();
    return path;
}

std::unique_ptr<Poppler::Page> firstPage(const std::unique_ptr<Poppler::Document>& document)
{
    return document ? document->page(0) : nullptr;
}

TEST(PdfPageTest, AHugePageAtHighZoomRendersOnlyThePaintedTilesWithinTheCap)
{
    QTemporaryDir dir;
    auto document = Poppler::Document::load(writeA0(dir.filePath(QStringLiteral("a0.pdf"))));
    ASSERT_TRUE(document);
    TPdfPage view;
    view.setPage(firstPage(document), 72 * 8.0); // 800 %
    // A0 is 2384 x 3370 points: at 800 % the page is some 19,000 x 27,000 pixels (2 GB as one image).
    EXPECT_GT(view.width(), 19000);
    EXPECT_GT(view.height(), 26900);

    // What a viewport of 800 x 600 shows around the square (8,000 pixels in at this zoom).
    QImage shown(800, 600, QImage::Format_ARGB32);
    shown.fill(Qt::red);
    view.render(&shown, QPoint(), QRegion(7800, 7800, 800, 600));
    EXPECT_TRUE(view.failure().isEmpty()) << view.failure().toStdString();
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::white)) << "left of and above the square";
    EXPECT_EQ(shown.pixelColor(400, 400), QColor(Qt::black)) << "inside the square";
    EXPECT_LE(view.cachedBytes(), 16LL * TPdfPage::kTileSize * TPdfPage::kTileSize * 4);
    EXPECT_GT(view.cachedBytes(), 0);

    // Painting the page piece by piece never keeps more than the cap.
    for (int y = 0; y < view.height(); y += 4000)
        for (int x = 0; x < view.width(); x += 4000)
            view.render(&shown, QPoint(), QRegion(x, y, 800, 600));
    EXPECT_LE(view.cachedBytes(), TPdfPage::kCacheBytes);
}

TEST(PdfPageTest, APageTooLargeForAWindowSaysSo)
{
    QTemporaryDir dir;
    auto document = Poppler::Document::load(writeA0(dir.filePath(QStringLiteral("a0.pdf"))));
    ASSERT_TRUE(document);
    TPdfPage view;
    view.setPage(firstPage(document), 72 * 8000.0);
    EXPECT_EQ(view.failure(), TPdfPage::TooLargeText());
    view.setPage(firstPage(document), 72);
    EXPECT_TRUE(view.failure().isEmpty());
    view.clear();
    EXPECT_EQ(view.cachedBytes(), 0);
}

} // namespace

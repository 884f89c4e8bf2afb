/*
 * Tests that projdoc::TGroupBox draws its filter mark in blue just after its caption, and only
 * while the filtered state is on. Each paint test grabs the box offscreen, finds the bounding box
 * of its strongly blue pixels and compares it with FilterMarkRect. The expected left edge is the
 * caption's advance in the box's font plus 12 pixels, mirrored in right-to-left layout. The mark's
 * width always uses the plain font. A paint-counting event filter checks that setting the same
 * state twice causes no second repaint.
 */
#include "projdoc/ProjDoc.GroupBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Pixels drawn in the mark's pure blue (antialiased edges aside).
QRect blueArea(const QImage& image)
{
    // The null rect grows by union to the bounding box of every matching pixel, so it stays empty
    // when none match.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only near-pure blue passes, so blended edge pixels and dark caption text are left
            // out: (30,30,230) counts, (120,120,230) does not.
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

QImage paintedImage(projdoc::TGroupBox& box)
{
    // Converting to RGB32 gives pixelColor one fixed format, whatever format the grabbed pixmap
    // has.
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(GroupBoxTest, FilteredBoxDrawsTheMarkInBlueAfterItsCaption)
{
    projdoc::TGroupBox box(QStringLiteral(" Строительные объекты "));
    box.resize(500, 120);
    // The state starts unfiltered, so nothing blue may be painted yet.
    EXPECT_TRUE(blueArea(paintedImage(box)).isEmpty());

    box.SetFilteredState(true);
    const QRect mark = box.FilterMarkRect();
    // The mark sits 12 pixels past the caption's width in the box's current font.
    EXPECT_EQ(mark.left(), QFontMetrics(box.font()).horizontalAdvance(box.title()) + 12);
    EXPECT_EQ(mark.top(), 0);
    EXPECT_EQ(mark.width(), QFontMetrics(box.font()).horizontalAdvance(projdoc::TGroupBox::FilterMarkText()));
    const QRect blue = blueArea(paintedImage(box));
    ASSERT_FALSE(blue.isEmpty());
    // On failure the blue area's geometry is printed so it can be compared with the mark.
    EXPECT_TRUE(mark.contains(blue)) << blue.x() << "," << blue.y() << " " << blue.width() << "x" << blue.height();
    // The mark's text fills most of its rectangle.
    EXPECT_GT(blue.width(), mark.width() / 2);

    // Turning the state off must remove the mark on the next paint.
    box.SetFilteredState(false);
    EXPECT_TRUE(blueArea(paintedImage(box)).isEmpty());
}

TEST(GroupBoxTest, MarkSitsTwelvePixelsInWithoutCaptionAndIsMirroredRightToLeft)
{
    projdoc::TGroupBox box;
    box.resize(400, 100);
    box.SetFilteredState(true);
    // Without a caption the advance is 0, so the left edge is just the 12-pixel gap.
    EXPECT_EQ(box.FilterMarkRect().left(), 12);

    box.setLayoutDirection(Qt::RightToLeft);
    // Mirrored, the gap is counted from the right: 400 - 1 - 12 = 387.
    EXPECT_EQ(box.FilterMarkRect().right(), 400 - 1 - 12);
    const QRect blue = blueArea(paintedImage(box));
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_TRUE(box.FilterMarkRect().contains(blue));
}

TEST(GroupBoxTest, BoldCaptionMovesTheMarkWhichStaysPlain)
{
    projdoc::TGroupBox box(QStringLiteral("Альбомы"));
    // The box is never set filtered here, so FilterMarkRect is computed whatever the state.
    const int plainLeft = box.FilterMarkRect().left();
    QFont bold = box.font();
    bold.setBold(true);
    box.setFont(bold);
    EXPECT_EQ(box.FilterMarkRect().left(), QFontMetrics(bold).horizontalAdvance(box.title()) + 12);
    // A bold caption is at least as wide as a plain one, so the mark can only move right.
    EXPECT_GE(box.FilterMarkRect().left(), plainLeft);
    QFont plain = bold;
    plain.setBold(false);
    // The width is measured with a non-bold copy of the font: the caption's weight moves the mark
    // but does not change its text.
    EXPECT_EQ(box.FilterMarkRect().width(),
              QFontMetrics(plain).horizontalAdvance(projdoc::TGroupBox::FilterMarkText()));
}

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The base filter returns false, so the paint event still reaches the box.
        return QObject::eventFilter(watched, event);
    }
};

TEST(GroupBoxTest, SettingTheSameStateAgainDoesNotRepaint)
{
    projdoc::TGroupBox box(QStringLiteral("Задания"));
    box.resize(300, 80);
    // The box is shown and its first paint processed before the counter is installed, so only
    // paints caused by the state change are counted.
    box.show();
    QApplication::processEvents();
    PaintCounter counter;
    box.installEventFilter(&counter);

    box.SetFilteredState(true);
    QApplication::processEvents();
    const int afterChange = counter.paints;
    // An actual change of state must lead to at least one paint.
    EXPECT_GE(afterChange, 1);

    box.SetFilteredState(true);
    QApplication::processEvents();
    // The repeated call sets the same value, so no further paint may occur.
    EXPECT_EQ(counter.paints, afterChange);
    EXPECT_TRUE(box.Filtered());
}

} // namespace

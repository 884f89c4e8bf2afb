/*
 * Checks the control helpers of common/ControlUtils against real Qt widgets. It covers switching
 * tab pages, hiding and showing menu items and tool buttons, per-button help keywords, drawing and
 * showing images from an image list, and broadcasting an event to the main window's widgets. Each
 * test builds its widgets on the stack or under a stack parent, so Qt's parent ownership frees
 * them when the test ends. The image tests use one-colour 16 by 16 icons, so single pixel reads
 * tell where an image was drawn and whether it was drawn at all.
 */
#include "common/ControlUtils.h"

#include "common/BroadcastEvent.h"
#include "ui/ActionUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds a 16 by 16 icon of one colour, so every pixel of a drawn copy reads back as that colour
// and its edges can be found by pixel reads.
QIcon solidIcon(QColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

TEST(ControlUtilsTest, ActivateTabSheetRunsTheChangeHandlerOnceAlsoForTheCurrentPage)
{
    QTabWidget tabs;
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs.addTab(first, QStringLiteral("Первая"));
    tabs.addTab(second, QStringLiteral("Вторая"));
    // The spy records each currentChanged emission with its index argument, which the checks below
    // read.
    QSignalSpy changed(&tabs, &QTabWidget::currentChanged);

    common::ActivateTabSheet(second);
    EXPECT_EQ(tabs.currentWidget(), second);
    // Activating the page that is already current still has to emit currentChanged, so the spy
    // ends with two emissions, both carrying index 1.
    common::ActivateTabSheet(second);
    EXPECT_EQ(tabs.currentWidget(), second);

    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 1);

    QWidget loose;
    common::ActivateTabSheet(&loose); // on no tab widget: nothing to do
    // The count staying at 2 shows that no signal was emitted for the loose widget.
    EXPECT_EQ(changed.count(), 2);
}

TEST(ControlUtilsTest, MenuItemShownAgainIsEnabledAsItsActionWas)
{
    // enabledBefore is the state set through ui::SetActionEnabled; shownEnabled is the state
    // expected after the item is hidden and shown again.
    struct Case {
        bool enabledBefore;
        bool shownEnabled;
    };
    for (const Case& c : std::vector<Case>{{true, true}, {false, false}}) {
        QAction item(QStringLiteral("Открыть"));
        ui::SetActionEnabled(&item, c.enabledBefore);

        // Hiding disables the item in both cases, whatever its enabled state was.
        common::SetMenuItemVisible(&item, false);
        EXPECT_FALSE(item.isVisible());
        EXPECT_FALSE(item.isEnabled());

        // Showing restores the state from before hiding rather than simply enabling: the pair
        // {false, false} stays disabled.
        common::SetMenuItemVisible(&item, true);
        EXPECT_TRUE(item.isVisible());
        EXPECT_EQ(item.isEnabled(), c.shownEnabled) << "enabled before: " << c.enabledBefore;
    }
}

TEST(ControlUtilsTest, ToolButtonVisibleAndEnabledTogetherInALayoutAndOnAToolBar)
{
    QMainWindow window;
    auto* bar = window.addToolBar(QStringLiteral("Отчёты"));
    auto* onBar = new QToolButton;
    bar->addWidget(onBar);
    auto* central = new QWidget;
    auto* inLayout = new QToolButton(central);
    (new QVBoxLayout(central))->addWidget(inLayout);
    window.setCentralWidget(central);
    // The window has to be shown, because isVisible() is true only when all ancestors are shown
    // too.
    window.show();

    // A tool bar lays its widgets out (and shows or hides them) once events run.
    for (QToolButton* button : {onBar, inLayout}) {
        // Hiding must also disable the button, and showing must enable it again, both on the tool
        // bar and in the plain layout.
        common::SetToolButtonVisible(button, false);
        QCoreApplication::processEvents();
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(button->isEnabled());
        common::SetToolButtonVisible(button, true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST(ControlUtilsTest, ToolButtonKeepsItsHelpKeyword)
{
    // Two buttons show that each keeps its own keyword; a button never given one answers a null
    // QString.
    QToolButton first;
    QToolButton second;
    EXPECT_EQ(common::GetToolButtonHelpKeyword(&first), QString());
    common::SetToolButtonHelpKeyword(&first, QStringLiteral("GenData.fr3"));
    common::SetToolButtonHelpKeyword(&second, QStringLiteral("Title.fr3"));
    EXPECT_EQ(common::GetToolButtonHelpKeyword(&first), QStringLiteral("GenData.fr3"));
    EXPECT_EQ(common::GetToolButtonHelpKeyword(&second), QStringLiteral("Title.fr3"));
}

TEST(ControlUtilsTest, DrawGridCellImageCentresInWideColumnsOnly)
{
    struct Case {
        int columnWidth;
        int expectedLeft; // from the cell's left edge
    };
    // Index 1 picks the red icon, so red pixels can only come from the drawn image.
    const common::ImageList images = {solidIcon(Qt::blue), solidIcon(Qt::red)};
    // A zero-width cell at (20, 4), 16 high; each case widens it to its column width with
    // adjusted().
    const QRect cell(20, 4, 0, 16);
    // The offsets follow (columnWidth - 16) / 2 with integer division: 40 gives 12, 41 gives 25 /
    // 2 = 12, 100 gives 42. At 16 the offset is 0, and at 10, narrower than the image, the image
    // still starts at the cell's left edge rather than at -3. Its 16th column is still read as red
    // there, so the drawing is not clipped to the cell.
    for (const Case& c : std::vector<Case>{{10, 0}, {16, 0}, {40, 12}, {41, 12}, {100, 42}}) {
        SCOPED_TRACE(c.columnWidth);
        QImage canvas(200, 30, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            common::DrawGridCellImage(painter, images, 1, c.columnWidth, cell.adjusted(0, 0, c.columnWidth, 0));
        }
        // The five reads check the pixel left of the image, its first and last pixels, the pixel
        // past its right edge and the row above, which pins it to the cell's top.
        const int left = cell.left() + c.expectedLeft;
        EXPECT_EQ(canvas.pixelColor(left - 1, cell.top()), QColor(Qt::white));
        EXPECT_EQ(canvas.pixelColor(left, cell.top()), QColor(Qt::red));
        EXPECT_EQ(canvas.pixelColor(left + 15, cell.top() + 15), QColor(Qt::red));
        EXPECT_EQ(canvas.pixelColor(left + 16, cell.top()), QColor(Qt::white));
        EXPECT_EQ(canvas.pixelColor(left, cell.top() - 1), QColor(Qt::white));
    }
}

TEST(ControlUtilsTest, ShowImageListImageOnWhiteAndClearImage)
{
    const common::ImageList images = {solidIcon(Qt::green)};
    QLabel image;

    // Index 0 exists, so the label shows the green icon at its 16 by 16 size.
    common::ShowImageListImage(images, 0, &image);
    QImage shown = image.pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::green));

    // Index 5 is past the list's end; the label still gets a 16 by 16 pixmap, but a white one.
    common::ShowImageListImage(images, 5, &image);
    shown = image.pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::white));

    // Clearing leaves a null pixmap, unlike the white one shown for an absent index.
    common::ClearImage(&image);
    EXPECT_TRUE(image.pixmap().isNull());
}

// Counts the broadcasts it receives.
class Listener : public QWidget {
public:
    using QWidget::QWidget;
    // Message and value of each broadcast, in the order received.
    std::vector<std::pair<int, int>> received;

protected:
    // Takes events of the broadcast type, records them and reports them handled; every other event
    // goes on to QWidget's own handling.
    bool event(QEvent* event) override
    {
        if (event->type() == common::BroadcastEvent::eventType()) {
            // The static_cast relies on the type check above: only an event of BroadcastEvent's
            // type is treated as one.
            const auto* broadcast = static_cast<common::BroadcastEvent*>(event);
            received.emplace_back(broadcast->message(), broadcast->value());
            return true;
        }
        return QWidget::event(event);
    }
};

TEST(ControlUtilsTest, BroadcastReachesEveryControlOfTheMainWindow)
{
    QMainWindow window;
    auto* central = new Listener;
    auto* first = new Listener(central);
    // This listener sits under a plain QWidget inside the central widget, so the broadcast has to
    // reach grandchildren too, not just direct children.
    auto* nested = new Listener(new QWidget(central));
    window.setCentralWidget(central);
    QWidget elsewhere;
    // This listener belongs to another top-level widget; it must receive nothing.
    auto* outside = new Listener(&elsewhere);

    common::BroadcastToMainForm(33176, 4);

    // Each listener in the window expects exactly one delivery, with the sent pair unchanged.
    const std::vector<std::pair<int, int>> once = {{33176, 4}};
    EXPECT_EQ(central->received, once);
    EXPECT_EQ(first->received, once);
    EXPECT_EQ(nested->received, once);
    EXPECT_TRUE(outside->received.empty());
}

} // namespace

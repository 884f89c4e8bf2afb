/*
 * Tests of the file list view built on a file system model. They cover how the view writes sizes
 * and dates, how wide it makes its columns, what a double click does, and which column resizes it
 * reports. SetUp gives it a temporary root holding one folder and one 8-byte PDF, and waits until
 * the model has loaded that root, since the model reads directories in the background. A fake
 * desktop collects the open requests, which the double-click test reads back.
 */
#include "ui/ShellListView.h"

#include "support/ui/FakeDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ShellListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Альбом 1")));
        QFile file(dir.filePath(QStringLiteral("лист 01.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();

        // The spy must exist before setRoot, or a quick load could send its signal before anyone
        // is listening.
        QSignalSpy loaded(view.fileModel(), &QFileSystemModel::directoryLoaded);
        view.setRoot(dir.path());
        ASSERT_TRUE(loaded.wait(10000));
    }

    // Entries are looked up by full path; the index stays invalid until the model has seen the
    // entry.
    QModelIndex indexOf(const QString& name) { return view.fileModel()->index(dir.filePath(name)); }

    void pressHeader(QEvent::Type type)
    {
        QWidget* header = view.header()->viewport();
        const QPointF at(5, 5);
        // A press reports the left button as held and a release reports none, as real mouse events
        // do.
        QMouseEvent event(type, at, header->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &event);
    }

    QTemporaryDir dir;
    vntest::FakeDesktop desktop;
    ui::ShellListView view;
};

// Whatever the machine's locale (the tests run in C), sizes and dates are written as the program's Russian one.
TEST_F(ShellListViewTest, SizesAndDatesAreWrittenInTheProgramsLocale)
{
    const QModelIndex file = indexOf(QStringLiteral("лист 01.pdf"));
    const QString size = file.siblingAtColumn(1).data().toString();
    const QString date = file.siblingAtColumn(3).data().toString();
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // The file holds "%PDF-1.4", which is eight bytes, hence "8 байт".
    EXPECT_EQ(size, QStringLiteral("8 байт"));
    EXPECT_FALSE(size.contains(QStringLiteral("bytes"))) << size.toStdString();
    const QDateTime modified = QFileInfo(dir.filePath(QStringLiteral("лист 01.pdf"))).lastModified();
    EXPECT_EQ(date, russian.toString(modified, QLocale::ShortFormat));
    // The Russian short date begins with day, month and a four-digit year.
    EXPECT_TRUE(date.startsWith(modified.date().toString(QStringLiteral("dd.MM.yyyy")))) << date.toStdString();
    EXPECT_EQ(indexOf(QStringLiteral("Альбом 1")).siblingAtColumn(1).data().toString(), QString())
        << "a folder has no size";
}

// Sizes are Russian: bytes take their plural forms, larger sizes Russian units with the locale's decimal comma.
TEST_F(ShellListViewTest, SizesAreWrittenInRussianWithPluralForms)
{
    // The plural form follows the last digits: 1 and 21 take one form, 2, 4 and 22 another, and 0,
    // 5, 11, 12 and 66 the third. 1500 bytes is 1500 / 1024 ≈ 1.465 KB, written as "1,46 КБ"; 3
    // MiB is exactly "3,00 МБ".
    const std::vector<std::pair<int, QString>> cases = {
        {1, QStringLiteral("1 байт")},   {2, QStringLiteral("2 байта")},   {4, QStringLiteral("4 байта")},
        {5, QStringLiteral("5 байт")},   {11, QStringLiteral("11 байт")},  {12, QStringLiteral("12 байт")},
        {21, QStringLiteral("21 байт")}, {22, QStringLiteral("22 байта")}, {66, QStringLiteral("66 байт")},
        {0, QStringLiteral("0 байт")},   {1500, QStringLiteral("1,46 КБ")}, {3 * 1024 * 1024, QStringLiteral("3,00 МБ")},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(bytes);
        const QString name = QStringLiteral("размер %1").arg(bytes);
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        file.close();
        QModelIndex index = indexOf(name);
        // The model picks up a new file's size later, so the index is read again every 20 ms, up
        // to 100 times, until the size matches.
        for (int attempt = 0; attempt < 100 && view.fileModel()->size(index) != bytes; ++attempt) {
            QTest::qWait(20);
            index = indexOf(name);
        }
        EXPECT_EQ(index.siblingAtColumn(1).data().toString(), text);
    }
}

// Until the user's widths are applied, size, type and date are as wide as their usual texts and the name takes the
// rest of the list: nothing runs past the list's edge.
TEST_F(ShellListViewTest, TheNameTakesTheWidthTheOtherColumnsLeave)
{
    // A narrow and a wide list both have to fit, so the name column's share depends on the width.
    for (const int width : {600, 900}) {
        SCOPED_TRACE(width);
        view.resize(width, 300);
        view.show();
        QCoreApplication::processEvents();
        const QHeaderView* header = view.header();
        const QFontMetrics metrics = view.fontMetrics();
        EXPECT_GE(header->sectionSize(2), metrics.horizontalAdvance(QStringLiteral("Документ Microsoft Word")));
        EXPECT_GE(header->sectionSize(3), metrics.horizontalAdvance(QStringLiteral("31.12.2026 23:59")));
        // Together the sections fill the viewport exactly and run no wider.
        EXPECT_EQ(header->length(), view.viewport()->width());
        EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("лист 01.pdf")) + 20);
    }
}

TEST_F(ShellListViewTest, DoubleClickOpensFilesAndEntersFolders)
{
    // An invalid index neither opens anything nor changes the root; the root is compared in its
    // cleaned form.
    emit view.doubleClicked(QModelIndex());
    EXPECT_TRUE(desktop.requests().empty());
    EXPECT_EQ(view.root(), QDir::cleanPath(dir.path()));

    emit view.doubleClicked(indexOf(QStringLiteral("лист 01.pdf")));
    const std::vector<vntest::FakeDesktop::Request> opened = {
        {vntest::FakeDesktop::Kind::File, dir.filePath(QStringLiteral("лист 01.pdf"))}};
    EXPECT_EQ(desktop.requests(), opened);

    // Entering a folder changes the root and adds no open request.
    emit view.doubleClicked(indexOf(QStringLiteral("Альбом 1")));
    EXPECT_EQ(view.root(), dir.filePath(QStringLiteral("Альбом 1")));
    EXPECT_EQ(desktop.requests().size(), 1u);

    // goUp returns true and goes back to the parent folder.
    EXPECT_TRUE(view.goUp());
    EXPECT_EQ(view.root(), QDir::cleanPath(dir.path()));
}

TEST_F(ShellListViewTest, ReportsColumnDragsOnly)
{
    QSignalSpy begun(&view, &ui::ShellListView::beginColumnResize);
    QSignalSpy resizing(&view, &ui::ShellListView::columnResize);
    QSignalSpy ended(&view, &ui::ShellListView::endColumnResize);

    view.header()->resizeSection(1, 90); // a resize by the program is no drag
    EXPECT_EQ(begun.count() + resizing.count() + ended.count(), 0);

    // Between the press and the release, program resizes count as a drag. The begin signal carries
    // the column and its size before the first change, 90; each change sends columnResize; the
    // release reports the final 140.
    pressHeader(QEvent::MouseButtonPress);
    view.header()->resizeSection(1, 120);
    view.header()->resizeSection(1, 140);
    pressHeader(QEvent::MouseButtonRelease);

    ASSERT_EQ(begun.count(), 1);
    EXPECT_EQ(begun[0], (QList<QVariant>{1, 90}));
    ASSERT_EQ(resizing.count(), 2);
    EXPECT_EQ(resizing[1], (QList<QVariant>{1, 140}));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0], (QList<QVariant>{1, 140}));

    pressHeader(QEvent::MouseButtonPress); // a click without a drag reports nothing
    pressHeader(QEvent::MouseButtonRelease);
    EXPECT_EQ(ended.count(), 1);
}

} // namespace

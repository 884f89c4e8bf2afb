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

        QSignalSpy loaded(view.fileModel(), &QFileSystemModel::directoryLoaded);
        view.setRoot(dir.path());
        ASSERT_TRUE(loaded.wait(10000));
    }

    QModelIndex indexOf(const QString& name) { return view.fileModel()->index(dir.filePath(name)); }

    void pressHeader(QEvent::Type type)
    {
        QWidget* header = view.header()->viewport();
        const QPointF at(5, 5);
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
    EXPECT_EQ(size, russian.formattedDataSize(8));
    EXPECT_FALSE(size.contains(QStringLiteral("bytes"))) << size.toStdString();
    const QDateTime modified = QFileInfo(dir.filePath(QStringLiteral("лист 01.pdf"))).lastModified();
    EXPECT_EQ(date, russian.toString(modified, QLocale::ShortFormat));
    EXPECT_TRUE(date.startsWith(modified.date().toString(QStringLiteral("dd.MM.yyyy")))) << date.toStdString();
    EXPECT_EQ(indexOf(QStringLiteral("Альбом 1")).siblingAtColumn(1).data().toString(), QString())
        << "a folder has no size";
}

TEST_F(ShellListViewTest, DoubleClickOpensFilesAndEntersFolders)
{
    emit view.doubleClicked(QModelIndex());
    EXPECT_TRUE(desktop.requests().empty());
    EXPECT_EQ(view.root(), QDir::cleanPath(dir.path()));

    emit view.doubleClicked(indexOf(QStringLiteral("лист 01.pdf")));
    const std::vector<vntest::FakeDesktop::Request> opened = {
        {vntest::FakeDesktop::Kind::File, dir.filePath(QStringLiteral("лист 01.pdf"))}};
    EXPECT_EQ(desktop.requests(), opened);

    emit view.doubleClicked(indexOf(QStringLiteral("Альбом 1")));
    EXPECT_EQ(view.root(), dir.filePath(QStringLiteral("Альбом 1")));
    EXPECT_EQ(desktop.requests().size(), 1u);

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

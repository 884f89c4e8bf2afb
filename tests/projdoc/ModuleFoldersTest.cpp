// The register's document folders and issue tabs: opening and making folders by the user's letter on the row, the
// folder lists, the PDF files of an issue, and the coloured summary.
#include "FramePartsFixture.h"
#include "projdoc/ProjDoc.PdfView.h"
#include "session/SettingsCatalogue.h"
#include "ui/ShellListView.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

using namespace projdoc;

// Each test below puts the register on one issue through the helpers here, then checks the issue's
// folder list, its PDF viewer or its summary text.
class ModuleFoldersTest : public FramePartsFixture {
protected:
    // Issue 2 of album 1 (IVANOV: C on its object) or issue 5 of object 2 (IVANOV: R).
    void goToIssue(qint64 issue)
    {
        // The structure page is shown before moving, so the issue list follows the building the
        // helper picks next.
        showStructure();
        // Issue 5 is looked for under object 2, branche 3, building 4; every other number under
        // object 1, branche 1, building 1, so only issues of those two buildings can be reached
        // this way.
        if (issue == 5)
            ASSERT_TRUE(goTo(2, 3, 4));
        else
            ASSERT_TRUE(goTo(1, 1, 1));
        ASSERT_TRUE(dm->dsetIssued.locate(u"ID", issue));
        // Entering the issue grid after the issue is current makes the issue grid's actions the
        // active ones for the row just located.
        enter(gIsuies);
    }

    QString issueFolder() const
    {
        // The path comes from the module's own WorkFolderPath for the row's ISSUED_FOLDER, so it
        // lies under the fixture's temporary work folder; a failed result records a failure and
        // gives an empty string, which later comparisons then fail on.
        const vn::Result<QString> folder = dm->WorkFolderPath(dm->dsetIssued.fieldValue(u"ISSUED_FOLDER").toString());
        EXPECT_TRUE(static_cast<bool>(folder));
        // cleanPath lets the tests compare this path with the list root and desktop targets
        // regardless of trailing or doubled separators.
        return folder ? QDir::cleanPath(*folder) : QString();
    }

    void showTab(const QString& page)
    {
        // The page is found by object name inside the issue tabs; switching to it is what makes
        // the module load that tab's content.
        auto* tabs = child<QTabWidget>(QStringLiteral("pcIssues"));
        tabs->setCurrentWidget(child<QWidget>(page));
    }

    static void writePdf(const QString& path, int pages)
    {
        // QPdfWriter starts with one page, so newPage is called only before the second and later
        // pages: pages = 2 gives exactly two pages. The painter is declared after the writer, so
        // it is destroyed first and finishes the document before the writer goes.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(100, 100, QStringLiteral("Лист %1").arg(page + 1));
        }
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // An ASSERT in this void helper only leaves the helper; the calling test goes on and fails
        // on the missing file instead.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TPdfView* pdf() const { return frame->findChild<TPdfView*>(); }
    // isVisibleTo the frame checks whether the label would show inside the frame, whatever the
    // window's own state.
    bool labelShown() const { return child<QLabel>(QStringLiteral("lbNoFile"))->isVisibleTo(frame.get()); }
    QString labelText() const { return child<QLabel>(QStringLiteral("lbNoFile"))->text(); }
    QComboBox* pdfList() const { return child<QComboBox>(QStringLiteral("cbbPDFList")); }
};

// IVANOV has C on object 1, so opening a missing folder makes it, roots the list there and asks
// the desktop once.
TEST_F(ModuleFoldersTest, OpeningAMissingIssueFolderMakesItAndShowsItInTheList)
{
    goToIssue(2);
    const QString folder = issueFolder();
    auto* list = child<ui::ShellListView>(QStringLiteral("lvIssued"));
    // The fresh work folder has no issue folder yet, and the list stays hidden while there is
    // none.
    ASSERT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(list->isVisibleTo(frame.get())) << "no folder, no list";

    ASSERT_TRUE(run(QStringLiteral("acOpenIssueDirectory")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(list->isVisibleTo(frame.get()));
    EXPECT_EQ(QDir::cleanPath(list->root()), folder);
    // The size is asserted before element 0 is read, so an empty request list fails cleanly
    // instead of reading out of range.
    ASSERT_EQ(desktop.requests().size(), 1u);
    EXPECT_EQ(QDir::cleanPath(desktop.requests()[0].target), folder);
    EXPECT_FALSE(list->fileModel()->isReadOnly()) << "C on the object may rename";
}

// After the settings dialog (where the work folder may have changed) the folder pane shows what the issue's folder
// holds now, without another row being picked first.
TEST_F(ModuleFoldersTest, TheFolderPaneFollowsTheSettings)
{
    goToIssue(2);
    const QString folder = issueFolder();
    auto* list = child<ui::ShellListView>(QStringLiteral("lvIssued"));
    ASSERT_FALSE(list->isVisibleTo(frame.get()));
    // The folder is there under the work folder the settings now name.
    ASSERT_TRUE(QDir().mkpath(folder));
    // settingsChanged is called with the row left as it was, so only the settings path can have
    // made the list appear.
    frame->settingsChanged();
    EXPECT_TRUE(list->isVisibleTo(frame.get()));
    EXPECT_EQ(QDir::cleanPath(list->root()), folder);
}

// Enter opens the object's folder from the object, branche and building grids; in the object filter's name box it
// is that box's key and opens nothing, even after a grid was entered.
TEST_F(ModuleFoldersTest, EnterOpensTheObjectFolderFromTheGridsOnly)
{
    // The frame is made the active window so the Return shortcut can fire for the simulated key
    // clicks.
    QApplication::setActiveWindow(frame.get());
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    auto* name = child<QLineEdit>(QStringLiteral("edtObjectName"));
    ASSERT_NE(name, nullptr);
    int opened = 0;
    // opened counts the folders expected so far: Return in a grid must add one desktop request,
    // Return in the name box none, and a stray opening from the box would also shift every later
    // count.
    for (TProjdocGridTag grid : {gObject, gBranche, gBuilding}) {
        SCOPED_TRACE(grid);
        QWidget* view = frame->Grid(grid)->view();
        view->setFocus();
        enter(grid);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(desktop.requests().size(), static_cast<size_t>(++opened));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(desktop.requests().size(), static_cast<size_t>(opened)) << "Enter in the name box";
    }
}

TEST_F(ModuleFoldersTest, AReaderNeitherMakesFoldersNorRenamesInThem)
{
    // Issue 5 is on object 2, where IVANOV has only R.
    goToIssue(5);
    const QString folder = issueFolder();
    // The info message must mention the right to change; the action still counts as run, but
    // neither a folder nor a desktop request follows.
    dialogs.expectInfo(QStringLiteral("правом изменения"));
    ASSERT_TRUE(run(QStringLiteral("acOpenIssueDirectory")));
    dialogs.verify();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(desktop.requests().empty());

    // Once the folder exists (made here, not by the module), the same action opens it, and the
    // list's file model is read-only for R.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(run(QStringLiteral("acOpenIssueDirectory")));
    EXPECT_EQ(desktop.requests().size(), 1u) << "an existing folder opens for reading";
    auto* list = child<ui::ShellListView>(QStringLiteral("lvIssued"));
    EXPECT_TRUE(list->isVisibleTo(frame.get()));
    EXPECT_TRUE(list->fileModel()->isReadOnly());
}

TEST_F(ModuleFoldersTest, BackGoesUpOnlyAsFarAsTheIssueFolder)
{
    goToIssue(2);
    const QString folder = issueFolder();
    // mkpath makes the issue folder and its subfolder in one call.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Подпапка")));
    frame->ShowIssuedFolder();
    auto* list = child<ui::ShellListView>(QStringLiteral("lvIssued"));
    auto* back = frame->findChild<QAction*>(QStringLiteral("acBackIssueDirectory"));
    ASSERT_NE(back, nullptr);
    list->setRoot(folder + QStringLiteral("/Подпапка"));
    // The first Back goes from the subfolder up to the issue folder; the second must leave the
    // root there.
    back->trigger();
    EXPECT_EQ(QDir::cleanPath(list->root()), folder);
    back->trigger();
    EXPECT_EQ(QDir::cleanPath(list->root()), folder) << "the list's own folder is as far as it goes";
}

TEST_F(ModuleFoldersTest, ThePdfPageShowsTheFolderFilesOrItsLabel)
{
    goToIssue(2);
    const QString folder = issueFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    showTab(QStringLiteral("tshPDFViewer"));
    // With the folder present but empty, the label shows the viewer's no-file text and no document
    // is loaded.
    EXPECT_TRUE(labelShown()) << "no PDF file";
    EXPECT_EQ(labelText(), TPdfView::NoFileText());
    EXPECT_FALSE(pdf()->IsDocumentShown());

    writePdf(folder + QStringLiteral("/Альбом.pdf"), 2);
    // ShowIssuedFolder is called again after each change on disk, so the viewer rereads the
    // folder.
    frame->ShowIssuedFolder();
    EXPECT_FALSE(labelShown());
    EXPECT_EQ(pdf()->PageCount(), 2);
    EXPECT_EQ(pdfList()->count(), 1);
    // With a single PDF the file list holds one entry and stays disabled.
    EXPECT_FALSE(pdfList()->isEnabled()) << "one file: nothing to choose";

    // The upper-case .PDF file is counted and the .txt file is not: two PDFs give count 2 and
    // enable the list.
    writePdf(folder + QStringLiteral("/Спецификация.PDF"), 1);
    writeFile(folder + QStringLiteral("/Записка.txt"), "не PDF");
    frame->ShowIssuedFolder();
    EXPECT_EQ(pdfList()->count(), 2);
    EXPECT_TRUE(pdfList()->isEnabled());
    EXPECT_TRUE(pdf()->IsDocumentShown());

    showTab(QStringLiteral("tshIssueTotal"));
    // Leaving the PDF tab releases the loaded document.
    EXPECT_FALSE(pdf()->IsDocumentShown()) << "another tab lets the document go";
}

TEST_F(ModuleFoldersTest, AnUnreadablePdfShowsTheLabelAndTheNextFileStillShows)
{
    goToIssue(2);
    const QString folder = issueFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The file starts like a PDF but has nothing readable after the header.
    writeFile(folder + QStringLiteral("/Битый.pdf"), "%PDF-1.4 garbage");
    showTab(QStringLiteral("tshPDFViewer"));
    EXPECT_TRUE(labelShown());
    EXPECT_EQ(labelText(), TPdfView::UnreadableText(QStringLiteral("Битый.pdf")));
    // The unreadable file changes only the label; nothing reaches the recorded database errors.
    EXPECT_TRUE(shownErrors().isEmpty());

    writePdf(folder + QStringLiteral("/Целый.pdf"), 1);
    frame->ShowIssuedFolder();
    // Entries are found by name, so the test does not depend on the order the files are listed in.
    const int broken = pdfList()->findText(QStringLiteral("Битый.pdf"));
    const int whole = pdfList()->findText(QStringLiteral("Целый.pdf"));
    ASSERT_GE(broken, 0);
    ASSERT_GE(whole, 0);
    pdfList()->setCurrentIndex(broken);
    EXPECT_TRUE(labelShown());
    // contains is used because the label may carry more text around the quoted file name.
    EXPECT_TRUE(labelText().contains(QStringLiteral("\"Битый.pdf\" не удаётся прочитать"))) << labelText().toStdString();
    EXPECT_TRUE(pdfList()->isEnabled());
    pdfList()->setCurrentIndex(whole);
    EXPECT_FALSE(labelShown());
    EXPECT_EQ(pdf()->PageCount(), 1);
}

TEST_F(ModuleFoldersTest, TheZoomIsKeptAndOpenInProgramHandsTheFileToTheDesktop)
{
    goToIssue(2);
    const QString folder = issueFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    writePdf(folder + QStringLiteral("/Альбом.pdf"), 1);
    showTab(QStringLiteral("tshPDFViewer"));
    // Setting the zoom stores it at once in the manager's PDFViewerZoom setting.
    pdf()->SetZoom(150);
    EXPECT_EQ(manager->Settings().Get(session::settings::PDFViewerZoom), 150);
    // The open button hands the shown file, not its folder, to the desktop as a file request.
    child<QToolButton>(QStringLiteral("btnOpenPdf"))->click();
    ASSERT_EQ(desktop.requests().size(), 1u);
    EXPECT_EQ(desktop.requests()[0].kind, vntest::FakeDesktop::Kind::File);
    EXPECT_EQ(QDir::cleanPath(desktop.requests()[0].target), folder + QStringLiteral("/Альбом.pdf"));
}

TEST_F(ModuleFoldersTest, TheSummaryShowsTheIssueLinesInTheirColours)
{
    // Issue 1 is archived, which the summary's status and archive-date lines show.
    goToIssue(1);
    showTab(QStringLiteral("tshIssueTotal"));
    const QTextDocument* text = child<QTextEdit>(QStringLiteral("reTotalInfo"))->document();
    // Each entry is the expected start of one summary line and the foreground colour of that
    // line's first fragment.
    const struct {
        QString start;
        QColor colour;
    } lines[] = {
        {QStringLiteral("Альбом: КЖ1 Фундаменты, выпуск 1"), QColor(0, 0, 128)},
        {QStringLiteral("Статус: В архиве"), QColor(0, 0, 0)},
        {QStringLiteral("Ответственный: "), QColor(0, 0, 0)},
        {QStringLiteral("Создан: 02.03.2015"), QColor(128, 128, 128)},
        {QStringLiteral("В архиве с: 15.04.2015"), QColor(128, 128, 128)},
    };
    // The block count is asserted first, so the loop never steps past the last block.
    ASSERT_EQ(text->blockCount(), 5);
    QTextBlock block = text->begin();
    for (const auto& line : lines) {
        EXPECT_TRUE(block.text().startsWith(line.start)) << block.text().toStdString();
        // Only the first fragment of each line is checked, so text after it may carry another
        // format.
        EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), line.colour)
            << block.text().toStdString();
        block = block.next();
    }
    // Moving to issue 2 without any other call must rebuild the summary: issue 2, in work, has one
    // line fewer.
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    EXPECT_EQ(text->blockCount(), 4) << "follows the current issue";
}

} // namespace

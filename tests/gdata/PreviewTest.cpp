// The windows of the module's reports: the own preview window takes its zoom and outline from the per-user settings
// and keeps them on close; the print dialog offers the prepared pages and a printer that fails is reported;
// progress shows the " Отчеты" window.
#include "GDataFixture.h"
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "gdata/GData.ReportWindows.h"
#include "report/PreviewWidget.h"
#include "report/PreviewWindow.h"
#include "report/ProgressWindow.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "support/ui/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

// Each test gets its own data module, whose session is a client manager over memory stores, with
// the report windows on top of it. The preview settings read and written here stay in memory.
// Cover.fr3 is prepared for issue 2 before each test.
class PreviewTest : public GDataFixture {
protected:
    void SetUp() override
    {
        GDataFixture::SetUp();
        // The client manager is built over memory stores for settings and secrets and is handed to
        // the data module as its session.
        settings = std::make_unique<session::TClientManager>(std::make_unique<vn::MemorySettingsStore>(),
                                                             std::make_unique<vn::MemorySecretStore>());
        gdata::TGDataContext context;
        context.components = &components;
        context.registry = &registry;
        context.session = settings.get();
        dm = std::make_unique<gdata::TGData_DM>(context);
        // The windows take the module by reference and have no parent widget.
        windows = std::make_unique<gdata::TGDataReportWindows>(*dm, nullptr);
        dm->OpenDataSets(2);
        // Two copies with clearing give the two pages the tests expect.
        ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("Cover.fr3")), true, 2, false).ok());
    }
    // Destroyed in reverse order of dependence: the windows refer to the module, and the module's
    // context points at the client manager.
    void TearDown() override
    {
        windows.reset();
        dm.reset();
        settings.reset();
    }

    // Every top-level widget of that type, hidden ones included.
    template <class Window>
    static QList<Window*> windowsOf()
    {
        QList<Window*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(widget))
                found.append(window);
        }
        return found;
    }

    // The first visible preview window, or nullptr; hidden ones are passed over.
    static report::PreviewWindow* previewWindow()
    {
        for (report::PreviewWindow* window : windowsOf<report::PreviewWindow>()) {
            if (window->isVisible())
                return window;
        }
        return nullptr;
    }

    std::unique_ptr<session::TClientManager> settings;
    std::unique_ptr<gdata::TGDataReportWindows> windows;
};

TEST_F(PreviewTest, TheOwnWindowRestoresAndKeepsZoomAndOutline)
{
    namespace s = session::settings;
    // Zoom is stored in percent: 150 opens the preview at 1.5, and the 0.75 set below is kept as
    // 75 when the window closes.
    settings->Settings().Set(s::PreviewZoom, 150);
    settings->Settings().Set(s::PreviewOutlineVisible, false);
    windows->ShowPreparedReport();
    report::PreviewWindow* window = previewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->preview()->pageCount(), 2);
    EXPECT_DOUBLE_EQ(window->preview()->zoom(), 1.5);
    EXPECT_FALSE(window->preview()->isOutlineVisible());

    window->preview()->setZoom(0.75);
    window->preview()->setOutlineVisible(true);
    // Closing writes the zoom and the outline state back to the settings.
    window->close();
    EXPECT_EQ(settings->Settings().Get(s::PreviewZoom), 75);
    EXPECT_TRUE(settings->Settings().Get(s::PreviewOutlineVisible));
}

// A PDF, XLSX or RTF file the own window cannot write is told to the user, as the embedded preview tells it.
TEST_F(PreviewTest, TheOwnWindowSaysWhenAFileCannotBeWritten)
{
    windows->ShowPreparedReport();
    report::PreviewWindow* window = previewWindow();
    ASSERT_NE(window, nullptr);
    QTemporaryDir out;
    // The chooser returns a path in a folder that does not exist, so every save must fail.
    window->preview()->setFileChooser([&out](const QString&) { return out.filePath(QStringLiteral("none/report")); });
    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("previewToolBar"));
    ASSERT_NE(toolBar, nullptr);
    for (const QString& type : {QStringLiteral("PDF"), QStringLiteral("XLSX"), QStringLiteral("RTF")}) {
        SCOPED_TRACE(type.toStdString());
        QAction* save = nullptr;
        // Each save action is found on the tool bar by its text, which equals the file type.
        for (QAction* action : toolBar->actions()) {
            if (action->text() == type)
                save = action;
        }
        ASSERT_NE(save, nullptr);
        // A fresh set of scripted dialogs for each type, so exactly one error is counted per type.
        vntest::ScriptedDialogs dialogs;
        dialogs.expectError();
        save->trigger();
        dialogs.verify();
        ASSERT_EQ(dialogs.shown().size(), 1u);
    }
    window->close();
}

TEST_F(PreviewTest, ThePrintDialogOffersThePreparedPagesAndSaysWhenThePrinterFails)
{
    QTemporaryDir out;
    const struct {
        const char* name;
        int answer;
        QString file;
        bool ok;
        bool written;
    } cases[] = {
        {"cancelled", QDialog::Rejected, out.filePath(QStringLiteral("cancelled.pdf")), true, false},
        {"printed", QDialog::Accepted, out.filePath(QStringLiteral("printed.pdf")), true, true},
        {"no such folder", QDialog::Accepted, out.filePath(QStringLiteral("none/failed.pdf")), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<int, int>> offered;
        // The hook runs in place of the dialog. It records the page range offered, points the
        // printer at a PDF file, and returns the case's answer.
        windows->SetExecPrintDialog([&](QPrintDialog& dialog) {
            offered.append({dialog.minPage(), dialog.maxPage()});
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(c.file);
            return c.answer;
        });
        const vn::Status printed = windows->PrintReport();
        EXPECT_EQ(printed.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(printed.error(), QStringLiteral("Не удалось напечатать отчет"));
        }
        // A file is written only when the dialog is accepted and its folder exists; a missing
        // folder makes PrintReport fail with the message above.
        EXPECT_EQ(QFileInfo(c.file).size() > 0, c.written);
        ASSERT_EQ(offered.size(), 1);
        // The two prepared pages are offered as the range 1 to 2 in every case.
        EXPECT_EQ(offered.front(), std::make_pair(1, 2));
    }

    // Without pages the dialog is not run.
    ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("Cover.fr3")), true, 0, false).ok());
    windows->SetExecPrintDialog([](QPrintDialog&) -> int {
        ADD_FAILURE() << "the print dialog ran without pages";
        return QDialog::Rejected;
    });
    // With no pages, PrintReport returns success without running the dialog.
    EXPECT_TRUE(windows->PrintReport().ok());
}

TEST_F(PreviewTest, ProgressShowsTheReportsWindowOnlyWhileTheWindowsLast)
{
    ASSERT_TRUE(windowsOf<report::ProgressWindow>().isEmpty());
    // Preparing with progress creates one progress window, which is hidden again once preparing
    // ends.
    ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("Cover.fr3")), true, 1, true).ok());
    const QList<report::ProgressWindow*> shown = windowsOf<report::ProgressWindow>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.front()->isVisible());

    // Without the windows the data module prepares with progress asked for and opens nothing.
    windows.reset();
    ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("Cover.fr3")), true, 1, true).ok());
    EXPECT_TRUE(windowsOf<report::ProgressWindow>().isEmpty());
    EXPECT_EQ(dm->Report().PageCount(), 1);
}

} // namespace

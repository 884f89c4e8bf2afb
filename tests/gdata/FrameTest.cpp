// The general-data frame: the issue it shows, the form buttons from the catalogue, the embedded preview with zoom
// and outline, saving as PDF, showing the current form again after an editor, and the report-field window.
#include "FrameFixture.h"
#include "gdata/GData.Main.h"
#include "gdata/GData.ReportField.h"
#include "gdata/GData.TemplateFiles.h"
#include "report/PreviewWidget.h"
#include "report/PreviewWindow.h"
#include "session/SettingsCatalogue.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

#include <poppler-qt6.h>
#include <stdexcept>

namespace {

// Adds helpers that open the frame on an issue and reach its preview, form buttons and form label
// by object name; a missing widget records a failure naming it.
class FrameTest : public FrameFixture {
protected:
    // The issue is set first because the module reads the register only through the currentIssue
    // callback made in makeModule. The frame is built only after CheckIssueSelected has taken that
    // issue. The tests below rely on showingChanged(true) having set up the buttons and prepared
    // the current form.
    std::unique_ptr<gdata::TGData_Main> showFrame(qint64 issue)
    {
        currentIssue = issue;
        EXPECT_TRUE(gdata::CheckIssueSelected(*module));
        auto frame = std::make_unique<gdata::TGData_Main>(*module);
        // Templates named by the catalogue are looked up under the shipped Reports folder.
        frame->SetRuntimeFolders(runtimeFolders());
        frame->resize(1000, 700);
        frame->showingChanged(true);
        return frame;
    }

    // The frame's embedded preview, form buttons and form label, by object name.
    static report::PreviewWidget* preview(const gdata::TGData_Main& frame)
    {
        return named<report::PreviewWidget>(frame, QStringLiteral("frxPreview"));
    }
    static QToolButton* button(const gdata::TGData_Main& frame, const char* name)
    {
        return named<QToolButton>(frame, QString::fromLatin1(name));
    }
    static QLabel* formLabel(const gdata::TGData_Main& frame)
    {
        return named<QLabel>(frame, QStringLiteral("Label_Info"));
    }

    // One notch of vertical wheel (angle delta 120) at point (10, 10) of the target. It is sent
    // synchronously, so the zoom has already changed when sendEvent returns.
    static void wheel(QWidget* target, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(FrameTest, TheModuleTakesOnlyAPositiveIssueOfTheRegister)
{
    // Current issue 0 and -3 are refused with the info message; a throwing register shows its own
    // text instead; 5 is taken. On every refusal the probe keeps issue 2.
    const struct {
        qint64 current;
        bool throws;
        bool shown;
    } cases[] = {{0, false, false}, {-3, false, false}, {0, true, false}, {5, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throws ? "throws" : "answers");
        // The probe copies the fixture module's context, so it shares its data module and report
        // windows; only the currentIssue callback is replaced.
        module->SetIssueId(2);
        gdata::TGDataModuleContext context = module->Context();
        context.currentIssue = [c]() -> qint64 {
            if (c.throws)
                throw std::runtime_error("Соединение с сервером потеряно");
            return c.current;
        };
        gdata::TGDataModule probe(context);
        // Starting from issue 2 lets a refusal be seen as the issue staying 2.
        probe.SetIssueId(2);
        // A register that cannot be read is shown as its own error, not as "no issue chosen".
        if (c.throws)
            dialogs.expectError(QStringLiteral("Соединение с сервером потеряно"));
        else if (!c.shown)
            dialogs.expectInfo(QStringLiteral("Для просмотра общих данных необходимо выбрать выпуск"));
        const std::size_t before = dialogs.shown().size();
        bool shown = false;
        // The check runs as an action would; in the throwing case the expected error carries the
        // exception's message.
        ui::runAction(nullptr, [&] { shown = gdata::CheckIssueSelected(probe); });
        EXPECT_EQ(shown, c.shown) << c.current;
        // For example, current 5 leaves IssueId 5, while current -3 leaves it at 2.
        EXPECT_EQ(probe.IssueId(), c.shown ? c.current : 2) << c.current;
        dialogs.verify();
        EXPECT_EQ(dialogs.shown().size() - before, c.shown ? 0u : 1u);
    }
}

TEST_F(FrameTest, ShowingConfiguresTheFormButtonsAndShowsTheGeneralDataSheet)
{
    auto frame = showFrame(2);
    dialogs.verify();
    // Issue 2 has all three forms, so all three buttons are shown.
    for (QToolButton* button : {button(*frame, "btnGenData"), button(*frame, "btnTitle"), button(*frame, "btnCover")})
        EXPECT_TRUE(frame->IsButtonShown(button)) << button->objectName().toStdString();
    EXPECT_EQ(button(*frame, "btnGenData")->toolTip(), QStringLiteral("Общие данные"));
    EXPECT_EQ(frame->CurrentReportButton(), button(*frame, "btnGenData"));
    EXPECT_TRUE(frame->CurrentReportPath().endsWith(QStringLiteral("/Reports/GenData_A3.fr3")));
    // The label names the file actually read, which exists.
    const QString shown = formLabel(*frame)->text();
    // The catalogue names GenData_A3.fr3, but the label carries ResolveTemplateFile's answer,
    // GenData_A3.xml. The next lines check that suffix and strip the prefix to check that the file
    // exists.
    EXPECT_EQ(shown, QStringLiteral("Отчетная форма: ") + gdata::ResolveTemplateFile(frame->CurrentReportPath()));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/Reports/GenData_A3.xml"))) << shown.toStdString();
    EXPECT_TRUE(QFileInfo(shown.mid(QStringLiteral("Отчетная форма: ").size())).isFile());
    EXPECT_GE(preview(*frame)->pageCount(), 1);

    // Issue 5 (stage 1) has no general-data form: its button goes, nothing of issue 2 stays on the screen, and
    // no message is shown.
    currentIssue = 5;
    // A new issue reaches the module only through CheckIssueSelected; showingChanged then sets up
    // the buttons again for it.
    ASSERT_TRUE(gdata::CheckIssueSelected(*module));
    frame->showingChanged(true);
    dialogs.verify();
    EXPECT_FALSE(frame->IsButtonShown(button(*frame, "btnGenData")));
    EXPECT_TRUE(frame->IsButtonShown(button(*frame, "btnTitle")));
    // The preview has no pages and the label is empty, so no remnant of issue 2's sheet stays.
    EXPECT_EQ(preview(*frame)->pageCount(), 0);
    EXPECT_TRUE(formLabel(*frame)->text().isEmpty());
}

TEST_F(FrameTest, AButtonTakesTheLatestValidFormThenTheHighestKey)
{
    // Two more general-data forms for stage 2 in A3: an older and a newer one; and two of the same date.
    administer(QStringLiteral("insert into RREPORTS (PK_REP_ID, FK_REPNAME_ID, FILENAME, FK_ALBSTADY_ID, "
                              "FK_PAPERFORM_ID, DATE_BEG) values (130, 103, 'RefDocs.fr3', 2, 2, DATE '2010-01-01')"));
    // Row 131 (2020) outranks both row 130 (2010) and the demo form by date.
    administer(QStringLiteral("insert into RREPORTS (PK_REP_ID, FK_REPNAME_ID, FILENAME, FK_ALBSTADY_ID, "
                              "FK_PAPERFORM_ID, DATE_BEG) values (131, 103, 'Changes.fr3', 2, 2, DATE '2020-01-01')"));
    auto frame = showFrame(2);
    EXPECT_TRUE(frame->CurrentReportPath().endsWith(QStringLiteral("/Changes.fr3")));
    // Row 132 has the same date as 131 but a higher key. Another showingChanged reads the
    // catalogue again, and the button then takes 132.
    administer(QStringLiteral("insert into RREPORTS (PK_REP_ID, FK_REPNAME_ID, FILENAME, FK_ALBSTADY_ID, "
                              "FK_PAPERFORM_ID, DATE_BEG) values (132, 103, 'Cover.fr3', 2, 2, DATE '2020-01-01')"));
    frame->showingChanged(true);
    EXPECT_TRUE(frame->CurrentReportPath().endsWith(QStringLiteral("/Cover.fr3")));
}

TEST_F(FrameTest, AMissingOrOutsideTemplateIsRefusedAndThePreviewKeepsItsPages)
{
    auto frame = showFrame(2);
    const int pages = preview(*frame)->pageCount();
    ASSERT_GT(pages, 0);
    const QString shownPath = gdata::ResolveTemplateFile(frame->CurrentReportPath());
    // Three refused file names: one that does not exist, a relative path climbing out of the
    // folder, and an absolute path.
    for (const QString& name : {QStringLiteral("Missing.fr3"), QStringLiteral("../../../../etc/passwd"),
                                QStringLiteral("/etc/passwd")}) {
        // The rows of report name 101 are the ones btnCover shows, per the assertions below.
        administer(QStringLiteral("update RREPORTS set FILENAME = ? where FK_REPNAME_ID = 101"), {name});
        // AssignReport takes the new file name; the refusal is expected only once ShowReport tries
        // to read it.
        frame->AssignReport(button(*frame, "btnCover"));
        dialogs.expectError(QStringLiteral("Файл отчета"));
        frame->ShowReport(button(*frame, "btnCover"));
        dialogs.verify();
        // A refused template leaves the earlier pages and the earlier resolved path in place.
        EXPECT_EQ(preview(*frame)->pageCount(), pages) << name.toStdString();
        EXPECT_EQ(formLabel(*frame)->text(), QStringLiteral("Отчетная форма: ") + shownPath);
    }
}

TEST_F(FrameTest, ZoomOutlineAndTheWheel)
{
    namespace s = session::settings;
    auto frame = showFrame(2);
    const double zoom = preview(*frame)->zoom();
    execute(*frame, "ToolButton_ZoomIn");
    // One zoom step is 0.25, stored as a percentage. For example, 1.0 becomes 1.25 and is kept as
    // 125.
    EXPECT_DOUBLE_EQ(preview(*frame)->zoom(), zoom + 0.25);
    EXPECT_EQ(settings->Settings().Get(s::PreviewZoom), qRound((zoom + 0.25) * 100));

    QWidget* target = preview(*frame);
    // Ctrl with the wheel steps the zoom like the button does, adding another 0.25.
    wheel(target, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(preview(*frame)->zoom(), zoom + 0.5);
    // Ctrl with Shift scrolls instead.
    wheel(target, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(preview(*frame)->zoom(), zoom + 0.5);
    execute(*frame, "ToolButton_ZoomOut");
    EXPECT_DOUBLE_EQ(preview(*frame)->zoom(), zoom + 0.25);

    const bool outline = preview(*frame)->isOutlineVisible();
    execute(*frame, "ToolButton_OutLine");
    EXPECT_EQ(preview(*frame)->isOutlineVisible(), !outline);
    EXPECT_EQ(settings->Settings().Get(s::PreviewOutlineVisible), !outline);
    // The kept outline state is what the next form shows with.
    frame->ShowReport(button(*frame, "btnCover"));
    EXPECT_EQ(preview(*frame)->isOutlineVisible(), !outline);
}

TEST_F(FrameTest, SavingWritesThePreviewsPagesAsPdf)
{
    auto frame = showFrame(2);
    frame->ShowReport(button(*frame, "btnCover"));
    const QString path = folder.filePath(QStringLiteral("Обложка.pdf"));
    // The injected chooser stands in for the save dialog and names a file in the fixture's folder.
    frame->SetFileChooser([path] { return path; });
    ASSERT_TRUE(execute(*frame, "acSave"));
    const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
    ASSERT_TRUE(pdf);
    // The PDF has one page for each page of the embedded preview.
    EXPECT_EQ(pdf->numPages(), preview(*frame)->pageCount());

    // Cancelling the file choice writes nothing.
    const QString other = folder.filePath(QStringLiteral("other.pdf"));
    // An empty string from the chooser is how a cancelled choice reaches the frame.
    frame->SetFileChooser([] { return QString(); });
    execute(*frame, "acSave");
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST_F(FrameTest, PreviewAndPrintGoThroughTheModulesReportWindows)
{
    auto frame = showFrame(2);
    frame->ShowReport(button(*frame, "btnCover"));
    const int pages = preview(*frame)->pageCount();
    ASSERT_GT(pages, 0);

    // The preview action opens a separate top-level window; the loop below finds the visible one.
    ASSERT_TRUE(execute(*frame, "acPreview"));
    report::PreviewWindow* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<report::PreviewWindow*>(widget); window && window->isVisible())
            shown = window;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->preview()->pageCount(), pages);
    shown->close();

    // A printer that cannot start is told to the user by the frame.
    int offered = 0;
    // The hook records the page range offered and sends the output to a PDF inside a folder the
    // test never creates, so printing cannot start and the frame has to report it.
    reportWindows->SetExecPrintDialog([&](QPrintDialog& dialog) {
        offered = dialog.maxPage();
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(folder.filePath(QStringLiteral("none/print.pdf")));
        return int(QDialog::Accepted);
    });
    dialogs.expectError(QStringLiteral("Не удалось напечатать отчет"));
    execute(*frame, "acPrint");
    dialogs.verify();
    // The print dialog offers as many pages as the preview holds.
    EXPECT_EQ(offered, pages);
}

TEST_F(FrameTest, AfterAnEditorTheFormShownLastIsPreparedAgain)
{
    auto frame = showFrame(2);
    frame->ShowReport(button(*frame, "btnCover"));
    const QString coverPath = frame->CurrentReportPath();
    int opened = -1;
    // The opener records which editor page was asked for and empties the preview, as an editor's
    // changes would leave it.
    frame->SetEditorOpener([&](int page) {
        opened = page;
        preview(*frame)->setDocument(nullptr);
    });
    const struct {
        const char* action;
        int page;
    } cases[] = {{"acGInstr", 0}, {"acLoads", 1}, {"acSheets", 2}, {"acLinkDoc", 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(execute(*frame, c.action));
        EXPECT_EQ(opened, c.page);
        // After each editor, the cover form stays current and is prepared again, so the preview
        // has pages once more.
        EXPECT_EQ(frame->CurrentReportPath(), coverPath);
        EXPECT_GT(preview(*frame)->pageCount(), 0) << c.page;
    }
}

TEST_F(FrameTest, ReportFieldFontsAndUsersAreStoredAtOnce)
{
    currentIssue = 2;
    ASSERT_TRUE(gdata::CheckIssueSelected(*module));
    dm->OpenDataSets(2);
    db::DataSet& values = dm->DataSets().dsReportValue;
    values.open();
    // The dataset must sit on RF1's row because the form edits the current row.
    ASSERT_TRUE(values.locate(u"PK_TYPE_ID", db::Value(QStringLiteral("RF1"))));
    gdata::TReportFieldForm form(*module);
    // Casting with coalesce makes NULL read as '<null>' and numbers compare as text.
    const auto stored = [this](const QString& name) {
        return column(QStringLiteral("select coalesce(cast(%1 as varchar(100)), '<null>') from "
                                     "RREPORTFIELD_VALUE where FK_ISSUED_ID = 2 and FK_TYPE_ID = 'RF1'")
                          .arg(name))
            .value(0);
    };

    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    chosen.setItalic(true);
    form.SetFontChooser([&](const QFont&) { return std::optional<QFont>(chosen); });
    form.ChooseFont();
    EXPECT_EQ(stored(QStringLiteral("CH_FONTNAME")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(stored(QStringLiteral("N_FONTSIZE")), QStringLiteral("14"));
    // Bold with italic is stored as style 3.
    EXPECT_EQ(stored(QStringLiteral("N_FONTSTYLE")), QStringLiteral("3"));
    const QFont drawn = form.RowFont(values.currentRow());
    EXPECT_EQ(drawn.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(drawn.bold() && drawn.italic());

    // With no font, all three font columns go back to NULL.
    form.SetFieldFont(std::nullopt);
    for (const QString& name :
         {QStringLiteral("CH_FONTNAME"), QStringLiteral("N_FONTSIZE"), QStringLiteral("N_FONTSTYLE")})
        EXPECT_EQ(stored(name), QStringLiteral("<null>")) << name.toStdString();

    const int ivanov = named<QComboBox>(form, QStringLiteral("cbUsers"))->findText(QStringLiteral("Иванов"));
    ASSERT_GE(ivanov, 0);
    // Choosing a user only puts the row in edit; the table gets the value when the row is posted.
    form.UserChosen(ivanov);
    EXPECT_TRUE(values.isEditing());
    values.post();
    EXPECT_EQ(stored(QStringLiteral("CH_VALUE")), QStringLiteral("Иванов"));
}

// A save names the value's version as the window read it: a value another user stored or changed since (for a
// field without a value of the issue: stored first) is refused with the concurrent-change text; the row stays in
// edit with the chosen value and the other user's value stays.
TEST_F(FrameTest, AReportValueChangedByAnotherUserIsNotOverwritten)
{
    currentIssue = 2;
    ASSERT_TRUE(gdata::CheckIssueSelected(*module));
    dm->OpenDataSets(2);
    db::DataSet& values = dm->DataSets().dsReportValue;
    // RF1 has a value for issue 2 that another user changes; RF5 has none, and another user stores
    // one first.
    const struct {
        const char* field;
        const char* otherChange;
    } cases[] = {
        {"RF1", "update RREPORTFIELD_VALUE set CH_VALUE = 'Изменено другим' where FK_ISSUED_ID = 2 and "
                "FK_TYPE_ID = 'RF1'"},
        {"RF5", "insert into RREPORTFIELD_VALUE (FK_ISSUED_ID, FK_TYPE_ID, CH_VALUE) values (2, 'RF5', "
                "'Изменено другим')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromLatin1(c.field);
        // Reopening reads the rows afresh before the other user's change, so each case starts from
        // a clean read.
        values.close();
        values.open();
        ASSERT_TRUE(values.locate(u"PK_TYPE_ID", db::Value(field)));
        gdata::TReportFieldForm form(*module);
        // The other user's change lands after the window has read the row.
        administer(QString::fromUtf8(c.otherChange));
        const int ivanov = named<QComboBox>(form, QStringLiteral("cbUsers"))->findText(QStringLiteral("Иванов"));
        ASSERT_GE(ivanov, 0);
        form.UserChosen(ivanov);
        dialogs.expectError(QStringLiteral("одновременно изменена другим пользователем"));
        named<QPushButton>(form, QStringLiteral("btnPost"))->click();
        dialogs.verify();
        // After the refusal the row stays in edit with the chosen value, and the table keeps the
        // other user's value.
        EXPECT_TRUE(values.isEditing());
        EXPECT_EQ(values.fieldValue(u"CH_VALUE").toString(), QStringLiteral("Иванов"));
        EXPECT_EQ(column(QStringLiteral("select CH_VALUE from RREPORTFIELD_VALUE where FK_ISSUED_ID = 2 and "
                                        "FK_TYPE_ID = :F"),
                         {field}),
                  QStringList{QStringLiteral("Изменено другим")});
        // Given up, the row is read again and shows the other user's value.
        named<QPushButton>(form, QStringLiteral("btnCancelEdit"))->click();
        // Cancelling reads the row again, so it now shows the other user's value.
        EXPECT_FALSE(values.isEditing());
        EXPECT_EQ(values.fieldValue(u"CH_VALUE").toString(), QStringLiteral("Изменено другим"));
    }
}

TEST_F(FrameTest, TheReportFieldWindowIsReadOnlyBelowWrite)
{
    // IVANOV reads object 2 (issue 5) only.
    signInAs(QStringLiteral("IVANOV"));
    // Issue 5 is the one IVANOV may only read.
    dm->OpenDataSets(5);
    dm->DataSets().dsReportValue.open();
    gdata::TReportFieldForm form(*module);
    // In read-only mode the label is shown, the font button and user list are disabled, and the
    // memo cannot be typed in.
    EXPECT_FALSE(named<QLabel>(form, QStringLiteral("lblReadOnly"))->isHidden());
    EXPECT_FALSE(named<QPushButton>(form, QStringLiteral("btnFont"))->isEnabled());
    EXPECT_FALSE(named<QComboBox>(form, QStringLiteral("cbUsers"))->isEnabled());
    EXPECT_TRUE(named<QPlainTextEdit>(form, QStringLiteral("DBMemo1"))->isReadOnly());

    // The form takes its mode from the issue the data sets were opened for when the form is built.
    // The same user gets a writable form once issue 2 is open.
    dm->OpenDataSets(2);
    gdata::TReportFieldForm writable(*module);
    EXPECT_TRUE(named<QLabel>(writable, QStringLiteral("lblReadOnly"))->isHidden());
    EXPECT_TRUE(named<QPushButton>(writable, QStringLiteral("btnFont"))->isEnabled());
}

} // namespace

// The module "Печать накладных": the waybills, their requests, the notes and folder panes and the kit print.
#include "WayBillFixture.h"
#include "common/ComboUtils.h"
#include "report/PreviewWidget.h"
#include "session/SettingsCatalogue.h"
#include "ui/DbGrid.h"
#include "ui/DbGridModel.h"
#include "ui/DbGridView.h"
#include "ui/ShellListView.h"
#include "workflow/WayBill.Main.h"
#include "workflow/WayBill.ProcessPrintBills.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <stdexcept>

namespace {

using workflow::TfrmWayBill;
namespace s = session::settings;

class WayBillFrameTest : public WayBillFixture {
protected:
    void SetUp() override
    {
        WayBillFixture::SetUp();
        writeTemplate(QStringLiteral("GenData.fr3"), QStringLiteral("Общие данные А4 [Issue]"), false);
        writeTemplate(QStringLiteral("GenData_A3.fr3"), QStringLiteral("Общие данные А3 [Issue]"), false);
    }
    // The frames of a test are gone by now; their data modules go before the users.
    void TearDown() override
    {
        dataModules.clear();
        WayBillFixture::TearDown();
    }
    // Each frame over a data module of its own, as the shell hands one down.
    std::unique_ptr<TfrmWayBill> show(WayBillUser& user)
    {
        auto& dm = dataModules.emplace_back(std::make_unique<workflow::TdmWayBill>(user.context));
        auto frame = std::make_unique<TfrmWayBill>(*dm);
        frame->SetPrintHook([this](const workflow::TWayBillReport& report) {
            printed = dynamic_cast<const TestWayBillReport&>(report).pageTitles();
        });
        frame->resize(1300, 800);
        frame->show();
        frame->showingChanged(true);
        return frame;
    }
    // An action of the frame by its object name.
    static QAction* action(const TfrmWayBill& frame, const char* name)
    {
        auto* found = frame.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void chooseKit(TfrmWayBill& frame, qint64 kit)
    {
        QComboBox& kits = frame.KitList();
        kits.setCurrentIndex(kits.findData(kit, common::kComboKeyRole));
    }
    // Prints the kit chosen without preview; the printed page titles, or the error shown.
    QStringList printKit(TfrmWayBill& frame)
    {
        printed.clear();
        frame.KitPreview().setChecked(false);
        action(frame, "aclPrintKit")->trigger();
        return printed;
    }
    // Every block of the notes pane as "text" or "*text" when bold.
    static QStringList notes(const TfrmWayBill& frame)
    {
        QStringList lines;
        for (QTextBlock block = frame.Notes().document()->begin(); block.isValid(); block = block.next()) {
            const bool bold =
                block.charFormat().fontWeight() == QFont::Bold ||
                (block.begin() != block.end() && block.begin().fragment().charFormat().fontWeight() == QFont::Bold);
            lines << (bold ? QStringLiteral("*") : QString()) + block.text();
        }
        return lines;
    }

    std::vector<std::unique_ptr<workflow::TdmWayBill>> dataModules;
    QStringList printed;
};

TEST_F(WayBillFrameTest, AKitPrintsTheWayBillCopiesThenEachRequestsCopiesThenTheArchiveForms)
{
    administer(QStringLiteral("update RPRINTKIT set N_WBCOPIES_COUNT = 3 where PK_PRINTKIT_ID = 3"));
    auto frame = show(*admin);
    ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
    chooseKit(*frame, 3);
    EXPECT_EQ(printKit(*frame), (QStringList{"Накладная 1", "Накладная 1", "Накладная 1", "Обложка 4", "Титул 4",
                                             "Обложка 4", "Титул 4", "Обложка 2", "Титул 2", "Титул 4"}));
    // The copies of a kit form count.
    administer(QStringLiteral("update RPRINTKITBODY set N_COPYCOUNT = 2 where PK_KITBODY_ID = 6"));
    administer(QStringLiteral("update RPRINTKIT set N_WBCOPIES_COUNT = 1 where PK_PRINTKIT_ID = 3"));
    frame->showingChanged(false);
    frame->showingChanged(true);
    ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
    EXPECT_EQ(printKit(*frame), (QStringList{"Накладная 1", "Обложка 4", "Титул 4", "Титул 4", "Обложка 4", "Титул 4",
                                             "Титул 4", "Обложка 2", "Титул 2", "Титул 2", "Титул 4", "Титул 4"}));
}

TEST_F(WayBillFrameTest, TheRememberedKitIsChosenAtShowingAndAChoiceIsRemembered)
{
    admin->manager->Settings().Set(s::PrintKitID, 3);
    admin->manager->Settings().Set(s::PrintKitPreview, false);
    auto frame = show(*admin);
    EXPECT_EQ(frame->ChosenKitId(), 3);
    EXPECT_FALSE(frame->KitPreview().isChecked());
    ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
    action(*frame, "aclPrintKit")->trigger();
    EXPECT_EQ(printed.size(), 8);
    EXPECT_EQ(printed.value(0), QStringLiteral("Накладная 1"));

    chooseKit(*frame, 2);
    EXPECT_EQ(admin->manager->Settings().Get(s::PrintKitID), 2);
    QTest::mouseClick(&frame->KitPreview(), Qt::LeftButton);
    EXPECT_TRUE(admin->manager->Settings().Get(s::PrintKitPreview));
    // With the preview chosen the pages show in the preview window.
    action(*frame, "aclPrintKit")->trigger();
    ASSERT_NE(frame->Preview(), nullptr);
    EXPECT_TRUE(frame->Preview()->isVisible());
    ASSERT_NE(frame->LastReport(), nullptr);
    EXPECT_GT(frame->LastReport()->PageCount(), 0);
}

// A file the kit's preview window cannot write is told to the user.
TEST_F(WayBillFrameTest, TheKitPreviewSaysWhenAFileCannotBeWritten)
{
    auto frame = show(*admin);
    ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
    chooseKit(*frame, 3);
    frame->KitPreview().setChecked(true);
    action(*frame, "aclPrintKit")->trigger();
    ASSERT_NE(frame->Preview(), nullptr);
    const QString path = QDir(work.path()).filePath(QStringLiteral("none/kit.rtf"));
    frame->Preview()->preview()->setFileChooser([path](const QString&) { return path; });
    dialogs.expectError();
    frame->Preview()->preview()->saveRtf();
    dialogs.verify();
    EXPECT_FALSE(dialogs.shown().empty());
}

TEST_F(WayBillFrameTest, WithoutAKitTheKitPrintIsOffAndAMissingFormIsNamedBeforeAnythingIsPrinted)
{
    auto frame = show(*admin);
    ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
    EXPECT_EQ(frame->ChosenKitId(), 0);
    EXPECT_FALSE(action(*frame, "aclPrintKit")->isEnabled());
    chooseKit(*frame, 3);
    EXPECT_TRUE(action(*frame, "aclPrintKit")->isEnabled());

    ASSERT_TRUE(QFile::remove(QDir(reports.path()).filePath(QStringLiteral("Title.fr3"))));
    dialogs.expectError(QStringLiteral("Title.fr3"));
    EXPECT_TRUE(printKit(*frame).isEmpty());
    EXPECT_EQ(frame->LastReport(), nullptr);
}

TEST_F(WayBillFrameTest, KitFormsFollowThePaperFormatAndTheDatesOfTheirTemplates)
{
    // Kit 1: cover, title page and the general data, whose templates are A4 (format 1) and A3 (format 2). Request 1
    // lies on album 3, which is given no paper format; request 2 on album 1 (A3).
    administer(QStringLiteral("update RALBUM set FK_PAPERFORM_ID = null where ID = 3"));
    auto frame = show(*admin);
    ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
    chooseKit(*frame, 1);
    EXPECT_EQ(printKit(*frame),
              (QStringList{"Накладная 1", "Накладная 1", "Обложка 4", "Титул 4", "Обложка 4", "Титул 4", "Обложка 2",
                           "Титул 2", "Общие данные А3 2", "Обложка 4", "Титул 4"}));
    // A template whose validity ended yesterday is left out.
    administer(QStringLiteral("update RREPORTS set DATE_END = current_date - 1 where PK_REP_ID = 104"));
    EXPECT_EQ(printKit(*frame), (QStringList{"Накладная 1", "Накладная 1", "Обложка 4", "Обложка 4", "Обложка 2",
                                             "Общие данные А3 2", "Обложка 4"}));
}

TEST_F(WayBillFrameTest, TheNotesFollowTheCurrentRequestAndTheFolderPaneShowsOnlyAnExistingFolder)
{
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("VARNEL/1/ISSUEDS/3")));
    QFile file(QDir(work.path()).filePath(QStringLiteral("VARNEL/1/ISSUEDS/3/Лист1.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto frame = show(*admin);
    db::DataSet& requests = frame->DM().dsetPrintBills;
    ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
    ASSERT_TRUE(requests.locate(u"PB_ID", 1));
    const QStringList first = notes(*frame);
    ASSERT_EQ(first.size(), 10);
    EXPECT_EQ(first.value(0), QStringLiteral("*----------**********----------"));
    EXPECT_TRUE(first.value(1).startsWith(QStringLiteral("*")) &&
                first.value(1).endsWith(QStringLiteral(". Выпуск 1")));
    EXPECT_EQ(first.value(3), QStringLiteral("*Сброшюровать отдельно от корпуса 1"));
    EXPECT_EQ(first.value(8), QStringLiteral("Печатать на плотной бумаге"));
    EXPECT_TRUE(frame->Folder().isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->Folder().root().endsWith(QStringLiteral("VARNEL/1/ISSUEDS/3")));
    EXPECT_EQ(frame->Folder().editTriggers(), QAbstractItemView::NoEditTriggers);

    ASSERT_TRUE(requests.locate(u"PB_ID", 2));
    const QStringList second = notes(*frame);
    EXPECT_EQ(second.value(3), QStringLiteral("Сброшюровать отдельно от корпуса 1"));
    EXPECT_EQ(second.value(8), QStringLiteral("*Печатать на плотной бумаге"));
    // Issue 2 has no folder yet.
    EXPECT_FALSE(frame->Folder().isVisibleTo(frame.get()));
}

// A print that fails while preparing is shown with its own message, and the notes follow the requests afterwards.
TEST_F(WayBillFrameTest, AfterAFailedPrintTheNotesStillFollowTheCurrentRequest)
{
    class FailingReport : public TestWayBillReport {
    public:
        using TestWayBillReport::TestWayBillReport;
        vn::Status Prepare(const QString&, bool, int, bool) override
        {
            throw std::runtime_error("Нет места на диске");
        }
    };
    admin->context.newReport = [this]() -> std::unique_ptr<workflow::TWayBillReport> {
        return std::make_unique<FailingReport>(admin->registry);
    };
    const struct {
        const char* name;
        const char* action;
        qint64 kit;
    } cases[] = {{"waybill", "aclShowWayBillReportl", 0}, {"kit", "aclPrintKit", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = show(*admin);
        db::DataSet& requests = frame->DM().dsetPrintBills;
        ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
        ASSERT_TRUE(requests.locate(u"PB_ID", 1));
        if (c.kit > 0)
            chooseKit(*frame, c.kit);
        auto* print = frame->findChild<QAction*>(QString::fromLatin1(c.action));
        ASSERT_NE(print, nullptr);
        dialogs.expectError(QStringLiteral("Нет места на диске"));
        print->trigger();
        dialogs.verify();
        EXPECT_EQ(requests.fieldValue(u"PB_ID").toInt64(), 1);

        ASSERT_TRUE(requests.locate(u"PB_ID", 2));
        EXPECT_EQ(notes(*frame).value(8), QStringLiteral("*Печатать на плотной бумаге"));
    }
}

TEST_F(WayBillFrameTest, StatusStepsConfirmRefuseReturnAndDeleteTheIrreversibleOnesAskedFirst)
{
    auto frame = show(*admin);
    workflow::TdmWayBill& dm = frame->DM();
    ASSERT_TRUE(dm.dsetWayBill.locate(u"WB_ID", 1));
    action(*frame, "aclWB_Next_Status")->trigger();
    EXPECT_EQ(dm.dsetWayBill.fieldValue(u"STATUS_NAME").toString(), QStringLiteral("Передана в печать"));
    action(*frame, "aclWB_Previos_Status")->trigger();
    EXPECT_EQ(dm.dsetWayBill.fieldValue(u"STATUS_NAME").toString(), QStringLiteral("Сформирована"));
    action(*frame, "aclWB_Previos_Status")->trigger();
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().front().contains(QStringLiteral("Недопустимая смена статуса накладной")));

    // New copies and no archive copy, confirmed.
    ASSERT_TRUE(dm.dsetPrintBills.locate(u"PB_ID", 1));
    frame->Copies().selectAll();
    QTest::keyClicks(&frame->Copies(), QStringLiteral("5"));
    frame->Archive().button(0)->click();
    action(*frame, "aclConfirmPB")->trigger();
    EXPECT_EQ(column(QStringLiteral("select WB_ISSUED_QUANT || '/' || PRINT_ARCHIVE from RPRINTBILL where PB_ID = 1")),
              QStringList{QStringLiteral("5/0")});

    // Refusing and returning ask first; No changes nothing.
    dialogs.expectWarning(ui::Answer::No, QStringLiteral("Отказать в заявке"));
    action(*frame, "aclCancelPB")->trigger();
    EXPECT_EQ(dm.dsetPrintBills.recordCount(), 2);
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Отказать в заявке"));
    action(*frame, "aclCancelPB")->trigger();
    ASSERT_TRUE(dm.dsetPrintBills.locate(u"PB_ID", 2));
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("в ожидание"));
    action(*frame, "aclRetunPB")->trigger();
    EXPECT_TRUE(dm.dsetPrintBills.isEmpty());
    EXPECT_TRUE(frame->Notes().toPlainText().isEmpty());
    EXPECT_EQ(requests().left(12), QStringLiteral("1:3:1 2:1:- "));

    dialogs.expectWarning(ui::Answer::No, QStringLiteral("Удалить накладную № 1"));
    action(*frame, "aclDelete_WayBill")->trigger();
    EXPECT_EQ(dm.dsetWayBill.recordCount(), 1);
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Удалить накладную № 1"));
    action(*frame, "aclDelete_WayBill")->trigger();
    EXPECT_TRUE(dm.dsetWayBill.isEmpty());
    EXPECT_EQ(column(QStringLiteral("select count(*) from RWAYBILL")), QStringList{QStringLiteral("0")});
}

// A request another user changed since it was read: the save is refused once, the row is read again with what was
// typed kept in the edit, so the next save lands; moving to another waybill while the save is refused keeps the
// waybill where it was with its own requests; Esc gives an edit up and shows what is stored.
TEST_F(WayBillFrameTest, ASaveConflictReadsTheRequestAgainKeepsWhatWasTypedAndTheEditCanBeGivenUp)
{
    auto frame = show(*admin);
    workflow::TdmWayBill& dm = frame->DM();
    dm.SolveAll(); // the waiting requests make waybills of their own
    frame->showingChanged(false);
    frame->showingChanged(true);
    ASSERT_GE(dm.dsetWayBill.recordCount(), 2);
    ASSERT_TRUE(dm.dsetWayBill.locate(u"WB_ID", 1));
    const int wayBillRow = dm.dsetWayBill.currentRow();
    const auto typeCopies = [&](const QString& copies) {
        ASSERT_TRUE(dm.dsetPrintBills.locate(u"PB_ID", 1));
        frame->Copies().setFocus();
        frame->Copies().selectAll();
        QTest::keyClicks(&frame->Copies(), copies);
        ASSERT_TRUE(dm.dsetPrintBills.isEditing());
    };
    const auto stored = [&] {
        return column(QStringLiteral("select WB_ISSUED_QUANT from RPRINTBILL where PB_ID = 1")).value(0);
    };
    const auto otherUserSets = [&](int copies) {
        administer(QStringLiteral("update RPRINTBILL set WB_ISSUED_QUANT = :Q where PB_ID = 1"), {copies});
    };

    // Confirmed after another user's change: refused once, read again, what was typed kept; confirmed again, it lands.
    typeCopies(QStringLiteral("5"));
    otherUserSets(7);
    shownErrors().clear();
    action(*frame, "aclConfirmPB")->trigger();
    ASSERT_EQ(shownErrors().size(), 1) << shownErrors().join(u'|').toStdString();
    EXPECT_TRUE(shownErrors().first().contains(QStringLiteral("одновременно изменена другим пользователем")));
    EXPECT_EQ(stored(), QStringLiteral("7"));
    EXPECT_TRUE(dm.dsetPrintBills.isEditing());
    EXPECT_EQ(frame->Copies().text(), QStringLiteral("5"));
    EXPECT_TRUE(action(*frame, "aclCancelEditPB")->isEnabled());
    action(*frame, "aclConfirmPB")->trigger();
    EXPECT_EQ(shownErrors().size(), 1);
    EXPECT_EQ(stored(), QStringLiteral("5"));
    EXPECT_FALSE(dm.dsetPrintBills.isEditing());
    EXPECT_FALSE(action(*frame, "aclCancelEditPB")->isEnabled());

    // Another waybill chosen meanwhile: the waybill stays, with its own requests, until the save lands.
    typeCopies(QStringLiteral("6"));
    otherUserSets(8);
    shownErrors().clear();
    const QModelIndex other = frame->WayBills().model()->index(wayBillRow == 0 ? 1 : 0, 0);
    frame->WayBills().view()->setCurrentIndex(other);
    EXPECT_EQ(shownErrors().size(), 1) << shownErrors().join(u'|').toStdString();
    EXPECT_EQ(dm.CurrentWayBillId(), 1);
    EXPECT_EQ(frame->WayBills().view()->currentIndex().row(), wayBillRow);
    EXPECT_EQ(dm.dsetPrintBills.fieldValue(u"WB_ID").toInt64(), 1);
    EXPECT_EQ(frame->Copies().text(), QStringLiteral("6"));

    // Esc gives the edit up: the row shows what is stored, and another waybill can be chosen.
    QApplication::setActiveWindow(frame.get());
    frame->Copies().setFocus();
    QTest::keyClick(&frame->Copies(), Qt::Key_Escape);
    EXPECT_FALSE(dm.dsetPrintBills.isEditing());
    EXPECT_EQ(frame->Copies().text(), QStringLiteral("8"));
    EXPECT_EQ(stored(), QStringLiteral("8"));
    frame->WayBills().view()->setCurrentIndex(other);
    EXPECT_NE(dm.CurrentWayBillId(), 1);
    for (int row = 0; row < dm.dsetPrintBills.recordCount(); ++row)
        EXPECT_EQ(dm.dsetPrintBills.value(row, dm.dsetPrintBills.fieldIndex(u"WB_ID")).toInt64(),
                  dm.CurrentWayBillId());
    EXPECT_EQ(shownErrors().size(), 1);
}

TEST_F(WayBillFrameTest, AUserWithoutTheOperationsSeesTheWayBillsButCannotChangeThem)
{
    auto frame = show(*ivanov);
    ASSERT_TRUE(frame->DM().dsetWayBill.locate(u"WB_ID", 1));
    for (const char* name : {"aclWB_Next_Status", "aclWB_Previos_Status", "aclDelete_WayBill", "aclConfirmPB",
                             "aclCancelPB", "aclRetunPB"})
        EXPECT_FALSE(action(*frame, name)->isVisible()) << name;
    EXPECT_TRUE(action(*frame, "aclShowWayBillReportl")->isVisible());
    EXPECT_TRUE(frame->Copies().isReadOnly());
    // The waybill alone prints for him.
    action(*frame, "aclShowWayBillReportl")->trigger();
    ASSERT_NE(frame->LastReport(), nullptr);
    EXPECT_EQ(dynamic_cast<const TestWayBillReport*>(frame->LastReport())->pageTitles(),
              QStringList{QStringLiteral("Накладная 1")});
}

TEST_F(WayBillFrameTest, TheSortingFormOpensFromTheModuleWhichReadsItsListsAgainAfterwards)
{
    auto frame = show(*admin);
    EXPECT_EQ(frame->DM().dsetWayBill.recordCount(), 1);
    frame->SetExecDialog([this](QDialog& dialog) {
        auto* form = dynamic_cast<workflow::TProcessPrintBills*>(&dialog);
        EXPECT_NE(form, nullptr);
        dialog.show();
        if (form) {
            dialogs.expectWarning(ui::Answer::Yes).expectInfo(workflow::TProcessPrintBills::kSolvedText);
            form->aclSolveAll->trigger();
        }
        dialog.accept();
        return dialog.result();
    });
    action(*frame, "aclShowProcessPrintBills")->trigger();
    // One new waybill for object 1 (its two spellings of one group) and one for object 2.
    EXPECT_EQ(frame->DM().dsetWayBill.recordCount(), 3);
}

} // namespace

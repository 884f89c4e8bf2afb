// Formulas of lengths, widths and quantities, evaluated by the server, and the element's mass.
#include "BomFixture.h"
#include "bom/Bom.Formula.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using bom::TfrmSpec;

class BomFormulaTest : public BomFixture {
protected:
    // The tests' own locale is Russian (a comma); a test that changes it gets it back.
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        BomFixture::TearDown();
    }
    const QLocale m_locale;
    db::DataSet& levelSet() const { return ivanov->dm->dsetLevelSpec; }
    QLineEdit* edit(const char* name) const { return ivanov->frame->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Types a formula and leaves the edit, as the user does.
    void typeFormula(const char* name, const QString& text, bool leave = true) const
    {
        QLineEdit* box = edit(name);
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        box->selectAll();
        box->insert(text);
        if (leave)
            edit("DBEditEhCH_POS_NAME")->setFocus();
    }
    QString label() const { return ivanov->frame->findChild<QLabel*>(QStringLiteral("lbFormula"))->text(); }
    // Opens bar 1 of the cage for editing.
    TfrmSpec& editBar()
    {
        TfrmSpec& frame = ivanov->show(kIssue);
        EXPECT_TRUE(pick(QStringLiteral("Кр1")));
        EXPECT_TRUE(ivanov->run(action(frame, "acLevelDown")));
        EXPECT_TRUE(pick(QStringLiteral("1")));
        EXPECT_TRUE(ivanov->run(action(frame, "acEditElem")));
        return frame;
    }
};

// The server evaluates; a comma reads as a point, a leading "=" is dropped, the value has two decimals.
TEST_F(BomFormulaTest, TheServerComputesFormulasWithEitherSeparator)
{
    ivanov->show(kIssue);
    struct Case {
        QString text;
        QString value;
    };
    for (const Case& c : {Case{"=41*2.115", "86.72"}, Case{"56,6/2", "28.30"}, Case{" 56.6/2 ", "28.30"},
                          Case{"=2,5*2", "5.00"}, Case{"3000", "3000.00"}}) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<db::Decimal> value = ivanov->dm->ComputeExpression(c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toString(), c.value);
    }
    for (const QString& undefined : {QStringLiteral("1/0"), QStringLiteral("2+"), QStringLiteral("abc")})
        EXPECT_FALSE(ivanov->dm->ComputeExpression(undefined).has_value()) << undefined.toStdString();
}

// Leaving the edit evaluates the formula into the value field and recomputes the mass; an undefined formula says
// so once, empties the value and keeps the text.
TEST_F(BomFormulaTest, LeavingAFormulaEditEvaluatesIt)
{
    TfrmSpec& frame = editBar();
    typeFormula("DBEditEhCH_LENGTH", QStringLiteral("=1500*2"));
    EXPECT_EQ(levelSet().fieldValue(u"N_LENGTH").toInt64(), 3000);
    EXPECT_EQ(levelSet().fieldValue(u"CH_LENGTH").toString(), QStringLiteral("=1500*2"));
    typeFormula("DBEditEhCH_LENGTH", QStringLiteral("1000+500"));
    EXPECT_EQ(levelSet().fieldValue(u"N_LENGTH").toInt64(), 1500);
    EXPECT_EQ(levelSet().fieldValue(u"F_TOTAL").toString(), QStringLiteral("0.93"));
    EXPECT_EQ(levelSet().fieldValue(u"F_TOTAL_POSITION").toDouble(), 0.93 * 6);
    EXPECT_EQ(label(), QStringLiteral("= 0,617 (Прф) x 1,5(Дл) "));

    dialogs.expectError(QStringLiteral("Значение по формуле неопределено"));
    typeFormula("DBEditEhCH_LENGTH", QStringLiteral("1500/0"));
    dialogs.verify();
    EXPECT_FALSE(levelSet().fieldValue(u"N_LENGTH").hasValue());
    EXPECT_EQ(levelSet().fieldValue(u"CH_LENGTH").toString(), QStringLiteral("1500/0"));
    // Saving sends the empty length, which the server refuses for a bar; the row stays in edit.
    EXPECT_FALSE(ivanov->run(action(frame, "acSaveElemChanges")));
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_EQ(levelSet().state(), db::DataSet::State::Edit);
}

// The values beside the formulas and the own mass are the server's: they cannot be typed into, also after the module
// made its editors editable for a writable issue, and they show the locale's decimal point as the grid does.
TEST_F(BomFormulaTest, TheValuesBesideTheFormulasAndTheMassAreReadOnlyWithTheLocalePoint)
{
    TfrmSpec& frame = editBar();
    typeFormula("DBEditEhCH_LENGTH", QStringLiteral("1000+500"));
    struct Case {
        const char* box;
        const char* field;
        const char* shown;
    };
    const Case cases[] = {
        {"DBEditEhN_LENGTH", "N_LENGTH", "1500"},
        {"DBEditEhN_QUANTITY", "N_QUANTITY", "6,00"},
        {"DBEditEhF_TOTAL", "F_TOTAL", "0,93"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        QLineEdit* box = edit(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        const QString stored = levelSet().fieldValue(QString::fromLatin1(c.field)).toString();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("99"));
        EXPECT_EQ(levelSet().fieldValue(QString::fromLatin1(c.field)).toString(), stored);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
    }
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_EQ(column(QStringLiteral("select e.N_LENGTH || ' ' || e.CH_LENGTH from R06ELEMENTREL r join R06ELEMENT e on "
                                    "e.PK_ELEMENT_ID = r.FK_ELEMENT_ID where r.PK_ELEMENTREL_ID = 10000002")),
              QStringList{"1500 1000+500"});
}

// Ctrl+Enter while still in the edit evaluates the formula before the save, once.
TEST_F(BomFormulaTest, SavingFromTheEditEvaluatesTheFormulaOnce)
{
    TfrmSpec& frame = editBar();
    typeFormula("DBEditEhCH_QUANTITY", QStringLiteral("3*4"), false);
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_EQ(column(QStringLiteral("select N_QUANTITY || ' ' || CH_QUANTITY from R06ELEMENTREL where "
                                    "PK_ELEMENTREL_ID = 10000002")),
              QStringList{"12.00 3*4"});
    // An undefined one is reported once, even though the edit is left afterwards.
    ASSERT_TRUE(ivanov->run(action(frame, "acEditElem")));
    typeFormula("DBEditEhCH_QUANTITY", QStringLiteral("3*"), false);
    dialogs.expectError(QStringLiteral("Значение по формуле неопределено"));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    edit("DBEditEhCH_POS_NAME")->setFocus();
    dialogs.verify();
    EXPECT_EQ(column(QStringLiteral("select coalesce(N_QUANTITY, -1) || ' ' || CH_QUANTITY from R06ELEMENTREL "
                                    "where PK_ELEMENTREL_ID = 10000002")),
              QStringList{"-1.00 3*"});
}

TEST_F(BomFormulaTest, TheMassLabelFollowsTheTypeAndTheLocale)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    ASSERT_TRUE(ivanov->run(action(frame, "acInsElem3")));
    ASSERT_TRUE(ivanov->dm->dsetProfileMain.locate(u"FK_PROFILE_ID", 4));
    ASSERT_TRUE(ivanov->run(action(frame, "acSetProfileMain")));
    levelSet().setFieldValue(u"N_LENGTH", 1500);
    levelSet().setFieldValue(u"N_WIDTH", 200);
    ASSERT_TRUE(ivanov->run(action(frame, "acComputeMass")));
    EXPECT_EQ(label(), QStringLiteral("= 78,5 (Прф) x 1,5(Дл) x 0,2(Шр) "));
    EXPECT_EQ(levelSet().fieldValue(u"F_TOTAL").toString(), QStringLiteral("23.55"));
    levelSet().setFieldValue(u"N_WIDTH", db::Value::null());
    EXPECT_EQ(label(), QStringLiteral("= 78,5 (Прф) x 1,5(Дл) x NULL(Шр) "));
    // Under a point locale the label writes points.
    QLocale::setDefault(QLocale::c());
    levelSet().setFieldValue(u"N_WIDTH", 2500);
    EXPECT_EQ(label(), QStringLiteral("= 78.5 (Прф) x 1.5(Дл) x 2.5(Шр) "));
    ASSERT_TRUE(ivanov->run(action(frame, "acCancelElemChange")));
    // A container computes nothing: no call, no label, its mass stays.
    ASSERT_TRUE(ivanov->run(action(frame, "acInsElem1")));
    ASSERT_TRUE(ivanov->run(action(frame, "acComputeMass")));
    EXPECT_TRUE(label().isEmpty());
    EXPECT_FALSE(levelSet().fieldValue(u"F_TOTAL").hasValue());
}

TEST_F(BomFormulaTest, TheFormulaDialogComputesAndWritesOnOk)
{
    TfrmSpec& frame = editBar();
    ASSERT_TRUE(ivanov->run(action(frame, "acCancelElemChange")));
    struct Step {
        const char* name;
        QString text;
        bool ok;
        QString result;
        QString stored;
    };
    int runs = 0;
    for (const Step& step : {Step{"Cancel changes nothing", "=100*2", false, "200", "3000 3000"},
                             Step{"Ok writes both fields", "=1000*2", true, "2000", "2000 =1000*2"}}) {
        SCOPED_TRACE(step.name);
        frame.SetExecDialog([&](QDialog& dialog) {
            auto* formula = dynamic_cast<bom::TfrmFormula*>(&dialog);
            EXPECT_NE(formula, nullptr);
            if (!formula)
                return 0;
            ++runs;
            EXPECT_EQ(formula->windowTitle(), QStringLiteral("Формула"));
            EXPECT_EQ(formula->Text().toPlainText(), levelSet().fieldValue(u"CH_LENGTH").toString());
            formula->Text().setPlainText(step.text);
            formula->findChild<QPushButton*>(QStringLiteral("btnCompute"))->click();
            EXPECT_EQ(formula->Result().text(), step.result);
            formula->findChild<QPushButton*>(step.ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"))->click();
            return formula->result();
        });
        frame.findChild<QToolButton*>(QStringLiteral("DBEditEhCH_LENGTHButton"))->click();
        if (levelSet().isEditing()) {
            ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
        }
        EXPECT_EQ(column(QStringLiteral("select N_LENGTH || ' ' || CH_LENGTH from R06ELEMENT where PK_ELEMENT_ID = "
                                        ":E"),
                         {kBar1}),
                  QStringList{step.stored});
    }
    EXPECT_EQ(runs, 2);
    // "Вычислить" on an undefined formula: the box once and no result.
    frame.SetExecDialog([&](QDialog& dialog) {
        auto* formula = dynamic_cast<bom::TfrmFormula*>(&dialog);
        formula->Text().setPlainText(QStringLiteral("2**"));
        dialogs.expectError(QStringLiteral("Значение по формуле неопределено"));
        formula->Compute();
        dialogs.verify();
        EXPECT_TRUE(formula->Result().text().isEmpty());
        return 0;
    });
    frame.findChild<QToolButton*>(QStringLiteral("DBEditEhCH_LENGTHButton"))->click();
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// A formula longer than the server keeps (255 characters) never reaches the save and is never cut: the edit keeps
// the whole text, leaving it and the save refuse it with a message, the row staying in edit; the formula dialog
// refuses a longer text the same way, staying open with it.
TEST_F(BomFormulaTest, AFormulaLongerThanTheServerKeepsIsNotTaken)
{
    TfrmSpec& frame = editBar();
    const QString kept = column(QStringLiteral("select N_QUANTITY || ' ' || coalesce(CH_QUANTITY, '') from "
                                               "R06ELEMENTREL where PK_ELEMENTREL_ID = 10000002"))
                             .value(0);
    const QString longFormula = QStringLiteral("1+").repeated(127) + QStringLiteral("1"); // 255 characters
    const QString tooLong = longFormula + QStringLiteral("+1");
    dialogs.expectError(QStringLiteral("Формула длиннее 255 знаков."));
    typeFormula("DBEditEhCH_QUANTITY", tooLong);
    dialogs.verify();
    EXPECT_EQ(edit("DBEditEhCH_QUANTITY")->text(), tooLong);
    dialogs.expectError(QStringLiteral("Формула длиннее 255 знаков."));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    dialogs.verify();
    EXPECT_TRUE(levelSet().isEditing());
    EXPECT_EQ(levelSet().fieldValue(u"CH_QUANTITY").toString(), tooLong);
    EXPECT_EQ(edit("DBEditEhCH_QUANTITY")->text(), tooLong);
    EXPECT_EQ(column(QStringLiteral("select N_QUANTITY || ' ' || coalesce(CH_QUANTITY, '') from R06ELEMENTREL "
                                    "where PK_ELEMENTREL_ID = 10000002")),
              QStringList{kept});

    typeFormula("DBEditEhCH_QUANTITY", longFormula);
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("select N_QUANTITY || ' ' || char_length(CH_QUANTITY) from R06ELEMENTREL where "
                                    "PK_ELEMENTREL_ID = 10000002")),
              QStringList{"128.00 255"});

    ASSERT_TRUE(ivanov->run(action(frame, "acEditElem")));
    bool keptOpen = false;
    frame.SetExecDialog([&](QDialog& dialog) {
        auto* formula = dynamic_cast<bom::TfrmFormula*>(&dialog);
        EXPECT_NE(formula, nullptr);
        if (!formula)
            return 0;
        dialog.show();
        formula->Text().setPlainText(longFormula + QStringLiteral("+1"));
        dialogs.expectError(QStringLiteral("Формула длиннее 255 знаков."));
        formula->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        dialogs.verify();
        keptOpen = dialog.isVisible();
        EXPECT_EQ(formula->Text().toPlainText().size(), 257);
        formula->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        return formula->result();
    });
    frame.findChild<QToolButton*>(QStringLiteral("DBEditEhCH_QUANTITYButton"))->click();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(levelSet().fieldValue(u"CH_QUANTITY").toString(), longFormula);
}

// Concrete is counted by its volume: the demo's 12.5 cubic metres are the quantity, the unit value is the one the
// server computes from the profile, and a new quantity changes neither the unit value nor anything else set.
TEST_F(BomFormulaTest, AConcretesNewQuantityKeepsItsUnitValue)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    ASSERT_TRUE(pick(QStringLiteral("Б1")));
    EXPECT_DOUBLE_EQ(levelSet().fieldValue(u"N_QUANTITY").toDouble(), 12.5);
    const double unit = levelSet().fieldValue(u"F_TOTAL").toDouble();
    EXPECT_DOUBLE_EQ(unit, 1.0);
    ASSERT_TRUE(ivanov->run(action(frame, "acEditElem")));
    typeFormula("DBEditEhCH_QUANTITY", QStringLiteral("14"));
    EXPECT_DOUBLE_EQ(levelSet().fieldValue(u"F_TOTAL").toDouble(), unit);
    EXPECT_DOUBLE_EQ(levelSet().fieldValue(u"F_TOTAL_POSITION").toDouble(), 14 * unit);
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("select r.N_QUANTITY || ' ' || e.F_TOTAL from R06ELEMENTREL r join R06ELEMENT e on "
                                    "e.PK_ELEMENT_ID = r.FK_ELEMENT_ID where r.PK_ELEMENTREL_ID = 10000004")),
              QStringList{"14.00 1.00"});
}

// A formula whose evaluation fails because the connection failed is a database error, not an undefined formula.
TEST_F(BomFormulaTest, ALostConnectionIsADatabaseErrorNotAnUndefinedFormula)
{
    editBar();
    ivanov->manager->Disconnect();
    ASSERT_FALSE(ivanov->manager->Connected());
    typeFormula("DBEditEhCH_LENGTH", QStringLiteral("=1000*2"));
    EXPECT_FALSE(shownErrors().isEmpty());
    EXPECT_FALSE(dialogs.shownTexts().join(u' ').contains(QStringLiteral("неопределено")));
}

} // namespace

/*
 * Tests that FieldBinder keeps Qt editors and dataset fields in step both ways. Editors show the
 * current row and follow moves, cancels, closes, reopens and values set in code. User input puts
 * the dataset into Edit, or Insert when it is empty, and writes converted values to the field.
 * Each test starts from the sample documents the fixture inserts, opened in a fresh dataset, and
 * checks what reached the database through storedValue after post. Number editors get the most
 * cases: filtered keys, the locale's decimal comma, empty as null, and a refused post that names
 * the field by its form label.
 */
#include "ui/FieldBinder.h"

#include "UiDatabase.h"
#include "db/Decimal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using State = db::DataSet::State;

class FieldBinderTest : public vntest::UiDatabaseTest {
protected:
    void SetUp() override
    {
        UiDatabaseTest::SetUp();
        insertDocs(sampleDocs());
        dataSet = docsDataSet();
        dataSet->open();
        // The binder holds the dataset it is given, so it is built after the dataset exists and is
        // opened.
        binder = std::make_unique<ui::FieldBinder>(*dataSet);
    }

    void TearDown() override
    {
        // The binder is dropped first, while its dataset still exists; the last test shows it also
        // copes with the reverse.
        binder.reset();
        dataSet.reset();
        UiDatabaseTest::TearDown();
    }

    std::unique_ptr<db::DataSet> dataSet;
    std::unique_ptr<ui::FieldBinder> binder;
};

TEST_F(FieldBinderTest, LineEditEditsCancelsAndPosts)
{
    QLineEdit edit;
    binder->bind(&edit, "CH_NAME");
    EXPECT_EQ(edit.text(), QString("Пояснительная записка"));

    // The first keystroke switches the dataset to Edit and writes the field at once, before any
    // post.
    vntest::typeText(&edit, QStringLiteral(" (том 2)"));
    EXPECT_EQ(dataSet->state(), State::Edit);
    EXPECT_EQ(dataSet->fieldValue(u"CH_NAME").toString(), QString("Пояснительная записка (том 2)"));

    dataSet->cancel();
    EXPECT_EQ(dataSet->state(), State::Browse);
    EXPECT_EQ(edit.text(), QString("Пояснительная записка"));

    // Selecting all makes the typing replace the text instead of appending to it.
    edit.selectAll();
    vntest::typeText(&edit, QStringLiteral("Записка"));
    dataSet->post();
    // storedValue reads by ID while moveTo takes a zero-based position, so moveTo(2) shows the row
    // with ID 3.
    EXPECT_EQ(storedValue(1, "CH_NAME").toString(), QString("Записка"));

    // Another row shows, and so does a value set in code.
    dataSet->moveTo(2);
    EXPECT_EQ(edit.text(), QString("Чертёж фасада"));
    dataSet->edit();
    dataSet->setFieldValue(u"CH_NAME", QStringLiteral("Чертёж кровли"));
    EXPECT_EQ(edit.text(), QString("Чертёж кровли"));
}

TEST_F(FieldBinderTest, NumberFieldsStoreWhatTheyShow)
{
    // Each case replaces the whole text of the field (10 and 12.50 before) key by key.
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    };
    // For example, in F_SUM "1.2.3" keeps only the first separator and shows 1.23, and "1e5" drops
    // the e and shows 15. In FK_KIND_ID "abc" is refused key by key, so the old 10 stays, and
    // spaces around -12 are kept.
    const Case cases[] = {
        {"FK_KIND_ID", "5x", "5"},         {"FK_KIND_ID", "x9", "9"},   {"FK_KIND_ID", "abc", "10"},
        {"FK_KIND_ID", " -12 ", " -12 "},  {"F_SUM", "7,2", "7,2"},     {"F_SUM", "1.2.3", "1.23"},
        {"F_SUM", "2,5руб", "2,5"},        {"F_SUM", "1e5", "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cancel before each case, so every row starts from the stored 10 and 12.50.
        dataSet->cancel();
        QLineEdit edit;
        binder->bind(&edit, QString::fromLatin1(c.field));
        edit.selectAll();
        vntest::typeText(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
        // What is shown is what the field holds, as the number it reads as.
        const db::Value held = dataSet->fieldValue(QString::fromLatin1(c.field));
        QString shown = edit.text().trimmed();
        shown.replace(QLatin1Char(','), QLatin1Char('.'));
        // The shown text is read with the comma turned into a point, so "7,2" matches the held 7.2
        // whatever the field's own text form.
        EXPECT_DOUBLE_EQ(held.toString().toDouble(), shown.toDouble()) << held.toString().toStdString();
        // Finishing the edit must not reformat or drop what is shown.
        emit edit.editingFinished();
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
        binder->unbind(&edit);
    }

    // Emptied, a number is null; posted, the value is what was shown.
    QLineEdit sum;
    QLineEdit kind;
    binder->bind(&sum, "F_SUM");
    binder->bind(&kind, "FK_KIND_ID");
    sum.selectAll();
    vntest::typeText(&sum, QStringLiteral("7,2"));
    kind.clear();
    // QLineEdit::clear does not emit textEdited, so the signal is sent by hand to act like a user
    // emptying the field.
    emit kind.textEdited(QString());
    EXPECT_TRUE(dataSet->fieldValue(u"FK_KIND_ID").isNull());
    dataSet->post();
    // Decimal(720, 2) is 7.20: the comma-typed value reaches the database with the field's two
    // places.
    EXPECT_EQ(storedValue(1, "F_SUM").toDecimal(), db::Decimal(720, 2));
    EXPECT_TRUE(storedValue(1, "FK_KIND_ID").isNull());
}

// A fraction reads as the grids show it: with the locale's decimal point (the tests run in the Russian locale).
TEST_F(FieldBinderTest, AFractionShowsTheLocalesDecimalPoint)
{
    QLineEdit sum;
    QLineEdit kind;
    binder->bind(&sum, "F_SUM");
    binder->bind(&kind, "FK_KIND_ID");
    // The stored 12.50 shows with the Russian decimal comma and its two places, while the integer
    // shows plainly.
    EXPECT_EQ(sum.text(), QStringLiteral("12,50"));
    EXPECT_EQ(kind.text(), QStringLiteral("10"));
    // Set in code, posted and read again.
    dataSet->edit();
    // A value set in code in point form still shows with the comma, and it stays so after post and
    // reopen.
    dataSet->setFieldValue(u"F_SUM", db::Value(QStringLiteral("7.25")));
    EXPECT_EQ(sum.text(), QStringLiteral("7,25"));
    dataSet->post();
    dataSet->reopen();
    EXPECT_EQ(sum.text(), QStringLiteral("7,25"));
}

TEST_F(FieldBinderTest, TextThatIsNoNumberRefusesThePost)
{
    struct Case {
        const char* field;
        const char* label;
        const char* typed;
        const char* mended; // typed after the refusal
        const char* stored;
    };
    // Each typed text is a partial number the editor lets through but that reads as no number.
    // Appending the mended keys completes it: "-" then "7" stores -7, "," then "5" stores 0.50,
    // "-," then "25" stores -0.25.
    const Case cases[] = {
        {"FK_KIND_ID", "Вид документа", "-", "7", "-7"},
        {"F_SUM", "Сумма, руб.:", ",", "5", "0.50"},
        {"F_SUM", "&Сумма", "-,", "25", "-0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString field = QString::fromLatin1(c.field);
        const db::Value before = storedValue(1, field);
        QWidget window;
        // The editor sits in a QFormLayout so its row label is there to name it. The message uses
        // the label without the & mnemonic and the trailing colon, so "Сумма, руб.:" appears as
        // «Сумма, руб.».
        auto* form = new QFormLayout(&window);
        auto* edit = new QLineEdit;
        form->addRow(QString::fromUtf8(c.label), edit);
        binder->bind(edit, field);
        edit->selectAll();
        vntest::typeText(edit, QString::fromUtf8(c.typed));
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dataSet->state(), State::Edit);

        // The post is refused naming the field by its label and what it holds; the row and the text stay.
        QString message;
        // The refusal comes as std::runtime_error from post; the dataset stays in Edit and the
        // stored value is unchanged.
        try {
            dataSet->post();
        } catch (const std::runtime_error& error) {
            message = QString::fromUtf8(error.what());
        }
        QString label = QString::fromUtf8(c.label).remove(QLatin1Char('&'));
        if (label.endsWith(QLatin1Char(':')))
            label.chop(1);
        EXPECT_TRUE(message.contains(QStringLiteral("«%1»").arg(label))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.typed)))) << message.toStdString();
        EXPECT_EQ(dataSet->state(), State::Edit);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(storedValue(1, field).toString(), before.toString());

        // Mended, the same post goes through with the number shown.
        edit->end(false);
        vntest::typeText(edit, QString::fromUtf8(c.mended));
        dataSet->post();
        EXPECT_EQ(storedValue(1, field).toString(), QString::fromUtf8(c.stored));
        binder->unbind(edit);
    }
}

TEST_F(FieldBinderTest, MemoWritesPlainText)
{
    QPlainTextEdit memo;
    binder->bind(&memo, "CH_MEMO");
    EXPECT_EQ(memo.toPlainText(), QString());
    // Text set in code on a memo counts as an edit and puts the dataset into Edit.
    memo.setPlainText(QStringLiteral("Первая строка\nВторая строка"));
    EXPECT_EQ(dataSet->state(), State::Edit);
    dataSet->post();
    EXPECT_EQ(storedValue(1, "CH_MEMO").toString(), QString("Первая строка\nВторая строка"));
}

TEST_F(FieldBinderTest, DateEditRoundTripsNull)
{
    QDateEdit edit;
    binder->bind(&edit, "D_DATE");
    EXPECT_EQ(edit.date(), QDate(2024, 3, 15));

    // Delete empties the date; the editor shows nothing and the database gets null.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(dataSet->fieldValue(u"D_DATE").isNull());
    EXPECT_EQ(edit.text().trimmed(), QString());
    dataSet->post();
    EXPECT_TRUE(storedValue(1, "D_DATE").isNull());

    // A row whose date is null shows empty, and a date set there is stored.
    dataSet->moveTo(2);
    // A null date shows as the editor's minimum date with empty text.
    EXPECT_EQ(edit.date(), edit.minimumDate());
    EXPECT_EQ(edit.text().trimmed(), QString());
    edit.setDate(QDate(2025, 5, 9));
    EXPECT_EQ(dataSet->fieldValue(u"D_DATE").toDate(), QDate(2025, 5, 9));
    dataSet->post();
    // Position 2 is the row with ID 3, which held no date before.
    EXPECT_EQ(storedValue(3, "D_DATE").toDate(), QDate(2025, 5, 9));

    // After reopen the editor shows null again: the row shown is not ID 3, whose date was just
    // stored.
    dataSet->reopen();
    EXPECT_EQ(edit.date(), edit.minimumDate());
}

TEST_F(FieldBinderTest, CheckBoxWritesItsValues)
{
    struct Case {
        db::Value checked;
        db::Value unchecked;
        bool shownTicked; // row 1 holds 1
    };
    // The second case binds inverted values, checked 0 and unchecked 1. Row 1 holds 1, so that box
    // starts unticked. Either click then writes 0: the first case unticks, the second ticks.
    for (const Case& c : {Case{1, 0, true}, Case{0, 1, false}}) {
        QCheckBox box;
        binder->bind(&box, "B_FLAG", c.checked, c.unchecked);
        EXPECT_EQ(box.isChecked(), c.shownTicked);
        box.click();
        EXPECT_EQ(dataSet->fieldValue(u"B_FLAG"), box.isChecked() ? c.checked : c.unchecked);
        EXPECT_EQ(dataSet->fieldValue(u"B_FLAG").toInt64(), 0);
        dataSet->cancel();
        EXPECT_EQ(box.isChecked(), c.shownTicked);
    }
}

TEST_F(FieldBinderTest, ComboKeepsKeysAndCaptions)
{
    QComboBox box;
    box.addItem(QStringLiteral("Архитектура"), 10);
    box.addItem(QStringLiteral("Конструкции"), 20);
    box.addItem(QStringLiteral("Сети"), 30);
    // Items carry their keys as data. The binding writes the chosen key to FK_KIND_ID and the
    // chosen caption to CH_NAME.
    binder->bind(&box, "FK_KIND_ID", "CH_NAME");
    EXPECT_EQ(box.currentIndex(), 0);

    dataSet->moveTo(1);
    EXPECT_EQ(box.currentIndex(), 1);
    // The user picks an item: the key and the caption go to the row.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(dataSet->fieldValue(u"FK_KIND_ID").toInt64(), 30);
    EXPECT_EQ(dataSet->fieldValue(u"CH_NAME").toString(), QString("Сети"));
    dataSet->post();
    EXPECT_EQ(storedValue(2, "FK_KIND_ID").toInt64(), 30);

    // A key the list does not hold chooses nothing; refilling the list chooses the row's item again.
    dataSet->moveTo(3);
    // Clearing the list selects nothing; adding back an item whose key the row holds selects it
    // again without any row move.
    box.clear();
    EXPECT_EQ(box.currentIndex(), -1);
    box.addItem(QStringLiteral("Сети"), 30);
    EXPECT_EQ(box.currentIndex(), 0);
    dataSet->edit();
    dataSet->setFieldValue(u"FK_KIND_ID", 99);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(FieldBinderTest, RadioGroupUsesButtonIds)
{
    QWidget owner;
    QButtonGroup group;
    auto* one = new QRadioButton(QStringLiteral("Да"), &owner);
    auto* two = new QRadioButton(QStringLiteral("Нет"), &owner);
    auto* three = new QRadioButton(QStringLiteral("Другое"), &owner);
    group.addButton(one, 1);
    group.addButton(two, 2);
    group.addButton(three, 3);
    // Button ids are the field's values; row 1 holds 2, so the second button starts checked.
    binder->bind(&group, "N_STATUS");
    EXPECT_TRUE(two->isChecked());

    three->click();
    EXPECT_EQ(dataSet->fieldValue(u"N_STATUS").toInt64(), 3);
    dataSet->setFieldValue(u"N_STATUS", db::Value::null());
    EXPECT_EQ(group.checkedButton(), nullptr);
    dataSet->cancel();
    EXPECT_TRUE(two->isChecked());
    // Position 1 is the row with ID 2, which holds 1.
    dataSet->moveTo(1);
    EXPECT_TRUE(one->isChecked());
}

TEST_F(FieldBinderTest, ReadOnlyAndNotEditableChangeNothing)
{
    QLineEdit edit;
    QCheckBox box;
    binder->bind(&edit, "CH_NAME");
    binder->bind(&box, "B_FLAG");
    QPlainTextEdit memo;
    binder->bind(&memo, "CH_MEMO");
    // The normal Base color is saved to check that leaving read-only restores it.
    const QColor white = edit.palette().color(QPalette::Base);
    binder->setReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_FALSE(box.isEnabled());
    // Read only looks it: the background of the window, not of a field to type into.
    for (const QWidget* editor : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&memo)})
        EXPECT_EQ(editor->palette().color(QPalette::Base), editor->palette().color(QPalette::Window));
    // Typing while read-only leaves the dataset in Browse.
    vntest::typeText(&edit, QStringLiteral("x"));
    EXPECT_EQ(dataSet->state(), State::Browse);
    binder->setReadOnly(false);
    EXPECT_EQ(edit.palette().color(QPalette::Base), white);
    EXPECT_FALSE(memo.isReadOnly());

    // A dataset without update text cannot be edited: the editor shows the field again.
    std::unique_ptr<db::DataSet> fixed = docsDataSet();
    // Empty update text makes the dataset uneditable; the keystroke is undone and the stored name
    // shows again.
    fixed->setUpdateSql({});
    fixed->open();
    ui::FieldBinder fixedBinder(*fixed);
    QLineEdit fixedEdit;
    fixedBinder.bind(&fixedEdit, "CH_NAME");
    vntest::typeText(&fixedEdit, QStringLiteral("x"));
    EXPECT_EQ(fixed->state(), State::Browse);
    EXPECT_EQ(fixedEdit.text(), QString("Пояснительная записка"));
}

TEST_F(FieldBinderTest, TypingIntoAnEmptyListAddsARow)
{
    // The filter matches no row. Typing then starts an Insert rather than failing, and the typed
    // ID gives the new row the key 77.
    std::unique_ptr<db::DataSet> empty = docsDataSet("where ID < 0");
    empty->open();
    ui::FieldBinder emptyBinder(*empty);
    QLineEdit name;
    QLineEdit id;
    emptyBinder.bind(&name, "CH_NAME");
    emptyBinder.bind(&id, "ID");
    vntest::typeText(&name, QStringLiteral("Новый лист"));
    EXPECT_EQ(empty->state(), State::Insert);
    EXPECT_EQ(name.text(), QString("Новый лист"));
    EXPECT_EQ(empty->fieldValue(u"CH_NAME").toString(), QString("Новый лист"));
    vntest::typeText(&id, QStringLiteral("77"));
    empty->post();
    EXPECT_EQ(storedValue(77, "CH_NAME").toString(), QString("Новый лист"));
}

TEST_F(FieldBinderTest, EditorsFollowTheDataSetAndForgetDestroyedOnes)
{
    auto edit = std::make_unique<QLineEdit>();
    binder->bind(edit.get(), "CH_NAME");
    ASSERT_EQ(binder->bindingCount(), 1);
    // Destroying the editor removes its binding, so the row move below reaches no widget.
    edit.reset();
    EXPECT_EQ(binder->bindingCount(), 0);
    dataSet->moveTo(3); // nothing left to show it in

    QLineEdit again;
    binder->bind(&again, "CH_NAME");
    // Close empties the editor, and opening again shows row 1.
    dataSet->close();
    EXPECT_EQ(again.text(), QString());
    dataSet->open();
    EXPECT_EQ(again.text(), QString("Пояснительная записка"));

    // Left without its dataset, the binder changes nothing and shows nothing.
    dataSet.reset();
    vntest::typeText(&again, QStringLiteral("x"));
    binder->refresh();
    EXPECT_EQ(again.text(), QString());
}

} // namespace

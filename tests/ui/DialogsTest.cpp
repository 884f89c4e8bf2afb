#include "ui/QtDialogs.h"

#include "support/ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

using ui::Answer;
using ui::Buttons;
using ui::PromptKind;

// One row of the table: the call made through the Dialogs interface, the kind and text the script
// expects, the answer it gives, and the caption, buttons and number the call must produce.
struct BoxCase {
    const char* what;
    std::function<Answer(ui::Dialogs&)> call;
    PromptKind kind;
    Answer scripted;
    QString caption;
    Buttons buttons;
    int code; // what the call returns, as the window system numbers the buttons
};

TEST(DialogsTest, StandardBoxesHaveFixedCaptionsAndCodes)
{
    const QString msg = QStringLiteral("Текст сообщения");
    // For example, the "WarningBox No" row scripts No, so WarningBox must return 7 and record the
    // caption Предупреждение with YesNo buttons. InfoBox and ErrorBox return nothing, so their
    // lambdas return Answer::Ok to give the loop a value to compare.
    const std::vector<BoxCase> cases = {
        {"InfoBox", [&](ui::Dialogs& d) { d.InfoBox(msg); return Answer::Ok; }, PromptKind::Information, Answer::Ok,
         QStringLiteral("Информация"), Buttons::Ok, 1},
        {"ErrorBox", [&](ui::Dialogs& d) { d.ErrorBox(msg); return Answer::Ok; }, PromptKind::Error, Answer::Ok,
         QStringLiteral("Ошибка"), Buttons::Ok, 1},
        {"WarningBox Yes", [&](ui::Dialogs& d) { return d.WarningBox(msg); }, PromptKind::Warning, Answer::Yes,
         QStringLiteral("Предупреждение"), Buttons::YesNo, 6},
        {"WarningBox No", [&](ui::Dialogs& d) { return d.WarningBox(msg); }, PromptKind::Warning, Answer::No,
         QStringLiteral("Предупреждение"), Buttons::YesNo, 7},
        {"question with own caption",
         [&](ui::Dialogs& d) { return d.askQuestion(QStringLiteral("Подтверждение"), msg); }, PromptKind::Question,
         Answer::No, QStringLiteral("Подтверждение"), Buttons::YesNo, 7},
        {"error with own caption",
         [&](ui::Dialogs& d) {
             d.showMessage(PromptKind::Error, QStringLiteral("VARNEL Tessan"), msg);
             return Answer::Ok;
         },
         PromptKind::Error, Answer::Ok, QStringLiteral("VARNEL Tessan"), Buttons::Ok, 1},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh ScriptedDialogs per case, so no expectation or shown entry carries over from the
        // previous row.
        vntest::ScriptedDialogs dialogs;
        dialogs.expect(c.kind, msg, c.scripted);
        // The cast compares the Answer enum's underlying value with the table's number, so the
        // enum values must equal those button codes.
        EXPECT_EQ(static_cast<int>(c.call(dialogs)), c.code);
        // ASSERT stops the case before shown()[0] is read when nothing was recorded.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, c.caption);
        EXPECT_EQ(dialogs.shown()[0].buttons, c.buttons);
        EXPECT_EQ(dialogs.shownTexts(), QStringList{msg});
    }
}

TEST(DialogsTest, ConfirmDeleteDeletesOnlyOnYes)
{
    int deletes = 0;
    const auto deleteRecord = [&deletes] { ++deletes; };
    vntest::ScriptedDialogs dialogs;

    // No comes first to prove the callback is not run; the following Yes must run it exactly once,
    // leaving the counter at 1.
    dialogs.expectWarning(Answer::No, QStringLiteral("Удалить задачу?"));
    EXPECT_FALSE(dialogs.ConfirmDelete(QStringLiteral("Удалить задачу?"), deleteRecord));
    EXPECT_EQ(deletes, 0);

    dialogs.expectWarning(Answer::Yes, QStringLiteral("Удалить задачу?"));
    EXPECT_TRUE(dialogs.ConfirmDelete(QStringLiteral("Удалить задачу?"), deleteRecord));
    EXPECT_EQ(deletes, 1);
}

TEST(DialogsTest, ConfirmDeleteTurnsAFailedDeleteIntoFalseShownOnce)
{
    vntest::ScriptedDialogs dialogs;
    // expectWarning returns the script itself, so expectations chain. The error expectation
    // carries the exception's text, which the error box shown after the failed delete must
    // contain.
    dialogs.expectWarning(Answer::Yes).expectError(QStringLiteral("запись используется"));

    const bool deleted = dialogs.ConfirmDelete(QStringLiteral("Удалить?"),
                                               [] { throw std::runtime_error("запись используется"); });

    // The exception does not leave ConfirmDelete; it becomes false, with exactly two prompts
    // recorded: the confirmation and one error box.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

// The scripted dialogs must fail the test that shows something it did not script; these cases run it under a
// reporter that collects the failures instead of failing this test.
struct ScriptFailureCase {
    const char* what;
    // Run on the fresh scripted dialogs before run, to queue what the case expects; none queues
    // nothing.
    std::function<void(vntest::ScriptedDialogs&)> script;
    std::function<Answer(ui::Dialogs&)> run;
    const char* failureText; // named by one of the failures
    Answer answered;         // what the prompt got
};

TEST(ScriptedDialogsTest, FailsTheTestOnPromptsOutsideTheScript)
{
    const auto none = [](vntest::ScriptedDialogs&) {};
    const std::vector<ScriptFailureCase> cases = {
        {"error box with nothing scripted", none,
         [](ui::Dialogs& d) { d.ErrorBox(QStringLiteral("Файл не найден")); return Answer::Ok; }, "Файл не найден",
         Answer::Ok},
        {"question with nothing scripted gets No", none,
         [](ui::Dialogs& d) { return d.WarningBox(QStringLiteral("Удалить альбом?")); }, "Удалить альбом?",
         Answer::No},
        {"question with Cancel gets Cancel", none,
         [](ui::Dialogs& d) {
             return d.askQuestion(QStringLiteral("Подтверждение"), QStringLiteral("Сохранить?"), Buttons::YesNoCancel);
         },
         "Сохранить?", Answer::Cancel},
        {"other kind than scripted", [](vntest::ScriptedDialogs& s) { s.expectInfo(); },
         [](ui::Dialogs& d) { return d.WarningBox(QStringLiteral("Продолжить?")); }, "Продолжить?", Answer::No},
        {"other text than scripted",
         [](vntest::ScriptedDialogs& s) { s.expectWarning(Answer::Yes, QStringLiteral("профиль")); },
         [](ui::Dialogs& d) { return d.WarningBox(QStringLiteral("Не указан класс")); }, "Не указан класс",
         Answer::No},
        {"scripted prompt never shown",
         [](vntest::ScriptedDialogs& s) { s.expectWarning(Answer::Yes, QStringLiteral("Сохранить?")); },
         [](ui::Dialogs&) { return Answer::None; }, "Сохранить?", Answer::None},
        {"scripted answer that is no button of the prompt",
         [](vntest::ScriptedDialogs& s) { s.expect(PromptKind::Information, {}, Answer::Yes); },
         [](ui::Dialogs& d) { d.InfoBox(QStringLiteral("Готово")); return Answer::Ok; }, "Готово", Answer::Ok},
    };
    for (const ScriptFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::TestPartResultArray failures;
        Answer answered = Answer::None;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // The dialogs are created and destroyed inside the reporter's scope, so failures
            // raised at destruction are collected too. In the "never shown" case, whose run calls
            // nothing, that is the only place a failure can come from.
            vntest::ScriptedDialogs dialogs;
            c.script(dialogs);
            answered = c.run(dialogs);
        }
        // A case may raise more than one failure, so it is enough that any one of them names the
        // prompt's text.
        ASSERT_GE(failures.size(), 1);
        bool named = false;
        for (int i = 0; i < failures.size(); ++i) {
            const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
            // Nonfatal failures let the prompt return its answer and the code under test go on,
            // which is what the comparison of answers below relies on.
            EXPECT_TRUE(failure.nonfatally_failed());
            named = named || std::string(failure.message()).find(c.failureText) != std::string::npos;
        }
        EXPECT_TRUE(named) << "no failure names \"" << c.failureText << "\"";
        // The answer still given outside the script: No for an unscripted Yes/No question, Cancel
        // when Cancel is among the buttons, and Ok for an information box even when Yes was
        // scripted.
        EXPECT_EQ(answered, c.answered);
    }
}

TEST(ScriptedDialogsTest, UnexpectedPromptFailsOnceAndKeepsTheScript)
{
    ::testing::TestPartResultArray failures;
    Answer unexpectedAnswer = Answer::None;
    Answer scriptedAnswer = Answer::None;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        vntest::ScriptedDialogs dialogs;
        dialogs.expectWarning(Answer::Yes, QStringLiteral("Сохранить изменения?"));
        // The unexpected prompt is answered No and fails once, but it does not consume the queued
        // expectation. The next WarningBox, with the scripted text, therefore still gets Yes.
        unexpectedAnswer = dialogs.WarningBox(QStringLiteral("Удалить лист?"));
        scriptedAnswer = dialogs.WarningBox(QStringLiteral("Сохранить изменения?"));
        // Both prompts are recorded in the order they were shown, whether they matched the script
        // or not.
        EXPECT_EQ(dialogs.shownTexts(),
                  (QStringList{QStringLiteral("Удалить лист?"), QStringLiteral("Сохранить изменения?")}));
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("Удалить лист?"), std::string::npos);
    EXPECT_EQ(unexpectedAnswer, Answer::No);
    EXPECT_EQ(scriptedAnswer, Answer::Yes);
}

TEST(ScriptedDialogsTest, IsCurrentWhileItLives)
{
    // Each ScriptedDialogs becomes current while it lives and hands back to the one before it when
    // destroyed, so nested objects behave like a stack.
    vntest::ScriptedDialogs outer;
    {
        vntest::ScriptedDialogs inner;
        EXPECT_EQ(&ui::currentDialogs(), &inner);
    }
    EXPECT_EQ(&ui::currentDialogs(), &outer);
}

// QtDialogs against real message boxes: a timer answers the box once it is up.
struct ShownBox {
    // Copied from the live box before it is answered, so the test can check it after the blocking
    // call returns.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Must be called before the dialog call, which blocks in the box's modal loop. The timer fires
// every 10 ms from that loop and does nothing until a QMessageBox is the active modal widget. It
// then stops so it answers only one box. seen is captured by reference and must outlive the box.
void answerNextBox(ShownBox& seen, std::function<void(QMessageBox*)> answer)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        // deleteLater rather than delete, because the timer's own slot is still running.
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        // Sorted so the comparison does not depend on the order the box lays its buttons out; the
        // tables list them sorted too.
        seen.buttons.sort();
        answer(box);
    });
    timer->start(10);
}

// Clicks every button whose label equals text. If no label matches, nothing is clicked, and the
// stopped timer leaves the box open.
std::function<void(QMessageBox*)> click(const QString& text)
{
    return [text](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text)
                button->click();
        }
    };
}

// Like BoxCase, except the answer is a real action on the box and the checks are on what the box
// showed.
struct QtBoxCase {
    const char* what;
    std::function<Answer(ui::Dialogs&)> call;
    std::function<void(QMessageBox*)> answer;
    QString title;
    QMessageBox::Icon icon;
    QStringList buttons; // sorted
    Answer expected;
};

TEST(QtDialogsTest, ShowsRussianMessageBoxes)
{
    const QString msg = QStringLiteral("Появились новые ошибки");
    // The table pins the Russian labels ОК, Да, Нет and Отмена. WarningBox shows the Question icon
    // rather than a warning icon, Escape on a Yes/No box counts as No, and the three-button
    // question has no icon.
    const std::vector<QtBoxCase> cases = {
        {"InfoBox", [&](ui::Dialogs& d) { d.InfoBox(msg); return Answer::Ok; }, click(QStringLiteral("ОК")),
         QStringLiteral("Информация"), QMessageBox::Information, {QStringLiteral("ОК")}, Answer::Ok},
        {"ErrorBox", [&](ui::Dialogs& d) { d.ErrorBox(msg); return Answer::Ok; }, click(QStringLiteral("ОК")),
         QStringLiteral("Ошибка"), QMessageBox::Critical, {QStringLiteral("ОК")}, Answer::Ok},
        {"WarningBox Да", [&](ui::Dialogs& d) { return d.WarningBox(msg); }, click(QStringLiteral("Да")),
         QStringLiteral("Предупреждение"), QMessageBox::Question, {QStringLiteral("Да"), QStringLiteral("Нет")},
         Answer::Yes},
        {"WarningBox Нет", [&](ui::Dialogs& d) { return d.WarningBox(msg); }, click(QStringLiteral("Нет")),
         QStringLiteral("Предупреждение"), QMessageBox::Question, {QStringLiteral("Да"), QStringLiteral("Нет")},
         Answer::No},
        {"WarningBox Escape", [&](ui::Dialogs& d) { return d.WarningBox(msg); },
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, QStringLiteral("Предупреждение"),
         QMessageBox::Question, {QStringLiteral("Да"), QStringLiteral("Нет")}, Answer::No},
        {"question with Cancel",
         [&](ui::Dialogs& d) {
             return d.askQuestion(QStringLiteral("Подтверждение завершения"), msg, Buttons::YesNoCancel);
         },
         click(QStringLiteral("Отмена")), QStringLiteral("Подтверждение завершения"), QMessageBox::NoIcon,
         {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}, Answer::Cancel},
    };
    // One QtDialogs serves every row; each iteration arms a new timer before its blocking call.
    ui::QtDialogs dialogs;
    for (const QtBoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShownBox seen;
        answerNextBox(seen, c.answer);
        EXPECT_EQ(c.call(dialogs), c.expected);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, msg);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
    }
}

} // namespace

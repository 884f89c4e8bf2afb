/*
 * Tests the password dialog and GetNewPassword. OK accepts only two equal, non-empty entries,
 * showing a blue confirmation, and otherwise shows a red refusal and stays open. The buttons have
 * Russian captions. GetNewPassword is driven by a zero-delay timer that fills in the modal dialog
 * and clicks one of its buttons.
 */
#include "session/PassWD.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One row of the table: a label for the trace, the two entries, and whether OK should accept them.
struct PasswordCase {
    const char* what;
    QString first;
    QString second;
    bool valid;
};

TEST(PassWDTest, OkIsRefusedUntilBothEntriesAreEqualAndNotEmpty)
{
    // The "different case" row shows that the comparison is case-sensitive.
    const std::vector<PasswordCase> cases = {
        {"both empty", QString(), QString(), false},
        {"second empty", QStringLiteral("abc"), QString(), false},
        {"different", QStringLiteral("abc"), QStringLiteral("abd"), false},
        {"different case", QStringLiteral("Пароль"), QStringLiteral("пароль"), false},
        {"equal", QStringLiteral("Пароль'1"), QStringLiteral("Пароль'1"), true},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so the message starts empty and no result carries over.
        session::TPasswordDlg dialog;
        dialog.show();
        auto* message = dialog.findChild<QTextEdit*>(QStringLiteral("mmUserMessge"));
        EXPECT_TRUE(message->toPlainText().isEmpty());
        dialog.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(c.first);
        dialog.findChild<QLineEdit*>(QStringLiteral("edRepeatPassword"))->setText(c.second);
        dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();

        EXPECT_EQ(message->toPlainText(),
                  c.valid ? QStringLiteral("Пароли введены верно") : QStringLiteral("Пароли не совпадают или пусты"));
        EXPECT_EQ(message->palette().color(QPalette::Text), c.valid ? QColor(Qt::blue) : QColor(Qt::red));
        // An accepted dialog hides. A refused one stays visible with a Rejected result.
        EXPECT_EQ(dialog.isVisible(), !c.valid);
        EXPECT_EQ(dialog.result(), c.valid ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Answers the password dialog once it runs modally.
void answerPasswordDialog(const QString& password, const char* button)
{
    // A zero-delay shot runs only once the event loop turns, which is inside the modal dialog. So
    // this must be called before GetNewPassword.
    QTimer::singleShot(0, [password, button] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(password);
        dialog->findChild<QLineEdit*>(QStringLiteral("edRepeatPassword"))->setText(password);
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
}

TEST(PassWDTest, ButtonsReadInRussian)
{
    session::TPasswordDlg dialog;
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->text(), QStringLiteral("Отмена"));
}

TEST(PassWDTest, GetNewPasswordGivesTheEntryOnOkAndEmptyTextOnCancel)
{
    answerPasswordDialog(QStringLiteral("n3w"), "OKBtn");
    // OK returns what was typed. Cancel returns an empty string even though text was entered.
    EXPECT_EQ(session::GetNewPassword(), QStringLiteral("n3w"));
    answerPasswordDialog(QStringLiteral("n3w"), "CancelBtn");
    EXPECT_EQ(session::GetNewPassword(), QString());
}

} // namespace

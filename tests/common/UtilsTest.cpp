/*
 * Tests the common utility helpers as tables of input and expected output: access-letter ranking,
 * timestamp text, byte-to-megabyte rounding, token splitting, locale decimal-key substitution, and
 * the message-box and delete-confirmation wrappers. The dialog tests build a ScriptedDialogs
 * object whose expect calls name, in order, each prompt the code should show and the answer to
 * give, then read back what was shown. The expectations must be queued before the calls that raise
 * the prompts. The decimal-key test changes the process-wide default locale and puts the saved one
 * back when it ends.
 */
#include "common/Utils.h"

#include "support/ui/ScriptedDialogs.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using ui::Answer;
using ui::PromptKind;

// The five letters rank by their position in this string, D lowest and F highest. A grant meets a
// requirement exactly when its position is at or above the required one. For example, granted W
// (2) against required R (1) gives true, and R against W gives false.
TEST(UtilsTest, AccessAtLeastRanksTheFiveLettersInOrder)
{
    const QString letters = QStringLiteral("DRWCF");
    for (int g = 0; g < letters.size(); ++g) {
        for (int r = 0; r < letters.size(); ++r) {
            SCOPED_TRACE(QStringLiteral("granted %1, required %2").arg(letters[g], letters[r]).toStdString());
            // mid(g, 1) passes each letter as a one-character string, which is the only form the
            // function accepts.
            EXPECT_EQ(common::AccessAtLeast(letters.mid(g, 1), letters.mid(r, 1)), g >= r);
        }
    }
}

// An argument that is not exactly one of the five upper-case letters gives false even when the
// other side is valid. This covers empty, lower case, two letters, a padding blank and an unknown
// letter. The rows with expected true check that valid pairs still rank.
TEST(UtilsTest, AccessAtLeastRefusesWhatIsNoLetter)
{
    struct Case {
        const char* granted;
        const char* required;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"", "D", false},   {"W", "", false},   {"", "", false},   {"X", "D", false},  {"F", "X", false},
        {"w", "R", false},  {"W", "r", false},  {"f", "f", false}, {"RW", "R", false}, {"F", "DR", false},
        {" W", "R", false}, {"W", "R ", false}, {"W", "R", true},  {"R", "W", false},  {"F", "F", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("granted '") + c.granted + "', required '" + c.required + "'");
        EXPECT_EQ(common::AccessAtLeast(QString::fromUtf8(c.granted), QString::fromUtf8(c.required)), c.expected);
    }
}

// Each date and time part is printed as a plain decimal number and joined with dots, with an
// underscore between date and time. Milliseconds are dropped, so 999 ms leaves no trace, and
// midnight prints as 0.0.0.
TEST(UtilsTest, DateTimeToStampWritesNumbersWithoutLeadingZeros)
{
    struct Case {
        QDateTime dt;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {QDateTime(QDate(2016, 1, 7), QTime(9, 5, 3)), "2016.1.7_9.5.3"},
        {QDateTime(QDate(2016, 12, 31), QTime(23, 59, 59)), "2016.12.31_23.59.59"},
        {QDateTime(QDate(2024, 10, 1), QTime(0, 0, 0)), "2024.10.1_0.0.0"},
        {QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30, 999)), "2024.2.29_10.20.30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::DateTimeToStamp(c.dt), QString::fromLatin1(c.expected)) << c.expected;
}

// The result is bytes divided by 1048576, rounded up to hundredths. For example, 10485 bytes is
// 0.00999.. MB and gives 0.01, while 10486 gives 0.02. For the largest qint64, 2^63 - 1 bytes is
// just under 2^43 MB and rounds up to 2^43 = 8796093022208.
TEST(UtilsTest, BytesToMegabytesRoundsUpToHundredths)
{
    struct Case {
        qint64 bytes;
        double expected;
    };
    const std::vector<Case> cases = {
        {0, 0.0},
        {1, 0.01},
        {1048576, 1.0},
        {1048577, 1.01},
        {1048576 / 2, 0.5},
        {1048576 / 2 + 1, 0.51},
        {10485, 0.01},          // 0.00999.. MB
        {10486, 0.02},          // 0.0100002.. MB
        {3 * 1048576 - 1, 3.0}, // 2.99999.. MB
        {5LL * 1024 * 1048576, 5120.0},
        {std::numeric_limits<qint64>::max(), 8796093022208.0}, // no overflow on the way
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(common::BytesToMegabytes(c.bytes), c.expected) << c.bytes << " bytes";
}

// The function returns the text before the first delimiter and cuts that text and the delimiter
// from the string it was given. When there is no delimiter or the delimiter is empty, it returns
// the whole text and leaves the string empty. A leading delimiter yields an empty token. Only the
// first occurrence splits, so "||" leaves "B||C" behind.
TEST(UtilsTest, ExtractTokenTakesTheFirstTokenOff)
{
    struct Case {
        const char* text;
        const char* delim;
        const char* token;
        const char* rest;
    };
    const std::vector<Case> cases = {
        {"A;B", ";", "A", "B"},
        {"B", ";", "B", ""},
        {"", ";", "", ""},
        {";B", ";", "", "B"},
        {"A;", ";", "A", ""},
        {"A;B;C", ";", "A", "B;C"},
        {"NAME=Имя=x;REST", ";", "NAME=Имя=x", "REST"},
        {"A||B||C", "||", "A", "B||C"},
        {"A;B", "", "A;B", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' by '" + c.delim + "'");
        // s is changed in place by the call, so it is compared with the expected rest afterwards.
        QString s = QString::fromUtf8(c.text);
        EXPECT_EQ(common::ExtractToken(s, QString::fromUtf8(c.delim)), QString::fromUtf8(c.token));
        EXPECT_EQ(s, QString::fromUtf8(c.rest));
    }
}

// A typed '.' or ',' becomes the default locale's decimal separator: ',' for Russian in Russia and
// '.' for US English. Digits and '-' pass through unchanged.
TEST(UtilsTest, FixDecimalKeyTypesTheLocalesSeparator)
{
    // A default-constructed QLocale is a copy of the current default, which is restored at the end
    // so later tests see the same locale.
    const QLocale saved;
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        char16_t typed;
        char16_t expected;
    };
    const std::vector<Case> cases = {
        {QLocale::Russian, QLocale::Russia, u'.', u','},       {QLocale::Russian, QLocale::Russia, u',', u','},
        {QLocale::English, QLocale::UnitedStates, u',', u'.'}, {QLocale::English, QLocale::UnitedStates, u'.', u'.'},
        {QLocale::Russian, QLocale::Russia, u'5', u'5'},       {QLocale::Russian, QLocale::Russia, u'-', u'-'},
    };
    for (const Case& c : cases) {
        // setDefault changes the locale that every later QLocale() in the process returns,
        // including the one FixDecimalKey consults.
        QLocale::setDefault(QLocale(c.language, c.territory));
        QChar key(c.typed);
        common::FixDecimalKey(key);
        EXPECT_EQ(key, QChar(c.expected)) << QLocale().name().toStdString() << " typed " << char(c.typed);
    }
    QLocale::setDefault(saved);
}

// Each box carries a fixed Russian caption for its kind. Only WarningBox asks Yes/No and returns
// an answer code: 6 for Yes and 7 for No.
TEST(UtilsTest, MessageBoxesUseTheFixedCaptionsAndAnswerCodes)
{
    const QString msg = QStringLiteral("Текст сообщения");
    vntest::ScriptedDialogs dialogs;
    // The expectations are listed in the same order as the four calls below, and the two warnings
    // get Yes then No.
    dialogs.expectInfo(msg).expectError(msg).expectWarning(Answer::Yes, msg).expectWarning(Answer::No, msg);

    common::InfoBox(msg);
    common::ErrorBox(msg);
    EXPECT_EQ(common::WarningBox(msg), 6);
    EXPECT_EQ(common::WarningBox(msg), 7);

    dialogs.verify();
    ASSERT_EQ(dialogs.shown().size(), 4u);
    const std::vector<std::pair<PromptKind, QString>> expected = {
        {PromptKind::Information, QStringLiteral("Информация")},
        {PromptKind::Error, QStringLiteral("Ошибка")},
        {PromptKind::Warning, QStringLiteral("Предупреждение")},
        {PromptKind::Warning, QStringLiteral("Предупреждение")},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dialogs.shown()[i].kind, expected[i].first) << i;
        EXPECT_EQ(dialogs.shown()[i].caption, expected[i].second) << i;
        EXPECT_EQ(dialogs.shown()[i].text, msg) << i;
    }
    // Only the warning is checked for its button set. The information and error boxes are not
    // asked for one.
    EXPECT_EQ(dialogs.shown()[2].buttons, ui::Buttons::YesNo);
}

// ConfirmDelete shows the question as a warning. On No it returns false and never runs the action.
// On Yes it runs the action and returns true. If the action throws, the exception text goes to an
// error box and the function returns false instead of letting the exception escape.
TEST(UtilsTest, ConfirmDeleteDeletesOnlyOnYesAndReportsAFailedDelete)
{
    const QString question = QStringLiteral("Удалить запись?");
    int deletes = 0;
    const auto deleteRecord = [&deletes] { ++deletes; };
    const auto failingDelete = [] { throw std::runtime_error("запись используется"); };
    vntest::ScriptedDialogs dialogs;

    dialogs.expectWarning(Answer::No, question);
    EXPECT_FALSE(common::ConfirmDelete(deleteRecord, question));
    EXPECT_EQ(deletes, 0);

    dialogs.expectWarning(Answer::Yes, question);
    EXPECT_TRUE(common::ConfirmDelete(deleteRecord, question));
    EXPECT_EQ(deletes, 1);

    dialogs.expectWarning(Answer::Yes, question).expectError(QStringLiteral("запись используется"));
    EXPECT_FALSE(common::ConfirmDelete(failingDelete, question));
    dialogs.verify();
}

} // namespace

/*
 * Tests how database errors become user messages, looked up in a list of "code=text" lines. Also
 * tests the rule deciding by SQL code and exception number whether an error is raised further.
 * HandleFIBError shows an error on a dialog form; these tests read back what RecordingExeptionForm
 * recorded as shown. The pure translation tests build an ErrorMessageList from fixed lines, while
 * the dialog tests write the same lines to a temporary err_rus.txt that the form loads. Further
 * tests check the dialog's layout, a lost connection on an embedded database file, and the message
 * file shipped with the program.
 */
#include "session/ParseErrors.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "session/ErrorMessageList.h"
#include "support/app/RecordingExeptionForm.h"
#include "support/ui/ScriptedDialogs.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Connection parameters for an embedded database: only the file path and the user are set.
db::ConnectParams embedded(const QString& path)
{
    db::ConnectParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    return params;
}

constexpr qint64 kUniqueKeyViolation = 335544665;
constexpr qint64 kNoDup = 335544349;
constexpr qint64 kUserException = 335544517;

// Keys are either a SQL code alone or "code,number", where the number is an error code or a user
// exception number. The text after "=" is what the user sees.
const QStringList kMessageLines = {
    QStringLiteral("-803=Значение должно быть уникальным"),
    QStringLiteral("-803,335544349=Дубликат в уникальном индексе"),
    QStringLiteral("-836,12=Такая запись уже существует"),
    QStringLiteral("-836=Операция отклонена сервером"),
    QStringLiteral("-902=Нет подключения"),
};

struct TranslationCase {
    const char* what;
    int sqlCode;
    qint64 gdsCode;
    int exceptionNumber;
    QString serverMessage;
    QString expected;
};

TEST(ParseErrorsTest, TranslationTakesBracesThenCodeAndNumberThenCodeAlone)
{
    const session::ErrorMessageList messages(kMessageLines);
    const QString unknown = QStringLiteral("Неизвестная ошибка. Просмотрите техническую информацию");
    // Cases follow the lookup order. The first "{...}" in the server message wins, even over an
    // entry for the code and number. Next comes the entry for the code with the error code or
    // exception number, and then the code alone. Unmatched, reversed or empty braces give the
    // unknown text even when the code has an entry.
    const std::vector<TranslationCase> cases = {
        {"braces win over the file's entry for the code and number", -836, kUserException, 12,
         QStringLiteral("exception 12\n-REX_DUPLICATE\n-{Объект с таким шифром уже есть}"),
         QStringLiteral("Объект с таким шифром уже есть")},
        {"braces of an error that is not a user exception", -803, kUniqueKeyViolation, -1,
         QStringLiteral("violation\n-{Свой текст} и хвост {второй}"), QStringLiteral("Свой текст")},
        {"code and Firebird error code", -803, kNoDup, -1, QStringLiteral("attempt to store duplicate value"),
         QStringLiteral("Дубликат в уникальном индексе")},
        {"no entry for code and error code: the code alone", -803, kUniqueKeyViolation, -1,
         QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"),
         QStringLiteral("Значение должно быть уникальным")},
        {"user exception: code and exception number", -836, kUserException, 12, QStringLiteral("exception 12"),
         QStringLiteral("Такая запись уже существует")},
        {"user exception without its own entry: the code alone", -836, kUserException, 5, QStringLiteral("exception 5"),
         QStringLiteral("Операция отклонена сервером")},
        {"exception number 0 counts as none: the error code is used", -803, kNoDup, 0, QString(),
         QStringLiteral("Дубликат в уникальном индексе")},
        {"code unknown to the file", -999, 335544999, -1, QStringLiteral("something else"), unknown},
        {"\"{\" without \"}\" empties the text found in the file", -803, kUniqueKeyViolation, -1,
         QStringLiteral("-{Незакрытый текст"), unknown},
        {"\"}\" before \"{\"", -803, kUniqueKeyViolation, -1, QStringLiteral("a}b{c}"), unknown},
        {"empty braces", -902, 335544721, -1, QStringLiteral("{}"), unknown},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(session::translateDBError(messages, c.sqlCode, c.gdsCode, c.exceptionNumber, c.serverMessage),
                  c.expected);
    }
}

struct DecisionCase {
    int sqlCode;
    int exceptionNumber;
    bool raised;
};

TEST(ParseErrorsTest, DecisionBySqlCode)
{
    // From this table: -904 and -902 are never raised further, and -836 is raised only with
    // exception number 11. Every other code listed is raised, 0 included.
    const std::vector<DecisionCase> cases = {
        {-904, -1, false}, {-902, -1, false}, {-836, 11, true}, {-836, 12, false}, {-836, 1, false}, {-836, -1, false},
        {-803, -1, true},  {-530, -1, true},  {-913, -1, true}, {-901, -1, true},  {0, -1, true},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "SQLCODE " << c.sqlCode << ", exception " << c.exceptionNumber);
        EXPECT_EQ(session::raisesFurther(c.sqlCode, c.exceptionNumber), c.raised);
    }
}

db::Error makeError(int sqlCode, qint64 gdsCode, int exceptionNumber, const QString& serverMessage)
{
    db::Error error(serverMessage, sqlCode, gdsCode);
    error.setExceptionNumber(exceptionNumber);
    error.setSqlMessage(QStringLiteral("SQL message of ") + QString::number(sqlCode));
    error.setRaiser(QStringLiteral("dsetObject"));
    return error;
}

class HandleFIBErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(dir.filePath(QStringLiteral("err_rus.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The lines are written after a byte-order mark, as the shipped file has. The QFile closes
        // at the end of SetUp, before any form reads it.
        file.write("\xEF\xBB\xBF" + kMessageLines.join(u'\n').toUtf8());
    }

    QTemporaryDir dir;
};

TEST_F(HandleFIBErrorTest, EveryErrorIsShownWhateverTheDecision)
{
    // The first two cases are not raised further and the last two are, yet each must still produce
    // exactly one recorded show.
    const std::vector<DecisionCase> cases = {{-904, -1, false}, {-836, 12, false}, {-836, 11, true}, {-803, -1, true}};
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "SQLCODE " << c.sqlCode << ", exception " << c.exceptionNumber);
        // A new form for each case keeps shown to this case's record alone.
        RecordingExeptionForm form(dir.filePath(QStringLiteral("err_rus.txt")));
        // The error code 1 matches no entry, so the text comes from the code alone or is the
        // unknown text.
        db::Error error = makeError(c.sqlCode, 1, c.exceptionNumber, QStringLiteral("server text"));
        EXPECT_EQ(session::HandleFIBError(form, nullptr, error, c.exceptionNumber), c.raised);
        ASSERT_EQ(form.shown.size(), 1u);
        // The handler stores the translated text in the error, so message() afterwards equals what
        // the dialog showed.
        EXPECT_EQ(form.shown[0].userMessage, error.message());
        EXPECT_EQ(form.exceptionNumber(), c.exceptionNumber);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(HandleFIBErrorTest, TechnicalPageHasSixLinesInOrderAndTheDialogOpensOnTheMainPage)
{
    RecordingExeptionForm form(dir.filePath(QStringLiteral("err_rus.txt")));
    // The technical page is selected beforehand to check that showing an error switches back to
    // page 0.
    form.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    db::Error error = makeError(-999, 335544999, -1, QStringLiteral("unknown thing happened"));
    session::HandleFIBError(form, nullptr, error, -1);
    ASSERT_EQ(form.shown.size(), 1u);
    EXPECT_EQ(form.shown[0].userMessage, session::kUnknownDBErrorText);
    EXPECT_EQ(form.shown[0].currentPage, 0);
    // The technical page lists six lines in this order: server message, raiser, SQL code, SQL
    // message, exception number and error code.
    const QStringList expected = {
        QStringLiteral("IBMessage: unknown thing happened"),
        QStringLiteral("RaiserName: dsetObject"),
        QStringLiteral("SQLCode: -999"),
        QStringLiteral("SQLMessage: SQL message of -999"),
        QStringLiteral("ExceptionNumber: -1"),
        QStringLiteral("IBErrorCode: 335544999"),
    };
    EXPECT_EQ(form.shown[0].technicalPage, expected);
}

TEST_F(HandleFIBErrorTest, TheButtonUnderThePagesClosesTheDialogFromEitherPage)
{
    RecordingExeptionForm form(dir.filePath(QStringLiteral("err_rus.txt")));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    auto* button = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        form.show();
        pages->setCurrentIndex(page);
        ASSERT_TRUE(button->isVisible());
        // The button's top, mapped into form coordinates, lies below the tab widget's bottom edge,
        // so it sits under the pages rather than on one of them.
        EXPECT_GT(button->mapTo(&form, QPoint(0, 0)).y(), pages->geometry().bottom());
        // The click closes the dialog with Accepted, and the loop shows the dialog again for the
        // second page.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
}

TEST_F(HandleFIBErrorTest, AnErrorArrivingWhileTheDialogIsOpenIsNotShownAgain)
{
    RecordingExeptionForm form(dir.filePath(QStringLiteral("err_rus.txt")));
    bool secondRaised = true;
    db::Error second = makeError(-902, 335544721, -1, QStringLiteral("network error"));
    // whileOpen runs while the first error's dialog is still open and raises the second error
    // then. That error gets its translated message ("Нет подключения" from the -902 entry) but is
    // not shown again, and the handler returns false.
    form.whileOpen = [&] { secondRaised = session::HandleFIBError(form, nullptr, second, -1); };
    db::Error first = makeError(-803, kNoDup, -1, QStringLiteral("duplicate"));
    EXPECT_TRUE(session::HandleFIBError(form, nullptr, first, -1));
    ASSERT_EQ(form.shown.size(), 1u);
    EXPECT_EQ(form.shown[0].userMessage, QStringLiteral("Дубликат в уникальном индексе"));
    EXPECT_FALSE(secondRaised);
    EXPECT_EQ(second.message(), QStringLiteral("Нет подключения"));
}

TEST_F(HandleFIBErrorTest, LostConnectionIsClosedOtherErrorsLeaveItOpen)
{
    // createDatabase below leaves the attachment connected to a new file in the temporary folder.
    db::ErrorHandler::uninstall();
    db::Attachment attachment;
    attachment.createDatabase(embedded(dir.filePath(QStringLiteral("lost.fdb"))));
    RecordingExeptionForm form(dir.filePath(QStringLiteral("err_rus.txt")));

    db::Error unavailable = makeError(-904, 335544375, -1, QStringLiteral("unavailable database"));
    // -904 is not raised further, and it leaves the connection open.
    EXPECT_FALSE(session::HandleFIBError(form, &attachment, unavailable, -1));
    EXPECT_TRUE(attachment.isConnected());

    db::Error lost = makeError(-902, 335544741, -1, QStringLiteral("connection lost to database"));
    // -902 with this error code is not raised further either, but it closes the attachment. Both
    // errors count as shown.
    EXPECT_FALSE(session::HandleFIBError(form, &attachment, lost, -1));
    EXPECT_FALSE(attachment.isConnected());
    EXPECT_EQ(form.shown.size(), 2u);

    // The file is attached again only so that it can be dropped.
    attachment.attach(embedded(dir.filePath(QStringLiteral("lost.fdb"))));
    attachment.dropDatabase();
}

TEST(ExeptionFormTest, MissingMessageFileIsReportedAndErrorsReadAsUnknown)
{
    QTemporaryDir dir;
    vntest::ScriptedDialogs dialogs;
    // The form reports the missing file while it is being constructed, because the empty temporary
    // folder has no err_rus.txt.
    dialogs.expectError(QStringLiteral("Не загружен файл сообщений об ошибках err_rus.txt"));
    RecordingExeptionForm form(dir.filePath(QStringLiteral("err_rus.txt")));
    dialogs.verify();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Ошибка"));
    // With an empty list, the plain error reads as the unknown text. The braced one still yields
    // its own text, because braces need no file.
    EXPECT_TRUE(form.messages().isEmpty());

    db::Error plain = makeError(-803, kUniqueKeyViolation, -1, QStringLiteral("violation"));
    session::HandleFIBError(form, nullptr, plain, -1);
    db::Error braced = makeError(-836, kUserException, 3, QStringLiteral("exception 3\n-{Нет прав}"));
    session::HandleFIBError(form, nullptr, braced, 3);
    ASSERT_EQ(form.shown.size(), 2u);
    EXPECT_EQ(form.shown[0].userMessage, session::kUnknownDBErrorText);
    EXPECT_EQ(form.shown[1].userMessage, QStringLiteral("Нет прав"));
}

TEST(ExeptionFormTest, ShippedMessageFileCoversTheCommonCodesAndEveryOwnException)
{
    // The shipped file is found through VARNEL_RESOURCES_DIR, defined at build time.
    const QString path = QDir(QStringLiteral(VARNEL_RESOURCES_DIR)).filePath(QStringLiteral("err_rus.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3) == QByteArray("\xEF\xBB\xBF")) << "the file is kept as UTF-8 with a byte-order mark";
    auto loaded = session::ErrorMessageList::load(path);
    ASSERT_TRUE(loaded.ok());
    QStringList keys = {
        QStringLiteral("-803"),           QStringLiteral("-530"),           QStringLiteral("-913"),
        QStringLiteral("-901"),           QStringLiteral("-902"),           QStringLiteral("-904"),
        QStringLiteral("-836"),           QStringLiteral("-551"),           QStringLiteral("-204"),
        QStringLiteral("-104"),           QStringLiteral("-625"),           QStringLiteral("-297"),
        QStringLiteral("-902,335544472"), QStringLiteral("-901,335544345"), QStringLiteral("-913,335544336")};
    // Every user exception number from 1 to 27 must have its own "-836,n" entry.
    for (int number = 1; number <= 27; ++number)
        keys << QStringLiteral("-836,%1").arg(number);
    for (const QString& key : keys)
        EXPECT_FALSE(loaded->value(key).isEmpty()) << key.toStdString();
}

} // namespace

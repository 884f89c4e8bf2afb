/*
 * Decides how a database error is worded and whether it goes on as an exception. HandleFIBError
 * runs the classification first, closes a lost connection, has the dialog translate the error and
 * shows it, then returns the classification.
 */
#include "session/ParseErrors.h"

#include "base/Logging.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "session/ErrorMessageList.h"
#include "session/ExeptionForm.h"

namespace session {

namespace {

constexpr int kSqlCodeUserException = -836;
constexpr int kSqlCodeConnectionLost = -902;
constexpr int kSqlCodeUnavailable = -904;
constexpr int kSessionDeniedException = 11;

} // namespace

bool raisesFurther(int sqlCode, int exceptionNumber)
{
    switch (sqlCode) {
    case kSqlCodeUnavailable:
    case kSqlCodeConnectionLost:
        return false;
    case kSqlCodeUserException:
        return exceptionNumber == kSessionDeniedException;
    default:
        return true;
    }
}

QString bracedText(const QString& serverMessage, bool* hasBraces)
{
    const qsizetype open = serverMessage.indexOf(u'{');
    if (hasBraces)
        *hasBraces = open >= 0;
    const qsizetype close = serverMessage.indexOf(u'}');
    // A "}" before the "{" gives empty text with hasBraces still true, e.g. "a}{b": open 2, close
    // 1.
    if (open < 0 || close < open)
        return {};
    // "x{abc}y": open 1, close 5, so mid(2, 3) gives "abc".
    return serverMessage.mid(open + 1, close - open - 1);
}

QString translateDBError(const ErrorMessageList& messages, int sqlCode, qint64 gdsCode, int exceptionNumber,
                         const QString& serverMessage)
{
    const QString code = QString::number(sqlCode);
    // A user exception -836 number 11 looks up "-836,11"; other errors use the Firebird code in
    // the key instead.
    const qint64 number = exceptionNumber > 0 ? exceptionNumber : gdsCode;
    QString text = messages.value(code + u',' + QString::number(number));
    if (text.isEmpty())
        text = messages.value(code);
    bool hasBraces = false;
    const QString braced = bracedText(serverMessage, &hasBraces);
    // Any "{" overrides the message file, even when the braced text is empty; "{}" then ends in
    // kUnknownDBErrorText.
    if (hasBraces)
        text = braced;
    return text.isEmpty() ? kUnknownDBErrorText : text;
}

bool HandleFIBError(TExeptionForm& form, db::Attachment* database, db::Error& error, int exceptionNumber)
{
    const bool raise = raisesFurther(error.sqlCode(), exceptionNumber);
    // Detaches only a connection still marked connected; raise was already decided from the codes
    // alone.
    if (error.sqlCode() == kSqlCodeConnectionLost && database && database->isConnected())
        database->detach();
    form.setExceptionNumber(exceptionNumber);
    form.TranslateDBException(error);
    if (form.isVisible()) {
        // A timer's error while the dialog of an earlier one is still open: the user sees one dialog at a time.
        qCWarning(lcApp) << "database error while the error dialog is open, not shown: SQLCODE" << error.sqlCode()
                         << "code" << error.gdsCode();
    } else {
        form.ShowDBException(error);
    }
    return raise;
}

} // namespace session

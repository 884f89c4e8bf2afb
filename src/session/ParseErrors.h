#pragma once

#include <QString>
#include <QtGlobal>

namespace db {
class Attachment;
class Error;
} // namespace db

namespace session {

class ErrorMessageList;
class TExeptionForm;

// The text shown when neither the message file nor the server message has one.
inline const QString kUnknownDBErrorText = QStringLiteral("Неизвестная ошибка. Просмотрите техническую информацию");

// Whether an error continues as an exception after the dialog, by its SQL code: -904 and -902 (connection lost or
// refused) end the operation; a user exception (-836) goes on only when it is number 11, the refused session, so
// that a sign-in fails; every other error goes on.
bool raisesFurther(int sqlCode, int exceptionNumber);

// The user's text for an error: a text in braces in the server message wins; else the message file's text for
// "<sqlcode>,<number>" (the user exception number when above 0, else the Firebird error code), else for the SQL code
// alone; else the fixed unknown-error text.
QString translateDBError(const ErrorMessageList& messages, int sqlCode, qint64 gdsCode, int exceptionNumber,
                         const QString& serverMessage);

// The text between the first "{" and the first "}" of a server message; empty when there is none or "}" is missing
// or comes first. hasBraces tells whether the message has a "{" at all.
QString bracedText(const QString& serverMessage, bool* hasBraces = nullptr);

// The one answer to every database error: translates it, shows it in the error dialog (unless the dialog is open
// already, for an error that arrives while it is shown), closes a lost connection (-902) of `database`, and
// returns whether the error is raised further.
bool HandleFIBError(TExeptionForm& form, db::Attachment* database, db::Error& error, int exceptionNumber);

} // namespace session

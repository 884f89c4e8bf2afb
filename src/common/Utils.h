#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

#include <functional>

namespace common {

// The button codes WarningBox answers with, as the window system numbers them.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The standard message boxes of every window, over the active window, through the current ui::Dialogs.
// Caption "Информация", information icon, OK.
void InfoBox(const QString& msg);
// Caption "Ошибка", error icon, OK.
void ErrorBox(const QString& msg);
// Caption "Предупреждение", question icon, Yes and No (the only buttons any caller asks for); IDYES or IDNO.
int WarningBox(const QString& msg);

// WarningBox(msg); on Yes runs deleteRecord (the delete of the dataset's current record) and answers true when it
// went through. A failed delete has been shown by the error handler by then, answers false and leaves the record
// where it was; No changes nothing and answers false.
bool ConfirmDelete(const std::function<void()>& deleteRecord, const QString& msg);

// Access letters rank by their place in "DRWCF": D deny, R read, W change, C manage, F everything. True exactly
// when required is one of the five letters and granted is one ranking as high or higher. Anything but one of the
// five capital letters (empty, lower case, several letters) ranks nowhere.
bool AccessAtLeast(const QString& granted, const QString& required);

// "year.month.day_hour.minute.second" without leading zeros (2016-01-07 09:05:03 gives "2016.1.7_9.5.3"), for
// backup file names.
QString DateTimeToStamp(const QDateTime& dt);

// Bytes in megabytes (1048576 bytes), rounded up to the next hundredth: 1048577 bytes are 1.01.
double BytesToMegabytes(qint64 bytes);

// The text of s before the first delim, taken off s together with the delimiter. Without delim in s (or with an
// empty delim) the whole of s is returned and s becomes empty.
QString ExtractToken(QString& s, const QString& delim);

// A typed "." or "," becomes the locale's decimal separator (for number edits); other keys stay as they are.
void FixDecimalKey(QChar& key);

} // namespace common

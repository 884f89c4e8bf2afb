/*
 * Renders an error's history dataset as bold rich text in a text box, two coloured lines and a
 * blank line per row. The rows are walked from the first while a db::DataSet::ControlsDisabled
 * guard is held over the whole loop. Wrapping is off while text goes in and is set back to the
 * widget width at the end.
 */
#include "workflow/ErrorsAndTasks.History.h"

#include "db/DataSet.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace workflow {

namespace {

// Each call builds its own bold format in the given colour, then starts a new block so the next
// line begins below.
void addLine(QTextCursor& cursor, const QString& text, const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(QFont::Bold);
    cursor.insertText(text, format);
    cursor.insertBlock();
}

QString timeText(const db::Value& time)
{
    const QDateTime moment = time.toDateTime();
    // An invalid date-time, such as a null value, falls back to the value's own text form.
    return moment.isValid() ? moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : time.toString();
}

} // namespace

QColor HistoryStatusColour(qint64 status)
{
    if (status == 1)
        return QColor(255, 0, 0);
    if (status == 3)
        return QColor(128, 128, 128);
    // Any status other than 1 and 3 falls through to green.
    return QColor(0, 128, 0);
}

void FillErrorHistory(QTextEdit& box, db::DataSet& history)
{
    box.clear();
    box.setLineWrapMode(QTextEdit::NoWrap);
    QTextCursor cursor(box.document());
    // The guard lives until the function returns, so it covers every step of the loop below.
    const db::DataSet::ControlsDisabled quiet(history);
    for (history.first(); !history.isEof(); history.next()) {
        addLine(cursor,
                timeText(history.fieldValue(u"D_MESSAGE_TIME")) + u' ' +
                    history.fieldValue(u"CH_ARH_USERNAME").toString(),
                QColor(0, 0, 255));
        addLine(cursor,
                history.fieldValue(u"CH_STATUS_NAME").toString() + QStringLiteral(": ") +
                    history.fieldValue(u"CH_MESSAGE_TEXT").toString(),
                HistoryStatusColour(history.fieldValue(u"FK_MESS_STATUS_ID").toInt64()));
        // This extra block leaves an empty line between entries.
        cursor.insertBlock();
    }
    box.setLineWrapMode(QTextEdit::WidgetWidth);
}

} // namespace workflow

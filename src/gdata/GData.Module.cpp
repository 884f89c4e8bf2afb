/*
 * Holds the issue helpers of the general-data module. CheckIssueSelected takes the chosen issue
 * from the module's context and stores it on the module, or tells the user to choose one.
 * IssueEditable decides from the loaded issue row whether general data may be changed, and
 * ReadOnlyText gives the matching notice.
 */
#include "gdata/GData.Module.h"

#include "db/DataSet.h"
#include "gdata/GData.DataSets.h"
#include "ui/Dialogs.h"

namespace gdata {

bool CheckIssueSelected(TGDataModule& module)
{
    // A failure to read the register is the user's to see as it is, not taken for no issue chosen.
    const qint64 issueId = module.Context().currentIssue ? module.Context().currentIssue() : 0;
    // Only a positive id is stored; 0 or a negative id leads to the info box and false.
    if (issueId > 0) {
        module.SetIssueId(issueId);
        return true;
    }
    ui::currentDialogs().InfoBox(QStringLiteral("Для просмотра общих данных необходимо выбрать выпуск"));
    return false;
}

bool IssueEditable(const TGDataSets& data)
{
    const db::DataSet& issue = data.Issued;
    if (!issue.isOpen() || issue.isEmpty())
        return false;
    // A missing FK_ACCESSTYPE field gives an empty letter, which is never editable. The value is
    // trimmed, so " W " counts as "W".
    const QString letter = issue.hasField(u"FK_ACCESSTYPE") ? issue.fieldValue(u"FK_ACCESSTYPE").toString().trimmed()
                                                              : QString();
    // FK_STATUS_ID 3 blocks editing even when the letter allows it; a missing field does not
    // block.
    const bool archived = issue.hasField(u"FK_STATUS_ID") && issue.fieldValue(u"FK_STATUS_ID").toInt64() == 3;
    return !archived && (letter == QLatin1String("W") || letter == QLatin1String("C") || letter == QLatin1String("F"));
}

QString ReadOnlyText()
{
    return QStringLiteral("Только просмотр: для изменения общих данных нужно право записи на альбом выпуска, "
                          "а выпуск не должен быть в архиве.");
}

} // namespace gdata

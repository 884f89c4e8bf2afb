/*
 * Lays out the organisation editor as one form: a heading, the ID passed true, the short name, and
 * the full name as a memo, which its label marks as the one used for printing documents.
 */
#include "handbook/HandBook.EditORG.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditORG::TFREditORG(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditORG"));
    setupUi();
}

void TFREditORG::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Организации"));
    form.Edit(QStringLiteral("Код"), QStringLiteral("ID"), true);
    form.Edit(QStringLiteral("Наименование"), QStringLiteral("CH_ORG_S_NAME"));
    form.Memo(QStringLiteral("Полное наименование (используется для печати документов)"), QStringLiteral("NAME"));
}

} // namespace handbook

/*
 * Lays out the construction-stage editor as one form: a heading, the ID passed true, the short
 * name, and the full name as a memo in NAME, the field the stage pickers of the report and
 * album-type editors name.
 */
#include "handbook/HandBook.EditSTD.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditSTD::TFREditSTD(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditSTD"));
    setupUi();
}

void TFREditSTD::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Стадия строительства"));
    form.Edit(QStringLiteral("Код"), QStringLiteral("ID"), true);
    form.Edit(QStringLiteral("Короткое наименование"), QStringLiteral("CH_ALBSTADY_S_NAME"));
    form.Memo(QStringLiteral("Полное наименование (используется для печати документов)"), QStringLiteral("NAME"));
}

} // namespace handbook

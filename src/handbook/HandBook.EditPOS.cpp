/*
 * Lays out the position editor as one form: a heading, the position key passed true, and the
 * position name.
 */
#include "handbook/HandBook.EditPOS.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditPOS::TFREditPOS(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditPOS"));
    setupUi();
}

void TFREditPOS::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Должность"));
    form.Edit(QStringLiteral("Код"), QStringLiteral("PK_POSITION_ID"), true);
    form.Edit(QStringLiteral("Наименование"), QStringLiteral("CH_POSNAME"));
}

} // namespace handbook

/*
 * Lays out the print-kit editor as one form: the kit's name, an editable lookup for its
 * organisation, and a number field for the copy count.
 */
#include "handbook/HandBook.EditPKT.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditPKT::TFREditPKT(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditPKT"));
    setupUi();
}

void TFREditPKT::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Печатный комплект"));
    form.Edit(QStringLiteral("Наименование"), QStringLiteral("CH_NAME"));
    // The action picks from the ORG handbook, passing FK_ORG_ID and CH_ORG_S_NAME as the fields it
    // fills. The lookup row below shows CH_ORG_S_NAME and runs this action.
    acSelectOrg = AddFrameAction(QStringLiteral("acSelectOrg"), [this] {
        SelectFromHandBook(QStringLiteral("ORG"), QStringLiteral("FK_ORG_ID"), QStringLiteral("CH_ORG_S_NAME"));
    });
    AddEditableLookup(form, QStringLiteral("Организация"), QStringLiteral("CH_ORG_S_NAME"), acSelectOrg);
    form.Number(QStringLiteral("Число копий"), QStringLiteral("N_WBCOPIES_COUNT"));
}

} // namespace handbook

/*
 * Lays out the album-type editor as one form. It holds the key, the short name, the printed full
 * name, the priority, the printed section number, and the stage the section belongs to as an
 * editable lookup.
 */
#include "handbook/HandBook.EditTYP.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditTYP::TFREditTYP(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditTYP"));
    setupUi();
}

void TFREditTYP::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Раздел строительства"));
    form.Edit(QStringLiteral("Код"), QStringLiteral("PK_ALBTYPE_ID"), true);
    form.Edit(QStringLiteral("Короткое наименование"), QStringLiteral("CH_ALBTYPE_S_NAME"));
    form.Memo(QStringLiteral("Полное наименование (используется для печати документов)"),
              QStringLiteral("CH_ALBTYPE_F_NAME"));
    // The priority is the second sort key, after the stage, of the section list that the
    // technical-assignment editor offers.
    form.Number(QStringLiteral("Приоритет"), QStringLiteral("N_ALBTYPE_PRIOR"));
    form.Edit(QStringLiteral("Номер раздела (используется для печати документов)"),
              QStringLiteral("CH_ALBTYPE_NUMBER"));
    // The same stage picker as in the report editor, with the same five names. It fills this
    // record's PK_ALBSTADY_ID and CH_ALBSTADY_F_NAME from the STD handbook.
    acSelectStady = AddFrameAction(QStringLiteral("acSelectStady"), [this] {
        SelectFromHandBook(QStringLiteral("STD"), QStringLiteral("PK_ALBSTADY_ID"),
                           QStringLiteral("CH_ALBSTADY_F_NAME"), QStringLiteral("PK_ALBSTADY_ID"),
                           QStringLiteral("NAME"));
    });
    AddEditableLookup(form, QStringLiteral("Стадия, к которой относится раздел"), QStringLiteral("CH_ALBSTADY_F_NAME"),
                      acSelectStady);
}

} // namespace handbook

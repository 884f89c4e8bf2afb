/*
 * Lays out the profile editor as one form. It holds the key, the standard lookup, the full and
 * short names, the order number, the unit mass, the painting area per 1000 kg, and a type chosen
 * between profile and class.
 */
#include "handbook/HandBook.EditPRF.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditPRF::TFREditPRF(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditPRF"));
    setupUi();
}

void TFREditPRF::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Профиль"));
    form.Edit(QStringLiteral("Код"), QStringLiteral("PK_PROFILE_ID"), true);
    // Standards are the handbook STN; STD holds the construction stages.
    AddHandBookLookup(form, QStringLiteral("Стандарт"), QStringLiteral("CH_STDRT_SNAME"), QStringLiteral("STN"),
                      QStringLiteral("FK_STDRT_ID"));
    form.Edit(QStringLiteral("Полное наименование"), QStringLiteral("CH_FULL_NAME"));
    form.Edit(QStringLiteral("Краткое наименование"), QStringLiteral("CH_SHORT_NAME"));
    form.Number(QStringLiteral("Порядковый номер"), QStringLiteral("N_ORDER_NUM"));
    form.Number(QStringLiteral("Масса одной единицы"), QStringLiteral("F_MASS"));
    form.Number(QStringLiteral("Площадь окраски на 1000кг профиля"), QStringLiteral("F_AREA"));
    // N_TYPE stores 1 for a profile and 2 for a class; each radio caption maps to its number.
    form.Radio(QStringLiteral(" Тип "), QStringLiteral("N_TYPE"),
               {{QStringLiteral("Профиль"), 1}, {QStringLiteral("Класс"), 2}});
}

} // namespace handbook

/*
 * Builds the element-type editor with one TEditForm on the frame body: read-only code, name,
 * description, radio values 1 to 4 for FK_RESULT_TYPE, two flags, and a picture combo.
 */
#include "handbook/HandBook.EditElementType.h"

#include "handbook/HandBook.EditForm.h"
#include "handbook/HandBook.ElementPictures.h"

#include <QComboBox>
#include <QIcon>

namespace handbook {

TFREditELT::TFREditELT(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditELT"));
    setupUi();
}

void TFREditELT::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Тип элемента"));
    form.Edit(QStringLiteral("Код"), QStringLiteral("PK_ELEMENTTYPE_ID"), true);
    form.Edit(QStringLiteral("Наименование"), QStringLiteral("CH_ET_NAME"));
    form.Edit(QStringLiteral("Описание"), QStringLiteral("CH_DESCRIPTION"));
    form.Radio(QStringLiteral(" Тип результата "), QStringLiteral("FK_RESULT_TYPE"),
               {{QStringLiteral("Масса стали, учитываемая в ведомостях"), 1},
                {QStringLiteral("Масса стали не учитываемая в ведомостях"), 2},
                {QStringLiteral("Объем монолитного бетона"), 3},
                {QStringLiteral("Объем сборного бетона"), 4}});
    form.Check(QStringLiteral("Есть длинна"), QStringLiteral("B_HAS_LENGTH"));
    form.Check(QStringLiteral("Есть ширина"), QStringLiteral("B_HAS_WIDTH"));
    // Created by hand and added with form.Row. Each item shows its picture and carries its number,
    // 1 to kElementPictureCount, as both text and data.
    cbbPicture = new QComboBox(Body());
    cbbPicture->setObjectName(QStringLiteral("N_ELEMENT_PICTURE_NUM"));
    cbbPicture->setIconSize(QSize(32, 32));
    for (int number = 1; number <= kElementPictureCount; ++number)
        cbbPicture->addItem(QIcon(ElementPicture(number)), QString::number(number), number);
    Binder().bind(cbbPicture, QStringLiteral("N_ELEMENT_PICTURE_NUM"));
    form.Row(QStringLiteral("Изображение"), cbbPicture);
}

} // namespace handbook

/*
 * Builds the bill-of-materials element editor on the frame body: a top strip with the type picture
 * and two read-only captions, then three tabs whose controls are bound through TEditForm to the
 * host dataset. Several fields (position, quantity, designation, names, unit, mass, note) have an
 * editor on two tabs, each bound to the same field. The part picture is not bound through the
 * binder. It is redrawn from BL_IMAGE whenever the dataset emits recordChanged. OnShowFrame sets
 * the type picture from N_ELEMENT_PICTURE_NUM.
 */
#include "handbook/HandBook.EditElement.h"

#include "common/DataUtils.h"
#include "db/DataSet.h"
#include "handbook/HandBook.EditForm.h"
#include "handbook/HandBook.ElementPictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace handbook {

TFREditELM::TFREditELM(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditELM"));
    setupUi();
}

void TFREditELM::setupUi()
{
    auto* layout = new QVBoxLayout(Body());
    auto* top = new QWidget(Body());
    auto* topLine = new QHBoxLayout(top);
    topLine->setContentsMargins(0, 0, 0, 0);
    imgElemType = new QLabel(top);
    imgElemType->setObjectName(QStringLiteral("imgElemType"));
    // A fixed 32x32 slot keeps the captions beside it from shifting when the picture changes or is
    // empty.
    imgElemType->setFixedSize(32, 32);
    topLine->addWidget(imgElemType);
    // Both captions get stretch 1 and share the strip's remaining width equally.
    for (const char* field : {"CH_ET_NAME", "CH_POS_NAME"}) {
        auto* shown = new QLineEdit(top);
        // The "top_" prefix keeps these names apart from the CH_POS_NAME editor on the main page.
        // TEditForm's ControlName only looks inside its own page, so it would not add a suffix.
        shown->setObjectName(QStringLiteral("top_") + QString::fromLatin1(field));
        Binder().bind(shown, QString::fromLatin1(field));
        shown->setReadOnly(true);
        shown->setFrame(false);
        topLine->addWidget(shown, 1);
    }
    layout->addWidget(top);

    pcElement = new QTabWidget(Body());
    pcElement->setObjectName(QStringLiteral("pcElement"));
    pcElement->addTab(mainPage(), QStringLiteral("Основные свойства"));
    pcElement->addTab(extraPage(), QStringLiteral("Дополнительные свойства"));
    pcElement->addTab(equipmentPage(), QStringLiteral("Свойства оборудования"));
    // Stretch 1 gives the tabs all height left under the top strip.
    layout->addWidget(pcElement, 1);
}

QWidget* TFREditELM::mainPage()
{
    auto* page = new QWidget(Body());
    auto* layout = new QVBoxLayout(page);
    auto* general = new QGroupBox(QStringLiteral("Общие свойства"), page);
    // The form object is local, but its layout and controls are children of the group box, so they
    // outlive it.
    TEditForm form(general, Binder());
    form.Edit(QStringLiteral("Поз."), QStringLiteral("CH_POS_NAME"));
    form.Edit(QStringLiteral("Обозначение"), QStringLiteral("CH_SHIFR"));
    form.Edit(QStringLiteral("Полное наименование"), QStringLiteral("CH_FULL_NAME"));
    form.Memo(QStringLiteral("Количество"), QStringLiteral("CH_QUANTITY"), 2);
    form.Edit(QStringLiteral("Наименование группы"), QStringLiteral("CH_GROUPNAME"));
    form.Edit(QStringLiteral("Краткое наименование"), QStringLiteral("CH_SHORT_NAME"));
    form.Edit(QStringLiteral("Ед. измерения"), QStringLiteral("CH_UNIT_NAME"));
    form.Number(QStringLiteral("Масса ед, кг"), QStringLiteral("F_TOTAL"));
    // The button values 0 and 1 are what the field holds for reference and copy.
    form.Radio(QStringLiteral("При копировании родительского элемента"), QStringLiteral("N_COPY_FLAG"),
               {{QStringLiteral("Создавать ссылку"), 0}, {QStringLiteral("Создавать копию"), 1}});
    layout->addWidget(general);
    auto* include = new QGroupBox(QStringLiteral("Включать в общие данные"), page);
    TEditForm includeForm(include, Binder());
    includeForm.Check(QStringLiteral("Как прилагаемый документ"), QStringLiteral("B_ADDTOREFDOC"));
    includeForm.Check(QStringLiteral("Как чертеж изделия"), QStringLiteral("B_ADDTOGDATA"));
    includeForm.Check(QStringLiteral("Как эскиз элемента/детали"), QStringLiteral("B_ADDTOSPECDETAIL"));
    layout->addWidget(include);
    layout->addStretch(1);
    return page;
}

QWidget* TFREditELM::extraPage()
{
    auto* page = new QWidget(Body());
    auto* layout = new QVBoxLayout(page);
    auto* image = new QGroupBox(QStringLiteral("Изображение детали"), page);
    auto* imageLayout = new QVBoxLayout(image);
    auto* picture = new QLabel(image);
    picture->setObjectName(QStringLiteral("BL_IMAGE"));
    picture->setMinimumSize(120, 90);
    // Unscaled contents: the handler below scales the pixmap itself to keep the aspect ratio.
    picture->setScaledContents(false);
    imageLayout->addWidget(picture);
    // Not a field of the element rows: the choice of the standard's picture is made where standards are edited.
    auto* standardImage = new QCheckBox(QStringLiteral("Стандартное изображение"), image);
    standardImage->setObjectName(QStringLiteral("B_USE_STDRT_IMAGE"));
    standardImage->setEnabled(false);
    imageLayout->addWidget(standardImage);
    auto* choose = new QPushButton(QStringLiteral("Выбрать"), image);
    choose->setObjectName(QStringLiteral("btnChooseImage"));
    // The button is created disabled.
    choose->setEnabled(false);
    imageLayout->addWidget(choose);
    layout->addWidget(image);
    // The label is the connection's context object, so the connection ends when the label is
    // destroyed. When BL_IMAGE is null, empty or not an image, loadFromData fails, the pixmap
    // stays null and the label is cleared. Scaling uses the label's size at the moment the record
    // changes.
    connect(&DataSet(), &db::DataSet::recordChanged, picture, [this, picture] {
        QPixmap shown;
        shown.loadFromData(DataSet().fieldValue(u"BL_IMAGE").toBytes());
        picture->setPixmap(
            shown.isNull() ? QPixmap() : shown.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });

    auto* forces = new QGroupBox(QStringLiteral("Усилия для прикрепления"), page);
    TEditForm forceForm(forces, Binder());
    forceForm.Edit(QStringLiteral("Поперечная сила A, кН"), QStringLiteral("CH_FORCE_A"));
    forceForm.Edit(QStringLiteral("Продольная сила N, кН"), QStringLiteral("CH_FORCE_N"));
    forceForm.Edit(QStringLiteral("Изгибающий момент M, кН*м"), QStringLiteral("CH_FORCE_M"));
    layout->addWidget(forces);
    auto* note = new QGroupBox(QStringLiteral("Примечание"), page);
    TEditForm noteForm(note, Binder());
    // The group box title stands for the label; Row still adds an empty caption beside the memo.
    noteForm.Memo(QString(), QStringLiteral("CH_ADDITIONTEXT"), 3);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

// Lays its form straight on the tab page, with no group boxes and no trailing stretch.
QWidget* TFREditELM::equipmentPage()
{
    auto* page = new QWidget(Body());
    TEditForm form(page, Binder());
    form.Edit(QStringLiteral("Поз."), QStringLiteral("CH_POS_NAME"));
    form.Memo(QStringLiteral("Количество"), QStringLiteral("CH_QUANTITY"), 2);
    form.Edit(QStringLiteral("Единица измерения"), QStringLiteral("CH_UNIT_NAME"));
    form.Edit(QStringLiteral("Обозначение"), QStringLiteral("CH_SHIFR"));
    form.Edit(QStringLiteral("Полное наименование"), QStringLiteral("CH_FULL_NAME"));
    form.Edit(QStringLiteral("Наименование группы"), QStringLiteral("CH_GROUPNAME"));
    form.Edit(QStringLiteral("Поставщик"), QStringLiteral("CH_VENDOR_NAME"));
    form.Memo(QStringLiteral("Примечание"), QStringLiteral("CH_ADDITIONTEXT"), 2);
    form.Number(QStringLiteral("Масса ед."), QStringLiteral("F_TOTAL"));
    form.Check(QStringLiteral("Заголовок"), QStringLiteral("B_IS_HEADER"));
    return page;
}

// A null or non-numeric field becomes 0, outside the 1 to kElementPictureCount numbers the type
// editor offers.
void TFREditELM::OnShowFrame()
{
    imgElemType->setPixmap(
        ElementPicture(static_cast<int>(common::VarToIntDef(DataSet().fieldValue(u"N_ELEMENT_PICTURE_NUM"), 0))));
}

} // namespace handbook

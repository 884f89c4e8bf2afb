/*
 * Edits an object row of dsetObject in a two-page dialog, and EditObject carries out add and edit
 * for it; delete is refused. The main page binds the short and full names, customer, next-level
 * name, two display flags and a comment to fields of the row. The short name is required, and two
 * buttons copy one name into the other. EditObject puts the row into insert or edit, sets up
 * rights only for an existing object, runs the dialog and cancels any edit left over.
 */
#include "projdoc/ProjDoc.EditObject.h"

#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.EditorSession.h"
#include "projdoc/ProjDoc.Services.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace projdoc {

TfrmEditObject::TfrmEditObject(TProjDoc2_DM& dm, QWidget* parent)
    : TRecordEditor(dm, dm.dsetObject, parent)
{
    setObjectName(QStringLiteral("frmEditObject"));
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(createMainPage(), QStringLiteral("Основное"));
    auto* rights = new QWidget;
    rights->setObjectName(QStringLiteral("tshPermission"));
    rights->setMinimumSize(560, 300);
    pages->addTab(rights, QStringLiteral("Полномочия"));
    // Unlike the assignment editor, this call keeps the default for setPermitionPage's third
    // argument.
    setPermitionPage(pages, rights);
    placeBody(pages);
}

QWidget* TfrmEditObject::createMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshMain"));
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Краткое наименование")), 0, 0, 1, 2);
    // The short name gets two visible lines, the full name three and the comment four.
    QPlainTextEdit* shortName = boundMemo(QStringLiteral("CH_OBJECT_S_NAME"), 2);
    requireName(shortName, QStringLiteral("Укажите краткое наименование"),
                QStringLiteral("Укажите краткое наименование объекта."));
    grid->addWidget(shortName, 1, 0);
    // btn4 copies the short name into the full name, and btn3 copies the other way.
    grid->addWidget(copyButton(QStringLiteral("btn4"), QStringLiteral("Скопировать в полное наименование"),
                               QStringLiteral("CH_OBJECT_S_NAME"), QStringLiteral("CH_OBJECT_F_NAME")),
                    1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Полное наименование")), 2, 0, 1, 2);
    grid->addWidget(boundMemo(QStringLiteral("CH_OBJECT_F_NAME"), 3), 3, 0);
    grid->addWidget(copyButton(QStringLiteral("btn3"), QStringLiteral("Скопировать в краткое наименование"),
                               QStringLiteral("CH_OBJECT_F_NAME"), QStringLiteral("CH_OBJECT_S_NAME")),
                    3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Заказчик")), 4, 0, 1, 2);
    grid->addWidget(boundEdit(QStringLiteral("CH_CONTRACTORNAME")), 5, 0);
    grid->addWidget(new QLabel(QStringLiteral("Наименование следующего уровня")), 6, 0, 1, 2);
    grid->addWidget(boundEdit(QStringLiteral("CH_NEXT_LEVEL_NAME")), 7, 0);
    // These two flags decide, as their captions say, whether branches and buildings are displayed.
    grid->addWidget(boundCheck(QStringLiteral("F_BRANCHE_AVAILBLE"), QStringLiteral("Отображать очереди")), 8, 0);
    grid->addWidget(boundCheck(QStringLiteral("F_BUILDING_AVAILBLE"), QStringLiteral("Отображать здания")), 9, 0);
    grid->addWidget(new QLabel(QStringLiteral("Комментарий")), 10, 0, 1, 2);
    QPlainTextEdit* comment = boundMemo(QStringLiteral("CH_COMMENT"), 4);
    comment->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    grid->addWidget(comment, 11, 0);
    page->setMinimumWidth(460);
    return page;
}

bool EditObject(TProjDoc2_DM& dm, TExecuteAction Action)
{
    // Deleting an object is not offered here: nothing happens and false is returned.
    if (Action == eaDeleteRecord)
        return false;
    TEditorSession session(
        dm.Context(), {&dm.dsetBranche, &dm.dsetBuilding, &dm.dsetIssued},
        {&dm.dsetBranche, &dm.dsetBuilding, &dm.dsetObjectStady, &dm.dsetIssued, &dm.dsetAssignment});
    TfrmEditObject dialog(dm, QApplication::activeWindow());
    if (Action == eaAddRecord) {
        dialog.setWindowTitle(QStringLiteral("Создание объекта"));
        dm.dsetObject.insert();
    } else {
        dialog.setWindowTitle(QStringLiteral("Редактирование объекта"));
        // Rights are set up from the OBJ code and the row's ID only when an existing object is
        // edited, before the row is put into edit.
        dialog.CreatePermition(QStringLiteral("OBJ"), dm.dsetObject.fieldValue(u"ID").toInt64());
        dm.dsetObject.edit();
    }
    dialog.SetMode(Action);
    const bool posted = ExecDialog(dm.Services(), dialog) == QDialog::Accepted;
    // A row left in insert or edit after the dialog is cancelled; the result depends only on the
    // dialog being accepted.
    if (dm.dsetObject.isEditing())
        dm.dsetObject.cancel();
    return posted;
}

} // namespace projdoc

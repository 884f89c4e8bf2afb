/*
 * Builds the group editor with one form: read-only key, short and full names, and two lookups, for
 * the leader's position and the parent group. Each lookup keeps its key field as the help keyword,
 * so F4 nulls both the key and the caption.
 */
#include "handbook/HandBook.EditGRP.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditGRP::TFREditGRP(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditGRP"));
    setupUi();
}

void TFREditGRP::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Группа"));
    form.Edit(QStringLiteral("Код"), QStringLiteral("PK_GROUP_ID"), true);
    form.Edit(QStringLiteral("Наименование"), QStringLiteral("CH_SNAME"));
    form.Memo(QStringLiteral("Полное наименование (используется для печати документов)"), QStringLiteral("CH_FNAME"));
    AddLookup(form, QStringLiteral("Должность руководителя группы"), QStringLiteral("CH_POSNAME"), acSelectPosition,
              QStringLiteral("FK_POS_ID"));
    // The action must exist before the lookup that uses it. It opens the group handbook and takes
    // its PK_GROUP_ID and CH_SNAME into the parent's key and caption.
    acSelectParentGroup = AddFrameAction(QStringLiteral("acSelectParentGroup"), [this] {
        SelectFromHandBook(QStringLiteral("GRP"), QStringLiteral("FK_PARENTGROUP_ID"),
                           QStringLiteral("CH_PARENTGROUP_SNAME"), QStringLiteral("PK_GROUP_ID"),
                           QStringLiteral("CH_SNAME"));
    });
    AddLookup(form, QStringLiteral("Является подгруппой группы"), QStringLiteral("CH_PARENTGROUP_SNAME"),
              acSelectParentGroup, QStringLiteral("FK_PARENTGROUP_ID"));
}

} // namespace handbook

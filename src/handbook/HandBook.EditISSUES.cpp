/*
 * Lays out the issue editor as one form bound through the frame's binder: the album name, the
 * issue number and the inventory number, each passed true, then the memo for the comment.
 */
#include "handbook/HandBook.EditISSUES.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditISS::TFREditISS(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditISS"));
    setupUi();
}

void TFREditISS::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Edit(QStringLiteral("Альбом"), QStringLiteral("ch_album_s_name"), true);
    form.Edit(QStringLiteral("Выпуск №"), QStringLiteral("N_ISSUED_NUMBER"), true);
    form.Edit(QStringLiteral("Инв №"), QStringLiteral("n_issued_inumber"), true);
    form.Memo(QStringLiteral("Комментарий к выпуску"), QStringLiteral("CH_COMMENT"), 5);
}

} // namespace handbook

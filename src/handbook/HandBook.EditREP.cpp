/*
 * Lays out the report-template editor as one form. It holds the key, file name, report name, print
 * routine, period, subsystems, stage and paper format. The report name, stage and format are
 * editable lookups, each run by a frame action. Each action picks from the RNM, STD or FRM
 * handbook into the key and text fields it names.
 */
#include "handbook/HandBook.EditREP.h"

#include "handbook/HandBook.EditForm.h"

namespace handbook {

TFREditREP::TFREditREP(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditREP"));
    setupUi();
}

void TFREditREP::setupUi()
{
    TEditForm form(Body(), Binder());
    form.Heading(QStringLiteral("Отчет (зарегистрированная отчетная форма)"));
    form.Edit(QStringLiteral("Код"), QStringLiteral("PK_REP_ID"), true);
    form.Edit(QStringLiteral("Имя файла"), QStringLiteral("FILENAME"));
    acSelectReportName = AddFrameAction(QStringLiteral("acSelectReportName"), [this] {
        SelectFromHandBook(QStringLiteral("RNM"), QStringLiteral("PK_REPNAME_ID"), QStringLiteral("REPNAME"));
    });
    AddEditableLookup(form, QStringLiteral("Наименование отчета"), QStringLiteral("REPNAME"), acSelectReportName);
    // The field holds the name of the print routine; the label gives acDefaultReportPrint as the
    // one used when it is empty.
    form.Edit(QStringLiteral("Наименование процедуры для печати (по умолчанию acDefaultReportPrint)"),
              QStringLiteral("ACTIONNAME"));
    form.Date(QStringLiteral("Период применения с"), QStringLiteral("DATE_BEG"));
    form.Date(QStringLiteral("по"), QStringLiteral("DATE_END"));
    form.Edit(QStringLiteral("Подсистемы (зарезервировано на будущее)"), QStringLiteral("SUBSYSTEMLIST"));
    // Unlike the other pickers, this one passes a second pair of names, PK_ALBSTADY_ID and NAME.
    // NAME is the field in which the stage editor holds the full name, while this record shows
    // that name as CH_ALBSTADY_F_NAME.
    acSelectStady = AddFrameAction(QStringLiteral("acSelectStady"), [this] {
        SelectFromHandBook(QStringLiteral("STD"), QStringLiteral("PK_ALBSTADY_ID"),
                           QStringLiteral("CH_ALBSTADY_F_NAME"), QStringLiteral("PK_ALBSTADY_ID"),
                           QStringLiteral("NAME"));
    });
    AddEditableLookup(form, QStringLiteral("Стадия"), QStringLiteral("CH_ALBSTADY_F_NAME"), acSelectStady);
    acSelectFormat = AddFrameAction(QStringLiteral("acSelectFormat"), [this] {
        SelectFromHandBook(QStringLiteral("FRM"), QStringLiteral("PK_PAPERFORM_ID"), QStringLiteral("PAPERFORM_NAME"));
    });
    AddEditableLookup(form, QStringLiteral("Формат бумаги"), QStringLiteral("PAPERFORM_NAME"), acSelectFormat);
}

} // namespace handbook

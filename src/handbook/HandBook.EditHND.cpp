/*
 * Builds the handbook-definition editor: a vertical splitter with a form of code, names, select
 * columns, form class names and a user flag on top, and below it one tab per SQL statement with a
 * monospaced, unwrapped memo bound to its field. The SELECTSQL tab also holds the key and caption
 * field names.
 */
#include "handbook/HandBook.EditHND.h"

#include "handbook/HandBook.EditForm.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace handbook {

TFREditHND::TFREditHND(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
{
    setObjectName(QStringLiteral("TFREditHND"));
    setupUi();
}

void TFREditHND::setupUi()
{
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, Body());
    splitter->setObjectName(QStringLiteral("Splitter"));
    layout->addWidget(splitter);

    auto* top = new QWidget(splitter);
    TEditForm form(top, Binder());
    form.Heading(QStringLiteral("Справочник"));
    // Typed codes are cut off at three characters.
    form.Edit(QStringLiteral("Код"), QStringLiteral("PK_HANDBOOK_ID"))->setMaxLength(3);
    form.Edit(QStringLiteral("Наименование"), QStringLiteral("CH_HBNAME"));
    form.Edit(QStringLiteral("Описание"), QStringLiteral("CH_DESC"));
    form.Memo(QStringLiteral("SELECTCOLUMNS"), QStringLiteral("CH_SELECTCOLUMNS"), 2);
    auto* note =
        new QLabel(QStringLiteral("Название полей таблице. Пример: PK_PRINTKIT_ID=;CH_ORG_S_NAME=Организация"), top);
    note->setObjectName(QStringLiteral("lblSelectColumnsNote"));
    note->setWordWrap(true);
    form.Row(note);
    form.Edit(QStringLiteral("Класс формы списка"), QStringLiteral("CH_LIST_FORMNAME"));
    form.Edit(QStringLiteral("Класс формы редактирования"), QStringLiteral("CH_EDIT_FORMNAME"));
    form.Check(QStringLiteral("Пользовательский"), QStringLiteral("B_USERS"));

    auto* pages = new QTabWidget(splitter);
    pages->setObjectName(QStringLiteral("pcSQL"));
    QWidget* select = sqlPage(QStringLiteral("SELECTSQL"), QStringLiteral("CH_SELECTSQL"));
    // A page holds one layout, and sqlPage already gave this one a vertical box. The names get
    // their own form on a child widget, appended below the memo.
    TEditForm names(new QWidget(select), Binder());
    select->layout()->addWidget(names.page());
    names.Edit(QStringLiteral("Имя поля ключа"), QStringLiteral("CH_KEYFIELDNAME"));
    names.Edit(QStringLiteral("Имя поля представления"), QStringLiteral("CH_CAPTIONFIELDNAME"));
    pages->addTab(select, QStringLiteral("SELECTSQL"));
    pages->addTab(sqlPage(QStringLiteral("UPDATESQL"), QStringLiteral("CH_UPDATESQL")), QStringLiteral("UPDATESQL"));
    pages->addTab(sqlPage(QStringLiteral("INSERTSQL"), QStringLiteral("CH_INSERTSQL")), QStringLiteral("INSERTSQL"));
    pages->addTab(sqlPage(QStringLiteral("DELETESQL"), QStringLiteral("CH_DELETESQL")), QStringLiteral("DELETESQL"));
    pages->addTab(sqlPage(QStringLiteral("REFRESHSQL"), QStringLiteral("CH_REFRESHSQL")), QStringLiteral("REFRESHSQL"));
}

// The memo is named after the field directly. The page starts under Body() and is reparented by
// addTab.
QWidget* TFREditHND::sqlPage(const QString& name, const QString& field)
{
    auto* page = new QWidget(Body());
    page->setObjectName(QStringLiteral("ts") + name);
    auto* layout = new QVBoxLayout(page);
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(field);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Binder().bind(memo, field);
    layout->addWidget(memo);
    return page;
}

} // namespace handbook

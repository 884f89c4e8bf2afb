/*
 * Builds the error dialog for a failed maintenance run: two read-only text pages in tabs, one for
 * the summary and one for technical detail, above a single OK button that accepts the dialog.
 */
#include "maintenance/RunFailure.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace maintenance {

namespace {

// Makes a read-only text box holding the given text; the object name identifies the box among the
// dialog's children.
QPlainTextEdit* readOnlyText(const QString& text, const char* name)
{
    auto* edit = new QPlainTextEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TfrmRunFailure::TfrmRunFailure(const QString& summary, const QString& technical, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRunFailure"));
    setWindowTitle(QStringLiteral("Ошибка"));
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("pcPages"));
    pages->addTab(readOnlyText(summary, "mmSummary"), QStringLiteral("Главная"));
    pages->addTab(readOnlyText(technical, "mmTechnical"), QStringLiteral("Техническая информация"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    resize(560, 320);
}

} // namespace maintenance

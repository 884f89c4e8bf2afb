/*
 * Lays out an editor's controls in a QFormLayout installed on one page. The layout is created in
 * the constructor, so the page must not already have a layout. Each builder parents its control to
 * the page, names it through ControlName, binds it to its field through the shared binder, and
 * adds it as a form row.
 */
#include "handbook/HandBook.EditForm.h"

#include "ui/FieldBinder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace handbook {

TEditForm::TEditForm(QWidget* page, ui::FieldBinder& binder)
    : m_page(page)
    , m_layout(new QFormLayout(page))
    , m_binder(binder)
{
    // Wrapping puts a label above its field when both do not fit side by side, which is why the
    // frame's height depends on its width. Non-fixed fields grow to the row's width.
    m_layout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

// Searches all descendants of the page, not the whole frame. Example: with CH_NAME and CH_NAME_2
// present, the result is CH_NAME_3, while the same field on another page gets plain CH_NAME.
QString TEditForm::ControlName(const QString& field)
{
    QString name = field;
    for (int copy = 2; m_page->findChild<QObject*>(name); ++copy)
        name = QStringLiteral("%1_%2").arg(field).arg(copy);
    return name;
}

QLabel* TEditForm::Heading(const QString& text)
{
    auto* heading = new QLabel(text, m_page);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);
    m_layout->addRow(heading);
    return heading;
}

// The value is named after the field directly, without ControlName, and it sits in the same row as
// its bold title.
QLineEdit* TEditForm::HeadingWithField(const QString& text, const QString& field)
{
    auto* heading = new QWidget(m_page);
    auto* line = new QHBoxLayout(heading);
    line->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(text, heading);
    title->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* value = new QLineEdit(heading);
    value->setObjectName(field);
    m_binder.bind(value, field);
    value->setReadOnly(true);
    value->setFrame(false);
    value->setFont(bold);
    line->addWidget(title);
    line->addWidget(value, 1);
    m_layout->addRow(heading);
    return value;
}

QLineEdit* TEditForm::Edit(const QString& label, const QString& field, bool readOnly)
{
    auto* edit = new QLineEdit(m_page);
    edit->setObjectName(ControlName(field));
    m_binder.bind(edit, field);
    if (readOnly)
        ui::setReadOnlyLook(edit, true);
    Row(label, edit);
    return edit;
}

QLineEdit* TEditForm::Number(const QString& label, const QString& field, bool readOnly)
{
    QLineEdit* edit = Edit(label, field, readOnly);
    edit->setAlignment(Qt::AlignRight);
    // Caps the width at sixteen zero-digit widths so numbers do not stretch across the row.
    edit->setMaximumWidth(QFontMetrics(edit->font()).horizontalAdvance(QLatin1Char('0')) * 16);
    return edit;
}

QPlainTextEdit* TEditForm::Memo(const QString& label, const QString& field, int lines)
{
    auto* memo = new QPlainTextEdit(m_page);
    memo->setObjectName(ControlName(field));
    memo->setTabChangesFocus(true);
    // Example: line spacing 16 and 3 lines give a minimum of 58 pixels; the 10 leaves room for the
    // frame and margins.
    memo->setMinimumHeight(QFontMetrics(memo->font()).lineSpacing() * lines + 10);
    m_binder.bind(memo, field);
    Row(label, memo);
    return memo;
}

QDateEdit* TEditForm::Date(const QString& label, const QString& field)
{
    auto* date = new QDateEdit(m_page);
    date->setObjectName(ControlName(field));
    date->setCalendarPopup(true);
    m_binder.bind(date, field);
    Row(label, date);
    return date;
}

QCheckBox* TEditForm::Check(const QString& text, const QString& field)
{
    auto* box = new QCheckBox(text, m_page);
    box->setObjectName(ControlName(field));
    m_binder.bind(box, field, 1, 0);
    // The check box text is its own caption, so the row spans both columns.
    Row(box);
    return box;
}

QButtonGroup* TEditForm::Radio(const QString& title, const QString& field,
                               const std::vector<std::pair<QString, qint64>>& items, int columns)
{
    auto* box = new QGroupBox(title, m_page);
    box->setObjectName(QStringLiteral("rg") + field);
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    group->setObjectName(ControlName(field));
    // Ceiling division. Example: 4 items in 2 columns gives 2 per column, with items 0 and 1 in
    // the first column and items 2 and 3 in the second.
    const int perColumn =
        static_cast<int>((items.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    for (size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i].first, box);
        // Names like FK_RESULT_TYPE_3 identify each button by its value, and the button id is that
        // value cast to int.
        button->setObjectName(QStringLiteral("%1_%2").arg(field).arg(items[i].second));
        group->addButton(button, static_cast<int>(items[i].second));
        grid->addWidget(button, static_cast<int>(i) % perColumn, static_cast<int>(i) / perColumn);
    }
    m_binder.bind(group, field);
    Row(box);
    return group;
}

void TEditForm::Row(const QString& label, QWidget* control)
{
    auto* caption = new QLabel(label, m_page);
    // The buddy gives the label's mnemonic focus to the control, and word wrap lets long labels
    // break.
    caption->setBuddy(control);
    caption->setWordWrap(true);
    m_layout->addRow(caption, control);
}

void TEditForm::Row(QWidget* control)
{
    m_layout->addRow(control);
}

} // namespace handbook

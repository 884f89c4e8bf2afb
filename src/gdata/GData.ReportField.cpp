/*
 * Implements the dialog for the issue's report field values in dsReportValue. It has a grid of the
 * rows, a memo bound to CH_VALUE, buttons that set or clear a row's font, a user list whose choice
 * becomes the value, and post and cancel buttons. ShowReportFieldForm reopens the dataset before
 * the modal run and calls checkBrowseMode after it. The constructor decides once, through
 * IssueEditable, whether anything may change, and every editing path checks m_editable again.
 * Dataset signals keep the default and description labels, the grid's fonts and the post and
 * cancel buttons current.
 */
#include "gdata/GData.ReportField.h"

#include "common/ComboUtils.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/FontUtils.h"
#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/FieldBinder.h"

#include <QComboBox>
#include <QCompleter>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace gdata {

namespace {

// Draws the value column of each row in that row's font.
class ValueFontDelegate : public QStyledItemDelegate {
public:
    ValueFontDelegate(const TReportFieldForm& form, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_form(form)
    {
    }

protected:
    // Only the font is replaced; text, colours and alignment come from the base style option.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The view's row number is taken as the dataset's row.
        option->font = m_form.RowFont(index.row());
    }

private:
    const TReportFieldForm& m_form;
};

} // namespace

TReportFieldForm::TReportFieldForm(TGDataModule& module, QWidget* parent)
    : QDialog(parent)
    , m_module(module)
{
    setObjectName(QStringLiteral("ReportFieldForm"));
    setWindowTitle(QStringLiteral("Поля отчета"));
    // Computed once; the form does not see rights that change while it is open.
    m_editable = IssueEditable(m_module.DM().DataSets());
    // Cancelling the font dialog yields nullopt, which ChooseFont treats as no change, not as
    // clearing the font.
    m_chooseFont = [this](const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, this, QStringLiteral("Шрифт"));
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    setupUi();
}

TReportFieldForm::~TReportFieldForm() = default;

void TReportFieldForm::setupUi()
{
    db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    auto* layout = new QVBoxLayout(this);

    m_grid = new ui::DbGrid(&values, this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setColumns({ui::GridColumn::text(QStringLiteral("CH_FIELDNAME"), QStringLiteral("Имя"), 200),
                        ui::GridColumn::text(QStringLiteral("CH_VALUE"), QStringLiteral("Значение"), 260),
                        ui::GridColumn::text(QStringLiteral("CH_FONTNAME"), QStringLiteral("Шрифт"), 120),
                        ui::GridColumn::text(QStringLiteral("N_FONTSIZE"), QStringLiteral("Размер"), 60),
                        ui::GridColumn::text(QStringLiteral("N_FONTSTYLE"), QStringLiteral("Стиль"), 60)});
    const int valueColumn = m_grid->columnOfField(u"CH_VALUE");
    // The delegate is set only on the value column; the other columns keep the grid's font.
    m_grid->view()->setItemDelegateForColumn(valueColumn, new ValueFontDelegate(*this, m_grid));
    layout->addWidget(m_grid, 1);

    m_readOnlyLabel = new QLabel(ReadOnlyText(), this);
    m_readOnlyLabel->setObjectName(QStringLiteral("lblReadOnly"));
    m_readOnlyLabel->setWordWrap(true);
    m_readOnlyLabel->setStyleSheet(QStringLiteral("color: #a00000;"));
    // The warning shows only when the issue cannot be changed.
    m_readOnlyLabel->setVisible(!m_editable);
    layout->addWidget(m_readOnlyLabel);

    m_valueEdit = new QPlainTextEdit(this);
    m_valueEdit->setObjectName(QStringLiteral("DBMemo1"));
    m_valueEdit->setMaximumHeight(80);
    layout->addWidget(m_valueEdit);

    auto* row = new QHBoxLayout;
    m_fontButton = new QPushButton(QStringLiteral("Шрифт"), this);
    m_fontButton->setObjectName(QStringLiteral("btnFont"));
    m_clearFontButton = new QPushButton(QStringLiteral("Х"), this);
    m_clearFontButton->setObjectName(QStringLiteral("btnClearFont"));
    m_clearFontButton->setMaximumWidth(32);
    m_usersBox = new QComboBox(this);
    m_usersBox->setObjectName(QStringLiteral("cbUsers"));
    m_usersBox->setEditable(true);
    // NoInsert means typing never adds a name to the list; the completer only offers names already
    // in it, ignoring case.
    m_usersBox->setInsertPolicy(QComboBox::NoInsert);
    m_usersBox->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_usersBox->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_usersBox->setMinimumWidth(180);
    m_postButton = new QPushButton(QStringLiteral("Сохранить"), this);
    m_postButton->setObjectName(QStringLiteral("btnPost"));
    m_cancelButton = new QPushButton(QStringLiteral("Отменить"), this);
    m_cancelButton->setObjectName(QStringLiteral("btnCancelEdit"));
    row->addWidget(m_fontButton);
    row->addWidget(m_clearFontButton);
    row->addWidget(m_usersBox, 1);
    row->addWidget(m_postButton);
    row->addWidget(m_cancelButton);
    layout->addLayout(row);

    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel(QStringLiteral("Значение по умолчанию: "), this), 0, 0, Qt::AlignTop);
    m_defaultValueLabel = new QLabel(this);
    m_defaultValueLabel->setObjectName(QStringLiteral("lblDefValue"));
    m_defaultValueLabel->setWordWrap(true);
    texts->addWidget(m_defaultValueLabel, 0, 1);
    texts->addWidget(new QLabel(QStringLiteral("Описание"), this), 1, 0, Qt::AlignTop);
    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setObjectName(QStringLiteral("lblDescription"));
    m_descriptionLabel->setWordWrap(true);
    texts->addWidget(m_descriptionLabel, 1, 1);
    texts->setColumnStretch(1, 1);
    layout->addLayout(texts);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    m_closeButton->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(m_closeButton);
    bottom->addStretch();
    layout->addLayout(bottom);
    resize(760, 520);

    m_binder = new ui::FieldBinder(values, this);
    m_binder->bind(m_valueEdit, QStringLiteral("CH_VALUE"));
    // The memo becomes read only together with the buttons below when the issue cannot be changed.
    m_binder->setReadOnly(!m_editable);

    // Without the shared data module the user list stays empty. A failure opening the users is
    // reported by runAction, and the form still opens.
    if (m_module.Context().common) {
        db::DataSet& users = m_module.Context().common->dsetUsersControl;
        ui::runAction(this, [&] {
            if (!users.isOpen())
                users.open();
            common::FillComboBoxEx(*m_usersBox, users, QStringLiteral("CH_FAMILY_NAME"), QStringLiteral("ID"), 0);
        });
    }
    // No user is preselected, so the box does not suggest a name unrelated to the current value.
    m_usersBox->setCurrentIndex(-1);
    m_usersBox->setEnabled(m_editable);
    m_fontButton->setEnabled(m_editable);
    m_clearFontButton->setEnabled(m_editable);

    connect(m_fontButton, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { ChooseFont(); }); });
    connect(m_clearFontButton, &QPushButton::clicked, this,
            [this] { ui::runAction(this, [this] { SetFieldFont(std::nullopt); }); });
    connect(m_usersBox, &QComboBox::activated, this,
            [this](int index) { ui::runAction(this, [this, index] { UserChosen(index); }); });
    // The buttons are updated after the attempt whether the post succeeded or not.
    connect(m_postButton, &QPushButton::clicked, this, [this] {
        ui::runAction(this, [this] { m_module.DM().DataSets().dsReportValue.post(); });
        updateButtons();
    });
    // A change given up is read again: a value another user stored meanwhile (a save refused as stale) shows.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        ui::runAction(this, [this] {
            db::DataSet& values = m_module.DM().DataSets().dsReportValue;
            // The state is read before cancel, which leaves edit. A row being inserted is not
            // refreshed after it is cancelled.
            const bool changed = values.state() == db::DataSet::State::Edit;
            values.cancel();
            if (changed && values.hasCurrentRow())
                values.refreshRecord();
        });
        updateButtons();
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Scrolling and record changes refresh the labels and repaint the grid, so the value column
    // shows each row's font.
    connect(&values, &db::DataSet::afterScroll, this, [this] { showRowTexts(); });
    connect(&values, &db::DataSet::recordChanged, this, [this] { showRowTexts(); });
    connect(&values, &db::DataSet::stateChanged, this, [this] { updateButtons(); });
    showRowTexts();
    updateButtons();
}

void TReportFieldForm::showRowTexts()
{
    const db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    const bool has = values.hasCurrentRow();
    m_defaultValueLabel->setText(has ? values.fieldValue(u"CH_DEF_VALUE").toString() : QString());
    m_descriptionLabel->setText(has ? values.fieldValue(u"CH_FIELDDESC").toString() : QString());
    // The viewport is repainted because the delegate reads the fonts only when it paints.
    m_grid->view()->viewport()->update();
}

void TReportFieldForm::updateButtons()
{
    const bool editing = m_module.DM().DataSets().dsReportValue.isEditing();
    // Post and cancel are enabled only while a change is pending on an issue that may be changed.
    m_postButton->setEnabled(m_editable && editing);
    m_cancelButton->setEnabled(m_editable && editing);
}

QFont TReportFieldForm::RowFont(int row) const
{
    // The grid's own font is the base, and each non-empty field overrides one part. Example:
    // N_FONTSIZE 0 with CH_FONTNAME set changes only the family.
    QFont font = m_grid->font();
    const db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    // A row outside the dataset gives the grid's font unchanged.
    if (row < 0 || row >= values.recordCount())
        return font;
    const auto value = [&](QStringView field) { return values.value(row, values.fieldIndex(field)); };
    if (const db::Value name = value(u"CH_FONTNAME"); !name.isNull() && !name.toString().isEmpty())
        font.setFamily(name.toString());
    if (const db::Value size = value(u"N_FONTSIZE"); !size.isNull() && size.toInt64() > 0)
        font.setPointSize(static_cast<int>(size.toInt64()));
    // As in the report, only the low byte of the stored style counts.
    if (const db::Value style = value(u"N_FONTSTYLE"); !style.isNull())
        common::SetFontStyles(font, common::ByteToFontStyles(static_cast<quint8>(style.toInt64())));
    return font;
}

void TReportFieldForm::ChooseFont()
{
    const db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    if (!m_editable || !values.hasCurrentRow() || !m_chooseFont)
        return;
    // The chooser starts from the row's current font, so unchanged parts are kept.
    if (const std::optional<QFont> font = m_chooseFont(RowFont(values.currentRow())))
        SetFieldFont(font);
}

void TReportFieldForm::SetFieldFont(const std::optional<QFont>& font)
{
    db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    if (!m_editable || !values.hasCurrentRow())
        return;
    // The font is posted at once, together with any value change pending in the same record.
    if (!values.isEditing())
        values.edit();
    if (font) {
        values.setFieldValue(u"CH_FONTNAME", font->family());
        values.setFieldValue(u"N_FONTSIZE", static_cast<qint64>(font->pointSize()));
        values.setFieldValue(u"N_FONTSTYLE", static_cast<qint64>(common::FontStylesToByte(common::FontStyles(*font))));
    } else {
        // All three fields become null, so the grid falls back to its own font and the report to
        // the template's.
        for (const auto field : {u"CH_FONTNAME", u"N_FONTSIZE", u"N_FONTSTYLE"})
            values.setFieldValue(field, db::Value::null());
    }
    values.post();
}

void TReportFieldForm::UserChosen(int index)
{
    db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    if (!m_editable || index < 0 || !values.hasCurrentRow())
        return;
    if (!values.isEditing())
        values.edit();
    // The user's display text is written, not the ID, and is not posted; it waits for the save
    // button like a typed value.
    values.setFieldValue(u"CH_VALUE", m_usersBox->itemText(index));
}

void ShowReportFieldForm(TGDataModule& module, QWidget* parent)
{
    db::DataSet& values = module.DM().DataSets().dsReportValue;
    // The dataset is closed and opened again through OpenDataSetAnsiCompare each time the form is
    // shown.
    values.close();
    common::OpenDataSetAnsiCompare(values);
    TReportFieldForm form(module, parent);
    form.exec();
    // An edit still open when the form closes is not posted by the form itself; it is left to
    // checkBrowseMode.
    values.checkBrowseMode();
}

} // namespace gdata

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
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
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
    m_editable = IssueEditable(m_module.DM().DataSets());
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

    grid = new ui::DbGrid(&values, this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setColumns({ui::GridColumn::text(QStringLiteral("CH_FIELDNAME"), QStringLiteral("Имя"), 200),
                      ui::GridColumn::text(QStringLiteral("CH_VALUE"), QStringLiteral("Значение"), 260),
                      ui::GridColumn::text(QStringLiteral("CH_FONTNAME"), QStringLiteral("Шрифт"), 120),
                      ui::GridColumn::text(QStringLiteral("N_FONTSIZE"), QStringLiteral("Размер"), 60),
                      ui::GridColumn::text(QStringLiteral("N_FONTSTYLE"), QStringLiteral("Стиль"), 60)});
    const int valueColumn = grid->columnOfField(u"CH_VALUE");
    grid->view()->setItemDelegateForColumn(valueColumn, new ValueFontDelegate(*this, grid));
    layout->addWidget(grid, 1);

    lblReadOnly = new QLabel(ReadOnlyText(), this);
    lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    lblReadOnly->setWordWrap(true);
    lblReadOnly->setStyleSheet(QStringLiteral("color: #a00000;"));
    lblReadOnly->setVisible(!m_editable);
    layout->addWidget(lblReadOnly);

    memoValue = new QPlainTextEdit(this);
    memoValue->setObjectName(QStringLiteral("DBMemo1"));
    memoValue->setMaximumHeight(80);
    layout->addWidget(memoValue);

    auto* row = new QHBoxLayout;
    btnFont = new QPushButton(QStringLiteral("Шрифт"), this);
    btnFont->setObjectName(QStringLiteral("btnFont"));
    btnClearFont = new QPushButton(QStringLiteral("Х"), this);
    btnClearFont->setObjectName(QStringLiteral("btnClearFont"));
    btnClearFont->setMaximumWidth(32);
    cbUsers = new QComboBox(this);
    cbUsers->setObjectName(QStringLiteral("cbUsers"));
    cbUsers->setEditable(true);
    cbUsers->setInsertPolicy(QComboBox::NoInsert);
    cbUsers->completer()->setCompletionMode(QCompleter::InlineCompletion);
    cbUsers->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cbUsers->setMinimumWidth(180);
    btnPost = new QPushButton(QStringLiteral("Сохранить"), this);
    btnPost->setObjectName(QStringLiteral("btnPost"));
    btnCancel = new QPushButton(QStringLiteral("Отменить"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancelEdit"));
    row->addWidget(btnFont);
    row->addWidget(btnClearFont);
    row->addWidget(cbUsers, 1);
    row->addWidget(btnPost);
    row->addWidget(btnCancel);
    layout->addLayout(row);

    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel(QStringLiteral("Значение по умолчанию: "), this), 0, 0, Qt::AlignTop);
    lblDefValue = new QLabel(this);
    lblDefValue->setObjectName(QStringLiteral("lblDefValue"));
    lblDefValue->setWordWrap(true);
    texts->addWidget(lblDefValue, 0, 1);
    texts->addWidget(new QLabel(QStringLiteral("Описание"), this), 1, 0, Qt::AlignTop);
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    texts->addWidget(lblDescription, 1, 1);
    texts->setColumnStretch(1, 1);
    layout->addLayout(texts);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(btnClose);
    bottom->addStretch();
    layout->addLayout(bottom);
    resize(760, 520);

    m_binder = new ui::FieldBinder(values, this);
    m_binder->bind(memoValue, QStringLiteral("CH_VALUE"));
    m_binder->setReadOnly(!m_editable);

    if (m_module.Context().common) {
        db::DataSet& users = m_module.Context().common->dsetUsersControl;
        ui::runAction(this, [&] {
            if (!users.isOpen())
                users.open();
            common::FillComboBoxEx(*cbUsers, users, QStringLiteral("CH_FAMILY_NAME"), QStringLiteral("ID"), 0);
        });
    }
    cbUsers->setCurrentIndex(-1);
    cbUsers->setEnabled(m_editable);
    btnFont->setEnabled(m_editable);
    btnClearFont->setEnabled(m_editable);

    connect(btnFont, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { ChooseFont(); }); });
    connect(btnClearFont, &QPushButton::clicked, this,
            [this] { ui::runAction(this, [this] { SetFieldFont(std::nullopt); }); });
    connect(cbUsers, &QComboBox::activated, this,
            [this](int index) { ui::runAction(this, [this, index] { UserChosen(index); }); });
    connect(btnPost, &QPushButton::clicked, this, [this] {
        ui::runAction(this, [this] { m_module.DM().DataSets().dsReportValue.post(); });
        updateButtons();
    });
    // A change given up is read again: a value another user stored meanwhile (a save refused as stale) shows.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        ui::runAction(this, [this] {
            db::DataSet& values = m_module.DM().DataSets().dsReportValue;
            const bool changed = values.state() == db::DataSet::State::Edit;
            values.cancel();
            if (changed && values.hasCurrentRow())
                values.refreshRecord();
        });
        updateButtons();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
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
    lblDefValue->setText(has ? values.fieldValue(u"CH_DEF_VALUE").toString() : QString());
    lblDescription->setText(has ? values.fieldValue(u"CH_FIELDDESC").toString() : QString());
    grid->view()->viewport()->update();
}

void TReportFieldForm::updateButtons()
{
    const bool editing = m_module.DM().DataSets().dsReportValue.isEditing();
    btnPost->setEnabled(m_editable && editing);
    btnCancel->setEnabled(m_editable && editing);
}

QFont TReportFieldForm::RowFont(int row) const
{
    QFont font = grid->font();
    const db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    if (row < 0 || row >= values.recordCount())
        return font;
    const auto value = [&](QStringView field) { return values.value(row, values.fieldIndex(field)); };
    if (const db::Value name = value(u"CH_FONTNAME"); !name.isNull() && !name.toString().isEmpty())
        font.setFamily(name.toString());
    if (const db::Value size = value(u"N_FONTSIZE"); !size.isNull() && size.toInt64() > 0)
        font.setPointSize(static_cast<int>(size.toInt64()));
    if (const db::Value style = value(u"N_FONTSTYLE"); !style.isNull())
        common::SetFontStyles(font, common::ByteToFontStyles(static_cast<quint8>(style.toInt64())));
    return font;
}

void TReportFieldForm::ChooseFont()
{
    const db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    if (!m_editable || !values.hasCurrentRow() || !m_chooseFont)
        return;
    if (const std::optional<QFont> font = m_chooseFont(RowFont(values.currentRow())))
        SetFieldFont(font);
}

void TReportFieldForm::SetFieldFont(const std::optional<QFont>& font)
{
    db::DataSet& values = m_module.DM().DataSets().dsReportValue;
    if (!m_editable || !values.hasCurrentRow())
        return;
    if (!values.isEditing())
        values.edit();
    if (font) {
        values.setFieldValue(u"CH_FONTNAME", font->family());
        values.setFieldValue(u"N_FONTSIZE", static_cast<qint64>(font->pointSize()));
        values.setFieldValue(u"N_FONTSTYLE", static_cast<qint64>(common::FontStylesToByte(common::FontStyles(*font))));
    } else {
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
    values.setFieldValue(u"CH_VALUE", cbUsers->itemText(index));
}

void ShowReportFieldForm(TGDataModule& module, QWidget* parent)
{
    db::DataSet& values = module.DM().DataSets().dsReportValue;
    values.close();
    common::OpenDataSetAnsiCompare(values);
    TReportFieldForm form(module, parent);
    form.exec();
    values.checkBrowseMode();
}

} // namespace gdata

/*
 * Binds form editors to fields of a db::DataSet's current row, in both directions. Each bind call
 * records a Binding (kind, editor, field, and for some kinds a caption field or check values). add
 * connects the editor's edit signal, applies the read-only state and shows the current value.
 * Dataset signals push values back through show, which sets m_showing so that changes it makes are
 * not written back; write sets m_writing so the editor being typed into is not overwritten by the
 * change it caused. Writes put the row into edit state inside runAction and, when anything fails,
 * show the stored value again; a check added to the dataset rejects unreadable numbers and empty
 * required fields by throwing.
 */
#include "FieldBinder.h"

#include "ActionBoundary.h"
#include "CellText.h"
#include "LookupCombo.h"
#include "db/DataSet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTextEdit>

#include <stdexcept>

namespace ui {

namespace {

db::Value comboKey(const QComboBox* box, int index)
{
    // The key is the item's UserRole data; an index out of range, including -1 for no choice,
    // gives null.
    if (index < 0 || index >= box->count())
        return db::Value::null();
    return db::Value::fromVariant(box->itemData(index, Qt::UserRole));
}

// Keys are compared by their string form, so an integer 5 matches item data "5"; the first match
// wins and a null key gives -1, which clears the choice.
int findComboKey(const QComboBox* box, const db::Value& key)
{
    if (!key.hasValue())
        return -1;
    const QString text = key.toString();
    for (int i = 0; i < box->count(); ++i) {
        const db::Value itemKey = comboKey(box, i);
        if (itemKey.hasValue() && itemKey.toString() == text)
            return i;
    }
    return -1;
}

void checkRadio(QButtonGroup* group, const db::Value& value)
{
    bool ok = false;
    // The value is taken as a button id; a null value, one that does not convert, or an id with no
    // button unchecks every button.
    const qint64 id = value.toInt64(&ok);
    QAbstractButton* button = ok ? group->button(static_cast<int>(id)) : nullptr;
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot have its checked button cleared directly.
    const bool exclusive = group->exclusive();
    // Exclusivity is turned off only for the loop, so that setChecked(false) takes effect, and
    // then set back.
    group->setExclusive(false);
    for (QAbstractButton* each : group->buttons())
        each->setChecked(false);
    group->setExclusive(exclusive);
}

QWidget* widgetOf(QObject* editor)
{
    if (auto* widget = qobject_cast<QWidget*>(editor))
        return widget;
    // A button group is not a widget; its first button stands in for focus and as the parent of
    // error reports, and an empty group gives nullptr.
    if (auto* group = qobject_cast<QButtonGroup*>(editor); group && !group->buttons().isEmpty())
        return group->buttons().constFirst();
    return nullptr;
}

bool isNumber(db::ColumnType type)
{
    return type == db::ColumnType::Integer || type == db::ColumnType::Decimal || type == db::ColumnType::Double;
}

// What the user knows the editor by: the text of the label whose buddy it is, else its accessible name.
QString captionOf(QWidget* editor, const QString& field)
{
    // Searches the whole window for a label whose buddy is the editor: "&Name:" becomes "Name";
    // labels that reduce to nothing are skipped.
    for (const QLabel* label : editor->window()->findChildren<QLabel*>()) {
        if (label->buddy() != editor)
            continue;
        QString text = label->text();
        text.remove(QLatin1Char('&'));
        text = text.trimmed();
        while (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        if (!text.isEmpty())
            return text;
    }
    if (!editor->accessibleName().isEmpty())
        return editor->accessibleName();
    return field;
}

// What a line edit shows of a value: a number with a fraction with the locale's decimal point, as the grids show it.
QString lineText(const db::DataSet* dataSet, const QString& field, const db::Value& value)
{
    // Example: "12.5" in a Decimal column under a locale whose decimal point is ',' becomes
    // "12,5"; fields the dataset does not have keep the raw text.
    QString text = value.toString();
    const int index = dataSet ? dataSet->fieldIndex(field) : -1;
    if (index < 0)
        return text;
    const db::ColumnType type = dataSet->columns().at(index).type;
    const QString point = QLocale().decimalPoint();
    // Only a one-character decimal point can replace the '.'; integers are left as they are.
    if ((type == db::ColumnType::Decimal || type == db::ColumnType::Double) && point.size() == 1)
        text.replace(QLatin1Char('.'), point.front());
    return text;
}

} // namespace

void setReadOnlyLook(QWidget* editor, bool readOnly)
{
    // Only the three text editors get the look; any other widget returns untouched.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setReadOnly(readOnly);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        plain->setReadOnly(readOnly);
    else if (auto* rich = qobject_cast<QTextEdit*>(editor))
        rich->setReadOnly(readOnly);
    else
        return;
    QPalette palette = editor->palette();
    const QPalette usual = QApplication::palette(editor);
    // Read-only editors get the window colour as their background, writable ones the usual base
    // colour; the disabled group is left as it is.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base,
                         readOnly ? usual.color(group, QPalette::Window) : usual.color(group, QPalette::Base));
    }
    editor->setPalette(palette);
}

FieldBinder::FieldBinder(db::DataSet& dataSet, QObject* parent)
    : QObject(parent)
    , m_dataSet(&dataSet)
{
    // Connected at once, so the binder follows the dataset from its first signal.
    connectDataSet();
}

FieldBinder::~FieldBinder() = default;

db::DataSet* FieldBinder::dataSet() const
{
    return m_dataSet;
}

void FieldBinder::connectDataSet()
{
    connect(m_dataSet, &db::DataSet::afterScroll, this, &FieldBinder::refresh);
    connect(m_dataSet, &db::DataSet::recordChanged, this, &FieldBinder::refresh);
    connect(m_dataSet, &db::DataSet::opened, this, &FieldBinder::refresh);
    connect(m_dataSet, &db::DataSet::closed, this, &FieldBinder::refresh);
    connect(m_dataSet, &db::DataSet::fieldChanged, this, &FieldBinder::fieldChanged);
    // checkTyped runs before checkRequired, so a number that cannot be read is reported before a
    // missing value.
    m_dataSet->addPostCheck(this, [this](db::DataSet&) {
        checkTyped();
        checkRequired();
    });
}

// --- Binding ------------------------------------------------------------------------------------------------------

void FieldBinder::bind(QLineEdit* edit, const QString& field)
{
    // The fields after the editor are, in order: field, caption field, checked value and unchecked
    // value.
    add({Kind::Line, edit, field, {}, {}, {}});
}

void FieldBinder::bindDisplay(QLineEdit* edit, const QString& field)
{
    Binding binding{Kind::Line, edit, field, {}, {}, {}};
    // A display binding shows the value as CellText does, always looks read-only, and
    // writeLineText ignores what is typed into it.
    binding.display = true;
    add(binding);
}

void FieldBinder::bind(QPlainTextEdit* edit, const QString& field)
{
    add({Kind::PlainText, edit, field, {}, {}, {}});
}

void FieldBinder::bind(QTextEdit* edit, const QString& field)
{
    add({Kind::RichText, edit, field, {}, {}, {}});
}

void FieldBinder::bind(QDateEdit* edit, const QString& field)
{
    // The minimum date stands for null; a blank special text makes that date show as empty, unless
    // the caller chose a text of its own.
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
    add({Kind::Date, edit, field, {}, {}, {}});
}

void FieldBinder::bind(QCheckBox* box, const QString& field, db::Value checked, db::Value unchecked)
{
    // A click writes one of these two values; show ticks the box when the field's text equals the
    // checked value's text.
    add({Kind::Check, box, field, {}, std::move(checked), std::move(unchecked)});
}

void FieldBinder::bind(QComboBox* box, const QString& keyField, const QString& captionField)
{
    // With a caption field, choosing an item also writes the item's text into that field.
    add({Kind::Combo, box, keyField, captionField, {}, {}});
}

void FieldBinder::bind(QButtonGroup* group, const QString& field)
{
    add({Kind::Radio, group, field, {}, {}, {}});
}

void FieldBinder::add(Binding binding)
{
    // Binding an editor again replaces its binding instead of doubling its connections.
    unbind(binding.editor);
    m_bindings.push_back(binding);
    // The binding is dropped when the editor is destroyed, so no pointer to a deleted editor stays
    // in the list.
    connect(binding.editor, &QObject::destroyed, this, &FieldBinder::forget);
    connectEditor(binding);
    applyReadOnly(binding);
    show(binding);
}

void FieldBinder::unbind(QObject* editor)
{
    if (!find(editor))
        return;
    // Removes every connection from the editor to this binder, including the destroyed one and the
    // edit lambdas; the combo's model is another sender and needs its own disconnect.
    disconnect(editor, nullptr, this, nullptr);
    editor->removeEventFilter(this);
    if (auto* box = qobject_cast<QComboBox*>(editor))
        disconnect(box->model(), nullptr, this, nullptr);
    forget(editor);
}

void FieldBinder::setRequired(QObject* editor, bool required)
{
    // Editors that are not bound are ignored, so this must follow the bind call.
    if (Binding* binding = find(editor))
        binding->required = required;
}

void FieldBinder::forget(QObject* editor)
{
    std::erase_if(m_bindings, [editor](const Binding& binding) { return binding.editor == editor; });
}

FieldBinder::Binding* FieldBinder::find(const QObject* editor)
{
    // The pointer points into m_bindings and is good only until the next add or forget changes the
    // vector.
    for (Binding& binding : m_bindings) {
        if (binding.editor == editor)
            return &binding;
    }
    return nullptr;
}

void FieldBinder::connectEditor(const Binding& binding)
{
    if (binding.kind == Kind::Line || binding.kind == Kind::PlainText || binding.kind == Kind::RichText)
        connectTextEditor(binding);
    else
        connectChoiceEditor(binding);
}

void FieldBinder::connectTextEditor(const Binding& binding)
{
    // The field is copied by value into the lambdas, which outlive this Binding reference.
    const QString field = binding.field;
    if (auto* edit = qobject_cast<QLineEdit*>(binding.editor)) {
        // textEdited fires only on the user's typing, not on setText, and goes through
        // writeLineText for number parsing; the two textChanged signals below also fire on
        // setPlainText, which write rejects while m_showing is set.
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) { writeLineText(edit, text); });
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(binding.editor)) {
        connect(plain, &QPlainTextEdit::textChanged, this,
                [this, plain, field] { write(plain, [&] { m_dataSet->setFieldValue(field, plain->toPlainText()); }); });
    } else if (auto* rich = qobject_cast<QTextEdit*>(binding.editor)) {
        connect(rich, &QTextEdit::textChanged, this,
                [this, rich, field] { write(rich, [&] { m_dataSet->setFieldValue(field, rich->toPlainText()); }); });
    }
}

void FieldBinder::connectChoiceEditor(const Binding& binding)
{
    const QString field = binding.field;
    if (auto* date = qobject_cast<QDateEdit*>(binding.editor)) {
        // The filter turns Delete into a cleared date.
        date->installEventFilter(this);
        connect(date, &QDateEdit::dateChanged, this, [this, date, field](QDate value) {
            // The minimum date is written as null, the reverse of showChoice, which shows null as
            // the minimum date.
            const db::Value stored = value == date->minimumDate() ? db::Value::null() : db::Value(value);
            write(date, [&] { m_dataSet->setFieldValue(field, stored); });
        });
    } else if (auto* box = qobject_cast<QCheckBox*>(binding.editor)) {
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
            // The binding is looked up at click time, so the checked and unchecked values come
            // from the binding as it stands then.
            const Binding* bound = find(box);
            if (!bound)
                return;
            const db::Value stored = checked ? bound->checked : bound->unchecked;
            write(box, [&] { m_dataSet->setFieldValue(bound->field, stored); });
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(binding.editor)) {
        // activated comes only from the user's choice, not from setCurrentIndex in show.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            const Binding* bound = find(combo);
            if (!bound)
                return;
            write(combo, [&] {
                m_dataSet->setFieldValue(bound->field, comboKey(combo, index));
                if (!bound->captionField.isEmpty())
                    m_dataSet->setFieldValue(bound->captionField, index < 0 ? QString() : combo->itemText(index));
            });
        });
        // New items (a refill): choose the field's item again.
        const auto reshow = [this, combo] {
            if (const Binding* bound = find(combo))
                show(*bound);
        };
        connect(combo->model(), &QAbstractItemModel::modelReset, this, reshow);
        connect(combo->model(), &QAbstractItemModel::rowsInserted, this, reshow);
        connect(combo->model(), &QAbstractItemModel::rowsRemoved, this, reshow);
        if (auto* lookup = qobject_cast<LookupCombo*>(combo))
            connect(lookup, &LookupCombo::filled, this, reshow);
    } else if (auto* group = qobject_cast<QButtonGroup*>(binding.editor)) {
        // The button's id is written as the value, the same id checkRadio reads back to check a
        // button.
        connect(group, &QButtonGroup::idClicked, this,
                [this, group, field](int id) { write(group, [&] { m_dataSet->setFieldValue(field, id); }); });
    }
}

// --- Showing ------------------------------------------------------------------------------------------------------

void FieldBinder::refresh()
{
    for (const Binding& binding : m_bindings) {
        // The editor whose write caused the change keeps what the user typed.
        if (binding.editor != m_writing)
            show(binding);
    }
}

void FieldBinder::fieldChanged(int field)
{
    // Field indexes outside the dataset's columns are ignored.
    if (!m_dataSet || field < 0 || field >= m_dataSet->fieldCount())
        return;
    const QString name = m_dataSet->columns().at(field).name;
    for (const Binding& binding : m_bindings) {
        // A binding is refreshed when either its field or its caption field changed, matched by
        // name without regard to case.
        const bool concerned = binding.field.compare(name, Qt::CaseInsensitive) == 0 ||
                               binding.captionField.compare(name, Qt::CaseInsensitive) == 0;
        if (concerned && binding.editor != m_writing)
            show(binding);
    }
}

db::Value FieldBinder::currentValue(const QString& field) const
{
    // No dataset, no current row or an unknown field gives null, so the editor shows empty.
    if (!m_dataSet || !m_dataSet->hasCurrentRow() || !m_dataSet->hasField(field))
        return db::Value::null();
    return m_dataSet->fieldValue(field);
}

void FieldBinder::show(const Binding& binding)
{
    // m_showing is true while show runs and gets its old value back when it ends, even when show
    // calls are nested.
    QScopedValueRollback<bool> showing(m_showing, true);
    const db::Value value = currentValue(binding.field);
    switch (binding.kind) {
    case Kind::Line: {
        auto* edit = static_cast<QLineEdit*>(binding.editor);
        // Called on every show; limitToNumbers returns early once the edit has a validator.
        if (!binding.display)
            limitToNumbers(edit, binding.field);
        const QString text =
            binding.display ? CellText().display(value) : lineText(m_dataSet, binding.field, value);
        // setText only when the text differs, so a line that already matches keeps its cursor.
        if (edit->text() != text)
            edit->setText(text);
        // The shown text now comes from the dataset, so it is readable again.
        if (Binding* shown = find(edit))
            shown->unreadable = false;
        break;
    }
    case Kind::PlainText: {
        auto* edit = static_cast<QPlainTextEdit*>(binding.editor);
        if (edit->toPlainText() != value.toString())
            edit->setPlainText(value.toString());
        break;
    }
    case Kind::RichText: {
        auto* edit = static_cast<QTextEdit*>(binding.editor);
        if (edit->toPlainText() != value.toString())
            edit->setPlainText(value.toString());
        break;
    }
    default:
        showChoice(binding, value);
    }
}

void FieldBinder::showChoice(const Binding& binding, const db::Value& value)
{
    switch (binding.kind) {
    case Kind::Date: {
        auto* edit = static_cast<QDateEdit*>(binding.editor);
        // A null date shows as the minimum date, which the special value text draws blank.
        edit->setDate(value.hasValue() ? value.toDate() : edit->minimumDate());
        break;
    }
    case Kind::Check:
        static_cast<QCheckBox*>(binding.editor)
            ->setChecked(value.hasValue() && value.toString() == binding.checked.toString());
        break;
    case Kind::Combo: {
        auto* box = static_cast<QComboBox*>(binding.editor);
        const int index = findComboKey(box, value);
        box->setCurrentIndex(index);
        // With no item for the key, an editable combo shows the caption field's text instead, such
        // as a value not in the list.
        if (index < 0 && box->isEditable() && !binding.captionField.isEmpty())
            box->setEditText(currentValue(binding.captionField).toString());
        break;
    }
    case Kind::Radio:
        checkRadio(static_cast<QButtonGroup*>(binding.editor), value);
        break;
    default:
        break;
    }
}

// --- Read only ----------------------------------------------------------------------------------------------------

void FieldBinder::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (const Binding& binding : m_bindings)
        applyReadOnly(binding);
}

void FieldBinder::applyReadOnly(const Binding& binding)
{
    switch (binding.kind) {
    case Kind::Line:
    case Kind::PlainText:
    case Kind::RichText:
        // Display bindings always look read-only, whatever the binder's state.
        setReadOnlyLook(static_cast<QWidget*>(binding.editor), m_readOnly || binding.display);
        break;
    case Kind::Date:
        static_cast<QDateEdit*>(binding.editor)->setReadOnly(m_readOnly);
        break;
    case Kind::Check:
    case Kind::Combo:
        // The radio group is not a widget, so its buttons are disabled one by one below.
        static_cast<QWidget*>(binding.editor)->setEnabled(!m_readOnly);
        break;
    case Kind::Radio:
        for (QAbstractButton* button : static_cast<QButtonGroup*>(binding.editor)->buttons())
            button->setEnabled(!m_readOnly);
        break;
    }
}

// --- Writing ------------------------------------------------------------------------------------------------------

bool FieldBinder::startEdit()
{
    // False when the binder is read-only or the dataset is missing or closed; a row already in
    // edit state is used as it is.
    if (m_readOnly || !m_dataSet || !m_dataSet->isOpen())
        return false;
    if (m_dataSet->isEditing())
        return true;
    // Editing an empty list would append a row; only when rows can be added at all.
    if (!m_dataSet->canEdit() || (m_dataSet->isEmpty() && !m_dataSet->canInsert()))
        return false;
    m_dataSet->edit();
    return true;
}

// True only when the value was assigned: not during show, editor still bound, edit state entered
// and runAction reporting success. Otherwise the stored value is shown again; e.g. typing into a
// read-only dataset brings the old text back.
bool FieldBinder::write(QObject* editor, const std::function<void()>& assign)
{
    if (m_showing || !find(editor))
        return false;
    bool editing = false;
    bool done = false;
    {
        // m_writing covers only the action, so the show after a failure is not skipped for this
        // editor.
        QScopedValueRollback<QObject*> writing(m_writing, editor);
        done = runAction(widgetOf(editor), [&] {
            editing = startEdit();
            if (editing)
                assign();
        });
    }
    if (done && editing)
        return true;
    if (const Binding* binding = find(editor))
        show(*binding);
    return false;
}

// nullopt means the text cannot be the column's number; an empty number is null; fields the
// dataset does not have, and non-number columns, take the text untouched.
std::optional<db::Value> FieldBinder::typedValue(const QString& field, const QString& text) const
{
    const int index = m_dataSet ? m_dataSet->fieldIndex(field) : -1;
    if (index < 0)
        return db::Value(text);
    const QString trimmed = text.trimmed();
    bool ok = true;
    switch (m_dataSet->columns().at(index).type) {
    case db::ColumnType::Integer:
        if (trimmed.isEmpty())
            return db::Value::null();
        // Only the conversion's success matters; the value stored is the trimmed text, e.g. " 42 "
        // becomes "42".
        trimmed.toLongLong(&ok);
        break;
    case db::ColumnType::Decimal:
    case db::ColumnType::Double: {
        if (trimmed.isEmpty())
            return db::Value::null();
        QString number = trimmed;
        // Either separator is taken: "3,5" is stored as "3.5".
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        number.toDouble(&ok);
        return ok ? std::optional<db::Value>(db::Value(number)) : std::nullopt;
    }
    default:
        return db::Value(text);
    }
    return ok ? std::optional<db::Value>(db::Value(trimmed)) : std::nullopt;
}

void FieldBinder::writeLineText(QLineEdit* edit, const QString& text)
{
    Binding* binding = find(edit);
    if (!binding || binding->display)
        return;
    const QString field = binding->field;
    const std::optional<db::Value> value = typedValue(field, text);
    // unreadable remembers text such as "-" that is not yet a number; checkTyped reports it if the
    // row is posted that way.
    binding->unreadable = !value;
    // Half-typed numbers put the row into edit state; the post waits for the rest.
    write(edit, [&] {
        if (value)
            m_dataSet->setFieldValue(field, *value);
    });
}

void FieldBinder::limitToNumbers(QLineEdit* edit, const QString& field)
{
    const int index = m_dataSet ? m_dataSet->fieldIndex(field) : -1;
    // Only columns the dataset has and edits without a validator of their own; the validator is
    // owned by the edit.
    if (index < 0 || edit->validator())
        return;
    const db::ColumnType type = m_dataSet->columns().at(index).type;
    if (!isNumber(type))
        return;
    // Both patterns accept the empty text, a lone sign and a trailing separator, so half-typed
    // input like "-" or "1," can be typed and is judged by typedValue.
    const QString pattern = type == db::ColumnType::Integer ? QStringLiteral(R"(\s*[+-]?\d*\s*)")
                                                            : QStringLiteral(R"(\s*[+-]?\d*([.,]\d*)?\s*)");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

void FieldBinder::checkTyped()
{
    for (const Binding& binding : m_bindings) {
        if (!binding.unreadable)
            continue;
        // Only writeLineText sets unreadable, so the editor is a line edit.
        auto* edit = static_cast<QLineEdit*>(binding.editor);
        const QString message = QStringLiteral("В поле «%1» должно быть число, а не «%2».")
                                    .arg(captionOf(edit, binding.field), edit->text().trimmed());
        // Focus and selection put the user on the bad text; the exception then stops the check
        // with the message.
        edit->setFocus();
        edit->selectAll();
        throw std::runtime_error(message.toStdString());
    }
}

void FieldBinder::checkRequired()
{
    for (const Binding& binding : m_bindings) {
        if (!binding.required)
            continue;
        const db::Value value = currentValue(binding.field);
        // A null value or one that is only whitespace counts as empty; the first such binding, in
        // binding order, is reported.
        if (value.hasValue() && !value.toString().trimmed().isEmpty())
            continue;
        QWidget* editor = widgetOf(binding.editor);
        // A radio group without buttons has no widget, so the field name is shown instead.
        const QString caption = editor ? captionOf(editor, binding.field) : binding.field;
        if (editor)
            editor->setFocus();
        throw std::runtime_error(QStringLiteral("Поле «%1» должно быть заполнено.").arg(caption).toStdString());
    }
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    auto* date = qobject_cast<QDateEdit*>(watched);
    // While read-only the key goes on to the date edit unchanged.
    if (date && event->type() == QEvent::KeyPress && !m_readOnly) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // The minimum date reaches dateChanged, which writes null; the key is consumed.
            date->setDate(date->minimumDate());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui

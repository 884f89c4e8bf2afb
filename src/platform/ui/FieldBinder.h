#pragma once

#include "db/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace db {
class DataSet;
}

namespace ui {

// Makes a line edit or memo read only, or editable again, and lets it look so: a read-only one has the background
// of the window it is on, not the white of a field that may be typed into.
void setReadOnlyLook(QWidget* editor, bool readOnly);

// Binds editors to the fields of a dataset's current row: they show the row (again after every move, post,
// cancel and change of the field), and a change the user makes puts the dataset into edit state, when it may be
// edited, and writes the field. Posting and cancelling stay with the caller; a cancel shows the old values again.
//
//   ui::FieldBinder binder(dataSet);
//   binder.bind(nameEdit, "CH_NAME");
//   binder.bind(birthdayEdit, "D_BIRTHDAY");                 // an empty date is null
//   binder.bind(activeBox, "B_OPER_AVAILABLE", 1, 0);
//   binder.bind(sectionCombo, "FK_ALBTYPE_ID");              // item data (Qt::UserRole) is the key
//   binder.bind(statusGroup, "N_STATUS");                    // button ids are the values
//
// A date edit shows null as its minimum date (with a blank special text unless it has one); Delete empties it.
// A line edit of a numeric field takes only signs, digits and one point (a comma counts as the point); what it
// shows is what the field holds, a fraction with the locale's decimal point as the grids show it. While its text reads
// as no number ("-", ","), every post of the row is refused with a message naming the field (the label whose buddy the
// edit is), and the text stays for the user to mend.
// A bound editor marked required refuses every post of the row in the same way while its field is empty.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(db::DataSet& dataSet, QObject* parent = nullptr);
    ~FieldBinder() override;

    void bind(QLineEdit* edit, const QString& field);
    // Shows the field as grids show it (the locale's decimal point) and never writes it: read only, also when the
    // binder's editors are made editable again.
    void bindDisplay(QLineEdit* edit, const QString& field);
    void bind(QPlainTextEdit* edit, const QString& field);
    // Plain text.
    void bind(QTextEdit* edit, const QString& field);
    void bind(QDateEdit* edit, const QString& field);
    void bind(QCheckBox* box, const QString& field, db::Value checked = 1, db::Value unchecked = 0);
    // The chosen item's key (its Qt::UserRole data) goes to keyField, its text to captionField when one is given.
    // No item chosen: null. Refilling the box chooses the field's item again.
    void bind(QComboBox* box, const QString& keyField, const QString& captionField = {});
    void bind(QButtonGroup* group, const QString& field);
    void unbind(QObject* editor);
    // The row is not posted while the field of this bound editor is empty (null or blank text).
    void setRequired(QObject* editor, bool required = true);
    int bindingCount() const { return static_cast<int>(m_bindings.size()); }

    // Read only: the editors cannot change anything (line edits and memos read only, the rest disabled).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Shows the current row in every editor.
    void refresh();

    db::DataSet* dataSet() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Line, PlainText, RichText, Date, Check, Combo, Radio };
    struct Binding {
        Kind kind;
        QObject* editor;
        QString field;
        QString captionField;
        db::Value checked;
        db::Value unchecked;
        // A line edit whose text is no value of its field.
        bool unreadable = false;
        bool required = false;
        bool display = false;
    };

    void add(Binding binding);
    Binding* find(const QObject* editor);
    void forget(QObject* editor);
    void connectDataSet();
    void connectEditor(const Binding& binding);
    void connectTextEditor(const Binding& binding);
    void connectChoiceEditor(const Binding& binding);

    void fieldChanged(int field);
    void show(const Binding& binding);
    void showChoice(const Binding& binding, const db::Value& value);
    void applyReadOnly(const Binding& binding);
    db::Value currentValue(const QString& field) const;

    // Runs assign in edit state; false (and the editor shows the field again) when editing is not possible.
    bool write(QObject* editor, const std::function<void()>& assign);
    bool startEdit();
    void writeLineText(QLineEdit* edit, const QString& text);
    void limitToNumbers(QLineEdit* edit, const QString& field);
    // Refuses the post (throws, the editor gets the focus) while a line edit holds text that is no value, or a
    // required field is empty.
    void checkTyped();
    void checkRequired();
    // The value typed text stands for in the field; empty when it is no value of the field's type yet.
    std::optional<db::Value> typedValue(const QString& field, const QString& text) const;

    QPointer<db::DataSet> m_dataSet;
    std::vector<Binding> m_bindings;
    bool m_readOnly = false;
    bool m_showing = false;
    QObject* m_writing = nullptr;
};

} // namespace ui

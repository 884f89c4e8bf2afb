#pragma once

#include "db/Value.h"

#include <QString>

#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace ui {
class FieldBinder;
}

namespace handbook {

// Lays out the labelled, data-aware controls of an editor frame in a form on one widget and binds each to its
// field. Every control is named after its field (a second control of the same field gets "_2", "_3", ...), so that
// tests and saved layouts find it.
class TEditForm {
public:
    TEditForm(QWidget* page, ui::FieldBinder& binder);

    QFormLayout* layout() const { return m_layout; }
    QWidget* page() const { return m_page; }

    QLabel* Heading(const QString& text);
    // A bold heading followed by the read-only value of a field ("Техническое задание №" 12).
    QLineEdit* HeadingWithField(const QString& text, const QString& field);
    // A line of text; read only shows the field without letting it change.
    QLineEdit* Edit(const QString& label, const QString& field, bool readOnly = false);
    // The same, right-aligned, for numbers.
    QLineEdit* Number(const QString& label, const QString& field, bool readOnly = false);
    QPlainTextEdit* Memo(const QString& label, const QString& field, int lines = 3);
    QDateEdit* Date(const QString& label, const QString& field);
    QCheckBox* Check(const QString& text, const QString& field);
    // Radio buttons in a group box titled title, one per (caption, value); the chosen one's value is the field's.
    QButtonGroup* Radio(const QString& title, const QString& field,
                        const std::vector<std::pair<QString, qint64>>& items, int columns = 1);
    // Any other control under a label.
    void Row(const QString& label, QWidget* control);
    void Row(QWidget* control);

    // The object name for a control of field: the field, then "_2", "_3" for further controls of the same field.
    QString ControlName(const QString& field);

private:
    QWidget* m_page;
    QFormLayout* m_layout;
    ui::FieldBinder& m_binder;
};

} // namespace handbook

#pragma once

#include "projdoc/ProjDoc.Types.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace common {
class TfrmPermition;
}

namespace db {
class DataSet;
}

namespace ui {
class FieldBinder;
}

namespace projdoc {

class TProjDoc2_DM;

// The common part of the register's record editors: a modal dialog over the current row of one list of the
// register, its editors bound to the row's fields, the buttons "OK" (default) and "Отмена", and the rule on
// closing: OK posts the row (the data module's checks run and the change is committed at once) and the dialog
// closes only when the post went through; any other close cancels the insert or edit. A failed post has been shown
// once by then (the data module's own message or the database error dialog) and the user's entries stay.
class TRecordEditor : public QDialog {
    Q_OBJECT
public:
    // dataSet: the list of dm whose current row is edited.
    TRecordEditor(TProjDoc2_DM& dm, db::DataSet& dataSet, QWidget* parent);
    ~TRecordEditor() override;

    db::DataSet& EditedDataSet() const { return m_dataSet; }
    ui::FieldBinder& Binder() const { return *m_binder; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The mode the dialog was opened in.
    TExecuteAction Mode() const { return FEA; }
    void SetMode(TExecuteAction mode);

    // The access-rights frame on the rights page (edit mode only; the page is hidden without it).
    void CreatePermition(const QString& targetType, qint64 targetId);
    common::TfrmPermition* Permition() const { return m_permition; }

    // What closing with OK does: posts the edited row. Throws when the post fails.
    virtual void SaveRecord();

protected:
    // The dialog's body above the buttons, then the buttons; call once from the derived constructor.
    void placeBody(QWidget* body);
    QWidget* buttonPanel() const { return m_buttons; }
    // The page control and its rights page, when the dialog has them. Without tabShown the page keeps no tab of
    // its own, also when the rights frame is on it.
    void setPermitionPage(QTabWidget* pages, QWidget* page, bool tabShown = true);

    // Bound editors, named after their field for tests and layouts.
    QPlainTextEdit* boundMemo(const QString& field, int lines = 3);
    QLineEdit* boundEdit(const QString& field);
    QCheckBox* boundCheck(const QString& field, const QString& caption);
    // A name that must be given: the prompt is shown while the field is empty, never stored; OK is refused with
    // message while the field is blank (or still holds the prompt, as rows stored with it once do).
    void requireName(QPlainTextEdit* memo, const QString& prompt, const QString& message);
    // A button that copies the text of one field into another (the name copy buttons).
    QToolButton* copyButton(const QString& name, const QString& hint, const QString& fromField, const QString& toField);
    // Adds 1 to the number field, or takes 1 off while the number stays at or above floor.
    void stepNumber(const QString& field, bool up, qint64 floor);

    void done(int result) override;

    TExecuteAction FEA = eaAddRecord;

    TProjDoc2_DM& DataModule() const { return m_dm; }

private:
    struct RequiredName {
        QPlainTextEdit* memo;
        QString prompt;
        QString message;
    };

    QWidget* createButtons();
    // False, with the message shown, when a required name is missing.
    bool requiredNamesGiven();
    void showPermitionPage(bool shown);

    TProjDoc2_DM& m_dm;
    db::DataSet& m_dataSet;
    ui::FieldBinder* m_binder;
    QWidget* m_buttons = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_permitionPage = nullptr;
    bool m_permitionTabShown = true;
    common::TfrmPermition* m_permition = nullptr;
    std::vector<RequiredName> m_requiredNames;
};

} // namespace projdoc

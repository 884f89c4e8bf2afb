#pragma once

#include "gdata/GData.Module.h"
#include "gdata/GData.RecordDialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace gdata {

// The sheet dialog: number, name, suffix, paper format, multiplicity, change text, notes, kind and reason of the
// change.
class TGData_Layout : public TGDataRecordDialog {
    Q_OBJECT
public:
    explicit TGData_Layout(TGDataModule& module, QWidget* parent);
    ~TGData_Layout() override;

    // Opens the change kinds and reasons, fills the radio groups from them and only then binds them.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillPaperForms();

    TGDataModule& m_module;
    bool m_shown = false;
    QLineEdit* m_numberEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_suffixEdit = nullptr;
    QComboBox* m_paperFormBox = nullptr;
    QLineEdit* m_multiplicityEdit = nullptr;
    QPlainTextEdit* m_changesEdit = nullptr;
    QPlainTextEdit* m_commentEdit = nullptr;
    QGroupBox* m_changeKindBox = nullptr;
    QGroupBox* m_reasonBox = nullptr;
    QButtonGroup* m_changeKinds = nullptr;
    QButtonGroup* m_reasons = nullptr;
};

// Adds (4), copies (5), edits (6) or deletes (7, after the question) the current sheet of the module's issue.
void ShowLayoutForm(TGDataModule& module, int mode, QWidget* parent);

} // namespace gdata

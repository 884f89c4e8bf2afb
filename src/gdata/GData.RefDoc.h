#pragma once

#include "gdata/GData.Module.h"
#include "gdata/GData.RecordDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace ui {
class DbGrid;
}

namespace gdata {

// The reference-document dialog with the list of standards: typing a designation or a name lists the similar
// standards; a standard can be taken into the document, and the document saved as a new standard.
class TGData_RefDoc : public TGDataRecordDialog {
    Q_OBJECT
public:
    explicit TGData_RefDoc(TGDataModule& module, QWidget* parent);
    ~TGData_RefDoc() override;

    void FormShow();
    // Lists the standards whose designation contains the typed designation and whose name contains the typed name
    // (case aside); both empty: all of them.
    void ApplyFilter();
    void ResetFilter();
    // Takes the chosen standard's designation and name into the document.
    void CopyStandart();
    // Stores the typed designation and name as a new standard unless the list has exactly that one.
    void SaveAsStandart();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TGDataModule& m_module;
    bool m_filterEnabled = false;
    bool m_shown = false;
    QLineEdit* m_designationEdit = nullptr;
    QPlainTextEdit* m_nameEdit = nullptr;
    QCheckBox* m_attachedCheck = nullptr;
    QLabel* m_standardsLabel = nullptr;
    ui::DbGrid* m_standardsGrid = nullptr;
    QToolButton* m_saveStandardButton = nullptr;
    QToolButton* m_copyStandardButton = nullptr;
    QToolButton* m_resetFilterButton = nullptr;
};

// Adds (4), edits (6) or deletes (7, after the question) a typed reference document of the issue.
void ShowRefDocForm(TGDataModule& module, int mode, QWidget* parent);

} // namespace gdata

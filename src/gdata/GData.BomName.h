#pragma once

#include "gdata/GData.Module.h"
#include "gdata/GData.RecordDialog.h"

class QLineEdit;

namespace gdata {

// The dialog of a bill-of-materials name placed on a sheet.
class TGData_Spec : public TGDataRecordDialog {
    Q_OBJECT
public:
    explicit TGData_Spec(TGDataModule& module, QWidget* parent);

private:
    QLineEdit* m_nameEdit = nullptr;
};

// Adds (4), edits (6) or deletes (7, after the question) a bill-of-materials name of the current sheet.
void ShowSpecForm(TGDataModule& module, int mode, QWidget* parent);

} // namespace gdata

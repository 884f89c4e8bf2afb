#pragma once

#include "gdata/GData.Module.h"
#include "gdata/GData.RecordDialog.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace gdata {

// "Нагрузка": one load of the current table, with the rules of the four kinds of load.
class TfrmLoadsEdit : public TGDataRecordDialog {
    Q_OBJECT
public:
    explicit TfrmLoadsEdit(TGDataModule& module, QWidget* parent);

    // The kind's rules: the reduced value and the coefficient in special combinations follow the kind, and only
    // the kinds that have them may be typed.
    void ApplyLoadType();

    QPlainTextEdit* mmName = nullptr;
    QLineEdit* edFullValue = nullptr;
    QLineEdit* edLowValue = nullptr;
    QLabel* lblLowValue = nullptr;
    QLineEdit* edKoef = nullptr;
    QLineEdit* edAccKoef = nullptr;
    QButtonGroup* rgValueType = nullptr;
    QButtonGroup* dbrgLoadType = nullptr;

private:
    int loadType() const;
};

// Mode 0: a new load with the defaults; 2: the current load. Shown modally.
void ShowLoadEditor(TGDataModule& module, int mode, QWidget* parent);

} // namespace gdata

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

private:
    int loadType() const;

    QPlainTextEdit* m_nameEdit = nullptr;
    QLineEdit* m_fullValueEdit = nullptr;
    QLineEdit* m_lowValueEdit = nullptr;
    QLabel* m_lowValueLabel = nullptr;
    QLineEdit* m_factorEdit = nullptr;
    QLineEdit* m_specialFactorEdit = nullptr;
    QButtonGroup* m_valueKinds = nullptr;
    QButtonGroup* m_loadKinds = nullptr;
};

// Mode 0: a new load with the defaults; 2: the current load. Shown modally.
void ShowLoadEditor(TGDataModule& module, int mode, QWidget* parent);

} // namespace gdata

#pragma once

#include "base/Result.h"
#include "projdoc/ProjDoc.RecordEditor.h"

class QLineEdit;

namespace projdoc {

class TNumberUpDown;

// The layout the branche and building editors share: short and full name with the copy buttons, the name of the
// next level and the number with its arrows (never below 0 by the arrows).
class TLevelEditor : public TRecordEditor {
    Q_OBJECT
public:
    // level: "BRANCHE" or "BUILDING", the middle of the field names (CH_BRANCHE_S_NAME, N_BRANCHE_NUMBER, ...).
    TLevelEditor(TProjDoc2_DM& dm, db::DataSet& dataSet, const QString& level, QWidget* parent);

    QString NumberField() const { return m_numberField; }
    TNumberUpDown* UpDown() const { return m_numberArrows; }

    static constexpr qint64 kNumberFloor = 0;

    // Posts the row once the data module finds its number free; a taken number is shown and the editor stays.
    void SaveRecord() override;

protected:
    // Whether the data module finds the row's number free (the branche's or the building's check).
    [[nodiscard]] virtual vn::Status checkNumber() = 0;

private:
    void ud1ChangingEx(bool up);

    QString m_numberField;
    TNumberUpDown* m_numberArrows = nullptr;
};

} // namespace projdoc

#pragma once

#include "projdoc/ProjDoc.LevelEditor.h"

namespace projdoc {

class TProjDoc2_DM;

// The building ("здание") editor.
class TfrmEditBuilding : public TLevelEditor {
    Q_OBJECT
public:
    // The editor works on dm's list of this level.
    TfrmEditBuilding(TProjDoc2_DM& dm, QWidget* parent = nullptr);

protected:
    [[nodiscard]] vn::Status checkNumber() override;
};

// Adds, edits or (after asking) deletes the current building of the register. True when a row was posted or
// deleted.
bool EditBuilding(TProjDoc2_DM& dm, TExecuteAction Action);

} // namespace projdoc

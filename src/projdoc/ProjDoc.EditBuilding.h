#pragma once

#include "projdoc/ProjDoc.LevelEditor.h"

namespace projdoc {

// The building ("здание") editor.
class TfrmEditBuilding : public TLevelEditor {
    Q_OBJECT
public:
    explicit TfrmEditBuilding(QWidget* parent = nullptr);
};

// Adds, edits or (after asking) deletes the current building of the register. True when a row was posted or
// deleted.
bool EditBuilding(TExecuteAction Action);

} // namespace projdoc

#pragma once

#include "projdoc/ProjDoc.LevelEditor.h"

namespace projdoc {

// The branche ("очередь") editor.
class TfrmEditBranche : public TLevelEditor {
    Q_OBJECT
public:
    explicit TfrmEditBranche(QWidget* parent = nullptr);
};

// Adds, edits or (after asking) deletes the current branche of the register. True when a row was posted or
// deleted.
bool EditBranche(TExecuteAction Action);

} // namespace projdoc

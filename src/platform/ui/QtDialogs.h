#pragma once

#include "Dialogs.h"

namespace ui {

// Message boxes on QMessageBox with Russian button texts, shown modally over the active window.
class QtDialogs : public Dialogs {
protected:
    Answer exec(const Prompt& prompt) override;
};

} // namespace ui

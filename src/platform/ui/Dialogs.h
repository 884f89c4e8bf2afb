#pragma once

#include "Prompt.h"

#include <QString>

#include <functional>

class QWidget;

namespace ui {

// Every message box of the program goes through this service. The application installs a QtDialogs at start-up
// (setCurrentDialogs); tests install a scripted one that answers and records the prompts.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Caption "Информация", information icon, OK.
    void InfoBox(const QString& msg);
    // Caption "Ошибка", error icon, OK.
    void ErrorBox(const QString& msg);
    // Caption "Предупреждение", question icon, Yes and No; Answer::Yes (6) or Answer::No (7).
    Answer WarningBox(const QString& msg);
    // WarningBox(msg); on Yes runs deleteRecord through the action boundary. True only when the user said Yes and
    // the delete went through; a failed delete has been reported by then and leaves the record where it was.
    bool ConfirmDelete(const QString& msg, const std::function<void()>& deleteRecord);

    // An information or error box under a caption of the caller's (the application title, for instance).
    void showMessage(PromptKind kind, const QString& caption, const QString& text, QWidget* parent = nullptr);
    // A question without icon under the caller's caption ("Подтверждение", ...).
    Answer askQuestion(const QString& caption, const QString& text, Buttons buttons = Buttons::YesNo,
                       QWidget* parent = nullptr);

protected:
    // Shows one prompt modally and returns the button pressed (one that prompt.buttons offers).
    virtual Answer exec(const Prompt& prompt) = 0;
};

// The process-wide instance every window uses. Asking for it before one is installed is a programming error
// and stops the program, rather than opening a box nobody can answer.
Dialogs& currentDialogs();
// Installs dialogs (nullptr uninstalls) and returns the instance installed before.
Dialogs* setCurrentDialogs(Dialogs* dialogs);

} // namespace ui

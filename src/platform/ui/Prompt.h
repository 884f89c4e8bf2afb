#pragma once

#include <QString>

class QWidget;

namespace ui {

// The fixed captions of the standard message boxes.
namespace caption {
inline const QString information = QStringLiteral("Информация");
inline const QString error = QStringLiteral("Ошибка");
inline const QString warning = QStringLiteral("Предупреждение");
} // namespace caption

// The button a user pressed, with the window-system codes callers compare against (6 yes, 7 no).
enum class Answer { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// What a message box is: it fixes the icon and the default caption.
enum class PromptKind {
    Information, // information icon, OK
    Error,       // error icon, OK
    Warning,     // question icon, Yes and No
    Question,    // no icon, caller's caption and buttons
};

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

// One message box as the program asks for it.
struct Prompt {
    PromptKind kind = PromptKind::Information;
    QString caption;
    QString text;
    Buttons buttons = Buttons::Ok;
    QWidget* parent = nullptr; // none: over the active window
};

bool offers(Buttons buttons, Answer answer);

// The answer that changes nothing: No to a yes/no question, Cancel where there is one, else OK.
Answer neutralAnswer(Buttons buttons);

QString toString(PromptKind kind);
QString toString(Answer answer);

} // namespace ui

/*
 * Shows a Prompt as a modal QMessageBox and maps the click back to an Answer. The button table
 * fixes the order, the texts and the link between each Answer and Qt's standard button. addButtons
 * adds the buttons the Prompt's set offers. answerOf reads the clicked button back through the
 * same table and falls back to the neutral answer.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

QMessageBox::Icon iconOf(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return QMessageBox::Information;
    case PromptKind::Error:
        return QMessageBox::Critical;
    case PromptKind::Warning:
        return QMessageBox::Question;
    case PromptKind::Question:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

struct ButtonInfo {
    Answer answer;
    QMessageBox::StandardButton standard;
    const char* text;
};

// In the order the window system shows them; the first offered is the default button.
constexpr ButtonInfo buttonTable[] = {
    {Answer::Yes, QMessageBox::Yes, "Да"},
    {Answer::No, QMessageBox::No, "Нет"},
    {Answer::Ok, QMessageBox::Ok, "ОК"},
    {Answer::Cancel, QMessageBox::Cancel, "Отмена"},
};

QMessageBox::StandardButton standardOf(Answer answer)
{
    // This is a linear search, giving NoButton for an answer outside the table, such as None.
    for (const ButtonInfo& info : buttonTable) {
        if (info.answer == answer)
            return info.standard;
    }
    return QMessageBox::NoButton;
}

void addButtons(QMessageBox& box, Buttons buttons)
{
    QPushButton* first = nullptr;
    for (const ButtonInfo& info : buttonTable) {
        if (!offers(buttons, info.answer))
            continue;
        QPushButton* button = box.addButton(info.standard);
        // The table's texts replace Qt's own captions, and the literals are read as UTF-8.
        button->setText(QString::fromUtf8(info.text));
        if (!first)
            first = button;
    }
    // For example, YesNoCancel adds Yes, No and Cancel in that order, with Yes as default and
    // Cancel as the escape button. For YesNo, No is the escape button.
    box.setDefaultButton(first);
    // Escape and the close box give the answer that changes nothing.
    box.setEscapeButton(box.button(standardOf(neutralAnswer(buttons))));
}

Answer answerOf(const QMessageBox& box, Buttons buttons)
{
    // When no button was clicked, clickedButton is null and maps to NoButton, which matches no
    // row, so the neutral answer is returned.
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonInfo& info : buttonTable) {
        if (info.standard == pressed && offers(buttons, info.answer))
            return info.answer;
    }
    return neutralAnswer(buttons);
}

} // namespace

Answer QtDialogs::exec(const Prompt& prompt)
{
    // Without either a parent or an active window, the box has no parent.
    QWidget* parent = prompt.parent ? prompt.parent : QApplication::activeWindow();
    QMessageBox box(iconOf(prompt.kind), prompt.caption, prompt.text, QMessageBox::NoButton, parent);
    addButtons(box, prompt.buttons);
    box.exec();
    return answerOf(box, prompt.buttons);
}

} // namespace ui

#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace session {

// A functional module as the main window hosts it: one frame per module class, created on first use, filling the
// module area, exactly one shown at a time.
class TModuleFrame : public QWidget {
    Q_OBJECT

public:
    explicit TModuleFrame(QWidget* parent = nullptr);

    // Called by the module host whenever the frame becomes shown (true) or hidden (false); a frame shown again while
    // it is already shown is not told. What a frame does then is its own business.
    virtual void showingChanged(bool showing);

    // Asked before the program closes; true lets it close. A frame holding edits that are not saved yet asks
    // whether to save them (askToSavePending); the default has nothing to ask.
    virtual bool queryClose();

    // Called on every frame after the user settings dialog closed, since what the frame shows may follow a setting
    // (the work folder); the default does nothing.
    virtual void settingsChanged();

protected:
    // "Сохранить изменения?" with Да, Нет and Отмена: Да runs save (a failure is shown and keeps the program open),
    // Нет runs discard, Отмена keeps the program open. True when the program may close.
    bool askToSavePending(const std::function<void()>& save, const std::function<void()>& discard);
};

// A module frame class: its exact type (a descendant is another class) and how to make one.
struct TModuleClass {
    std::type_index type;
    std::function<std::unique_ptr<TModuleFrame>()> create;

    template <class Frame> static TModuleClass of()
    {
        return {std::type_index(typeid(Frame)), [] { return std::unique_ptr<TModuleFrame>(new Frame()); }};
    }
};

} // namespace session

#pragma once

#include <optional>

namespace db {

// Decides whether a dataset's notifications go out now or wait: while controls are disabled (counted) each kind is
// only remembered, and enabling them the last time hands back what was held so the dataset can tell it once.
class NotificationGate {
public:
    // What was held back while the controls were disabled.
    struct Held {
        // A structure change began: views were told "about to reset" and wait for the end.
        bool reset = false;
        // The current row moved (always so after a reset).
        bool scroll = false;
        // Values of rows changed.
        bool data = false;
        // The details were to follow this dataset; `detailsReopened` when it opened again meanwhile.
        bool details = false;
        bool detailsReopened = false;
    };

    void disable() { ++m_disableCount; }
    // Nothing while other disables are still in force, else what was held (and the gate is open again).
    std::optional<Held> enable();
    bool isDisabled() const { return m_disableCount > 0; }

    // Each returns true when the notification is to go out now, and remembers it otherwise.
    bool passScroll();
    bool passData();
    bool passDetails(bool masterReopened);
    // True when views are to hear "about to reset" now: always while open, once per disabled period otherwise.
    bool passResetBegin();
    // The end of a reset goes out now only while open; otherwise enable() reports it.
    bool passResetEnd() const { return !isDisabled(); }

private:
    int m_disableCount = 0;
    Held m_held;
};

} // namespace db

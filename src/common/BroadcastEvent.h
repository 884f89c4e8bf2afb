#pragma once

#include <QEvent>

namespace common {

// A numbered notice sent to every control of the main window (BroadcastToMainForm), such as the error tracker's
// new error count. A control that wants it reacts in its event(); nothing needs to accept it.
class BroadcastEvent : public QEvent {
public:
    BroadcastEvent(int message, int value);

    static QEvent::Type eventType();

    int message() const { return m_message; }
    int value() const { return m_value; }

private:
    int m_message;
    int m_value;
};

} // namespace common

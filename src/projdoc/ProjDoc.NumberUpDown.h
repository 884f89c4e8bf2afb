#pragma once

#include <QWidget>

class QToolButton;

namespace projdoc {

// The small up and down arrows beside a number edit. Pressing one reports the direction; the editor decides what
// the number becomes (so it can keep it above its floor).
class TNumberUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TNumberUpDown(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    // up: true for the up arrow, false for the down arrow.
    void changingEx(bool up);

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace projdoc

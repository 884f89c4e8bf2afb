#pragma once

#include <QGroupBox>
#include <QRect>
#include <QString>

namespace projdoc {

// The group box of the register and waybill windows: while Filtered is set it draws "[Фильтр применен]" in blue
// after its caption, so the user sees that the grid inside shows only part of its rows.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget* parent = nullptr);
    explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

    static QString FilterMarkText() { return QStringLiteral("[Фильтр применен]"); }

    bool Filtered() const { return m_filtered; }
    // Sets the flag and repaints, only when the state changes.
    void SetFilteredState(bool value);

    // Where the mark is drawn: 12 pixels after the caption's width (in the box's font, bold or not), at the top, as
    // high as the caption and as wide as the mark in the plain font; mirrored in a right-to-left box.
    QRect FilterMarkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont markFont() const;

    bool m_filtered = false;
};

} // namespace projdoc

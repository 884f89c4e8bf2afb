#pragma once

#include <QLabel>
#include <QPointer>

namespace ui {

// A grey centred text that takes the place of a widget while that widget is hidden, so that a pane says what is
// missing ("Папка выпуска не найдена") instead of staying blank. Put it in the same layout as the widget; it
// follows the widget's own show and hide from then on.
class StandInLabel : public QLabel {
    Q_OBJECT
public:
    StandInLabel(QWidget* standsFor, const QString& text, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QPointer<QWidget> m_standsFor;
};

} // namespace ui

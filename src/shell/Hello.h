#pragma once

#include <QDialog>

class QEventLoop;
class QLabel;
class QTimer;

namespace shell {

// The splash window of the start: "picture.jpg" of the current folder for two seconds; without that file it closes
// at once.
class THelloForm : public QDialog {
    Q_OBJECT

public:
    explicit THelloForm(QWidget* parent = nullptr);

    static constexpr int kPictureMs = 2000;
    static constexpr int kNoPictureMs = 1;

    QTimer* timer() const { return Timer; }
    bool hasPicture() const { return m_hasPicture; }

    // Shows the splash modally until its timer closes it.
    int exec() override;

private:
    void setupUi();
    void FormCreate();
    void TimerTimer();

    QLabel* imLogo = nullptr;
    QTimer* Timer = nullptr;
    bool m_hasPicture = false;
    bool m_closed = false;
    QEventLoop* m_loop = nullptr;
};

// Shows the splash modally until it closes itself.
void ShowHello(QWidget* parent = nullptr);

} // namespace shell

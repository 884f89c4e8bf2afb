#include "shell/Hello.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

THelloForm::THelloForm(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    FormCreate();
}

void THelloForm::setupUi()
{
    setObjectName(QStringLiteral("HelloForm"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(400, 300);
    imLogo = new QLabel(this);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    imLogo->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imLogo);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    Timer->setInterval(kNoPictureMs);
    connect(Timer, &QTimer::timeout, this, &THelloForm::TimerTimer);
}

void THelloForm::FormCreate()
{
    const QString picture = QDir::current().filePath(QStringLiteral("picture.jpg"));
    QPixmap pixmap;
    if (QFileInfo::exists(picture) && pixmap.load(picture)) {
        imLogo->setPixmap(pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Timer->setInterval(kPictureMs);
        m_hasPicture = true;
    }
    Timer->start();
}

// The timer is already due when the window is shown, and some window systems deliver it while show() is still
// mapping the window: the modal loop is therefore only entered when the splash has not closed by then, so the
// tick can never be lost before the loop runs.
int THelloForm::exec()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    if (!m_closed) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    hide();
    return QDialog::Accepted;
}

void THelloForm::TimerTimer()
{
    Timer->stop();
    m_closed = true;
    hide();
    if (m_loop)
        m_loop->quit();
}

void ShowHello(QWidget* parent)
{
    THelloForm form(parent);
    form.exec();
}

} // namespace shell

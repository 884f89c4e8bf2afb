/*
 * Checks the start-up splash form: a picture.jpg in the current folder decides whether it has a
 * picture, which timer interval it uses and whether its logo label gets a pixmap. Each test makes
 * a fresh temporary folder current, so files in the real working folder cannot change the result.
 */
#include "shell/Hello.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the test body with the given folder as the current one.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    // Restores the saved folder on scope exit, even when an ASSERT returns early, so later tests
    // run in the original working folder.
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

TEST(HelloTest, PictureInTheCurrentFolderKeepsTheSplashForTwoSecondsElseItClosesAtOnce)
{
    QTemporaryDir dir;
    CurrentFolder current(dir.path());
    {
        shell::THelloForm form;
        EXPECT_FALSE(form.hasPicture());
        EXPECT_EQ(form.timer()->interval(), shell::THelloForm::kNoPictureMs);
        EXPECT_TRUE(form.timer()->isActive());
        EXPECT_EQ(form.size(), QSize(400, 300));
    }
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("picture.jpg")), "JPG"));
    shell::THelloForm form;
    EXPECT_TRUE(form.hasPicture());
    EXPECT_EQ(form.timer()->interval(), shell::THelloForm::kPictureMs);
    EXPECT_FALSE(form.findChild<QLabel*>(QStringLiteral("imLogo"))->pixmap().isNull());
}

TEST(HelloTest, TimerTickEndsTheModalSplash)
{
    QTemporaryDir dir;
    CurrentFolder current(dir.path());
    shell::THelloForm form;
    // exec only returns once the form's own timer has ended the modal loop, here with the short
    // no-picture interval.
    form.exec();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.timer()->isActive());
}

} // namespace

#include "shell/QtTranslations.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString cancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

QString spaceKeyText()
{
    return QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText);
}

TEST(QtTranslationsTest, QtTextsAreRussianWhileTheTranslatorLives)
{
    ASSERT_EQ(cancelText(), QStringLiteral("Cancel"));
    {
        const std::unique_ptr<QTranslator> translator = shell::InstallQtTranslations();
        ASSERT_NE(translator, nullptr);
        EXPECT_EQ(cancelText(), QStringLiteral("Отмена"));
        EXPECT_EQ(spaceKeyText(), QStringLiteral("Пробел"));
        // Keys Qt leaves in Latin letters, as the keyboard labels them.
        EXPECT_EQ(QKeySequence(Qt::Key_Insert).toString(QKeySequence::NativeText), QStringLiteral("Ins"));
    }
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
    EXPECT_EQ(spaceKeyText(), QStringLiteral("Space"));
}

} // namespace

/*
 * Tests the About form. It checks the title, the product name, the version line, the site label,
 * the empty info text and the loaded logo. Activating the link must send exactly one URL request
 * to the fake desktop.
 */
#include "shell/About.h"

#include "support/ui/FakeDesktop.h"

#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(AboutTest, ShowsNameVersionAndSiteAndOpensTheSiteThroughTheDesktop)
{
    vntest::FakeDesktop desktop;
    shell::TAboutForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lbProductName"))->text(), QStringLiteral("VARNEL Tessan"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(), QStringLiteral("Версия: 2.3.02.09 Tessan"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lbSite"))->text(), shell::TAboutForm::siteUrl());
    EXPECT_TRUE(form.findChild<QTextEdit*>(QStringLiteral("mmInfo"))->toPlainText().isEmpty());
    EXPECT_FALSE(form.findChild<QLabel*>(QStringLiteral("imLogo"))->pixmap().isNull());

    auto* link = form.findChild<QLabel*>(QStringLiteral("llbSiteLink"));
    EXPECT_TRUE(link->text().contains(QStringLiteral(">Посетить<")));
    // Emitting the signal stands in for a click on the link.
    emit link->linkActivated(shell::TAboutForm::siteUrl());
    const std::vector<vntest::FakeDesktop::Request> expected = {
        {vntest::FakeDesktop::Kind::Url, shell::TAboutForm::siteUrl()}};
    EXPECT_EQ(desktop.requests(), expected);
}

} // namespace

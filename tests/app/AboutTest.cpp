#include "app/About.h"

#include "support/ui/FakeDesktop.h"

#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(AboutTest, ShowsNameVersionAndSiteAndOpensTheSiteThroughTheDesktop)
{
    test::FakeDesktop desktop;
    app::TAboutForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lbProductName"))->text(), QStringLiteral("VARNEL Tessan"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(), QStringLiteral("Версия: 2.3.02.09 Tessan"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lbSite"))->text(), app::TAboutForm::siteUrl());
    EXPECT_TRUE(form.findChild<QTextEdit*>(QStringLiteral("mmInfo"))->toPlainText().isEmpty());
    EXPECT_FALSE(form.findChild<QLabel*>(QStringLiteral("imLogo"))->pixmap().isNull());

    auto* link = form.findChild<QLabel*>(QStringLiteral("llbSiteLink"));
    EXPECT_TRUE(link->text().contains(QStringLiteral(">Посетить<")));
    emit link->linkActivated(app::TAboutForm::siteUrl());
    const std::vector<test::FakeDesktop::Request> expected = {
        {test::FakeDesktop::Kind::Url, app::TAboutForm::siteUrl()}};
    EXPECT_EQ(desktop.requests(), expected);
}

} // namespace

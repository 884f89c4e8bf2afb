#include "session/SettingsCatalogue.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using session::TSettingDef;
using session::TSettingKind;

// A name written twice in one section (in whatever case: the store ignores case) would be two settings sharing
// one value with two defaults.
TEST(SettingsCatalogueTest, EveryNameIsListedOncePerSection)
{
    QSet<QString> seen;
    for (const TSettingDef* def : session::settings::All()) {
        const QString key = def->Section().toCaseFolded() + QLatin1Char('/') + def->Name().toCaseFolded();
        EXPECT_FALSE(seen.contains(key)) << qPrintable(key);
        seen.insert(key);
    }
    EXPECT_FALSE(seen.isEmpty());
}

// The default as the file holds it and the typed default must agree, or a reader of the file text and a reader of
// the typed entry would disagree about an absent value.
TEST(SettingsCatalogueTest, TheDefaultTextAgreesWithTheTypedDefault)
{
    const struct {
        const session::TIntSetting& setting;
    } ints[] = {{session::settings::TaskCheckInterval},
                {session::settings::PortNumber},
                {session::settings::LayoutChangeStatusId},
                {session::settings::AutoReFreshInterval}};
    for (const auto& c : ints) {
        bool ok = false;
        EXPECT_EQ(QString::fromLatin1(c.setting.defaultText).toInt(&ok), c.setting.defaultValue) << c.setting.name;
        EXPECT_TRUE(ok) << c.setting.name;
    }
    for (const session::TBoolSetting* setting : {&session::settings::FtpPassiveMode, &session::settings::RemoteMode}) {
        EXPECT_EQ(QString::fromLatin1(setting->defaultText),
                  setting->defaultValue ? QStringLiteral("true") : QStringLiteral("false"))
            << setting->name;
    }
    for (const TSettingDef* def : session::settings::All()) {
        if (def->kind == TSettingKind::Text) {
            EXPECT_STREQ(def->defaultText, "") << def->name;
        }
    }
}

} // namespace

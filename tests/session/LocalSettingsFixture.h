#pragma once

// The per-user settings over a settings file shared by the runs of one test.
#include "base/IniSettingsStore.h"
#include "session/LayoutStore.h"
#include "session/LocalSettings.h"
#include "support/app/LocalSettingsTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace sessiontest {

using session::TLocalSettings;

// The settings with their in-memory pairs open to the test, and the layout store over them as the session has it.
class TSettings : public TLocalSettings {
public:
    using TLocalSettings::GetSettingValue;
    using TLocalSettings::SetSettingValue;
    using TLocalSettings::TLocalSettings;

    QString pair(const QString& section, const QString& name) const
    {
        return GetSettingValue(section, name, QStringLiteral("<none>"));
    }
    session::TLayoutStore& Layouts() { return m_layouts; }

private:
    session::TLayoutStore m_layouts{Pairs()};
};

class LocalSettingsTest : public ::testing::Test {
protected:
    // One run of the program: a settings object over the shared file, loaded.
    std::unique_ptr<TSettings> run(const QStringList& arguments = {})
    {
        auto settings = std::make_unique<TSettings>(files.settingsStore(), files.secretStore());
        settings->SetCommandLine(arguments);
        EXPECT_TRUE(settings->Load().ok());
        return settings;
    }
    // The stored text of a value as the file holds it, read back by a store of its own.
    std::optional<QString> stored(const QString& section, const QString& name) const
    {
        vn::IniSettingsStore store(files.iniPath());
        EXPECT_TRUE(store.load().ok());
        return store.value(section, name);
    }

    vntest::SettingsFiles files;
};

} // namespace sessiontest

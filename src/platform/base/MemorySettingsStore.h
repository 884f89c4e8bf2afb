#pragma once

#include "base/SettingsStore.h"
#include "base/SettingsTable.h"

namespace vn {

// A settings store that lives in memory only: load and save succeed and change nothing. For tests, and for a run
// that must not touch the user's file.
class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore() = default;
    explicit MemorySettingsStore(SettingsTable table)
        : m_table(std::move(table))
    {
    }

    [[nodiscard]] Status load() override { return {}; }
    [[nodiscard]] Status save() override { return {}; }

    std::optional<QString> value(const QString& section, const QString& name) const override;
    void setValue(const QString& section, const QString& name, const QString& value) override;
    QStringList names(const QString& section) const override;
    QStringList sections() const override;
    void erase(const QString& section, const QString& name) override;
    void eraseSection(const QString& section) override;

    const SettingsTable& table() const { return m_table; }

protected:
    SettingsTable& mutableTable() { return m_table; }

private:
    SettingsTable m_table;
};

} // namespace vn

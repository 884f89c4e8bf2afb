/*
 * Forwards each SettingsStore query and change unchanged to the in-memory SettingsTable, which
 * holds all the state. IniSettingsStore builds on this and adds only reading and writing the file.
 */
#include "MemorySettingsStore.h"

namespace vn {

std::optional<QString> MemorySettingsStore::value(const QString& section, const QString& name) const
{
    return m_table.value(section, name);
}

void MemorySettingsStore::setValue(const QString& section, const QString& name, const QString& value)
{
    m_table.setValue(section, name, value);
}

QStringList MemorySettingsStore::names(const QString& section) const
{
    return m_table.names(section);
}

QStringList MemorySettingsStore::sections() const
{
    return m_table.sectionNames();
}

void MemorySettingsStore::erase(const QString& section, const QString& name)
{
    m_table.erase(section, name);
}

void MemorySettingsStore::eraseSection(const QString& section)
{
    m_table.eraseSection(section);
}

} // namespace vn

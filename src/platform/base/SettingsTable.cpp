/*
 * Keeps sections in a list in insertion order, each holding its entries in insertion order. Every
 * lookup is a linear case-insensitive scan through findByName. Writes go through sectionFor, which
 * appends a missing section at the end, so setValue and addSection add sections while the readers
 * never do.
 */
#include "SettingsTable.h"

#include <algorithm>

namespace vn {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <typename List> auto findByName(List& list, const QString& name)
{
    // Serves both sections and entries, since both carry a name member; the list's end means not
    // found, and the first match wins.
    return std::find_if(list.begin(), list.end(), [&](const auto& item) { return sameName(item.name, name); });
}

} // namespace

const SettingsTable::Section* SettingsTable::findSection(const QString& name) const
{
    const auto it = findByName(m_sections, name);
    return it == m_sections.end() ? nullptr : &*it;
}

SettingsTable::Section* SettingsTable::findSection(const QString& name)
{
    const auto it = findByName(m_sections, name);
    return it == m_sections.end() ? nullptr : &*it;
}

SettingsTable::Section& SettingsTable::sectionFor(const QString& name)
{
    if (Section* found = findSection(name))
        return *found;
    // A new section keeps the spelling passed here.
    m_sections.append(Section{name, {}});
    // The reference points into m_sections and is valid only until the list next grows or shrinks.
    return m_sections.last();
}

std::optional<QString> SettingsTable::value(const QString& section, const QString& name) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const auto entry = findByName(found->entries, name);
    return entry == found->entries.end() ? std::nullopt : std::optional<QString>(entry->value);
}

void SettingsTable::setValue(const QString& section, const QString& name, const QString& value)
{
    Section& target = sectionFor(section);
    const auto entry = findByName(target.entries, name);
    // An existing entry keeps its spelling and position and only its value changes: setting "key"
    // after "Key" leaves the name "Key".
    if (entry == target.entries.end())
        target.entries.append(Entry{name, value});
    else
        entry->value = value;
}

QStringList SettingsTable::names(const QString& section) const
{
    QStringList result;
    if (const Section* found = findSection(section)) {
        for (const Entry& entry : found->entries)
            result.append(entry.name);
    }
    return result;
}

QStringList SettingsTable::sectionNames() const
{
    QStringList result;
    for (const Section& section : m_sections)
        result.append(section.name);
    return result;
}

void SettingsTable::erase(const QString& section, const QString& name)
{
    if (Section* found = findSection(section)) {
        // Every case-insensitive match is removed; a missing section or name is no error.
        found->entries.removeIf([&](const Entry& entry) { return sameName(entry.name, name); });
    }
}

void SettingsTable::eraseSection(const QString& section)
{
    // The section goes with all its entries.
    m_sections.removeIf([&](const Section& candidate) { return sameName(candidate.name, section); });
}

void SettingsTable::addSection(const QString& section)
{
    sectionFor(section);
}

void SettingsTable::clear()
{
    m_sections.clear();
}

bool SettingsTable::operator==(const SettingsTable& other) const
{
    // Unlike the lookups, equality is case-sensitive and order-sensitive: the same entries in
    // another order or spelling compare unequal.
    const auto sameEntries = [](const QList<Entry>& a, const QList<Entry>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Entry& x, const Entry& y) { return x.name == y.name && x.value == y.value; });
    };
    return std::equal(
        m_sections.begin(), m_sections.end(), other.m_sections.begin(), other.m_sections.end(),
        [&](const Section& x, const Section& y) { return x.name == y.name && sameEntries(x.entries, y.entries); });
}

} // namespace vn

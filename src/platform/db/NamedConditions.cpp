/*
 * Stores the conditions in a vector searched linearly with a case-insensitive name match. Every
 * method that locates a condition goes through findItem, and enabledTexts yields the fragments to
 * be joined, in insertion order.
 */
#include "db/NamedConditions.h"

#include <algorithm>

namespace db {

namespace {

template <typename Items> auto findItem(Items& items, QStringView name)
{
    // Templated so that const and mutable lookups share one search; set only appends after a
    // failed search, so names stay unique and the first match is the only one.
    return std::find_if(items.begin(), items.end(),
                        [name](const NamedCondition& item) { return item.name.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

void NamedConditions::set(const QString& name, const QString& text, bool enabled)
{
    // A name differing only in case updates the existing entry in place, which keeps its first
    // spelling and its position in the list.
    if (NamedCondition* existing = findMutable(name)) {
        existing->text = text;
        existing->enabled = enabled;
        return;
    }
    m_items.push_back({name, text, enabled});
}

bool NamedConditions::setEnabled(QStringView name, bool enabled)
{
    NamedCondition* existing = findMutable(name);
    if (existing)
        existing->enabled = enabled;
    return existing != nullptr;
}

bool NamedConditions::setText(QStringView name, const QString& text)
{
    NamedCondition* existing = findMutable(name);
    if (existing)
        existing->text = text;
    return existing != nullptr;
}

bool NamedConditions::remove(QStringView name)
{
    const auto it = findItem(m_items, name);
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}

const NamedCondition* NamedConditions::find(QStringView name) const
{
    const auto it = findItem(m_items, name);
    return it == m_items.end() ? nullptr : &*it;
}

NamedCondition* NamedConditions::findMutable(QStringView name)
{
    const auto it = findItem(m_items, name);
    return it == m_items.end() ? nullptr : &*it;
}

bool NamedConditions::isEnabled(QStringView name) const
{
    const NamedCondition* condition = find(name);
    return condition && condition->enabled;
}

QStringList NamedConditions::enabledTexts() const
{
    QStringList texts;
    for (const NamedCondition& condition : m_items) {
        // Blank texts are skipped, but the texts kept are returned untrimmed.
        if (condition.enabled && !condition.text.trimmed().isEmpty())
            texts << condition.text;
    }
    return texts;
}

} // namespace db

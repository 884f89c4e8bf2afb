/*
 * Keeps sources in a hash keyed by the upper-cased name, so any spelling finds them, and a second
 * hash from that key to the spelling last registered, which names() lists sorted.
 */
#include "report/DataRegistry.h"

namespace report {

void DataRegistry::add(const QString& name, DataSource* source)
{
    m_sources.insert(name.toUpper(), source);
    m_spelling.insert(name.toUpper(), name);
}

void DataRegistry::remove(const QString& name)
{
    m_sources.remove(name.toUpper());
    m_spelling.remove(name.toUpper());
}

DataSource* DataRegistry::find(const QString& name) const
{
    return m_sources.value(name.toUpper(), nullptr);
}

QStringList DataRegistry::names() const
{
    QStringList names = m_spelling.values();
    names.sort();
    return names;
}

} // namespace report

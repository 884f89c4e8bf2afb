/*
 * Keeps the named values in a vector of name/value pairs, searched linearly with a
 * case-insensitive match, so the order of entries is the order in which names were first written.
 * Every lookup goes through findItem, and operator[] is the only place that adds entries; bind
 * relies on it to create missing parameters.
 */
#include "db/DynVars.h"

#include "db/Statement.h"

#include <algorithm>

namespace db {

namespace {

template <typename Items> auto findItem(Items& items, QStringView name)
{
    // Items deduces as a const or mutable vector, so the const and writing lookups share this
    // search and get a matching iterator.
    return std::find_if(items.begin(), items.end(),
                        [name](const auto& item) { return item.first.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

const Value* DynVars::find(QStringView name) const
{
    const auto it = findItem(m_items, name);
    return it == m_items.end() ? nullptr : &it->second;
}

Value DynVars::value(QStringView name) const
{
    const Value* found = find(name);
    return found ? *found : Value();
}

Value& DynVars::operator[](QStringView name)
{
    const auto it = findItem(m_items, name);
    if (it != m_items.end())
        return it->second;
    m_items.emplace_back(name.toString(), Value());
    return m_items.back().second;
}

bool DynVars::remove(QStringView name)
{
    const auto it = findItem(m_items, name);
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}

QStringList DynVars::names() const
{
    QStringList out;
    for (const auto& item : m_items)
        out << item.first;
    return out;
}

void DynVars::bind(Statement& statement)
{
    const QStringList& params = statement.paramNames();
    for (int i = 0; i < params.size(); ++i) {
        // Unnamed "?" parameters have no variable to look up and are not bound here.
        if (!params[i].isEmpty())
            statement.setParam(i, (*this)[params[i]]);
    }
}

} // namespace db

/*
 * Keeps a map from each upper-cased class name to the name as registered and its factory, so
 * lookups ignore case while ClassNames returns the spelling given. The program-wide instance is
 * filled once, on the first call of EditFrameRegistry, by RegisterHandBookEditors.
 */
#include "handbook/HandBook.EditRegistry.h"

#include "handbook/HandBook.Editors.h"

namespace handbook {

void TEditFrameRegistry::Register(const QString& className, TEditFrameFactory factory)
{
    // Registering 'TFREditOrg' after 'TFREditORG' replaces the entry, and ClassNames then reports
    // the later spelling.
    m_factories[className.toUpper()] = {className, std::move(factory)};
}

void TEditFrameRegistry::Unregister(const QString& className)
{
    m_factories.erase(className.toUpper());
}

bool TEditFrameRegistry::Contains(const QString& className) const
{
    return m_factories.count(className.toUpper()) > 0;
}

TFREdit* TEditFrameRegistry::Create(const QString& className, TfmHBMain& owner, QWidget* parent,
                                    db::DataSet& dataSet) const
{
    const auto found = m_factories.find(className.toUpper());
    if (found == m_factories.end())
        return nullptr;
    // Calls the stored factory with the arguments as given and returns what it makes.
    return found->second.second(owner, parent, dataSet);
}

QStringList TEditFrameRegistry::ClassNames() const
{
    QStringList names;
    // std::map iterates by key, so the names come out in upper-case key order, not in registration
    // order.
    for (const auto& entry : m_factories)
        names << entry.second.first;
    return names;
}

TEditFrameRegistry& EditFrameRegistry()
{
    // Registered here rather than by static objects in each editor's file: a static library drops files that
    // nothing refers to, and with them their registrations.
    static TEditFrameRegistry registry = [] {
        TEditFrameRegistry editors;
        RegisterHandBookEditors(editors);
        return editors;
    }();
    return registry;
}

QString EditFrameClassName(const THandBookID& code)
{
    // The code is used as given: 'ORD' gives 'TFREditORD', and a lower-case 'ord' still finds it
    // because the registry folds case.
    return QStringLiteral("TFREdit") + code;
}

} // namespace handbook

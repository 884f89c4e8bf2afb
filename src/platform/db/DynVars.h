#pragma once

#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

namespace db {

class Statement;

// A bag of named values with names compared without regard to case, in the order the names were first written.
// It tells an absent name (contains() is false) from one holding null, an empty parameter or an unassigned value.
class DynVars {
public:
    bool contains(QStringView name) const { return find(name) != nullptr; }
    // The value, or an unassigned value when the name is absent (the bag is not changed).
    Value value(QStringView name) const;
    // The value to read or write; a missing name is added first with an unassigned value.
    Value& operator[](QStringView name);
    void set(QStringView name, Value value) { (*this)[name] = std::move(value); }
    bool remove(QStringView name);
    void clear() { m_items.clear(); }

    int size() const { return static_cast<int>(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    QStringList names() const;

    // Gives every parameter of the statement the variable of its name; a missing one is added unassigned and so
    // binds as null.
    void bind(Statement& statement);

private:
    const Value* find(QStringView name) const;

    std::vector<std::pair<QString, Value>> m_items;
};

} // namespace db

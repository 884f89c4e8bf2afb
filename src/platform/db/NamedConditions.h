#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace db {

// One named WHERE fragment of a dataset.
struct NamedCondition {
    QString name;
    QString text;
    bool enabled = true;
};

// The named conditions of a dataset: fragments that applyConditions() joins with AND to the WHERE clause of the
// select text. Names are compared without regard to case; the list keeps the order in which names were added.
class NamedConditions {
public:
    // Adds the condition, or replaces the text and flag of the one of that name.
    void set(const QString& name, const QString& text, bool enabled = true);
    // False when there is no condition of that name.
    bool setEnabled(QStringView name, bool enabled);
    bool setText(QStringView name, const QString& text);
    bool remove(QStringView name);
    void clear() { m_items.clear(); }

    bool contains(QStringView name) const { return find(name) != nullptr; }
    const NamedCondition* find(QStringView name) const;
    bool isEnabled(QStringView name) const;
    int size() const { return static_cast<int>(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const std::vector<NamedCondition>& items() const { return m_items; }

    // The texts of the enabled conditions that are not blank, in list order.
    QStringList enabledTexts() const;

private:
    NamedCondition* findMutable(QStringView name);

    std::vector<NamedCondition> m_items;
};

} // namespace db

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vn {

// Sections of name=value pairs in the order they were added, looked up without regard to case (Unicode case folding,
// so Cyrillic names match too). The first spelling of a section or name is the one kept.
class SettingsTable {
public:
    struct Entry {
        QString name;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    std::optional<QString> value(const QString& section, const QString& name) const;
    void setValue(const QString& section, const QString& name, const QString& value);
    QStringList names(const QString& section) const;
    QStringList sectionNames() const;
    void erase(const QString& section, const QString& name);
    void eraseSection(const QString& section);
    // Adds a section with no entries yet (kept, and written, even while empty).
    void addSection(const QString& section);
    void clear();

    const QList<Section>& sections() const { return m_sections; }
    bool operator==(const SettingsTable& other) const;

private:
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& sectionFor(const QString& name);

    QList<Section> m_sections;
};

} // namespace vn

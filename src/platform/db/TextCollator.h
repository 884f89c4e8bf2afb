#pragma once

#include <QCollator>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace db {

// Compares text the way lists are sorted here: Russian alphabetical order, without regard to case ("ёлка" between
// "ежик" and "яблоко"). It uses the ru_RU collation of the locale library; where that is not available or does not
// order Russian text correctly it falls back to comparing case-folded text with "ё" placed right after "е".
class TextCollator {
public:
    // The shared instance (the collation is set up once).
    static const TextCollator& instance();

    TextCollator();

    int compare(QStringView a, QStringView b) const;
    // Whether the locale library's collation is used (false: the fallback).
    bool usesLocaleCollation() const { return m_collator.has_value(); }

    // Sort keys for many texts at once: comparing keys is much faster than comparing texts.
    class Keys {
    public:
        explicit Keys(const TextCollator& collator) : m_collator(collator) {}
        void reserve(size_t count);
        void add(const QString& text);
        int compare(size_t a, size_t b) const;

    private:
        const TextCollator& m_collator;
        std::vector<QCollatorSortKey> m_localeKeys;
        std::vector<QString> m_foldedKeys;
    };

private:
    friend class Keys;
    static QString foldedKey(QStringView text);

    std::optional<QCollator> m_collator;
};

} // namespace db

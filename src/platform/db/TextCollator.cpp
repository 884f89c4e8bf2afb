#include "db/TextCollator.h"

#include <QLocale>

namespace db {

namespace {

// The orders that matter to users of Russian lists; a collation that gets one of them wrong is not used.
bool ordersRussianText(const QCollator& collator)
{
    const auto before = [&collator](const char* a, const char* b) {
        return collator.compare(QString::fromUtf8(a), QString::fromUtf8(b)) < 0;
    };
    return before("абрикос", "ежик") && before("ежик", "Ёлка") && before("Ёлка", "Яблоко") &&
           before("Ёлка", "ЯБЛОКО") && before("ель", "жук") &&
           collator.compare(QString::fromUtf8("ЯБЛОКО"), QString::fromUtf8("яблоко")) == 0;
}

} // namespace

const TextCollator& TextCollator::instance()
{
    static const TextCollator collator;
    return collator;
}

TextCollator::TextCollator()
{
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    if (ordersRussianText(collator))
        m_collator.emplace(std::move(collator));
}

int TextCollator::compare(QStringView a, QStringView b) const
{
    if (m_collator)
        return m_collator->compare(a, b);
    return foldedKey(a).compare(foldedKey(b));
}

QString TextCollator::foldedKey(QStringView text)
{
    // Case-folded letters with "ё" as "е", then the folded text itself: "ё" sorts as "е" first and after it on ties.
    const QString folded = text.toString().toCaseFolded();
    QString key = folded;
    key.replace(QChar(0x0451), QChar(0x0435));
    key += QChar(1);
    key += folded;
    return key;
}

void TextCollator::Keys::reserve(size_t count)
{
    if (m_collator.m_collator)
        m_localeKeys.reserve(count);
    else
        m_foldedKeys.reserve(count);
}

void TextCollator::Keys::add(const QString& text)
{
    if (m_collator.m_collator)
        m_localeKeys.push_back(m_collator.m_collator->sortKey(text));
    else
        m_foldedKeys.push_back(foldedKey(text));
}

int TextCollator::Keys::compare(size_t a, size_t b) const
{
    if (m_collator.m_collator)
        return m_localeKeys[a].compare(m_localeKeys[b]);
    return m_foldedKeys[a].compare(m_foldedKeys[b]);
}

} // namespace db

#pragma once

#include "report/PreparedPage.h"
#include "report/TextStyle.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

// Prepared pages: what preview, print and exports draw. Several prepared templates append to one document.
class PreparedDocument {
public:
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    const PreparedPage& page(int index) const { return m_pages[static_cast<size_t>(index)]; }
    PreparedPage& page(int index) { return m_pages[static_cast<size_t>(index)]; }
    PreparedPage& addPage(float width, float height);
    void clear();

    // The index of a style equal to this one, added when new.
    quint32 styleIndex(const TextStyle& style);
    const TextStyle& style(quint32 index) const { return m_styles[index]; }

    // The texts of a page (rich texts included) in reading order, for search and exports.
    QStringList pageTexts(int index) const;
    // The lines of a rich text that fall into its slice.
    static QString sliceText(const PreparedPage::RichText& rich);
    // Bytes held by the pages (items and their strings), an estimate for memory checks.
    size_t memoryUsage() const;

private:
    std::vector<PreparedPage> m_pages;
    std::vector<TextStyle> m_styles;
};

} // namespace report

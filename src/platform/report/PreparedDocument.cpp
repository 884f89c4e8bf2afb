#include "report/PreparedDocument.h"

#include "report/Units.h"

#include <QTextDocument>

#include <algorithm>

namespace report {

PreparedPage& PreparedDocument::addPage(float width, float height)
{
    PreparedPage& page = m_pages.emplace_back();
    page.width = width;
    page.height = height;
    return page;
}

void PreparedDocument::clear()
{
    m_pages.clear();
    m_styles.clear();
}

quint32 PreparedDocument::styleIndex(const TextStyle& style)
{
    // Templates use a handful of styles: a linear look-up beats hashing fonts.
    for (size_t i = m_styles.size(); i-- > 0;) {
        if (m_styles[i] == style)
            return static_cast<quint32>(i);
    }
    TextStyle added = style;
    added.dotFont = units::dotFont(style.font);
    m_styles.push_back(std::move(added));
    return static_cast<quint32>(m_styles.size() - 1);
}

QStringList PreparedDocument::pageTexts(int index) const
{
    const PreparedPage& page = this->page(index);
    std::vector<const PreparedPage::Text*> texts;
    texts.reserve(page.texts.size());
    for (const PreparedPage::Text& text : page.texts)
        texts.push_back(&text);
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedPage::Text* a, const PreparedPage::Text* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    QStringList result;
    for (const PreparedPage::RichText& rich : page.richTexts)
        result << rich.document->toPlainText();
    for (const PreparedPage::Text* text : texts)
        result << text->text;
    return result;
}

size_t PreparedDocument::memoryUsage() const
{
    size_t bytes = m_pages.capacity() * sizeof(PreparedPage) + m_styles.capacity() * sizeof(TextStyle);
    for (const PreparedPage& page : m_pages) {
        bytes += page.fills.capacity() * sizeof(PreparedPage::Fill);
        bytes += page.pictures.capacity() * sizeof(PreparedPage::Picture);
        bytes += page.richTexts.capacity() * sizeof(PreparedPage::RichText);
        bytes += page.texts.capacity() * sizeof(PreparedPage::Text);
        bytes += page.lines.capacity() * sizeof(PreparedPage::Line);
        for (const PreparedPage::Text& text : page.texts)
            bytes += text.text.isEmpty() ? 0 : sizeof(QArrayData) + sizeof(QChar) * (text.text.capacity() + 1);
        for (const PreparedPage::Picture& picture : page.pictures)
            bytes += static_cast<size_t>(picture.image.sizeInBytes());
    }
    return bytes;
}

} // namespace report

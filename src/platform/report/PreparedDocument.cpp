/*
 * Holds the prepared pages and a shared table of text styles that texts refer to by index. It also
 * reads text back from pages: pageTexts() lists a page's texts in reading order, and sliceText()
 * recovers the lines that a rich text slice shows. memoryUsage() estimates the bytes held.
 */
#include "report/PreparedDocument.h"

#include "report/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace report {

PreparedPage& PreparedDocument::addPage(float width, float height)
{
    // The returned reference lasts only until the next addPage, which may reallocate the page
    // vector.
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
    struct Placed {
        float y;
        float x;
        QString text;
    };
    const PreparedPage& page = this->page(index);
    std::vector<Placed> placed;
    placed.reserve(page.texts.size() + page.richTexts.size());
    for (const PreparedPage::Text& text : page.texts)
        placed.push_back({text.y, text.x, text.text});
    for (const PreparedPage::RichText& rich : page.richTexts)
        placed.push_back({rich.y, rich.x, sliceText(rich)});
    // Texts run top to bottom, then left to right; the stable sort keeps plain texts ahead of rich
    // slices that start at the same point.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    QStringList result;
    for (Placed& item : placed)
        result << std::move(item.text);
    return result;
}

QString PreparedDocument::sliceText(const PreparedPage::RichText& rich)
{
    // Half a dot of slack at each end keeps lines whose edges land exactly on the slice bounds.
    const double from = units::toDots(rich.sourceTop) - 0.5;
    const double to = units::toDots(rich.sourceTop + rich.height) + 0.5;
    QAbstractTextDocumentLayout* layout = rich.document->documentLayout();
    QStringList lines;
    for (QTextBlock block = rich.document->begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* blockLayout = block.layout();
        for (int i = 0; blockLayout && i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            const double top = box.top() + line.y();
            // Only lines lying wholly inside the slice count, so each line is reported by the one
            // slice that holds all of it.
            if (top >= from && top + line.height() <= to)
                lines << block.text().mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    return lines.join(QLatin1Char('\n'));
}

size_t PreparedDocument::memoryUsage() const
{
    // Capacities are counted, so reserved but unused room is included; the rich text documents
    // themselves are not counted.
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

#include "report/RtfExporter.h"

#include "report/PreparedDocument.h"

#include <QFile>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <vector>

namespace report {

namespace {

// One line of a page: the items whose tops lie within a millimetre of each other.
struct LineItem {
    float y;
    float x;
    const PreparedPage::Text* text;
    const PreparedPage::RichText* rich;
};

std::vector<LineItem> readingOrder(const PreparedPage& page)
{
    std::vector<LineItem> items;
    for (const PreparedPage::Text& text : page.texts)
        items.push_back({text.y, text.x, &text, nullptr});
    for (const PreparedPage::RichText& rich : page.richTexts) {
        // A rich text split over pages goes in once, where it begins.
        if (rich.sourceTop == 0)
            items.push_back({rich.y, rich.x, nullptr, &rich});
    }
    std::stable_sort(items.begin(), items.end(), [](const LineItem& a, const LineItem& b) {
        return std::abs(a.y - b.y) >= 1 ? a.y < b.y : a.x < b.x;
    });
    return items;
}

void newParagraph(QTextCursor& cursor, bool pageBreak)
{
    QTextBlockFormat format;
    if (pageBreak)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(format);
}

} // namespace

std::unique_ptr<QTextDocument> RtfExporter::toTextDocument(const PreparedDocument& document)
{
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    bool blockEmpty = true;
    for (int p = 0; p < document.pageCount(); ++p) {
        if (p > 0) {
            newParagraph(cursor, true);
            blockEmpty = true;
        }
        float lineTop = 0;
        for (const LineItem& item : readingOrder(document.page(p))) {
            if (!blockEmpty && std::abs(item.y - lineTop) >= 1) {
                newParagraph(cursor, false);
                blockEmpty = true;
            }
            if (blockEmpty)
                lineTop = item.y;
            if (item.rich) {
                cursor.insertFragment(QTextDocumentFragment(item.rich->document.get()));
                blockEmpty = false;
                continue;
            }
            if (!blockEmpty)
                cursor.insertText(QStringLiteral("\t"));
            const TextStyle& style = document.style(item.text->style);
            QTextCharFormat format;
            format.setFont(style.font);
            format.setForeground(style.color);
            cursor.insertText(item.text->text, format);
            blockEmpty = false;
        }
    }
    return text;
}

vn::Status RtfExporter::write(const PreparedDocument& document, const QString& path, const RichTextWriter& writer)
{
    if (!writer)
        return vn::Status::fail(QStringLiteral("Запись в RTF не подключена"));
    if (document.isEmpty())
        return vn::Status::fail(QStringLiteral("Нет подготовленных страниц"));
    const std::unique_ptr<QTextDocument> text = toTextDocument(document);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writer(*text)) < 0 || !file.commit())
        return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path), file.errorString());
    return {};
}

} // namespace report

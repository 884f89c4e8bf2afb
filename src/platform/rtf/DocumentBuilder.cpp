#include "rtf/DocumentBuilder.h"

#include "rtf/ColorTable.h"
#include "rtf/FontTable.h"
#include "rtf/ListStyles.h"
#include "rtf/ListTable.h"
#include "rtf/TextProperties.h"
#include "rtf/Units.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace rtf {

DocumentBuilder::DocumentBuilder(QTextDocument* document, const FontTable& fonts, const ColorTable& colors,
                                 const ListTable& lists)
    : m_document(document)
    , m_fonts(fonts)
    , m_colors(colors)
    , m_lists(lists)
    , m_cursor(document)
{
}

void DocumentBuilder::addText(const QString& text, const GroupState& state)
{
    if (text.isEmpty())
        return;
    addPendingListText(state.para);
    enterParagraph(state.para);
    if (!m_pending.isEmpty() && !(m_pendingChars == state.chars))
        flush();
    m_pending += text;
    m_pendingChars = state.chars;
    m_freshBlock = false;
}

void DocumentBuilder::addListText(const QString& text, const CharState& chars)
{
    if (!text.isEmpty() && m_listText.size() < 64)
        m_listText.emplace_back(text, chars);
}

// The label is the text of a paragraph that is no list item, as readers without lists show it; a paragraph that
// continues an item of older writers' numbering has none.
void DocumentBuilder::addPendingListText(const ParaState& para)
{
    if (m_listText.empty())
        return;
    const auto runs = std::exchange(m_listText, {});
    if (listPlace(para) || para.numbering.kind == LegacyNumbering::Continued)
        return;
    GroupState state;
    state.para = para;
    for (const auto& [text, chars] : runs) {
        state.chars = chars;
        addText(text, state);
    }
}

void DocumentBuilder::addPicture(const Picture& picture, const GroupState& state)
{
    addPendingListText(state.para);
    enterParagraph(state.para);
    flush();
    const QString name = QStringLiteral("rtf-picture:%1").arg(++m_pictureCount);
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), picture.data);
    QTextImageFormat format;
    format.merge(charFormat(state.chars));
    format.setName(name);
    format.setWidth(picture.size.width());
    format.setHeight(picture.size.height());
    m_cursor.insertImage(format);
    m_freshBlock = false;
}

void DocumentBuilder::endParagraph(const ParaState& para)
{
    addPendingListText(para);
    enterParagraph(para);
    flush();
    setParagraphFormat(para);
    m_cursor.insertBlock(blockFormat(para, std::nullopt), QTextCharFormat());
    m_freshBlock = true;
}

void DocumentBuilder::endCell(const ParaState& para, int level)
{
    ParaState inCell = para;
    inCell.tableLevel = std::clamp(level, 1, kMaxTableLevel); // \cell ends a cell even where \intbl was left out
    addPendingListText(inCell);
    enterParagraph(inCell);
    flush();
    setParagraphFormat(inCell);
    m_tables.back()->endCell();
    m_freshBlock = false;
}

void DocumentBuilder::endRow(int level)
{
    flush();
    level = std::clamp(level, 1, kMaxTableLevel);
    if (int(m_tables.size()) < level)
        return;
    while (int(m_tables.size()) > level)
        closeInnermostTable();
    m_tables.back()->endRow(definition(level));
}

RowDefinition& DocumentBuilder::definition(int level)
{
    return m_definitions[std::clamp(level, 1, kMaxTableLevel) - 1];
}

void DocumentBuilder::finish(const ParaState& para)
{
    addPendingListText(para);
    flush();
    if (!m_tables.empty()) {
        while (!m_tables.empty())
            closeInnermostTable();
        if (para.tableLevel > 0)
            return;           // the document ends in a table
        m_freshBlock = false; // the paragraph after the table only got its format
    }
    if (blockIsFreshAndEmpty())
        m_cursor.deletePreviousChar();
    else
        setParagraphFormat(para);
}

std::optional<DocumentBuilder::ListPlace> DocumentBuilder::listPlace(const ParaState& para) const
{
    if (para.listOverride > 0) {
        if (auto format = m_lists.format(para.listOverride, para.listLevel))
            return ListPlace{*format, para.listOverride, para.listLevel};
    }
    if (auto format = ListTable::legacyFormat(para.numbering))
        return ListPlace{*format, 0, format->indent() - 1};
    return std::nullopt;
}

void DocumentBuilder::setParagraphFormat(const ParaState& para)
{
    const std::optional<ListPlace> place = listPlace(para);
    m_cursor.setBlockFormat(blockFormat(para, place));
    joinList(place);
    // The label is drawn in the paragraph's own character format: that of its text.
    const QTextBlock block = m_cursor.block();
    if (place && !block.begin().atEnd())
        m_cursor.setBlockCharFormat(block.begin().fragment().charFormat());
}

namespace {

bool sameList(const QTextListFormat& a, const QTextListFormat& b)
{
    return a.style() == b.style() && a.indent() == b.indent() && a.numberPrefix() == b.numberPrefix() &&
           lists::numberSuffix(a) == lists::numberSuffix(b) && lists::start(a) == lists::start(b);
}

} // namespace

// A list's items at a level go on across other paragraphs, as word processors number them, until an item of a
// level above starts the deeper levels again. Older writers' numbering stops at the first paragraph without it.
void DocumentBuilder::joinList(const std::optional<ListPlace>& place)
{
    const auto endLists = [this](int list, int deeperThan) {
        for (auto it = m_openLists.begin(); it != m_openLists.end();) {
            if (it->first.first == list && it->first.second > deeperThan)
                it = m_openLists.erase(it);
            else
                ++it;
        }
    };
    if (!place || place->list != 0)
        endLists(0, -1);
    if (!place)
        return;
    endLists(place->list, place->level);
    QPointer<QTextList>& list = m_openLists[{place->list, place->level}];
    if (list && sameList(list->format(), place->format))
        list->add(m_cursor.block());
    else
        list = m_cursor.createList(place->format);
}

// Opens and closes tables until the cursor is in a cell of a table at the paragraph's level, or outside
// tables for a paragraph outside them.
void DocumentBuilder::enterParagraph(const ParaState& para)
{
    const int level = para.tableLevel;
    const int open = int(m_tables.size());
    if (open == level && (level == 0 || m_tables.back()->inCell()))
        return;
    flush();
    while (int(m_tables.size()) > level)
        closeInnermostTable();
    for (int l = 1; l <= level; ++l) {
        if (int(m_tables.size()) < l) {
            // A table follows the paragraph before it directly; the empty one its closing \par opened goes.
            if (blockIsFreshAndEmpty())
                m_cursor.deletePreviousChar();
            m_tables.push_back(std::make_unique<TableBuilder>(m_cursor));
        }
        TableBuilder& table = *m_tables[l - 1];
        if (!table.inCell()) {
            table.enterCell(definition(l));
            m_freshBlock = false;
        }
    }
    m_freshBlock = false;
}

// A nested table's row definition comes with its rows; the next table at its level starts without one.
void DocumentBuilder::closeInnermostTable()
{
    const int level = int(m_tables.size());
    m_tables.back()->close(definition(level));
    m_tables.pop_back();
    if (level > 1)
        definition(level).start();
}

bool DocumentBuilder::blockIsFreshAndEmpty() const
{
    return m_freshBlock && m_cursor.block().length() <= 1;
}

void DocumentBuilder::flush()
{
    if (m_pending.isEmpty())
        return;
    m_cursor.insertText(m_pending, charFormat(m_pendingChars));
    m_pending.clear();
}

QTextCharFormat DocumentBuilder::charFormat(const CharState& chars) const
{
    QTextCharFormat format;
    const QString family = m_fonts.family(chars.font);
    if (!family.isEmpty())
        format.setFontFamilies({family});
    format.setFontPointSize(chars.halfPoints / 2.0);
    if (chars.bold)
        format.setFontWeight(QFont::Bold);
    if (chars.italic)
        format.setFontItalic(true);
    if (chars.underline)
        format.setFontUnderline(true);
    if (chars.strike)
        format.setFontStrikeOut(true);
    if (chars.overline)
        format.setFontOverline(true);
    if (chars.hidden)
        format.setProperty(kHiddenTextProperty, true);
    if (!chars.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(chars.link);
    }
    if (const auto color = m_colors.color(chars.foreground))
        format.setForeground(*color);
    if (const auto color = m_colors.color(chars.background))
        format.setBackground(*color);
    if (chars.verticalAlignment != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(chars.verticalAlignment));
    return format;
}

// A list item's left indent holds its list's indent, and its label hangs before the text.
QTextBlockFormat DocumentBuilder::blockFormat(const ParaState& para, const std::optional<ListPlace>& place) const
{
    QTextBlockFormat format;
    switch (para.align) {
    case ParaState::Align::Left:
        break;
    case ParaState::Align::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case ParaState::Align::Right:
        format.setAlignment(Qt::AlignRight);
        break;
    case ParaState::Align::Justify:
        format.setAlignment(Qt::AlignJustify);
        break;
    }
    if (place) {
        const double margin =
            units::twipsToPixels(para.leftIndent) - place->format.indent() * m_document->indentWidth();
        if (margin > 0)
            format.setLeftMargin(margin);
        if (para.firstIndent + lists::kHangTwips != 0)
            format.setTextIndent(units::twipsToPixels(para.firstIndent + lists::kHangTwips));
    } else {
        if (para.leftIndent)
            format.setLeftMargin(units::twipsToPixels(para.leftIndent));
        if (para.firstIndent)
            format.setTextIndent(units::twipsToPixels(para.firstIndent));
    }
    if (para.rightIndent)
        format.setRightMargin(units::twipsToPixels(para.rightIndent));
    if (para.spaceBefore)
        format.setTopMargin(units::twipsToPixels(para.spaceBefore));
    if (para.spaceAfter)
        format.setBottomMargin(units::twipsToPixels(para.spaceAfter));
    if (!para.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& stop : para.tabs)
            tabs.append(QTextOption::Tab(units::twipsToPixels(stop.twips), stop.type));
        format.setTabPositions(tabs);
    }
    return format;
}

} // namespace rtf

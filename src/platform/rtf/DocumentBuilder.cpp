#include "rtf/DocumentBuilder.h"

#include "rtf/ColorTable.h"
#include "rtf/FontTable.h"
#include "rtf/TextProperties.h"
#include "rtf/Units.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace rtf {

DocumentBuilder::DocumentBuilder(QTextDocument* document, const FontTable& fonts, const ColorTable& colors)
    : m_document(document)
    , m_fonts(fonts)
    , m_colors(colors)
    , m_cursor(document)
{
}

void DocumentBuilder::addText(const QString& text, const GroupState& state)
{
    if (text.isEmpty())
        return;
    enterParagraph(state.para);
    if (!m_pending.isEmpty() && !(m_pendingChars == state.chars))
        flush();
    m_pending += text;
    m_pendingChars = state.chars;
    m_freshBlock = false;
}

void DocumentBuilder::addPicture(const Picture& picture, const GroupState& state)
{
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
    enterParagraph(para);
    flush();
    m_cursor.setBlockFormat(blockFormat(para));
    m_cursor.insertBlock(blockFormat(para), QTextCharFormat());
    m_freshBlock = true;
}

void DocumentBuilder::endCell(const ParaState& para, int level)
{
    ParaState inCell = para;
    inCell.tableLevel = std::clamp(level, 1, kMaxTableLevel); // \cell ends a cell even where \intbl was left out
    enterParagraph(inCell);
    flush();
    m_cursor.setBlockFormat(blockFormat(inCell));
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
        m_cursor.setBlockFormat(blockFormat(para));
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

QTextBlockFormat DocumentBuilder::blockFormat(const ParaState& para) const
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
    if (para.leftIndent)
        format.setLeftMargin(units::twipsToPixels(para.leftIndent));
    if (para.rightIndent)
        format.setRightMargin(units::twipsToPixels(para.rightIndent));
    if (para.firstIndent)
        format.setTextIndent(units::twipsToPixels(para.firstIndent));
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

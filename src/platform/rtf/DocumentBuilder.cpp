#include "rtf/DocumentBuilder.h"

#include "rtf/ColorTable.h"
#include "rtf/FontTable.h"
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
    , m_table(m_cursor)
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

void DocumentBuilder::endCell(const ParaState& para)
{
    ParaState inCell = para;
    inCell.inTable = true; // \cell ends a cell even where \intbl was left out
    enterParagraph(inCell);
    flush();
    m_cursor.setBlockFormat(blockFormat(inCell));
    m_table.endCell();
    m_freshBlock = false;
}

void DocumentBuilder::endRow()
{
    flush();
    m_table.endRow();
}

void DocumentBuilder::finish(const ParaState& para)
{
    flush();
    if (m_table.isOpen()) {
        if (para.inTable)
            return;
        m_table.close(); // the paragraph after the table only got its format
        m_freshBlock = false;
    }
    if (blockIsFreshAndEmpty())
        m_cursor.deletePreviousChar();
    else
        m_cursor.setBlockFormat(blockFormat(para));
}

void DocumentBuilder::enterParagraph(const ParaState& para)
{
    if (para.inTable && !m_table.inCell()) {
        flush();
        // A table follows the paragraph before it directly; the empty one its closing \par opened goes.
        if (!m_table.isOpen() && blockIsFreshAndEmpty())
            m_cursor.deletePreviousChar();
        m_table.enterCell();
        m_freshBlock = false;
    } else if (!para.inTable && m_table.isOpen()) {
        flush();
        m_table.close();
        m_freshBlock = false;
    }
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

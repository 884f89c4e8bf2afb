#include "rtf/DocumentWriter.h"

#include "rtf/ListStyles.h"
#include "rtf/PictureEncoder.h"
#include "rtf/TextEncoder.h"
#include "rtf/TextProperties.h"
#include "rtf/Units.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

namespace rtf {

namespace {

constexpr int kTextWidthTwips = 9638; // A4 less 2 cm margins: where columns of no fixed width share out
constexpr int kMinColumnTwips = 300;
constexpr int kMaxColumnTwips = 31680; // 22 inches, the widest page

using FrameItem = std::variant<QTextBlock, QTextFrame*>;

// The paragraphs and frames a frame or a table cell iterator goes through. The iterator works on positions: a cursor
// (QTextTableCell::firstCursorPosition) would make the document lay itself out up to the cell first.
std::vector<FrameItem> itemsFrom(QTextFrame::iterator it)
{
    std::vector<FrameItem> items;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            items.emplace_back(child);
        else
            items.emplace_back(it.currentBlock());
    }
    return items;
}

std::vector<FrameItem> itemsOf(const QTextFrame* frame)
{
    return itemsFrom(frame->begin());
}

bool isBlock(const FrameItem& item)
{
    return std::holds_alternative<QTextBlock>(item);
}

bool isEmpty(const QTextBlock& block)
{
    return block.length() <= 1;
}

QByteArray number(double pixels)
{
    return QByteArray::number(units::pixelsToTwips(pixels));
}

// \ilvl of a list: Qt counts list indents from 1.
int levelOf(const QTextList* list)
{
    return std::clamp(list->format().indent() - 1, 0, lists::kLevels - 1);
}

QByteArray hexByte(int byte)
{
    static constexpr char kHex[] = "0123456789abcdef";
    return QByteArray("\\'") + kHex[(byte >> 4) & 0xf] + kHex[byte & 0xf];
}

// One level of a list definition: its numbering, start, the text of its label (\leveltext: the length, then the
// prefix, the level's number as the byte of the level, the suffix) and its indents.
QByteArray listLevel(const QTextListFormat& format, int level, int start, int indentTwips)
{
    const QTextListFormat::Style style = format.style();
    const QByteArray nfc = QByteArray::number(lists::numberFormat(style));
    QByteArray text = "\\listlevel\\levelnfc" + nfc + "\\leveljc0\\levelfollow0\\levelstartat" +
                      QByteArray::number(start) + "{\\leveltext";
    if (lists::isBullet(style)) {
        text +=
            hexByte(1) + "\\u" + QByteArray::number(lists::bulletCharacter(style).unicode()) + " ?;}{\\levelnumbers;}";
    } else {
        const QString prefix = format.numberPrefix().left(100);
        const QString suffix = lists::numberSuffix(format).left(100);
        text += hexByte(int(prefix.size() + 1 + suffix.size())) + TextEncoder::encode(prefix) + hexByte(level) +
                TextEncoder::encode(suffix) + ";}{\\levelnumbers" + hexByte(int(prefix.size() + 1)) + ";}";
    }
    const QByteArray left = QByteArray::number(indentTwips * (level + 1));
    return '{' + text + "\\fi-" + QByteArray::number(lists::kHangTwips) + "\\li" + left + "\\lin" + left + '}';
}

} // namespace

DocumentWriter::DocumentWriter(const QTextDocument& document)
    : m_document(document)
    , m_textWidthTwips(kTextWidthTwips)
{
    m_ownFonts.index(document.defaultFont().family()); // font 0, the \deff
}

QByteArray DocumentWriter::write()
{
    writeFrame(m_document.rootFrame());
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n" + m_ownFonts.table() + '\n' + m_ownColors.table() + '\n' +
           listTables() + m_body + "}\n";
}

QByteArray DocumentWriter::writePart(FontList& fonts, ColorList& colors, const BlockFilter& filter, int textWidthTwips)
{
    m_fonts = &fonts;
    m_colors = &colors;
    m_filter = filter;
    m_textWidthTwips = std::clamp(textWidthTwips, kMinColumnTwips, kMaxColumnTwips);
    m_body.clear();
    writePartFrame(m_document.rootFrame());
    // A table is followed by a paragraph, and a part with nothing kept is still one.
    if (m_body.isEmpty() || m_body.endsWith("\\row\n"))
        m_body += "\\pard\\par\n";
    m_fonts = &m_ownFonts;
    m_colors = &m_ownColors;
    m_filter = nullptr;
    m_textWidthTwips = kTextWidthTwips;
    return std::exchange(m_body, {});
}

void DocumentWriter::writePartFrame(const QTextFrame* frame)
{
    for (const FrameItem& item : itemsOf(frame)) {
        if (!isBlock(item)) {
            const QTextFrame* child = std::get<QTextFrame*>(item);
            if (const auto* table = qobject_cast<const QTextTable*>(child)) {
                if (keepsSome(table))
                    writeTable(table, 1);
            } else {
                writePartFrame(child);
            }
            continue;
        }
        const QTextBlock& block = std::get<QTextBlock>(item);
        if (m_filter(block))
            writeParagraph(block, 0, "\\par\n");
    }
}

bool DocumentWriter::keepsBlocks(int first, int last) const
{
    if (!m_filter)
        return true;
    for (QTextBlock block = m_document.findBlock(first); block.isValid() && block.position() <= last;
         block = block.next()) {
        if (m_filter(block))
            return true;
    }
    return false;
}

bool DocumentWriter::keepsSome(const QTextFrame* frame) const
{
    return keepsBlocks(frame->firstPosition(), frame->lastPosition());
}

bool DocumentWriter::rowKept(const QTextTable* table, int row) const
{
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (keepsBlocks(cell.firstPosition(), cell.lastPosition()))
            return true;
    }
    return false;
}

// Every list of the document is a list of its own with one override, \ls1 for the first list used and so on; the
// level of its items (its indent) has the list's numbering, the other levels the same numbering from 1.
QByteArray DocumentWriter::listTables() const
{
    if (m_lists.isEmpty())
        return {};
    const int indentTwips = units::pixelsToTwips(m_document.indentWidth());
    QByteArray table = "{\\*\\listtable\n";
    QByteArray overrides = "{\\*\\listoverridetable\n";
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        const QTextListFormat format = m_lists[i]->format();
        const int level = levelOf(m_lists[i]);
        const QByteArray id = QByteArray::number(i + 1);
        table += "{\\list\\listtemplateid" + id;
        for (int l = 0; l < lists::kLevels; ++l)
            table += listLevel(format, l, l == level ? lists::start(format) : 1, indentTwips);
        table += "{\\listname ;}\\listid" + id + "}\n";
        overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}\n";
    }
    return table + "}\n" + overrides + "}\n";
}

// Paragraphs are separated by \par. A table follows the paragraph before it directly, so an empty first
// paragraph before a table is left out; a final empty paragraph gets a \par of its own, as word processors
// end a document with one that readers drop.
void DocumentWriter::writeFrame(const QTextFrame* frame)
{
    const std::vector<FrameItem> items = itemsOf(frame);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!isBlock(items[i])) {
            QTextFrame* child = std::get<QTextFrame*>(items[i]);
            if (const auto* table = qobject_cast<const QTextTable*>(child))
                writeTable(table, 1);
            else
                writeFrame(child);
            continue;
        }
        const QTextBlock& block = std::get<QTextBlock>(items[i]);
        const bool last = i + 1 == items.size();
        if (i == 0 && !last && !isBlock(items[i + 1]) && isEmpty(block))
            continue;
        writeParagraph(block, 0, last ? "" : "\\par\n");
        if (last && i > 0 && isEmpty(block) && isBlock(items[i - 1]))
            m_body += "\\par\n";
    }
}

// Every row is written with all columns of the table, so that merged cells keep their place: a cell spanning
// several columns or rows is written at its first column and row (\clmgf, \clvmgf) and the places it covers as
// empty cells merged into it (\clmrg, \clvmrg). A table at level 1 ends its cells with \cell and rows with \row
// after the row definition; a table nested in a cell (level 2 and deeper) marks its paragraphs with \itap, ends
// cells with \nestcell and gives its row definition at the end of the row in \nesttableprops, as Word does.
void DocumentWriter::writeTable(const QTextTable* table, int level)
{
    const QList<int> boundaries = cellBoundaries(table);
    const bool cellBorders = hasCellBorders(table);
    const QByteArray cellEnd = level > 1 ? "\\nestcell\n" : "\\cell\n";
    // A part leaves out the rows it keeps nothing of; a cell merged down from a row left out starts at the first
    // row written.
    int firstRow = -1;
    for (int row = 0; row < table->rows(); ++row) {
        if (!rowKept(table, row))
            continue;
        if (firstRow < 0)
            firstRow = row;
        if (level == 1)
            writeRowDefinition(table, row, firstRow, boundaries, cellBorders);
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (std::max(cell.row(), firstRow) == row && cell.column() == column)
                writeCell(cell, level, cellEnd);
            else
                m_body += paragraphStart(level) + cellEnd;
        }
        if (level == 1) {
            m_body += "\\row\n";
        } else {
            m_body += "{\\*\\nesttableprops";
            writeRowDefinition(table, row, firstRow, boundaries, cellBorders);
            m_body += "\\nestrow}{\\nonesttables\\par}\n";
        }
    }
}

void DocumentWriter::writeRowDefinition(const QTextTable* table, int row, int firstRow, const QList<int>& boundaries,
                                        bool cellBorders)
{
    const QTextTableFormat format = table->format();
    const bool bordered = format.borderStyle() != QTextFrameFormat::BorderStyle_None && format.border() > 0;
    m_body += "\\trowd\\trgaph" + number(format.cellPadding()) + "\\trleft0";
    // Where cells have borders of their own, the row says what the table's is.
    if (cellBorders) {
        for (const char* side : {"t", "l", "b", "r"}) {
            m_body += QByteArray("\\trbrdr") + side;
            m_body += bordered ? "\\brdrs\\brdrw" + number(format.border()) : QByteArray("\\brdrnone");
        }
    }
    for (int column = 0; column < boundaries.size(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.rowSpan() > 1)
            m_body += std::max(cell.row(), firstRow) == row ? "\\clvmgf" : "\\clvmrg";
        if (cell.columnSpan() > 1)
            m_body += cell.column() == column ? "\\clmgf" : "\\clmrg";
        writeCellBorders(cell.format().toTableCellFormat(), bordered ? format.border() : 0);
        m_body += "\\cellx" + QByteArray::number(boundaries[column]);
    }
    m_body += '\n';
}

bool DocumentWriter::hasCellBorders(const QTextTable* table)
{
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCellFormat cell = table->cellAt(row, column).format().toTableCellFormat();
            for (const auto property :
                 {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder, QTextFormat::TableCellRightBorder,
                  QTextFormat::TableCellBottomBorder, QTextFormat::TableCellLeftBorderStyle,
                  QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellRightBorderStyle,
                  QTextFormat::TableCellBottomBorderStyle}) {
                if (cell.hasProperty(property))
                    return true;
            }
        }
    }
    return false;
}

// A side the cell gives a border of its own keeps it; the others have the table's.
void DocumentWriter::writeCellBorders(const QTextTableCellFormat& cell, double tableBorder)
{
    struct Side {
        const char* word;
        QTextFormat::Property width;
        QTextFormat::Property style;
    };
    static constexpr Side kSides[] = {
        {"t", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle},
        {"l", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle},
        {"b", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle},
        {"r", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle},
    };
    for (const Side& side : kSides) {
        double width = cell.hasProperty(side.width) ? cell.doubleProperty(side.width) : tableBorder;
        if (cell.hasProperty(side.style) && cell.intProperty(side.style) == QTextFrameFormat::BorderStyle_None)
            width = 0;
        if (width > 0)
            m_body += QByteArray("\\clbrdr") + side.word + "\\brdrs\\brdrw" + number(width);
    }
}

// The content of a cell as at the top level, with the cell's end instead of the last paragraph's \par.
void DocumentWriter::writeCell(const QTextTableCell& cell, int level, const QByteArray& cellEnd)
{
    writeCellItems(cell.begin(), level, cellEnd);
}

// Frames other than tables have no place in an RTF cell: their paragraphs are written as the cell's own.
void DocumentWriter::writeCellItems(QTextFrame::iterator from, int level, const QByteArray& lastEnding)
{
    const std::vector<FrameItem> items = itemsFrom(from);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!isBlock(items[i])) {
            const QTextFrame* frame = std::get<QTextFrame*>(items[i]);
            if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
                if (keepsSome(table))
                    writeTable(table, level + 1);
            } else {
                writeCellItems(frame->begin(), level, "\\par\n");
            }
            continue;
        }
        const QTextBlock& block = std::get<QTextBlock>(items[i]);
        const bool last = i + 1 == items.size();
        if (m_filter && !m_filter(block)) {
            if (last) // the cell still ends
                m_body += paragraphStart(level) + lastEnding;
            continue;
        }
        if (i == 0 && !last && !isBlock(items[i + 1]) && isEmpty(block))
            continue;
        writeParagraph(block, level, last ? lastEnding.constData() : "\\par\n");
    }
}

QByteArray DocumentWriter::paragraphStart(int level)
{
    if (level == 0)
        return "\\pard";
    if (level == 1)
        return "\\pard\\intbl";
    return "\\pard\\intbl\\itap" + QByteArray::number(level);
}

void DocumentWriter::writeParagraph(const QTextBlock& block, int level, const char* ending)
{
    m_body += paragraphStart(level);
    const QTextList* list = block.textList();
    const std::optional<Span> span = m_filter ? m_filter(block) : std::nullopt;
    writeParagraphFormat(block.blockFormat(), list);
    // A list item continued from the part before has its label there.
    if (list && (!span || span->from == 0))
        writeListItem(block, list);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!span) {
            writeFragment(fragment, 0, fragment.length());
            continue;
        }
        const int offset = fragment.position() - block.position();
        const int from = std::max(offset, span->from);
        const int to = std::min(offset + fragment.length(), span->to);
        if (from < to)
            writeFragment(fragment, from - offset, to - from);
    }
    m_body += ending;
}

// A list item's paragraph names its list and level and gives its label as text for readers without lists, in the
// font of the item's text.
void DocumentWriter::writeListItem(const QTextBlock& block, const QTextList* list)
{
    const QTextListFormat format = list->format();
    // A part has no list table: its labels are text.
    m_body += m_filter ? "{" : "{\\listtext";
    const auto first = block.begin();
    writeCharFormat(first.atEnd() || first.fragment().charFormat().isImageFormat() ? QTextCharFormat()
                                                                                   : first.fragment().charFormat());
    m_body +=
        ' ' + TextEncoder::encode(lists::label(format, lists::start(format) + list->itemNumber(block))) + "\\tab}";
}

// The indent of a paragraph and of its list count in its left indent; a list item hangs its label before the
// text.
void DocumentWriter::writeParagraphFormat(const QTextBlockFormat& format, const QTextList* list)
{
    if (list && !m_filter) {
        auto number = m_listNumbers.constFind(list);
        if (number == m_listNumbers.cend()) {
            m_lists.append(list);
            number = m_listNumbers.insert(list, int(m_lists.size()));
        }
        m_body += "\\ls" + QByteArray::number(*number) + "\\ilvl" + QByteArray::number(levelOf(list));
    }
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (horizontal & Qt::AlignRight)
        m_body += "\\qr";
    else if (horizontal & Qt::AlignJustify)
        m_body += "\\qj";
    const auto length = [this](const char* word, double pixels) {
        if (units::pixelsToTwips(pixels) != 0)
            m_body += word + number(pixels);
    };
    const int indent = format.indent() + (list ? list->format().indent() : 0);
    length("\\li", format.leftMargin() + indent * m_document.indentWidth());
    length("\\ri", format.rightMargin());
    if (list)
        m_body += "\\fi" + QByteArray::number(units::pixelsToTwips(format.textIndent()) - lists::kHangTwips);
    else
        length("\\fi", format.textIndent());
    length("\\sb", format.topMargin());
    length("\\sa", format.bottomMargin());
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            m_body += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            m_body += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            m_body += "\\tqdec";
        m_body += "\\tx" + number(tab.position);
    }
}

void DocumentWriter::writeFragment(const QTextFragment& fragment, int from, int length)
{
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        const QByteArray picture =
            PictureEncoder::encode(m_document.resource(QTextDocument::ImageResource, QUrl(image.name())), image);
        for (int i = 0; i < length; ++i)
            m_body += picture;
        return;
    }
    // A link is a HYPERLINK field whose result is the text.
    const QString link = format.isAnchor() ? format.anchorHref() : QString();
    if (!link.isEmpty()) {
        QString address = link;
        address.replace(u'"', QStringLiteral("%22"));
        m_body += "{\\field{\\*\\fldinst HYPERLINK \"" + TextEncoder::encode(address) + "\"}{\\fldrslt";
    }
    m_body += '{';
    writeCharFormat(format);
    m_body += ' ' + TextEncoder::encode(fragment.text().mid(from, length)) + '}';
    if (!link.isEmpty())
        m_body += "}}";
}

void DocumentWriter::writeCharFormat(const QTextCharFormat& format)
{
    const QFont defaultFont = m_document.defaultFont();
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? defaultFont.family() : families.first();
    double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : defaultFont.pointSizeF();
    if (points <= 0)
        points = 12;
    m_body += "\\f" + QByteArray::number(m_fonts->index(family)) + "\\fs" + QByteArray::number(qRound(points * 2));
    if (format.fontWeight() > QFont::Medium)
        m_body += "\\b";
    if (format.fontItalic())
        m_body += "\\i";
    if (format.fontUnderline())
        m_body += "\\ul";
    if (format.fontStrikeOut())
        m_body += "\\strike";
    if (format.fontOverline())
        m_body += "\\ol";
    if (format.boolProperty(kHiddenTextProperty))
        m_body += "\\v";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_body += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_body += "\\sub";
    if (format.foreground().style() != Qt::NoBrush)
        m_body += "\\cf" + QByteArray::number(m_colors->index(format.foreground().color()));
    if (format.background().style() != Qt::NoBrush)
        m_body += "\\chcbpat" + QByteArray::number(m_colors->index(format.background().color()));
}

// Right edges of the columns in twips: fixed and percentage widths as given, the rest shared equally.
QList<int> DocumentWriter::cellBoundaries(const QTextTable* table) const
{
    const int columns = table->columns();
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    QList<int> widths(columns, -1);
    int used = 0;
    int shared = columns;
    for (int c = 0; c < columns && c < constraints.size(); ++c) {
        const QTextLength& length = constraints[c];
        if (length.type() == QTextLength::FixedLength)
            widths[c] = units::pixelsToTwips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            widths[c] = units::pixelsToTwips(units::twipsToPixels(m_textWidthTwips) * length.rawValue() / 100);
        else
            continue;
        widths[c] = std::clamp(widths[c], 1, kMaxColumnTwips);
        used += widths[c];
        --shared;
    }
    const int share = shared > 0 ? std::max(kMinColumnTwips, (m_textWidthTwips - used) / shared) : 0;
    QList<int> boundaries;
    int right = 0;
    for (const int width : std::as_const(widths)) {
        right += width > 0 ? width : share;
        boundaries.append(right);
    }
    return boundaries;
}

} // namespace rtf

#include "report/XlsxExporter.h"

#include "report/PreparedDocument.h"
#include "report/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>

namespace report {

namespace {

// Positions closer than this (millimetres) share a row or a column edge.
constexpr double gridStep = 1.0;

long gridKey(double mm)
{
    return std::lround(mm / gridStep);
}

// Sorted edges of rows or columns, as grid keys; index() finds the edge at or after a position.
struct Edges {
    std::vector<long> keys;

    void build(std::set<long>& found) { keys.assign(found.begin(), found.end()); }
    size_t index(double mm) const
    {
        return static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), gridKey(mm)) - keys.begin());
    }
    // The index of the edge at or before the position (the cell it lies in); 0 before the first.
    size_t containing(double mm) const
    {
        const auto after = std::upper_bound(keys.begin(), keys.end(), gridKey(mm));
        return after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
    }
    // The index of the last edge before the position (the cell a text ending there ends in).
    size_t lastBefore(double mm, size_t first) const
    {
        const size_t end = index(mm);
        return end > first + 1 ? end - 1 : first;
    }
};

bool isVertical(const PreparedPage::Line& line)
{
    return gridKey(line.x1) == gridKey(line.x2) && gridKey(line.y1) != gridKey(line.y2);
}

bool isHorizontal(const PreparedPage::Line& line)
{
    return gridKey(line.y1) == gridKey(line.y2) && gridKey(line.x1) != gridKey(line.x2);
}

// What a cell shows: a text of the page, or a paragraph or table cell of a rich text's slice, in millimetres.
struct Item {
    QString text;
    double x, y, width, height;
    const TextStyle* style;
};

// The paragraphs of a rich text's slice, each with the font and alignment of its start; the cells of its tables
// are paragraphs of their own where the table has them.
void addRichItems(const PreparedPage::RichText& rich, std::deque<TextStyle>& styles, std::vector<Item>& items)
{
    const double from = units::toDots(rich.sourceTop) - 0.5;
    const double to = units::toDots(rich.sourceTop + rich.height) + 0.5;
    const QTextDocument& document = *rich.document;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        QStringList shown;
        double top = -1;
        double bottom = 0;
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const double lineTop = box.top() + line.y();
            if (lineTop < from || lineTop + line.height() > to)
                continue;
            shown << block.text().mid(line.textStart(), line.textLength()).trimmed();
            top = top < 0 ? lineTop : top;
            bottom = lineTop + line.height();
        }
        const QString text = shown.join(QLatin1Char(' ')).trimmed();
        if (text.isEmpty())
            continue;
        const QTextCharFormat format =
            block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
        TextStyle style;
        style.font = format.font().resolve(document.defaultFont());
        style.color = format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
        style.flags = static_cast<int>(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                      Qt::TextWordWrap;
        styles.push_back(style);
        items.push_back({text, rich.x + units::toMm(box.left()), rich.y + units::toMm(top) - rich.sourceTop,
                         units::toMm(box.width()), units::toMm(bottom - top), &styles.back()});
    }
}

// A table's edges between its columns (`across`) or rows, in the document's dots: the inner ones halfway between the
// contents of the cells on either side, the outer ones where the table's size puts them around the contents (the
// layout gives a table's size, but places its box at its first cell).
std::vector<double> tableEdges(const QTextTable& table, bool across)
{
    const int count = across ? table.columns() : table.rows();
    if (count <= 0)
        return {};
    QAbstractTextDocumentLayout* layout = table.document()->documentLayout();
    constexpr double unknown = std::numeric_limits<double>::max();
    std::vector<double> starts(count, unknown);
    std::vector<double> ends(count, -unknown);
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            QRectF content;
            const QTextBlock last = cell.lastCursorPosition().block();
            for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
                content |= layout->blockBoundingRect(block);
                if (block == last)
                    break;
            }
            const int first = across ? column : row;
            const int end = first + (across ? cell.columnSpan() : cell.rowSpan()) - 1;
            starts[first] = std::min(starts[first], across ? content.left() : content.top());
            ends[end] = std::max(ends[end], across ? content.right() : content.bottom());
        }
    }
    // What the table's size has beyond its cells' contents (its borders and paddings) lies equally on either side.
    const QSizeF size = layout->frameBoundingRect(const_cast<QTextTable*>(&table)).size();
    const double margin = ((across ? size.width() : size.height()) - (ends.back() - starts.front())) / 2;
    std::vector<double> edges(count + 1);
    edges.front() = starts.front() - margin;
    edges.back() = ends.back() + margin;
    for (int i = 1; i < count; ++i)
        edges[i] = ends[i - 1] > -unknown && starts[i] < unknown ? (ends[i - 1] + starts[i]) / 2 : edges[i - 1];
    return edges;
}

// The width in millimetres of a side of a cell's border, as the layout draws it (the cell's own where it has one,
// the table's otherwise); 0 for no border.
double borderWidth(const QTextTableFormat& table, const QTextTableCellFormat& cell, QTextFormat::Property width,
                   QTextFormat::Property style)
{
    const double pixels = cell.hasProperty(width) ? cell.doubleProperty(width) : table.border();
    const auto drawn = cell.hasProperty(style) ? static_cast<QTextFrameFormat::BorderStyle>(cell.intProperty(style))
                                               : table.borderStyle();
    return drawn == QTextFrameFormat::BorderStyle_None || pixels <= 0 ? 0 : pixels * 25.4 / 96;
}

// The borders of the cells of the tables in a rich text's slice (nested ones too), as lines of the page: a table split
// over pages has each page's rows bordered.
void addRichTableLines(const PreparedPage::RichText& rich, const QTextFrame* frame,
                       std::vector<PreparedPage::Line>& lines)
{
    const double from = units::toDots(rich.sourceTop);
    const double to = units::toDots(rich.sourceTop + rich.height);
    const auto x = [&rich](double dots) { return static_cast<float>(rich.x + units::toMm(dots)); };
    const auto y = [&rich](double dots) { return static_cast<float>(rich.y + units::toMm(dots) - rich.sourceTop); };
    for (QTextFrame* child : frame->childFrames()) {
        addRichTableLines(rich, child, lines);
        const auto* table = qobject_cast<const QTextTable*>(child);
        if (!table)
            continue;
        const std::vector<double> rows = tableEdges(*table, false);
        const std::vector<double> columns = tableEdges(*table, true);
        if (rows.empty() || columns.empty() || rows.back() <= from + 0.5 || rows.front() >= to - 0.5)
            continue;
        const QTextTableFormat format = table->format();
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                const double left = columns[column];
                const double right = columns[column + cell.columnSpan()];
                const double top = std::max(rows[row], from);
                const double bottom = std::min(rows[row + cell.rowSpan()], to);
                if (bottom <= top + 0.5)
                    continue;
                const QTextTableCellFormat own = cell.format().toTableCellFormat();
                const auto side = [&](QTextFormat::Property width, QTextFormat::Property style, double x1, double y1,
                                      double x2, double y2) {
                    if (const double mm = borderWidth(format, own, width, style); mm > 0)
                        lines.push_back({x(x1), y(y1), x(x2), y(y2), static_cast<float>(mm), qRgb(0, 0, 0)});
                };
                side(QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, left, top, right, top);
                side(QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, left, bottom, right,
                     bottom);
                side(QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, left, top, left, bottom);
                side(QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, right, top, right,
                     bottom);
            }
        }
    }
}

// The lines of a page and the borders of the tables in its rich texts.
std::vector<PreparedPage::Line> pageLines(const PreparedPage& page)
{
    std::vector<PreparedPage::Line> lines = page.lines;
    for (const PreparedPage::RichText& rich : page.richTexts)
        addRichTableLines(rich, rich.document->rootFrame(), lines);
    return lines;
}

std::vector<Item> pageItems(const PreparedDocument& document, const PreparedPage& page, std::deque<TextStyle>& styles)
{
    std::vector<Item> items;
    items.reserve(page.texts.size());
    for (const PreparedPage::Text& text : page.texts)
        items.push_back({text.text, text.x, text.y, text.width, text.height, &document.style(text.style)});
    for (const PreparedPage::RichText& rich : page.richTexts)
        addRichItems(rich, styles, items);
    return items;
}

// Columns begin at the left edges of texts, fills and lines, rows at their tops (`down`).
Edges gridEdges(const PreparedPage& page, const std::vector<Item>& items, const std::vector<PreparedPage::Line>& lines,
                bool down)
{
    std::set<long> edges;
    for (const Item& item : items)
        edges.insert(gridKey(down ? item.y : item.x));
    for (const PreparedPage::Fill& fill : page.fills) {
        edges.insert(gridKey(down ? fill.y : fill.x));
        edges.insert(gridKey(down ? fill.y + fill.height : fill.x + fill.width));
    }
    for (const PreparedPage::Line& line : lines) {
        if (isVertical(line) || isHorizontal(line)) {
            edges.insert(gridKey(down ? line.y1 : line.x1));
            edges.insert(gridKey(down ? line.y2 : line.x2));
        }
    }
    Edges result;
    result.build(edges);
    return result;
}

// The right and bottom ends of what a page shows, in millimetres.
QPointF pageExtent(const PreparedPage& page, const std::vector<Item>& items,
                   const std::vector<PreparedPage::Line>& lines)
{
    double right = 0;
    double bottom = 0;
    for (const Item& item : items) {
        right = std::max(right, item.x + item.width);
        bottom = std::max(bottom, item.y + item.height);
    }
    for (const PreparedPage::Fill& fill : page.fills) {
        right = std::max<double>(right, fill.x + fill.width);
        bottom = std::max<double>(bottom, fill.y + fill.height);
    }
    for (const PreparedPage::Picture& picture : page.pictures) {
        right = std::max<double>(right, picture.x + picture.width);
        bottom = std::max<double>(bottom, picture.y + picture.height);
    }
    for (const PreparedPage::Line& line : lines) {
        right = std::max<double>(right, std::max(line.x1, line.x2));
        bottom = std::max<double>(bottom, std::max(line.y1, line.y2));
    }
    return {right, bottom};
}

// A column width in Excel's units for millimetres: widths of the digit zero of the default font (7 pixels of 96 dpi)
// plus 5 pixels of padding, or twelfths of the first 12 pixels for narrower columns.
double columnWidth(double mm)
{
    const double pixels = mm * 96 / 25.4;
    return pixels <= 12 ? pixels / 12 : (pixels - 5) / 7;
}

// Excel's paper number of the page's size (either way round); 0 leaves the printer's.
uint8_t paperType(const PreparedPage& page)
{
    const double shorter = std::min(page.width, page.height);
    const double longer = std::max(page.width, page.height);
    const struct {
        double shorter, longer;
        uint8_t type;
    } papers[] = {{297, 420, 8}, {210, 297, 9}, {148, 210, 11}, {420, 594, 66}, {215.9, 279.4, 1}, {215.9, 355.6, 5}};
    for (const auto& paper : papers) {
        if (std::abs(shorter - paper.shorter) < 2 && std::abs(longer - paper.longer) < 2)
            return paper.type;
    }
    return 0;
}

enum Side { Top, Bottom, Left, Right };

// The borders a cell takes from the lines on its edges, as libxlsxwriter border styles.
struct Cell {
    quint8 border[4] = {LXW_BORDER_NONE, LXW_BORDER_NONE, LXW_BORDER_NONE, LXW_BORDER_NONE};
    long text = -1;
    // The background of a fill under the cell, 0xRRGGBB; -1 for none.
    long fill = -1;
};

quint8 borderStyle(double widthMm)
{
    if (widthMm >= 0.7)
        return LXW_BORDER_THICK;
    if (widthMm >= 0.4)
        return LXW_BORDER_MEDIUM;
    return LXW_BORDER_THIN;
}

// A heavier line wins where two meet on one edge.
int weight(quint8 style)
{
    switch (style) {
    case LXW_BORDER_THICK:
        return 3;
    case LXW_BORDER_MEDIUM:
        return 2;
    case LXW_BORDER_THIN:
        return 1;
    default:
        return 0;
    }
}

void setBorder(Cell& cell, Side side, quint8 style)
{
    if (weight(style) > weight(cell.border[side]))
        cell.border[side] = style;
}

void applyTextStyle(lxw_format* format, const TextStyle& style)
{
    format_set_font_name(format, style.font.family().toUtf8().constData());
    format_set_font_size(format, style.font.pointSizeF() > 0 ? style.font.pointSizeF() : 10);
    if (style.font.bold())
        format_set_bold(format);
    if (style.font.italic())
        format_set_italic(format);
    if (style.font.underline())
        format_set_underline(format, LXW_UNDERLINE_SINGLE);
    if (style.font.strikeOut())
        format_set_font_strikeout(format);
    format_set_font_color(format, static_cast<lxw_color_t>(style.color.rgb() & 0xFFFFFF));
    if (style.flags & Qt::AlignHCenter)
        format_set_align(format, LXW_ALIGN_CENTER);
    else if (style.flags & Qt::AlignRight)
        format_set_align(format, LXW_ALIGN_RIGHT);
    if (style.flags & Qt::AlignVCenter)
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    else if (style.flags & Qt::AlignBottom)
        format_set_align(format, LXW_ALIGN_VERTICAL_BOTTOM);
    else
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    if (style.flags & Qt::TextWordWrap)
        format_set_text_wrap(format);
    if (style.rotation == 90 || style.rotation == 270)
        format_set_rotation(format, style.rotation == 90 ? 90 : -90);
}

// Formats are made once for each text style and set of borders.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook)
        : m_workbook(workbook)
    {
    }

    lxw_format* get(const TextStyle* style, const Cell& cell)
    {
        const auto key = std::make_tuple(style, cell.border[Top], cell.border[Bottom], cell.border[Left],
                                         cell.border[Right], cell.fill);
        lxw_format*& format = m_formats[key];
        if (!format) {
            format = workbook_add_format(m_workbook);
            if (style)
                applyTextStyle(format, *style);
            format_set_top(format, cell.border[Top]);
            format_set_bottom(format, cell.border[Bottom]);
            format_set_left(format, cell.border[Left]);
            format_set_right(format, cell.border[Right]);
            if (cell.fill >= 0) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, static_cast<lxw_color_t>(cell.fill));
            }
        }
        return format;
    }

private:
    lxw_workbook* m_workbook;
    std::map<std::tuple<const TextStyle*, quint8, quint8, quint8, quint8, long>, lxw_format*> m_formats;
};

struct Merge {
    lxw_row_t firstRow, lastRow;
    lxw_col_t firstColumn, lastColumn;
};

// A picture placed at its top left corner over the cells, scaled to its size on the page (pixels of 96 dpi).
void insertPicture(lxw_worksheet* sheet, const PreparedPage::Picture& picture, const Edges& rows, const Edges& columns)
{
    QRectF target(picture.x, picture.y, picture.width, picture.height);
    if (picture.keepAspect) {
        const QSizeF size = QSizeF(picture.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    QImage image = picture.image;
    constexpr double pixelsPerMm = 96 / 25.4;
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return;
    const size_t row = rows.containing(target.top());
    const size_t column = columns.containing(target.left());
    lxw_image_options options{};
    options.x_offset = static_cast<int32_t>(
        std::lround((target.left() - static_cast<double>(columns.keys[column]) * gridStep) * pixelsPerMm));
    options.y_offset = static_cast<int32_t>(
        std::lround((target.top() - static_cast<double>(rows.keys[row]) * gridStep) * pixelsPerMm));
    options.x_scale = target.width() * pixelsPerMm / image.width();
    options.y_scale = target.height() * pixelsPerMm / image.height();
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    worksheet_insert_image_buffer_opt(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                      reinterpret_cast<const unsigned char*>(png.constData()),
                                      static_cast<size_t>(png.size()), &options);
}

vn::Status writeFailure(const QString& path, const QString& detail = {})
{
    return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path), detail);
}

// Puts the finished workbook in the target's place: on the disk first, then renamed over the target, so that the
// target is either its old self or the complete new file.
vn::Status replaceTarget(QTemporaryFile& written, const QString& path)
{
    const QByteArray from = QFile::encodeName(written.fileName());
    const int handle = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = handle >= 0 && ::fsync(handle) == 0;
    if (handle >= 0 && ::close(handle) != 0)
        return writeFailure(path);
    if (!synced)
        return writeFailure(path);
    // The temporary file is private; the workbook gets the old file's permissions or the usual ones.
    const QFileInfo old(path);
    written.setPermissions(old.exists() ? old.permissions()
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther);
    if (std::rename(from.constData(), QFile::encodeName(path).constData()) != 0)
        return vn::Status::fail(QStringLiteral("Не удалось заменить файл \"%1\"").arg(path));
    written.setAutoRemove(false);
    return {};
}

} // namespace

// One page on a worksheet of its own: its paper, orientation and margins, scaled onto one sheet of paper; columns and
// rows at the edges of what it shows, the last ones ending where its content does.
void writePage(lxw_workbook* workbook, Formats& formats, const PreparedDocument& document, int index)
{
    const PreparedPage& page = document.page(index);
    std::deque<TextStyle> richStyles;
    const std::vector<Item> shown = pageItems(document, page, richStyles);
    lxw_worksheet* sheet =
        workbook_add_worksheet(workbook, QStringLiteral("Стр. %1").arg(index + 1).toUtf8().constData());
    const std::vector<PreparedPage::Line> lines = pageLines(page);
    const Edges columns = gridEdges(page, shown, lines, false);
    const Edges rows = gridEdges(page, shown, lines, true);
    const QPointF extent = pageExtent(page, shown, lines);
    for (size_t c = 0; c < columns.keys.size(); ++c) {
        const double left = static_cast<double>(columns.keys[c]) * gridStep;
        const double next = c + 1 < columns.keys.size() ? static_cast<double>(columns.keys[c + 1]) * gridStep
                                                        : std::max(extent.x(), left + gridStep);
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), columnWidth(next - left),
                             nullptr);
    }
    for (size_t r = 0; r < rows.keys.size(); ++r) {
        const double top = static_cast<double>(rows.keys[r]) * gridStep;
        const double nextTop = r + 1 < rows.keys.size() ? static_cast<double>(rows.keys[r + 1]) * gridStep : extent.y();
        worksheet_set_row(sheet, static_cast<lxw_row_t>(r), std::max(nextTop - top, 0.5) * 72.0 / 25.4, nullptr);
    }
    const auto inches = [](double mm) { return std::max(mm, 0.0) / 25.4; };
    if (page.width > page.height)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    if (const uint8_t paper = paperType(page))
        worksheet_set_paper(sheet, paper);
    worksheet_set_margins(
        sheet, inches(columns.keys.empty() ? page.marginLeft : static_cast<double>(columns.keys.front()) * gridStep),
        inches(page.width - extent.x()),
        inches(rows.keys.empty() ? page.marginTop : static_cast<double>(rows.keys.front()) * gridStep),
        inches(page.height - extent.y()));
    worksheet_fit_to_pages(sheet, 1, 1);

    // Fills are the background of the cells they cover; lines the borders of the cells on either side.
    std::map<std::pair<size_t, size_t>, Cell> cells;
    for (const PreparedPage::Fill& fill : page.fills) {
        const long color = static_cast<long>(fill.color & 0xFFFFFF);
        for (size_t r = rows.index(fill.y); r < rows.index(fill.y + fill.height); ++r) {
            for (size_t c = columns.index(fill.x); c < columns.index(fill.x + fill.width); ++c)
                cells[{r, c}].fill = color;
        }
    }
    for (const PreparedPage::Line& line : lines) {
        const quint8 style = borderStyle(line.width);
        if (isHorizontal(line)) {
            const size_t row = rows.index(line.y1);
            const size_t from = columns.index(std::min(line.x1, line.x2));
            const size_t to = columns.index(std::max(line.x1, line.x2));
            for (size_t c = from; c < to; ++c) {
                if (row < rows.keys.size())
                    setBorder(cells[{row, c}], Top, style);
                if (row > 0)
                    setBorder(cells[{row - 1, c}], Bottom, style);
            }
        } else if (isVertical(line)) {
            const size_t column = columns.index(line.x1);
            const size_t from = rows.index(std::min(line.y1, line.y2));
            const size_t to = rows.index(std::max(line.y1, line.y2));
            for (size_t r = from; r < to; ++r) {
                if (column < columns.keys.size())
                    setBorder(cells[{r, column}], Left, style);
                if (column > 0)
                    setBorder(cells[{r, column - 1}], Right, style);
            }
        }
    }

    // A text goes into the cell at its top left corner and is merged over the cells its box covers, unless
    // another text is there already.
    std::vector<Merge> merges;
    std::set<std::pair<size_t, size_t>> taken;
    std::vector<size_t> order(shown.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&shown](size_t a, size_t b) {
        return gridKey(shown[a].y) != gridKey(shown[b].y) ? shown[a].y < shown[b].y : shown[a].x < shown[b].x;
    });
    for (const size_t i : order) {
        const Item& text = shown[i];
        const size_t row = rows.index(text.y);
        const size_t column = columns.index(text.x);
        if (taken.count({row, column}))
            continue;
        size_t lastRow = rows.lastBefore(text.y + text.height, row);
        size_t lastColumn = columns.lastBefore(text.x + text.width, column);
        for (size_t r = row; r <= lastRow && lastRow + lastColumn > row + column; ++r) {
            for (size_t c = column; c <= lastColumn; ++c) {
                if (taken.count({r, c})) {
                    lastRow = row;
                    lastColumn = column;
                }
            }
        }
        for (size_t r = row; r <= lastRow; ++r) {
            for (size_t c = column; c <= lastColumn; ++c)
                taken.insert({r, c});
        }
        cells[{row, column}].text = static_cast<long>(i);
        if (lastRow > row || lastColumn > column)
            merges.push_back({static_cast<lxw_row_t>(row), static_cast<lxw_row_t>(lastRow),
                              static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(lastColumn)});
    }
    for (const Merge& merge : merges)
        worksheet_merge_range(sheet, merge.firstRow, merge.firstColumn, merge.lastRow, merge.lastColumn, "", nullptr);
    // Every cell with a text, a fill or a border is written after the merges, which would otherwise blank them.
    for (const auto& [at, cell] : cells) {
        const lxw_row_t row = static_cast<lxw_row_t>(at.first);
        const auto column = static_cast<lxw_col_t>(at.second);
        if (cell.text >= 0) {
            const Item& text = shown[static_cast<size_t>(cell.text)];
            worksheet_write_string(sheet, row, column, text.text.toUtf8().constData(), formats.get(text.style, cell));
        } else {
            worksheet_write_blank(sheet, row, column, formats.get(nullptr, cell));
        }
    }
    if (!rows.keys.empty()) {
        for (const PreparedPage::Picture& picture : page.pictures)
            insertPicture(sheet, picture, rows, columns);
    }
}

vn::Status XlsxExporter::write(const PreparedDocument& document, const QString& path)
{
    if (document.isEmpty())
        return vn::Status::fail(QStringLiteral("Нет подготовленных страниц"));
    // The workbook is written under a temporary name beside the target (removed again unless it replaces it).
    const QFileInfo target(path);
    QTemporaryFile written(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX.part"));
    if (!written.open())
        return writeFailure(path, written.errorString());
    written.close();
    lxw_workbook* workbook = workbook_new(QFile::encodeName(written.fileName()).constData());
    if (!workbook)
        return writeFailure(path);
    Formats formats(workbook);
    for (int p = 0; p < document.pageCount(); ++p)
        writePage(workbook, formats, document, p);
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        return writeFailure(path, QString::fromUtf8(lxw_strerror(error)));
    return replaceTarget(written, path);
}

} // namespace report

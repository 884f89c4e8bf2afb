#include "report/XlsxExporter.h"

#include "report/PreparedDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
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

// Columns begin at the left edges of texts and at lines; one set for the whole document, which is one sheet.
Edges columnEdges(const PreparedDocument& document)
{
    std::set<long> edges;
    for (int i = 0; i < document.pageCount(); ++i) {
        const PreparedPage& page = document.page(i);
        for (const PreparedPage::Text& text : page.texts)
            edges.insert(gridKey(text.x));
        for (const PreparedPage::Line& line : page.lines) {
            if (isVertical(line) || isHorizontal(line)) {
                edges.insert(gridKey(line.x1));
                edges.insert(gridKey(line.x2));
            }
        }
    }
    Edges result;
    result.build(edges);
    return result;
}

Edges rowEdges(const PreparedPage& page)
{
    std::set<long> edges;
    for (const PreparedPage::Text& text : page.texts)
        edges.insert(gridKey(text.y));
    for (const PreparedPage::Line& line : page.lines) {
        if (isVertical(line) || isHorizontal(line)) {
            edges.insert(gridKey(line.y1));
            edges.insert(gridKey(line.y2));
        }
    }
    Edges result;
    result.build(edges);
    return result;
}

enum Side { Top, Bottom, Left, Right };

// The borders a cell takes from the lines on its edges, as libxlsxwriter border styles.
struct Cell {
    quint8 border[4] = {LXW_BORDER_NONE, LXW_BORDER_NONE, LXW_BORDER_NONE, LXW_BORDER_NONE};
    long text = -1;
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
    Formats(lxw_workbook* workbook, const PreparedDocument& document)
        : m_workbook(workbook)
        , m_document(document)
    {
    }

    lxw_format* get(long style, const Cell& cell)
    {
        const auto key =
            std::make_tuple(style, cell.border[Top], cell.border[Bottom], cell.border[Left], cell.border[Right]);
        lxw_format*& format = m_formats[key];
        if (!format) {
            format = workbook_add_format(m_workbook);
            if (style >= 0)
                applyTextStyle(format, m_document.style(static_cast<quint32>(style)));
            format_set_top(format, cell.border[Top]);
            format_set_bottom(format, cell.border[Bottom]);
            format_set_left(format, cell.border[Left]);
            format_set_right(format, cell.border[Right]);
        }
        return format;
    }

private:
    lxw_workbook* m_workbook;
    const PreparedDocument& m_document;
    std::map<std::tuple<long, quint8, quint8, quint8, quint8>, lxw_format*> m_formats;
};

struct Merge {
    lxw_row_t firstRow, lastRow;
    lxw_col_t firstColumn, lastColumn;
    const PreparedPage::Text* text;
};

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
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_set_margins(sheet, 0.2, 0.2, 0.2, 0.2);
    if (document.page(0).width > document.page(0).height)
        worksheet_set_landscape(sheet);

    const Edges columns = columnEdges(document);
    for (size_t c = 0; c < columns.keys.size(); ++c) {
        const double next = c + 1 < columns.keys.size() ? static_cast<double>(columns.keys[c + 1]) * gridStep
                                                        : static_cast<double>(columns.keys[c]) * gridStep + 25;
        const double widthMm = next - static_cast<double>(columns.keys[c]) * gridStep;
        // Excel measures columns in widths of the digit zero, about 1.9 mm in its default font.
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widthMm / 1.9, nullptr);
    }

    Formats formats(workbook, document);
    std::vector<lxw_row_t> breaks;
    lxw_row_t rowBase = 0;
    for (int p = 0; p < document.pageCount(); ++p) {
        const PreparedPage& page = document.page(p);
        const Edges rows = rowEdges(page);
        if (p > 0)
            breaks.push_back(rowBase);
        for (size_t r = 0; r < rows.keys.size(); ++r) {
            const double nextTop =
                r + 1 < rows.keys.size() ? static_cast<double>(rows.keys[r + 1]) * gridStep : page.height;
            const double heightMm = std::max(nextTop - static_cast<double>(rows.keys[r]) * gridStep, 0.5);
            worksheet_set_row(sheet, rowBase + static_cast<lxw_row_t>(r), heightMm * 72.0 / 25.4, nullptr);
        }

        // Lines become the borders of the cells on either side of the edge they lie on.
        std::map<std::pair<size_t, size_t>, Cell> cells;
        for (const PreparedPage::Line& line : page.lines) {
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
        std::vector<const PreparedPage::Text*> texts;
        texts.reserve(page.texts.size());
        for (const PreparedPage::Text& text : page.texts)
            texts.push_back(&text);
        std::stable_sort(texts.begin(), texts.end(), [](const PreparedPage::Text* a, const PreparedPage::Text* b) {
            return gridKey(a->y) != gridKey(b->y) ? a->y < b->y : a->x < b->x;
        });
        for (const PreparedPage::Text* text : texts) {
            const size_t row = rows.index(text->y);
            const size_t column = columns.index(text->x);
            if (taken.count({row, column}))
                continue;
            size_t lastRow = rows.lastBefore(text->y + text->height, row);
            size_t lastColumn = columns.lastBefore(text->x + text->width, column);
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
            cells[{row, column}].text = static_cast<long>(text - page.texts.data());
            if (lastRow > row || lastColumn > column)
                merges.push_back({rowBase + static_cast<lxw_row_t>(row), rowBase + static_cast<lxw_row_t>(lastRow),
                                  static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(lastColumn), text});
        }
        for (const Merge& merge : merges)
            worksheet_merge_range(sheet, merge.firstRow, merge.firstColumn, merge.lastRow, merge.lastColumn, "",
                                  nullptr);
        // Every cell with a text or a border is written after the merges, which would otherwise blank them.
        for (const auto& [at, cell] : cells) {
            const lxw_row_t row = rowBase + static_cast<lxw_row_t>(at.first);
            const auto column = static_cast<lxw_col_t>(at.second);
            if (cell.text >= 0) {
                const PreparedPage::Text& text = page.texts[static_cast<size_t>(cell.text)];
                worksheet_write_string(sheet, row, column, text.text.toUtf8().constData(),
                                       formats.get(text.style, cell));
            } else {
                worksheet_write_blank(sheet, row, column, formats.get(-1, cell));
            }
        }
        rowBase += static_cast<lxw_row_t>(std::max<size_t>(rows.keys.size(), 1));
    }
    if (!breaks.empty() && breaks.size() < 1023) {
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(sheet, breaks.data());
    }
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        return writeFailure(path, QString::fromUtf8(lxw_strerror(error)));
    return replaceTarget(written, path);
}

} // namespace report

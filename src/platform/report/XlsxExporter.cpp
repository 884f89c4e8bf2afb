#include "report/XlsxExporter.h"

#include "report/PreparedDocument.h"

#include <QFile>
#include <QMap>

#include <cmath>
#include <map>
#include <vector>
#include <xlsxwriter.h>

namespace report {

namespace {

// Positions closer than this (millimetres) share a row or a column.
constexpr double gridStep = 1.0;

long gridKey(float mm)
{
    return std::lround(mm / gridStep);
}

// One worksheet column per distinct left edge of a text over the whole document.
std::vector<long> columnEdges(const PreparedDocument& document)
{
    std::map<long, bool> edges;
    for (int i = 0; i < document.pageCount(); ++i) {
        for (const PreparedPage::Text& text : document.page(i).texts)
            edges[gridKey(text.x)] = true;
    }
    std::vector<long> result;
    for (const auto& [edge, unused] : edges)
        result.push_back(edge);
    return result;
}

lxw_format* formatFor(lxw_workbook* workbook, const TextStyle& style)
{
    lxw_format* format = workbook_add_format(workbook);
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
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    if (style.flags & Qt::TextWordWrap)
        format_set_text_wrap(format);
    if (style.rotation == 90 || style.rotation == 270)
        format_set_rotation(format, style.rotation == 90 ? 90 : -90);
    return format;
}

} // namespace

vn::Status XlsxExporter::write(const PreparedDocument& document, const QString& path)
{
    if (document.isEmpty())
        return vn::Status::fail(QStringLiteral("Нет подготовленных страниц"));
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_set_margins(sheet, 0.2, 0.2, 0.2, 0.2);
    if (document.page(0).width > document.page(0).height)
        worksheet_set_landscape(sheet);

    const std::vector<long> columns = columnEdges(document);
    for (size_t c = 0; c < columns.size(); ++c) {
        const double next = c + 1 < columns.size() ? static_cast<double>(columns[c + 1]) * gridStep
                                                   : static_cast<double>(columns[c]) * gridStep + 25;
        const double widthMm = next - static_cast<double>(columns[c]) * gridStep;
        // Excel measures columns in widths of the digit zero, about 1.9 mm in its default font.
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widthMm / 1.9, nullptr);
    }

    std::map<quint32, lxw_format*> formats;
    std::vector<lxw_row_t> breaks;
    lxw_row_t rowBase = 0;
    for (int p = 0; p < document.pageCount(); ++p) {
        const PreparedPage& page = document.page(p);
        QMap<long, QMap<long, const PreparedPage::Text*>> grid;
        for (const PreparedPage::Text& text : page.texts) {
            const PreparedPage::Text*& cell = grid[gridKey(text.y)][gridKey(text.x)];
            if (!cell || text.x < cell->x)
                cell = &text;
        }
        const QList<long> keys = grid.keys();
        const std::vector<long> rows(keys.begin(), keys.end());
        if (p > 0)
            breaks.push_back(rowBase);
        for (size_t r = 0; r < rows.size(); ++r) {
            const lxw_row_t row = rowBase + static_cast<lxw_row_t>(r);
            const double nextTop = r + 1 < rows.size() ? rows[r + 1] * gridStep : page.height;
            worksheet_set_row(sheet, row, (nextTop - rows[r] * gridStep) * 72.0 / 25.4, nullptr);
            for (auto cell = grid[rows[r]].constBegin(); cell != grid[rows[r]].constEnd(); ++cell) {
                const auto column = std::lower_bound(columns.begin(), columns.end(), cell.key()) - columns.begin();
                const PreparedPage::Text* text = cell.value();
                lxw_format*& format = formats[text->style];
                if (!format)
                    format = formatFor(workbook, document.style(text->style));
                worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column), text->text.toUtf8().constData(),
                                       format);
            }
        }
        rowBase += static_cast<lxw_row_t>(std::max<size_t>(rows.size(), 1));
    }
    if (!breaks.empty() && breaks.size() < 1023) {
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(sheet, breaks.data());
    }
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path),
                                QString::fromUtf8(lxw_strerror(error)));
    return {};
}

} // namespace report

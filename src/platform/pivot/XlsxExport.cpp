/*
 * Writes the pivot model's whole grid into a new workbook with one worksheet, using libxlsxwriter.
 * Spans are written first as merged ranges and marked in a covered map. A second pass writes each
 * uncovered cell: value cells as numbers, or as formatted blanks when there is no number, and
 * every other cell as header text. Column widths and frozen header panes come last, and the file
 * is only written when workbook_close runs, so write errors show up there.
 */
#include "pivot/XlsxExport.h"

#include "pivot/PivotModel.h"

#include <QFileInfo>

#include <vector>
#include <xlsxwriter.h>

namespace pivot {

namespace {

struct Formats {
    lxw_format* header = nullptr;
    lxw_format* value = nullptr;
    lxw_format* total = nullptr;
};

// The formats are created through workbook_add_format, so they belong to the workbook. Both value
// formats show numbers with at most two decimals.
Formats makeFormats(lxw_workbook* workbook)
{
    Formats formats;
    formats.header = workbook_add_format(workbook);
    format_set_bold(formats.header);
    format_set_bg_color(formats.header, 0xECECEC);
    format_set_border(formats.header, LXW_BORDER_THIN);
    format_set_align(formats.header, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(formats.header);
    formats.value = workbook_add_format(workbook);
    format_set_num_format(formats.value, "0.##");
    format_set_border(formats.value, LXW_BORDER_THIN);
    formats.total = workbook_add_format(workbook);
    format_set_num_format(formats.total, "0.##");
    format_set_bold(formats.total);
    format_set_bg_color(formats.total, 0xFAF8E6);
    format_set_border(formats.total, LXW_BORDER_THIN);
    return formats;
}

// The worksheet name without the characters XLSX refuses, at most 31 characters.
QString sheetTitle(QString name)
{
    // Each character a worksheet name may not contain becomes a space. The result is then trimmed
    // and cut to 31 characters, and an empty result falls back to a default name.
    for (QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        name.replace(bad, u' ');
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Лист1") : name;
}

} // namespace

vn::Status writeXlsx(const PivotModel& model, const QString& path, const QString& sheetName)
{
    // The path and title are held in named QByteArrays, so the pointers passed to the library stay
    // valid during those calls.
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        return vn::Status::fail(QStringLiteral("Не удалось создать файл \"%1\"").arg(path));
    const QByteArray title = sheetTitle(sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, title.constData());
    const Formats formats = makeFormats(workbook);

    const int rows = model.rowCount();
    const int columns = model.columnCount();
    // One flag per grid cell, laid out row-major with the model's column count as the stride.
    std::vector<char> covered(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0);
    for (const PivotModel::Span& span : model.spans()) {
        for (int r = span.row; r < span.row + span.rows; ++r) {
            for (int c = span.column; c < span.column + span.columns; ++c)
                covered[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = 1;
        }
        const QByteArray text = model.plainText(span.row, span.column).toUtf8();
        // The merged range takes the text of its top-left cell. The second pass skips covered
        // cells so that it writes nothing over the range.
        worksheet_merge_range(sheet, static_cast<lxw_row_t>(span.row), static_cast<lxw_col_t>(span.column),
                              static_cast<lxw_row_t>(span.row + span.rows - 1),
                              static_cast<lxw_col_t>(span.column + span.columns - 1), text.constData(),
                              formats.header);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (covered[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)])
                continue;
            const PivotModel::Cell cell = model.cell(r, c);
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            if (cell.kind == PivotModel::CellKind::Value) {
                lxw_format* format = cell.total ? formats.total : formats.value;
                if (const std::optional<double> number = model.number(r, c))
                    worksheet_write_number(sheet, row, col, *number, format);
                else
                    worksheet_write_blank(sheet, row, col, format);
            } else {
                const QByteArray text = model.plainText(r, c).toUtf8();
                worksheet_write_string(sheet, row, col, text.constData(), formats.header);
            }
        }
    }
    // Header columns get width 22 and sum columns get 12, in character units.
    worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(model.headerColumns() - 1), 22, nullptr);
    if (columns > model.headerColumns())
        worksheet_set_column(sheet, static_cast<lxw_col_t>(model.headerColumns()),
                             static_cast<lxw_col_t>(columns - 1), 12, nullptr);
    // Freezes the panes at the header rows and columns, so the headers stay in view while
    // scrolling.
    worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(model.headerRows()),
                           static_cast<lxw_col_t>(model.headerColumns()));

    // The file is only written here. A failure comes back with the library's message as the
    // reason.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path),
                                QString::fromUtf8(lxw_strerror(error)));
    return vn::Status::success();
}

} // namespace pivot

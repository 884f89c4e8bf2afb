#include "report/RtfExporter.h"

#include "report/PreparedDocument.h"
#include "report/Units.h"
#include "rtf/DocumentWriter.h"
#include "rtf/TextEncoder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

namespace {

long twips(double mm)
{
    return std::lround(mm * 1440 / 25.4);
}

// Line widths are given to shapes in EMU (12700 a point).
long emu(double mm)
{
    return std::lround(mm * 72 / 25.4 * 12700);
}

// Shape colours are written as 0xBBGGRR.
long shapeColor(QRgb rgb)
{
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

QByteArray number(double value)
{
    return QByteArray::number(std::lround(value));
}

// The fonts and colours of the document, numbered as the RTF tables list them.
struct Tables {
    int font(const QString& family) { return fonts.index(family.isEmpty() ? QStringLiteral("Arial") : family); }
    int color(QRgb rgb) { return colors.index(QColor(rgb)); }
    QByteArray header() const { return fonts.table() + '\n' + colors.table() + '\n'; }

    rtf::FontList fonts;
    rtf::ColorList colors;
};

// One page's shapes, anchored to the page's single paragraph and placed from the page's corner.
class ShapeWriter {
public:
    ShapeWriter(QByteArray& out, Tables& tables)
        : m_out(out)
        , m_tables(tables)
    {
    }

    void fill(const PreparedPage::Fill& fill)
    {
        begin(QRectF(fill.x, fill.y, fill.width, fill.height), 1);
        property("fFilled", 1);
        property("fillColor", shapeColor(fill.color));
        property("fLine", 0);
        end();
    }

    void line(const PreparedPage::Line& line)
    {
        const QRectF box = QRectF(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2)).normalized();
        begin(box, 20);
        if (line.x2 < line.x1)
            property("fFlipH", 1);
        if (line.y2 < line.y1)
            property("fFlipV", 1);
        property("fLine", 1);
        property("lineColor", shapeColor(line.color));
        // A line of no width is the thinnest the device draws.
        property("lineWidth", std::max(emu(line.width), 3175L));
        end();
    }

    void picture(const PreparedPage::Picture& picture)
    {
        QRectF target(picture.x, picture.y, picture.width, picture.height);
        if (picture.keepAspect) {
            const QSizeF size = QSizeF(picture.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.image.save(&buffer, "PNG"))
            return;
        begin(target, 75);
        property("fLine", 0);
        m_out += "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" + QByteArray::number(picture.image.width()) + "\\pich" +
                 QByteArray::number(picture.image.height()) + "\\picwgoal" + QByteArray::number(twips(target.width())) +
                 "\\pichgoal" + QByteArray::number(twips(target.height())) + '\n';
        const QByteArray hex = png.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128)
            m_out += hex.mid(i, 128) + '\n';
        m_out += "}}}";
        end();
    }

    void text(const PreparedPage::Text& text, const TextStyle& style)
    {
        const QFontMetricsF metrics(style.dotFont);
        const QString shown = QString(text.text).replace(QLatin1Char('\n'), QChar::LineSeparator);
        const QRectF box = text.lineBox(style.rotation);
        const bool sideways = style.rotation == 90 || style.rotation == 270;
        // Where the preview sets the lines inside the box, measured across the lines (along them the paragraph's
        // alignment places the text): the box's own top for an upright text, its left or right for a sideways one.
        const QRectF local(0, 0, units::toDots(sideways ? box.height() : box.width()),
                           units::toDots(sideways ? box.width() : box.height()));
        const QRectF used = metrics.boundingRect(local, style.flags, text.text);
        const double across = units::toMm(used.top());
        const double thick = units::toMm(used.height());
        QRectF shape;
        switch (style.rotation) {
        case 90:
            shape = QRectF(box.left() + across, box.top(), thick, box.height());
            break;
        case 270:
            shape = QRectF(box.right() - across - thick, box.top(), thick, box.height());
            break;
        case 180:
            shape = QRectF(box.left(), box.bottom() - across - thick, box.width(), thick);
            break;
        default:
            shape = QRectF(box.left(), box.top() + across, box.width(), thick);
            break;
        }
        begin(shape, 202);
        textBoxProperties(style.flags & Qt::TextWordWrap);
        if (style.rotation == 90)
            property("txflTextFlow", 2);
        else if (style.rotation == 270)
            property("txflTextFlow", 1);
        else if (style.rotation == 180)
            property("rotation", 180 * 65536);
        m_out += "{\\shptxt \\pard\\plain" + alignment(style.flags) + characterFormat(style.font, style.color) + ' ' +
                 rtf::TextEncoder::encode(shown) + "\\par}";
        end();
    }

    // The slice is the lines of the rich text that lie in it, tables with the rows that have lines in it, written
    // by the RTF layer into the box's text.
    void richText(const PreparedPage::RichText& rich)
    {
        begin(QRectF(rich.x, rich.y, rich.width, rich.height), 202);
        textBoxProperties(true);
        const double from = units::toDots(rich.sourceTop) - 0.5;
        const double to = units::toDots(rich.sourceTop + rich.height) + 0.5;
        QAbstractTextDocumentLayout* layout = rich.document->documentLayout();
        const auto slice = [&](const QTextBlock& block) -> std::optional<rtf::DocumentWriter::Span> {
            const QRectF bounds = layout->blockBoundingRect(block);
            const QTextLayout* lines = block.layout();
            int start = -1;
            int stop = -1;
            for (int i = 0; lines && i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const double top = bounds.top() + line.y();
                if (top < from || top + line.height() > to)
                    continue;
                if (start < 0)
                    start = line.textStart();
                stop = line.textStart() + line.textLength();
            }
            if (start < 0)
                return std::nullopt;
            return rtf::DocumentWriter::Span{start, stop};
        };
        m_out += "{\\shptxt " +
                 rtf::DocumentWriter(*rich.document)
                     .writePart(m_tables.fonts, m_tables.colors, slice, static_cast<int>(twips(rich.width))) +
                 '}';
        end();
    }

private:
    void begin(const QRectF& mm, int type)
    {
        m_out += "{\\shp{\\*\\shpinst\\shpleft" + QByteArray::number(twips(mm.left())) + "\\shptop" +
                 QByteArray::number(twips(mm.top())) + "\\shpright" + QByteArray::number(twips(mm.right())) +
                 "\\shpbottom" + QByteArray::number(twips(mm.bottom())) +
                 "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0";
        property("shapeType", type);
    }
    void end() { m_out += "}}\n"; }

    void property(const char* name, long value)
    {
        m_out += "{\\sp{\\sn ";
        m_out += name;
        m_out += "}{\\sv " + QByteArray::number(static_cast<qlonglong>(value)) + "}}";
    }

    // A text box that is only its text: no line, no fill, no inner margins, wrapped or not as the preview does.
    void textBoxProperties(bool wrap)
    {
        property("fFilled", 0);
        property("fLine", 0);
        property("dxTextLeft", 0);
        property("dyTextTop", 0);
        property("dxTextRight", 0);
        property("dyTextBottom", 0);
        property("anchorText", 0);
        property("fFitShapeToText", 0);
        property("WrapText", wrap ? 0 : 2);
    }

    static QByteArray alignment(int flags)
    {
        if (flags & Qt::AlignHCenter)
            return "\\qc";
        if (flags & Qt::AlignRight)
            return "\\qr";
        if (flags & Qt::AlignJustify)
            return "\\qj";
        return "\\ql";
    }

    QByteArray characterFormat(const QFont& font, const QColor& color)
    {
        QByteArray out = "\\f" + QByteArray::number(m_tables.font(font.family()));
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : units::toMm(font.pixelSize()) * 72 / 25.4;
        out += "\\fs" + number(std::max(points, 1.0) * 2);
        if (font.bold())
            out += "\\b";
        if (font.italic())
            out += "\\i";
        if (font.underline())
            out += "\\ul";
        if (font.strikeOut())
            out += "\\strike";
        out += "\\cf" + QByteArray::number(m_tables.color(color.rgb()));
        return out;
    }

    QByteArray& m_out;
    Tables& m_tables;
};

QByteArray section(const PreparedPage& page)
{
    QByteArray out = "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(page.width)) + "\\pghsxn" +
                     QByteArray::number(twips(page.height));
    if (page.width > page.height)
        out += "\\lndscpsxn";
    out += "\\marglsxn" + QByteArray::number(twips(page.marginLeft)) + "\\margrsxn" +
           QByteArray::number(twips(page.marginRight)) + "\\margtsxn" + QByteArray::number(twips(page.marginTop)) +
           "\\margbsxn" + QByteArray::number(twips(page.marginBottom)) + '\n';
    return out;
}

// The shapes of a page, in the order the preview draws them, anchored to one tiny paragraph. The order they are
// written in is their stacking order: numbered (\shpz), LibreOffice ranks the pictures apart from the other shapes
// and puts a text written after a picture under the fill before it.
QByteArray pageBody(const PreparedDocument& document, const PreparedPage& page, Tables& tables)
{
    QByteArray out = "\\pard\\plain\\sa0\\sb0\\fs2 ";
    ShapeWriter shapes(out, tables);
    for (const PreparedPage::Fill& fill : page.fills)
        shapes.fill(fill);
    for (const PreparedPage::Picture& picture : page.pictures)
        shapes.picture(picture);
    for (const PreparedPage::RichText& rich : page.richTexts)
        shapes.richText(rich);
    for (const PreparedPage::Text& text : page.texts)
        shapes.text(text, document.style(text.style));
    for (const PreparedPage::Line& line : page.lines)
        shapes.line(line);
    return out + "\\par\n";
}

} // namespace

vn::Status RtfExporter::write(const PreparedDocument& document, const QString& path)
{
    if (document.isEmpty())
        return vn::Status::fail(QStringLiteral("Нет подготовленных страниц"));
    // The font and colour tables come first in the file but are known only after the pages: the pages go to a
    // temporary body first.
    Tables tables;
    tables.font(QStringLiteral("Arial"));
    QByteArray body;
    for (int i = 0; i < document.pageCount(); ++i) {
        const PreparedPage& page = document.page(i);
        if (i > 0)
            body += "\\sect\n";
        body += section(page);
        body += pageBody(document, page, tables);
    }
    const PreparedPage& first = document.page(0);
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n" + tables.header() + "\\paperw" +
                      QByteArray::number(twips(first.width)) + "\\paperh" + QByteArray::number(twips(first.height)) +
                      "\\margl" + QByteArray::number(twips(first.marginLeft)) + "\\margr" +
                      QByteArray::number(twips(first.marginRight)) + "\\margt" +
                      QByteArray::number(twips(first.marginTop)) + "\\margb" +
                      QByteArray::number(twips(first.marginBottom)) +
                      (first.width > first.height ? "\\landscape" : "") + "\\viewkind1\n";
    // A temporary file beside the target replaces it only when complete. The last buffered bytes reach the disk
    // only on the flush, whose failure the commit would not see: it is checked on its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) < 0 || file.write(body) < 0 || file.write("}\n") < 0 ||
        !file.flush() || !file.commit())
        return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path), file.errorString());
    return {};
}

} // namespace report

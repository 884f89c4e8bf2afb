/*
 * Turns template XML into a ReportTemplate in one forward pass over a QXmlStreamReader. readReport
 * reads the root's font and hands each child element to readPage, to a dataset entry, or to
 * readBand. readBand recurses through readBandContent and readGroup for nested bands, and
 * readObject and readObjectStyle fill the printed objects. Attributes are checked against a list
 * first, and number, flag and text read the element the reader stands on, so they must run before
 * its content is read. fail keeps only the first error with its line, and every step returns false
 * to unwind.
 */
#include "report/TemplateReader.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>

namespace report {

namespace {

// Attributes a band element may carry, whatever its kind (child, header, footer and group bands
// included); checkAttributes rejects any other.
const std::initializer_list<const char*> bandAttributes = {
    "height", "newPage", "keepTogether", "split", "repeat", "printOnFirstPage", "printIfEmpty", "printIf", "dataset"};

// Attributes allowed on every object element whatever its kind; some, such as field or lineWidth,
// are used only for certain kinds.
const std::initializer_list<const char*> objectAttributes = {
    "name",  "left",   "top",     "width",    "height", "font",       "size",     "style",      "color",
    "align", "valign", "wrap",    "rotation", "grow",   "stretch",    "frame",    "frameWidth", "frameColor",
    "fill",  "format", "printIf", "visible",  "field",  "keepAspect", "lineWidth",  "shrink"};

// Parses a comma-separated list of sides into frame bits, ignoring case and spaces: "left, TOP"
// gives FrameLeft|FrameTop, "none" or an empty string gives FrameNone, and any other word returns
// false.
bool parseFrame(const QString& text, unsigned& frame)
{
    frame = FrameNone;
    for (const QString& side : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = side.trimmed().toLower();
        if (name == QLatin1String("all"))
            frame |= FrameAll;
        else if (name == QLatin1String("left"))
            frame |= FrameLeft;
        else if (name == QLatin1String("top"))
            frame |= FrameTop;
        else if (name == QLatin1String("right"))
            frame |= FrameRight;
        else if (name == QLatin1String("bottom"))
            frame |= FrameBottom;
        else if (name != QLatin1String("none"))
            return false;
    }
    return true;
}

} // namespace

// m_defaultFont starts as Arial 10; readReport may change its family and size before any object
// copies it.
TemplateReader::TemplateReader(const QByteArray& xml)
    : m_xml(xml)
    , m_defaultFont(QStringLiteral("Arial"), 10)
{
}

// A missing file and a file that cannot be opened get different messages; a parse error is
// prefixed with the path and keeps the line prefix that fail gave it.
vn::Result<std::shared_ptr<ReportTemplate>> TemplateReader::readFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return vn::Failure{QStringLiteral("Файл отчета \"%1\" не найден.").arg(path), {}};
    if (!file.open(QIODevice::ReadOnly))
        return vn::Failure{QStringLiteral("Файл отчета \"%1\" не открывается: %2").arg(path, file.errorString()), {}};
    auto result = read(file.readAll());
    if (!result.ok())
        return vn::Failure{QStringLiteral("Шаблон \"%1\": %2").arg(path, result.error()), {}};
    return result;
}

// A fresh reader per call, so the error and the depth never carry over; on failure the partly
// filled template is dropped and only the first error is returned.
vn::Result<std::shared_ptr<ReportTemplate>> TemplateReader::read(const QByteArray& xml)
{
    TemplateReader reader(xml);
    auto reportTemplate = std::make_shared<ReportTemplate>();
    if (!reader.readReport(*reportTemplate))
        return vn::Failure{reader.m_error, {}};
    return reportTemplate;
}

bool TemplateReader::readReport(ReportTemplate& into)
{
    // readNextStartElement is false both for an empty input and for a malformed start; the XML
    // reader's own message is preferred when it has one.
    if (!m_xml.readNextStartElement())
        return fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("пустой файл"));
    if (m_xml.name() != QLatin1String("report"))
        return fail(QStringLiteral("ожидался элемент <report>"));
    if (!checkAttributes({"name", "font", "size"}))
        return false;
    if (m_xml.attributes().hasAttribute(QLatin1String("font")))
        m_defaultFont.setFamily(text("font"));
    // The root's size becomes the default for every object's font; without a size attribute it is
    // 10.
    double size = 0;
    if (!number("size", size, 10))
        return false;
    m_defaultFont.setPointSizeF(size);

    // Children are handled in document order. page and dataset are consumed here. Band elements
    // fall through to the shared readBand path, with single pointing at the template's slot for
    // one-of bands, or null for data bands.
    while (m_xml.readNextStartElement()) {
        const auto name = m_xml.name();
        std::unique_ptr<Band>* single = nullptr;
        Band::Kind kind = Band::Kind::Data;
        if (name == QLatin1String("page")) {
            if (!readPage(into.page))
                return false;
            continue;
        }
        if (name == QLatin1String("dataset")) {
            if (!checkAttributes({"name"}) || text("name").isEmpty())
                return fail(m_error.isEmpty() ? QStringLiteral("у набора данных нет имени") : m_error);
            // Names are appended in document order; a repeated name is not rejected here.
            into.datasets << text("name");
            // A dataset element's content is not read; any children it has are skipped up to its
            // end tag.
            m_xml.skipCurrentElement();
            continue;
        }
        if (name == QLatin1String("reportTitle")) {
            single = &into.reportTitle;
            kind = Band::Kind::ReportTitle;
        } else if (name == QLatin1String("reportSummary")) {
            single = &into.reportSummary;
            kind = Band::Kind::ReportSummary;
        } else if (name == QLatin1String("pageHeader")) {
            single = &into.pageHeader;
            kind = Band::Kind::PageHeader;
        } else if (name == QLatin1String("pageFooter")) {
            single = &into.pageFooter;
            kind = Band::Kind::PageFooter;
        } else if (name != QLatin1String("data")) {
            return fail(QStringLiteral("неизвестный элемент <%1>").arg(name));
        }
        // Title, summary, page header and page footer may each appear once; a second one is an
        // error and does not replace the first.
        if (single && *single)
            return fail(QStringLiteral("элемент <%1> повторяется").arg(name));
        // readBand returns null only after fail has recorded a message, so returning false here
        // keeps that message.
        std::unique_ptr<Band> band = readBand(kind);
        if (!band)
            return false;
        if (single)
            *single = std::move(band);
        else
            into.dataBands.push_back(std::move(band));
    }
    // The loop also stops on a parse error, which is reported here; otherwise it ended at the
    // report's end tag.
    if (m_xml.hasError())
        return fail(m_xml.errorString());
    return true;
}

// The size starts as A4 (210×297 mm), or A3 or A5 by name, and landscape swaps the pair; explicit
// width and height override it. For example, size="A5" orientation="landscape" gives 210×148 mm,
// with margins of 10 mm unless given.
bool TemplateReader::readPage(PageSetup& page)
{
    if (!checkAttributes({"size", "orientation", "width", "height", "left", "top", "right", "bottom"}))
        return false;
    // The size name is case-insensitive, while orientation must be written exactly.
    const QString size = text("size").toUpper();
    double width = 210;
    double height = 297;
    if (size == QLatin1String("A3")) {
        width = 297;
        height = 420;
    } else if (size == QLatin1String("A5")) {
        width = 148;
        height = 210;
    } else if (!size.isEmpty() && size != QLatin1String("A4")) {
        return fail(QStringLiteral("неизвестный формат листа \"%1\"").arg(size));
    }
    const QString orientation = text("orientation");
    if (orientation == QLatin1String("landscape"))
        std::swap(width, height);
    else if (!orientation.isEmpty() && orientation != QLatin1String("portrait"))
        return fail(QStringLiteral("неизвестная ориентация \"%1\"").arg(orientation));
    const bool ok = number("width", page.width, width) && number("height", page.height, height) &&
                    number("left", page.marginLeft, 10) && number("top", page.marginTop, 10) &&
                    number("right", page.marginRight, 10) && number("bottom", page.marginBottom, 10);
    if (!ok)
        return false;
    // Only the paper size is checked; margins are taken as given.
    if (page.width <= 0 || page.height <= 0)
        return fail(QStringLiteral("размер листа должен быть больше нуля"));
    // Any content inside the page element is skipped unread.
    m_xml.skipCurrentElement();
    return true;
}

std::unique_ptr<Band> TemplateReader::readBand(Band::Kind kind)
{
    // Bands nest through recursion here and in the layout: a bound keeps a hostile template from the stack's end.
    if (m_depth >= maxBandDepth) {
        fail(QStringLiteral("полосы вложены глубже %1 уровней").arg(maxBandDepth));
        return nullptr;
    }
    ++m_depth;
    // The guard lowers the depth on every return, including the early null returns after an error.
    const auto leave = qScopeGuard([this] { --m_depth; });
    auto band = std::make_unique<Band>();
    band->kind = kind;
    if (!checkAttributes(bandAttributes))
        return nullptr;
    // Defaults: height 0 and every flag false except printOnFirstPage, which is true.
    const bool ok = number("height", band->height, 0) && flag("newPage", band->startNewPage, false) &&
                    flag("keepTogether", band->keepTogether, false) && flag("split", band->allowSplit, false) &&
                    flag("repeat", band->repeatOnNewPage, false) &&
                    flag("printOnFirstPage", band->printOnFirstPage, true) &&
                    flag("printIfEmpty", band->printIfEmpty, false);
    if (!ok)
        return nullptr;
    band->printIf = text("printIf");
    band->dataset = text("dataset");
    // Only data bands, top-level or nested, need a dataset; header, footer, child and group bands
    // may leave it empty.
    if (kind == Band::Kind::Data && band->dataset.isEmpty()) {
        fail(QStringLiteral("у полосы данных нет атрибута dataset"));
        return nullptr;
    }
    if (!readBandContent(*band))
        return nullptr;
    return band;
}

// Reads the band's children up to its end tag. Objects are appended in order and a child band may
// appear once. Only data bands accept header, footer, group and nested data elements. A second
// child, header or footer finds its slot filled and falls to the error branch.
bool TemplateReader::readBandContent(Band& band)
{
    // Maps object element names to kinds; built once, on first use.
    static const QHash<QString, ReportObject::Kind> objects = {
        {QStringLiteral("text"), ReportObject::Kind::Text},
        {QStringLiteral("line"), ReportObject::Kind::Line},
        {QStringLiteral("rect"), ReportObject::Kind::Rect},
        {QStringLiteral("picture"), ReportObject::Kind::Picture},
        {QStringLiteral("richText"), ReportObject::Kind::RichText}};
    const bool data = band.kind == Band::Kind::Data;
    while (m_xml.readNextStartElement()) {
        const QString name = m_xml.name().toString();
        if (objects.contains(name)) {
            ReportObject object;
            if (!readObject(objects.value(name), object))
                return false;
            band.objects.push_back(std::move(object));
        } else if (name == QLatin1String("child") && !band.child) {
            // The assignment sits in the test: null means readBand has already recorded the error.
            if (!(band.child = readBand(Band::Kind::Child)))
                return false;
        } else if (data && name == QLatin1String("header") && !band.header) {
            if (!(band.header = readBand(Band::Kind::Header)))
                return false;
        } else if (data && name == QLatin1String("footer") && !band.footer) {
            if (!(band.footer = readBand(Band::Kind::Footer)))
                return false;
        } else if (data && name == QLatin1String("group")) {
            if (!readGroup(band))
                return false;
        } else if (data && name == QLatin1String("data")) {
            std::unique_ptr<Band> detail = readBand(Band::Kind::Data);
            if (!detail)
                return false;
            band.details.push_back(std::move(detail));
        } else {
            return fail(QStringLiteral("элемент <%1> здесь не допускается").arg(name));
        }
    }
    // True at the band's end tag; a parse error that stopped the loop becomes the error instead.
    return !m_xml.hasError() || fail(m_xml.errorString());
}

// A group needs a field and may hold one header and one footer, read as GroupHeader and
// GroupFooter bands; the group is appended to the band only after its element closes.
bool TemplateReader::readGroup(Band& band)
{
    if (!checkAttributes({"field"}))
        return false;
    BandGroup group;
    group.field = text("field");
    if (group.field.isEmpty())
        return fail(QStringLiteral("у группы нет атрибута field"));
    while (m_xml.readNextStartElement()) {
        const auto name = m_xml.name();
        if (name == QLatin1String("header") && !group.header)
            group.header = readBand(Band::Kind::GroupHeader);
        else if (name == QLatin1String("footer") && !group.footer)
            group.footer = readBand(Band::Kind::GroupFooter);
        else
            return fail(QStringLiteral("элемент <%1> в группе не допускается").arg(name));
        // readBand's result is not tested directly; a recorded error shows that it failed.
        if (!m_error.isEmpty())
            return false;
    }
    band.groups.push_back(std::move(group));
    return !m_xml.hasError() || fail(m_xml.errorString());
}

bool TemplateReader::readObject(ReportObject::Kind kind, ReportObject& object)
{
    if (!checkAttributes(objectAttributes))
        return false;
    object.kind = kind;
    object.name = text("name");
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    // Each coordinate defaults to 0, so an object without a size is accepted.
    if (!number("left", left, 0) || !number("top", top, 0) || !number("width", width, 0) ||
        !number("height", height, 0))
        return false;
    object.geometry = QRectF(left, top, width, height);
    if (!readObjectStyle(object))
        return false;
    // Pictures and rich texts take their content from a field: field="photo" is stored as
    // "[photo]", while "[photo]" is kept as written.
    const bool fromField = kind == ReportObject::Kind::Picture || kind == ReportObject::Kind::RichText;
    if (fromField) {
        object.text = text("field");
        if (!object.text.startsWith(QLatin1Char('[')))
            object.text = QLatin1Char('[') + object.text + QLatin1Char(']');
    }
    // A rectangle without a frame or a fill would print nothing: it gets a frame all round.
    if (kind == ReportObject::Kind::Rect && text("frame").isEmpty() && !object.fill.isValid())
        object.frame = FrameAll;
    // Reads the element's text and moves to its end tag, failing on a nested element; the text is
    // kept only for text objects and is dropped for other kinds.
    const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError())
        return fail(m_xml.errorString());
    if (kind == ReportObject::Kind::Text)
        object.text = content;
    return true;
}

// Each object starts from the report's default font. font and size change the copy, and style is a
// comma list of bold, italic, underline and strike.
bool TemplateReader::readObjectStyle(ReportObject& object)
{
    object.font = m_defaultFont;
    if (m_xml.attributes().hasAttribute(QLatin1String("font")))
        object.font.setFamily(text("font"));
    double size = 0;
    int rotation = 0;
    if (!number("size", size, m_defaultFont.pointSizeF()))
        return false;
    object.font.setPointSizeF(size);
    for (const QString& style : text("style").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = style.trimmed();
        if (name == QLatin1String("bold"))
            object.font.setBold(true);
        else if (name == QLatin1String("italic"))
            object.font.setItalic(true);
        else if (name == QLatin1String("underline"))
            object.font.setUnderline(true);
        else if (name == QLatin1String("strike"))
            object.font.setStrikeOut(true);
        else
            return fail(QStringLiteral("неизвестный стиль шрифта \"%1\"").arg(name));
    }
    // An empty colour attribute leaves the field as it was; a value that QColor::fromString cannot
    // parse is an error.
    const auto color = [this](const char* name, QColor& into) {
        const QString value = text(name);
        if (value.isEmpty())
            return true;
        into = QColor::fromString(value);
        return into.isValid() || fail(QStringLiteral("неверный цвет \"%1\"").arg(value));
    };
    if (!color("color", object.color) || !color("frameColor", object.frameColor) || !color("fill", object.fill))
        return false;
    static const QHash<QString, Qt::Alignment> horizontal = {{QStringLiteral("left"), Qt::AlignLeft},
                                                             {QStringLiteral("center"), Qt::AlignHCenter},
                                                             {QStringLiteral("right"), Qt::AlignRight},
                                                             {QStringLiteral("justify"), Qt::AlignJustify}};
    static const QHash<QString, Qt::Alignment> vertical = {{QStringLiteral("top"), Qt::AlignTop},
                                                           {QStringLiteral("center"), Qt::AlignVCenter},
                                                           {QStringLiteral("bottom"), Qt::AlignBottom}};
    // Alignment defaults to left and top and the names are case-sensitive: align="center"
    // valign="bottom" gives AlignHCenter|AlignBottom. The error names valign when align was the
    // valid one.
    const QString align = text("align").isEmpty() ? QStringLiteral("left") : text("align");
    const QString valign = text("valign").isEmpty() ? QStringLiteral("top") : text("valign");
    if (!horizontal.contains(align) || !vertical.contains(valign))
        return fail(QStringLiteral("неизвестное выравнивание \"%1\"").arg(horizontal.contains(align) ? valign : align));
    object.alignment = horizontal.value(align) | vertical.value(valign);
    double rotationValue = 0;
    if (!number("rotation", rotationValue, 0))
        return false;
    // The value is truncated to an int before the check, so 90.5 passes as 90.
    rotation = static_cast<int>(rotationValue);
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
        return fail(QStringLiteral("поворот бывает 0, 90, 180 или 270 градусов"));
    object.rotation = rotation;
    // An empty frame attribute gives FrameNone here; readObject afterwards gives a rectangle with
    // no frame and no fill FrameAll.
    if (!parseFrame(text("frame"), object.frame))
        return fail(QStringLiteral("неизвестная рамка \"%1\"").arg(text("frame")));
    object.format = text("format");
    object.printIf = text("printIf");
    double lineWidth = 0;
    // frameWidth (default 0.2 mm) is read first, so lineWidth can default to it. For lines,
    // lineWidth then replaces frameWidth, so a line with only frameWidth="0.5" is 0.5 mm wide.
    // visible and keepAspect default to true, the other flags to false.
    const bool ok = number("frameWidth", object.frameWidth, 0.2) && number("lineWidth", lineWidth, object.frameWidth) &&
                    flag("wrap", object.wordWrap, false) && flag("grow", object.canGrow, false) &&
                    flag("stretch", object.stretchToBand, false) && flag("visible", object.visible, true) &&
                    flag("keepAspect", object.keepAspect, true) && flag("shrink", object.shrinkToFit, false);
    if (object.kind == ReportObject::Kind::Line)
        object.frameWidth = lineWidth;
    return ok;
}

// Compares each attribute of the current element with the allowed names, case-sensitively; the
// first unknown one fails with the element and attribute named.
bool TemplateReader::checkAttributes(std::initializer_list<const char*> allowed)
{
    for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
        const bool known = std::any_of(allowed.begin(), allowed.end(), [&attribute](const char* name) {
            return attribute.name() == QLatin1String(name);
        });
        if (!known)
            return fail(QStringLiteral("у элемента <%1> нет атрибута %2").arg(m_xml.name(), attribute.name()));
    }
    return true;
}

// A missing or empty attribute takes the fallback. Otherwise the whole value must parse as a
// double in the C locale: "12.5" passes, "12,5" and "12mm" fail.
bool TemplateReader::number(const char* name, double& into, double fallback)
{
    const QString value = text(name);
    if (value.isEmpty()) {
        into = fallback;
        return true;
    }
    bool ok = false;
    into = value.toDouble(&ok);
    return ok || fail(QStringLiteral("атрибут %1=\"%2\" не число").arg(QLatin1String(name), value));
}

// Case-insensitive, so "Yes" and "TRUE" are accepted; an error shows the lowered value.
bool TemplateReader::flag(const char* name, bool& into, bool fallback)
{
    const QString value = text(name).toLower();
    if (value.isEmpty())
        into = fallback;
    else if (value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("yes"))
        into = true;
    else if (value == QLatin1String("false") || value == QLatin1String("0") || value == QLatin1String("no"))
        into = false;
    else
        return fail(QStringLiteral("атрибут %1=\"%2\" не true и не false").arg(QLatin1String(name), value));
    return true;
}

// A missing attribute gives an empty string, so absent and empty attributes are treated alike
// throughout.
QString TemplateReader::text(const char* name) const
{
    return m_xml.attributes().value(QLatin1String(name)).toString();
}

// Keeps only the first message, prefixed with the reader's current line, and ignores later calls
// made while unwinding. It always returns false, so callers can write return fail(...).
bool TemplateReader::fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("строка %1: %2").arg(m_xml.lineNumber()).arg(message);
    return false;
}

} // namespace report

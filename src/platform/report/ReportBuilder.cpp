/*
 * Lays a report template out into prepared pages. run first compiles every band: it checks
 * datasets and fields, parses print conditions, compiles texts and registers one sum or count
 * accumulator per distinct aggregate a band uses. It then walks the report title, the data bands
 * with their groups and nested details, and the summary, stacking rendered band images down the
 * page with m_y as the cursor and m_bottom, the top of the page footer, as the limit. A measuring
 * mode runs the same emit path but only adds up heights, which the keep-together rules use to
 * decide on page breaks. Page numbers and the page total go in as placeholder characters replaced
 * when a text lands and at the end of the run; layout failures collect in m_failure and stop the
 * walk.
 */
#include "report/ReportBuilder.h"

#include "base/Clock.h"
#include "report/DataSource.h"
#include "report/PreparedDocument.h"
#include "report/ReportTemplate.h"
#include "report/RichTextParts.h"
#include "report/Units.h"

#include <QDate>
#include <QFontMetricsF>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Page numbers are known only when a band lands on its page, the page total only at the end of the run.
const QChar pagePlaceholder(0xE001);
const QChar totalPagesPlaceholder(0xE000);
// Millimetres of slack in every fits-on-the-page test, so a band that fits exactly is not pushed
// to the next page by rounding.
constexpr double tolerance = 0.001;

// Indexed by Band::Kind, so the names must stay in that enum's order; a data band over "Orders"
// reads data "Orders".
QString bandLabel(const Band& band)
{
    static const char* const names[] = {"reportTitle", "reportSummary", "pageHeader",  "pageFooter",  "data",
                                        "header",      "footer",        "groupHeader", "groupFooter", "child"};
    QString label = QLatin1String(names[static_cast<int>(band.kind)]);
    if (!band.dataset.isEmpty())
        label += QStringLiteral(" \"%1\"").arg(band.dataset);
    return label;
}

// How errors and warnings name an object: by its name, or, for one without, by its place in its band.
QString objectLabel(const Band& band, size_t index, const ReportObject& object)
{
    if (!object.name.isEmpty())
        return QStringLiteral("Объект \"%1\"").arg(object.name);
    return QStringLiteral("Объект %1 полосы %2 (слева %3 мм, сверху %4 мм)")
        .arg(index + 1)
        .arg(bandLabel(band), QString::number(object.geometry.left()), QString::number(object.geometry.top()));
}

// Millimetres a framed text keeps free between its lines and the rules at either end.
constexpr double framedTextInset = 0.5;

// Only framed text objects keep their lines off the frame; everything else uses its full box.
double insetOf(const ReportObject& object)
{
    return object.kind == ReportObject::Kind::Text && object.frame != FrameNone ? framedTextInset : 0;
}

// The flags combine the object's alignment with either word wrap or single line, so styleIndex can
// tell the two apart.
TextStyle styleOf(const ReportObject& object)
{
    TextStyle style;
    style.font = object.font;
    style.color = object.color;
    style.flags = static_cast<int>(object.alignment) | (object.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    style.rotation = object.rotation;
    return style;
}

} // namespace

ReportBuilder::ReportBuilder(const ReportTemplate& reportTemplate, const BuildInputs& inputs,
                             PreparedDocument& document)
    : m_template(reportTemplate)
    , m_inputs(inputs)
    , m_document(document)
    , m_resolver([this](const ExpressionPart& part) { return resolve(part); })
{
}

ReportBuilder::~ReportBuilder() = default;

// Order matters: compile, check the page has room, open the first page, then title, data bands and
// summary. The last page's footer is added only on success; earlier pages get theirs from newPage.
vn::Status ReportBuilder::run()
{
    if (vn::Status compiled = compile(); !compiled)
        return compiled;
    const PageSetup& page = m_template.page;
    if (page.contentWidth() <= 0 || page.contentBottom() - page.marginTop <= 0)
        return vn::Status::fail(QStringLiteral("Поля страницы не оставляют места для отчета"));
    // With a content bottom of 287 mm and a 15 mm page footer, bands may reach down to 272 mm.
    m_bottom = page.contentBottom() - (m_template.pageFooter ? m_template.pageFooter->height : 0);
    if (m_bottom - page.marginTop <= 0)
        return vn::Status::fail(QStringLiteral("Нижний колонтитул не оставляет места для отчета"));

    newPage();
    if (m_template.reportTitle)
        emitBand(*m_template.reportTitle);
    for (const std::unique_ptr<Band>& band : m_template.dataBands) {
        // After a failure, such as a cancel, the remaining data bands are skipped.
        if (m_failure.isEmpty())
            runData(*band);
    }
    if (m_template.reportSummary && m_failure.isEmpty())
        emitBand(*m_template.reportSummary);
    if (!m_failure.isEmpty())
        return vn::Status::fail(m_failure);
    finishPage();

    // m_pageNumber counts only the pages this builder opened, so each copy has its own total.
    const QString total = QString::number(m_pageNumber);
    // Each text using TotalPages was recorded by page and index when placed and gets the total
    // only now, when it is known.
    for (const auto& [page, index] : m_totalPagesTexts)
        m_document.page(page).texts[index].text.replace(totalPagesPlaceholder, total);
    return {};
}

// --- Preparation ---------------------------------------------------------------------------------------------------

vn::Status ReportBuilder::compile()
{
    for (const QString& name : m_template.datasets) {
        if (!source(name))
            return vn::Status::fail(QStringLiteral("Набор данных \"%1\" не найден").arg(name));
    }
    for (Band* band : const_cast<ReportTemplate&>(m_template).allBands()) {
        if (vn::Status compiled = compileBand(*band); !compiled)
            return compiled;
    }
    return {};
}

vn::Status ReportBuilder::compileBand(const Band& band)
{
    // Bands are found later by address; render and bandPrints look up these entries, so every band
    // must be compiled before layout starts.
    CompiledBand& compiled = m_bands[&band];
    QString error;
    if (!Condition::parse(band.printIf, compiled.condition, &error))
        return vn::Status::fail(QStringLiteral("Полоса %1: %2").arg(bandLabel(band), error));
    if (vn::Status known = checkReferences(compiled.condition, QStringLiteral("Полоса ") + bandLabel(band)); !known)
        return known;
    if (band.kind == Band::Kind::Data) {
        if (vn::Status known = checkDataset(band.dataset, bandLabel(band)); !known)
            return known;
    }
    for (const ReportObject& object : band.objects) {
        CompiledObject item;
        item.object = &object;
        // An unnamed object is labelled by its place among the band's objects compiled so far.
        item.label = objectLabel(band, compiled.objects.size(), object);
        const QString& owner = item.label;
        item.text = Expression::compile(object.text);
        item.formatter = ValueFormatter(object.format);
        if (!Condition::parse(object.printIf, item.condition, &error))
            return vn::Status::fail(owner + QStringLiteral(": ") + error);
        if (vn::Status known = checkReferences(item.condition, owner); !known)
            return known;
        if (vn::Status known = checkReferences(item.text, owner); !known)
            return known;
        // Recorded so placeItem replaces the page placeholder, or records the text for the total,
        // only for texts that use them.
        item.usesPage = item.text.refersTo(QStringLiteral("Page"));
        item.usesTotalPages = item.text.refersTo(QStringLiteral("TotalPages"));
        // Only text objects get a style; it is registered now, and shrinkToFit derives smaller
        // styles from it.
        if (object.kind == ReportObject::Kind::Text)
            item.style = m_document.styleIndex(styleOf(object));
        // One accumulator per distinct aggregate key in the band, however many objects repeat it.
        // Non-aggregate parts give an empty key that is never added. The dataset is upper-cased to
        // match what accumulate receives.
        for (const ExpressionPart& part : item.text.parts()) {
            const bool aggregate = part.kind == ExpressionPart::Kind::Sum || part.kind == ExpressionPart::Kind::Count;
            const QString key = aggregate ? part.aggregateKey() : QString();
            const auto known = std::find_if(compiled.sums.begin(), compiled.sums.end(),
                                            [&key](const Accumulator& sum) { return sum.key == key; });
            if (aggregate && known == compiled.sums.end())
                compiled.sums.push_back(
                    {key, part.dataset.toUpper(), part.field, part.kind == ExpressionPart::Kind::Count, 0});
        }
        compiled.objects.push_back(std::move(item));
    }
    return {};
}

vn::Status ReportBuilder::checkReferences(const Expression& expression, const QString& owner) const
{
    for (const ExpressionPart& part : expression.parts()) {
        const bool named = part.kind == ExpressionPart::Kind::Field || part.kind == ExpressionPart::Kind::Sum ||
                           part.kind == ExpressionPart::Kind::Count;
        if (!named)
            continue;
        if (vn::Status known = checkDataset(part.dataset, owner); !known)
            return known;
        // A dataset never opened may not know its fields yet: then the field is looked for when it prints.
        DataSource* data = source(part.dataset);
        // A dataset that reports no field names yet is not checked here; an unknown field then
        // just yields no value when printed.
        if (!part.field.isEmpty() && !data->fieldNames().isEmpty() && !data->hasField(part.field))
            return vn::Status::fail(
                QStringLiteral("%1: в наборе данных \"%2\" нет поля \"%3\"").arg(owner, part.dataset, part.field));
    }
    return {};
}

vn::Status ReportBuilder::checkReferences(const Condition& condition, const QString& owner) const
{
    for (const Expression* operand : condition.operands()) {
        if (vn::Status known = checkReferences(*operand, owner); !known)
            return known;
    }
    return {};
}

vn::Status ReportBuilder::checkDataset(const QString& name, const QString& owner) const
{
    // The dataset must be both listed in the template (case aside) and present among the sources.
    if (!m_template.datasets.contains(name, Qt::CaseInsensitive) || !source(name))
        return vn::Status::fail(
            QStringLiteral("%1: набор данных \"%2\" не указан в списке наборов отчета").arg(owner, name));
    return {};
}

// --- Bands and data ------------------------------------------------------------------------------------------------

void ReportBuilder::runData(const Band& band)
{
    DataSource& data = *source(band.dataset);
    if (data.master())
        data.masterMoved();
    data.first();
    if (data.eof() && !band.printIfEmpty)
        return;
    // These stacks give [Line] the row number of the innermost running band and let bare names
    // fall back to its dataset's fields.
    m_datasetStack.push_back(band.dataset.toUpper());
    m_lineStack.push_back(0);
    if (band.header) {
        emitBand(*band.header);
        pushRepeat(band.header.get());
    }
    std::vector<QVariant> groupValues(band.groups.size());
    bool firstRow = true;
    while (!data.eof() && m_failure.isEmpty()) {
        // With groups [Region, City], a row where only City changes gives 1: the City footer
        // closes and a new City header opens, while Region stays open. The first row opens every
        // group from 0.
        const size_t changed = firstRow ? 0 : firstChangedGroup(band, groupValues);
        if (changed < band.groups.size()) {
            if (!firstRow)
                closeGroups(band, changed);
            openGroups(band, changed, groupValues);
        }
        firstRow = false;
        ++m_lineStack.back();
        runRow(band, data);
        data.next();
    }
    // Groups are closed only if at least one row was printed.
    if (!firstRow)
        closeGroups(band, 0);
    popRepeat(band.header.get());
    if (band.footer)
        emitBand(*band.footer);
    m_lineStack.pop_back();
    m_datasetStack.pop_back();
}

// Data bands check their print condition here, once per row, not in emitBand. On an empty page
// moving on would not help, so no measuring is done there.
void ReportBuilder::runRow(const Band& band, DataSource& source)
{
    if (!bandPrints(band))
        return;
    if (band.keepTogether && !m_measuring && !m_pageEmpty) {
        const double height = measure([&] { rowContent(band, source); });
        if (height > m_bottom - m_y + tolerance)
            newPage();
    } else if (!band.details.empty() && !m_measuring && !m_pageEmpty) {
        keepWithDetails(band, source);
    }
    rowContent(band, source);
}

// A band that prints over its details is their heading (a fragment's title over its load table): the row goes to
// the next page whole when it does not fit in what is left of this one but does on a fresh page; a row taller than
// a page starts on the next page when not even the band with the first rows of its details fits here.
void ReportBuilder::keepWithDetails(const Band& band, DataSource& source)
{
    // Room left on this page. Example: m_bottom 280 mm, m_y 250 mm, m_freshTop 30 mm give room 30
    // mm and fresh 250 mm, so a 60 mm row with details moves to a new page.
    const double room = m_bottom - m_y + tolerance;
    const double whole = measure([&] { rowContent(band, source); });
    if (whole <= room)
        return;
    const double own = measure([&] { emitBand(band); });
    // A band with no height of its own, or with no detail content under it, has nothing to keep
    // together.
    if (own <= tolerance || whole - own <= tolerance)
        return;
    // Room below the headers and repeated bands a new page would hold, taken as on the current
    // page.
    const double fresh = m_bottom - m_freshTop + tolerance;
    if (whole <= fresh) {
        newPage();
        return;
    }
    // A row too tall for any page moves only when its opening part fits on a new page but not
    // here.
    const double start = measureStart(band);
    if (start > room && start <= fresh)
        newPage();
}

// The band with its first details' header and first row, and theirs in turn: what a heading keeps with.
double ReportBuilder::measureStart(const Band& band)
{
    // The detail dataset is rewound here for measuring; runData rewinds it again before printing,
    // so the real rows are unaffected.
    double height = measure([&] { emitBand(band); });
    if (band.details.empty())
        return height;
    const Band& detail = *band.details.front();
    DataSource& data = *source(detail.dataset);
    if (data.master())
        data.masterMoved();
    data.first();
    if (data.eof())
        return height;
    if (detail.header)
        height += measure([&] { emitBand(*detail.header); });
    return height + measureStart(detail);
}

// Totals advance only on the real pass, so measuring a row does not count it twice.
void ReportBuilder::rowContent(const Band& band, DataSource& /*source*/)
{
    if (!m_measuring)
        accumulate(band.dataset.toUpper());
    emitBand(band);
    for (const std::unique_ptr<Band>& detail : band.details)
        runData(*detail);
}

// Stores each opened group's value for the next row's comparison and repeats its header on new
// pages when asked.
void ReportBuilder::openGroups(const Band& band, size_t from, std::vector<QVariant>& values)
{
    for (size_t i = from; i < band.groups.size(); ++i) {
        values[i] = groupValue(band, i);
        if (const Band* header = band.groups[i].header.get()) {
            emitBand(*header);
            pushRepeat(header);
        }
    }
}

void ReportBuilder::closeGroups(const Band& band, size_t from)
{
    // Closes innermost groups first: with three groups and from 1, footers of groups 2 then 1.
    for (size_t i = band.groups.size(); i-- > from;) {
        popRepeat(band.groups[i].header.get());
        if (const Band* footer = band.groups[i].footer.get())
            emitBand(*footer);
    }
}

size_t ReportBuilder::firstChangedGroup(const Band& band, const std::vector<QVariant>& values) const
{
    for (size_t i = 0; i < band.groups.size(); ++i) {
        if (groupValue(band, i) != values[i])
            return i;
    }
    return band.groups.size();
}

// A field "Orders.City" is read from the Orders dataset, a bare "City" from the band's own
// dataset; an unknown dataset gives an invalid value.
QVariant ReportBuilder::groupValue(const Band& band, size_t group) const
{
    const QString& field = band.groups[group].field;
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    DataSource* data = source(dot < 0 ? band.dataset : field.left(dot));
    return data ? data->value(dot < 0 ? field : field.mid(dot + 1)) : QVariant();
}

void ReportBuilder::emitBand(const Band& band)
{
    // Data bands were already checked by runRow, so only other kinds test their condition here.
    if (band.kind != Band::Kind::Data && !bandPrints(band))
        return;
    // Only a non-data band with a child keeps together: it and its child chain are measured and
    // moved to a new page whole when they do not fit. This is never done while measuring or
    // setting up a page.
    const bool together = band.keepTogether && band.kind != Band::Kind::Data && band.child;
    if (together && !m_measuring && !m_pageEmpty && !m_inPageSetup) {
        const double height = measure([&] { emitBand(band); });
        if (height > m_bottom - m_y + tolerance)
            newPage();
    }
    const BandImage image = render(band);
    if (m_measuring) {
        m_measured += image.height;
    } else {
        // startNewPage is ignored on an empty page so it never leaves a blank one.
        if (band.startNewPage && !m_pageEmpty && !m_inPageSetup)
            newPage();
        placeFlowing(band, image);
        // Sums restart after each time the band prints, so a group footer totals only its group.
        resetSums(band);
    }
    if (band.child)
        emitBand(*band.child);
}

bool ReportBuilder::bandPrints(const Band& band)
{
    // Set so that conditions and texts read Sum and Count from this band's accumulators.
    m_currentBand = &m_bands.at(&band);
    return m_currentBand->condition.holds(m_resolver);
}

// Saves and restores both fields, so measures can nest; while measuring, bands add their heights
// instead of being placed, no pages are opened and totals do not advance.
double ReportBuilder::measure(const std::function<void()>& content)
{
    const bool wasMeasuring = m_measuring;
    const double wasMeasured = m_measured;
    m_measuring = true;
    m_measured = 0;
    content();
    const double height = m_measured;
    m_measuring = wasMeasuring;
    m_measured = wasMeasured;
    return height;
}

void ReportBuilder::pushRepeat(const Band* band)
{
    if (band && band->repeatOnNewPage && !m_measuring)
        m_repeats.push_back(band);
}

void ReportBuilder::popRepeat(const Band* band)
{
    if (!band || m_measuring)
        return;
    // Removes the last matching entry, so a band pushed twice comes off in the reverse order.
    const auto found = std::find(m_repeats.rbegin(), m_repeats.rend(), band);
    if (found != m_repeats.rend())
        m_repeats.erase(std::next(found).base());
}

// --- Band images ---------------------------------------------------------------------------------------------------

ReportBuilder::BandImage ReportBuilder::render(const Band& band)
{
    // The image starts at the band's height and grows to the lowest item. Example: a 10 mm band
    // whose text grows to 25 mm gives an image 25 mm high, and stretchToBand items are then
    // extended down to 25 mm.
    const CompiledBand& compiled = m_bands.at(&band);
    BandImage image;
    image.height = band.height;
    image.items.reserve(compiled.objects.size());
    for (const CompiledObject& object : compiled.objects) {
        m_currentBand = &compiled;
        if (object.object->visible && object.condition.holds(m_resolver))
            renderObject(object, image);
    }
    for (Pending& item : image.items) {
        if (item.source->object->stretchToBand)
            item.rect.setBottom(image.height);
    }
    return image;
}

// Text is evaluated now, so values come from the current data row. Pictures take the image bytes
// from the first expression part; bytes that do not load give a null image, which placeItem skips.
void ReportBuilder::renderObject(const CompiledObject& compiled, BandImage& image)
{
    const ReportObject& object = *compiled.object;
    Pending item;
    item.source = &compiled;
    item.rect = object.geometry;
    double height = object.geometry.height();
    switch (object.kind) {
    case ReportObject::Kind::Text: {
        item.text = compiled.text.evaluate(m_resolver, compiled.formatter);
        const double inset = insetOf(object);
        // The inset comes off every side, so the fit and grow checks use the box the lines really
        // get.
        const QRectF lines = object.geometry.adjusted(inset, inset, -inset, -inset);
        item.style = object.shrinkToFit ? fittingStyle(item.text, compiled.style, lines) : compiled.style;
        // Growing only ever enlarges the designed height; an empty text keeps it.
        if (object.canGrow && !item.text.isEmpty())
            height = std::max(height, textHeight(item.text, item.style, lines.width()));
        break;
    }
    case ReportObject::Kind::Picture: {
        const QVariant value = compiled.text.parts().empty() ? QVariant() : resolve(compiled.text.parts().front());
        item.image = QImage::fromData(value.toByteArray());
        break;
    }
    case ReportObject::Kind::RichText:
        // The layout width is the object's width in dots, so pieces and heights match the page's
        // scale.
        item.rich = richText(compiled, object.geometry.width());
        // Laid out as far as a page holds: a taller text is split over pages or cut at the page anyway.
        if (object.canGrow && item.rich)
            height = std::max(height, units::toMm(item.rich->layOutTo(units::toDots(pageRoom()) + 1)));
        // Marks the image as splittable over pages in placeFlowing.
        image.hasRichText = image.hasRichText || item.rich != nullptr;
        break;
    case ReportObject::Kind::Line:
    case ReportObject::Kind::Rect:
        break;
    }
    // Example: an object at top 5 mm whose text needs 12 mm ends at 17 mm, so the image is at
    // least 17 mm high.
    item.rect.setHeight(height);
    image.height = std::max(image.height, item.rect.bottom());
    image.items.push_back(std::move(item));
}

// A missing or null value gives no rich text. Byte values are passed as they are, anything else as
// UTF-8 text. Without a decoder the bytes become plain text; a failed decode warns and drops the
// object.
std::shared_ptr<RichTextParts> ReportBuilder::richText(const CompiledObject& compiled, double width)
{
    if (compiled.text.parts().empty())
        return {};
    const QVariant value = resolve(compiled.text.parts().front());
    if (!value.isValid() || value.isNull())
        return {};
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(compiled.object->font);
    const bool decoded = m_inputs.decodeRichText ? m_inputs.decodeRichText(bytes, document.get())
                                                 : (document->setPlainText(QString::fromUtf8(bytes)), true);
    if (!decoded) {
        warn(compiled.label + QStringLiteral(": текст не прочитан"));
        return {};
    }
    return std::make_shared<RichTextParts>(std::move(document), units::toDots(width), units::referenceDevice());
}

// Only non-empty single-line texts shrink. Example: 10 pt with 400 dots of room and an advance of
// 500 dots starts at floor(10·400/500·2)/2 = 8 pt, then steps down by 0.5 pt while the advance
// still exceeds the room, never below 4 pt.
quint32 ReportBuilder::fittingStyle(const QString& text, quint32 style, const QRectF& box)
{
    const TextStyle& textStyle = m_document.style(style);
    if (text.isEmpty() || (textStyle.flags & Qt::TextWordWrap))
        return style;
    // A text turned sideways runs along the box's height, so that is its room.
    const bool sideways = textStyle.rotation == 90 || textStyle.rotation == 270;
    const double room = units::toDots(sideways ? box.height() : box.width());
    const double width = QFontMetricsF(textStyle.dotFont).horizontalAdvance(text);
    const double size = textStyle.font.pointSizeF();
    if (width <= room || size <= 0)
        return style;
    constexpr double smallest = 4;
    // Half-point steps keep the styles few; the advance scales with the size, checked once more for hinting.
    double fitted = std::max(smallest, std::floor(size * room / width * 2) / 2);
    TextStyle smaller = textStyle;
    for (;;) {
        smaller.font.setPointSizeF(fitted);
        const double advance = QFontMetricsF(units::dotFont(smaller.font)).horizontalAdvance(text);
        if (advance <= room || fitted <= smallest)
            break;
        fitted = std::max(smallest, fitted - 0.5);
    }
    return m_document.styleIndex(smaller);
}

// Sideways texts return 0, so their designed height stands. The 1e7-dot-tall box leaves the height
// unbounded, so the measure is the wrapped text's full height.
double ReportBuilder::textHeight(const QString& text, quint32 style, double width) const
{
    const TextStyle& textStyle = m_document.style(style);
    const bool sideways = textStyle.rotation == 90 || textStyle.rotation == 270;
    if (sideways)
        return 0;
    const QFontMetricsF metrics(textStyle.dotFont);
    const QRectF bounds(0, 0, units::toDots(width), 1e7);
    return units::toMm(metrics.boundingRect(bounds, textStyle.flags, text).height());
}

// --- Pages ---------------------------------------------------------------------------------------------------------

double ReportBuilder::pageRoom() const
{
    return m_bottom - m_template.page.marginTop;
}

// Closes the previous page with its footer, then adds a page with the template's size and margins.
// The progress handler sees the 1-based page index within the whole document; a cancel sets the
// failure, but the page is still set up, and the walk stops at the next check.
void ReportBuilder::newPage()
{
    if (m_pageIndex >= 0)
        finishPage();
    const PageSetup& page = m_template.page;
    PreparedPage& added = m_document.addPage(static_cast<float>(page.width), static_cast<float>(page.height));
    added.marginLeft = static_cast<float>(page.marginLeft);
    added.marginTop = static_cast<float>(page.marginTop);
    added.marginRight = static_cast<float>(page.marginRight);
    added.marginBottom = static_cast<float>(page.marginBottom);
    m_pageIndex = m_document.pageCount() - 1;
    if (m_firstPage < 0)
        m_firstPage = m_pageIndex;
    ++m_pageNumber;
    m_y = page.marginTop;
    if (m_inputs.progress) {
        Progress step{Progress::Stage::Page, m_pageIndex + 1};
        m_inputs.progress(step);
        if (step.cancel && m_failure.isEmpty())
            m_failure = cancelledMessage();
    }

    m_inPageSetup = true;
    const Band* header = m_template.pageHeader.get();
    // The page header skips the first page unless printOnFirstPage.
    if (header && (m_pageNumber > 1 || header->printOnFirstPage))
        emitBand(*header);
    // Headers of open data bands and groups with repeatOnNewPage, outermost first.
    const std::vector<const Band*> repeats = m_repeats;
    for (const Band* band : repeats)
        emitBand(*band);
    m_inPageSetup = false;
    // Headers placed during setup leave the page counting as empty; m_freshTop marks where rows
    // begin.
    m_pageEmpty = true;
    m_freshTop = m_y;
}

void ReportBuilder::finishPage()
{
    const Band* footer = m_template.pageFooter.get();
    // The footer goes into the room m_bottom kept free above the content bottom, and only when its
    // condition holds.
    if (!footer || (m_pageNumber == 1 && !footer->printOnFirstPage) || !bandPrints(*footer))
        return;
    place(render(*footer), m_template.page.contentBottom() - footer->height);
    resetSums(*footer);
}

void ReportBuilder::placeFlowing(const Band& band, const BandImage& image)
{
    // Page setup never breaks, so an oversized header just runs past m_bottom. A band placed here
    // leaves the page empty only during setup.
    if (image.height <= m_bottom - m_y + tolerance || m_inPageSetup) {
        place(image, m_y);
        m_y += image.height;
        m_pageEmpty = m_pageEmpty && m_inPageSetup;
        return;
    }
    // Only a band that allows splitting and has a rich text runs on over pages; any other band
    // moves whole.
    if (band.allowSplit && image.hasRichText) {
        placeSplit(band, image);
        return;
    }
    if (!m_pageEmpty)
        newPage();
    // Still too tall on an empty page: placed anyway, cut at the page's end, with a warning.
    if (image.height > m_bottom - m_y + tolerance)
        warnCut(band);
    place(image, m_y);
    m_y += image.height;
    m_pageEmpty = false;
}

// consumed holds, per item, the dots of its rich text already placed; each pass of the loop fills
// one page. On the first pass an item's room is reduced by its offset inside the band.
void ReportBuilder::placeSplit(const Band& band, const BandImage& image)
{
    std::vector<double> consumed(image.items.size(), 0);
    std::vector<double> ends(image.items.size(), 0);
    bool first = true;
    for (;;) {
        const double top = m_y;
        bool progressed = false;
        bool unfinished = false;
        for (size_t i = 0; i < image.items.size(); ++i) {
            const Pending& item = image.items[i];
            ends[i] = consumed[i];
            if (!item.rich)
                continue;
            const double room = m_bottom - top - (first ? item.rect.top() : 0);
            if (room > 0)
                ends[i] = item.rich->sliceEnd(consumed[i], consumed[i] + units::toDots(room),
                                              m_pageEmpty ? 0 : units::toDots(m_bottom - m_freshTop));
            progressed = progressed || ends[i] > consumed[i];
            unfinished = unfinished || !item.rich->endsBy(ends[i]);
        }
        // No rich text could put any line on this page: try a new page, unless the page is already
        // empty.
        if (!progressed && unfinished) {
            // On a page that holds nothing but its headers another page would do no better.
            if (m_pageEmpty) {
                m_failure = QStringLiteral("Полоса %1 не помещается на пустой странице: заголовки страницы "
                                           "не оставляют места для ее строки")
                                .arg(bandLabel(band));
                return;
            }
            newPage();
            if (!m_failure.isEmpty())
                return;
            continue;
        }
        // Plain items are placed on the first page only; used is the height this page took, from
        // the band's top.
        double used = 0;
        for (size_t i = 0; i < image.items.size(); ++i) {
            const Pending& item = image.items[i];
            const double offset = first ? item.rect.top() : 0;
            if (!item.rich && first) {
                placeItem(item, item.rect.translated(0, top));
                // Only rich texts run on over pages: a plain text reaching past the page is cut at its end.
                if (item.rect.bottom() > m_bottom - top + tolerance)
                    warnCut(band);
                used = std::max(used, std::min(item.rect.bottom(), m_bottom - top));
            } else if (item.rich && ends[i] > consumed[i]) {
                const double height = units::toMm(ends[i] - consumed[i]);
                placeRichSlice(item, QRectF(item.rect.left(), top + offset, item.rect.width(), height), consumed[i]);
                used = std::max(used, offset + height);
                consumed[i] = ends[i];
            }
        }
        first = false;
        // The cursor moves down by the page's share, and the loop ends once every rich text has
        // ended.
        m_y = top + used;
        m_pageEmpty = false;
        if (!unfinished)
            return;
        newPage();
        if (!m_failure.isEmpty())
            return;
    }
}

// Each rich text is placed from its start, as one slice as tall as its item.
void ReportBuilder::place(const BandImage& image, double top)
{
    for (const Pending& item : image.items) {
        const QRectF rect = item.rect.translated(0, top);
        if (item.rich)
            placeRichSlice(item, rect, 0);
        else
            placeItem(item, rect);
    }
}

void ReportBuilder::placeItem(const Pending& item, const QRectF& bandRect)
{
    const ReportObject& object = *item.source->object;
    // Band coordinates count from the left margin; pages count from the sheet's edge.
    const QRectF rect = bandRect.translated(m_template.page.marginLeft, 0);
    PreparedPage& page = m_document.page(m_pageIndex);
    const auto f = [](double value) { return static_cast<float>(value); };
    // The fill is added before the text and frame, and fills are drawn first.
    if (object.fill.isValid())
        page.fills.push_back({f(rect.x()), f(rect.y()), f(rect.width()), f(rect.height()), object.fill.rgba()});
    switch (object.kind) {
    case ReportObject::Kind::Text:
        if (!item.text.isEmpty()) {
            QString text = item.text;
            // The page number is known now, so it goes in at once; TotalPages waits for the end of
            // the run.
            if (item.source->usesPage)
                text.replace(pagePlaceholder, QString::number(m_pageNumber));
            // The size before the push is the new text's index.
            if (item.source->usesTotalPages)
                m_totalPagesTexts.emplace_back(m_pageIndex, page.texts.size());
            page.texts.push_back({std::move(text), f(rect.x()), f(rect.y()), f(rect.width()), f(rect.height()),
                                  item.style, f(insetOf(object))});
        }
        break;
    case ReportObject::Kind::Line:
        page.lines.push_back({f(rect.left()), f(rect.top()), f(rect.right()), f(rect.bottom()), f(object.frameWidth),
                              object.frameColor.rgba()});
        break;
    case ReportObject::Kind::Picture:
        if (!item.image.isNull())
            page.pictures.push_back(
                {item.image, f(rect.x()), f(rect.y()), f(rect.width()), f(rect.height()), object.keepAspect});
        break;
    case ReportObject::Kind::Rect:
    case ReportObject::Kind::RichText:
        break;
    }
    placeFrame(object, rect);
}

void ReportBuilder::placeFrame(const ReportObject& object, const QRectF& rect)
{
    // Each framed side becomes its own line item; a Line object is drawn as a line already and
    // gets no frame.
    if (object.frame == FrameNone || object.kind == ReportObject::Kind::Line)
        return;
    PreparedPage& page = m_document.page(m_pageIndex);
    const auto f = [](double value) { return static_cast<float>(value); };
    const auto line = [&](QPointF a, QPointF b) {
        page.lines.push_back({f(a.x()), f(a.y()), f(b.x()), f(b.y()), f(object.frameWidth), object.frameColor.rgba()});
    };
    if (object.frame & FrameTop)
        line(rect.topLeft(), rect.topRight());
    if (object.frame & FrameBottom)
        line(rect.bottomLeft(), rect.bottomRight());
    if (object.frame & FrameLeft)
        line(rect.topLeft(), rect.bottomLeft());
    if (object.frame & FrameRight)
        line(rect.topRight(), rect.bottomRight());
}

// sourceTop in dots of the rich text; one item for each of its parts the slice shows.
void ReportBuilder::placeRichSlice(const Pending& item, const QRectF& bandRect, double sourceTop)
{
    const QRectF rect = bandRect.translated(m_template.page.marginLeft, 0);
    const auto f = [](double value) { return static_cast<float>(value); };
    PreparedPage& page = m_document.page(m_pageIndex);
    // The slice runs from sourceTop for the slice's height in dots; the layout is first extended
    // that far so pieces() can cover it.
    const double sourceBottom = sourceTop + units::toDots(rect.height());
    item.rich->layOutTo(sourceBottom);
    for (const RichTextParts::Piece& piece : item.rich->pieces(sourceTop, sourceBottom)) {
        page.richTexts.push_back({piece.document, f(rect.x()), f(rect.y() + units::toMm(piece.offset)), f(rect.width()),
                                  f(units::toMm(piece.height)), f(units::toMm(piece.sourceTop))});
    }
    // The frame is drawn around this page's slice.
    placeFrame(*item.source->object, rect);
}

// --- Values --------------------------------------------------------------------------------------------------------

QVariant ReportBuilder::resolve(const ExpressionPart& part) const
{
    // A field from an unknown dataset gives an invalid value.
    switch (part.kind) {
    case ExpressionPart::Kind::Field: {
        DataSource* data = source(part.dataset);
        return data ? data->value(part.field) : QVariant();
    }
    case ExpressionPart::Kind::Name:
        return resolveName(part.text);
    case ExpressionPart::Kind::Sum:
    case ExpressionPart::Kind::Count: {
        const QString key = part.aggregateKey();
        // Reads the accumulators of m_currentBand, so a Sum means the band being printed; a count
        // comes back as a whole number. A key the band did not register gives an invalid value.
        for (const Accumulator& sum : m_currentBand->sums) {
            if (sum.key == key)
                return sum.count ? QVariant(static_cast<qlonglong>(sum.value)) : QVariant(sum.value);
        }
        return {};
    }
    case ExpressionPart::Kind::Literal:
        break;
    }
    // A literal is its own text.
    return part.text;
}

QVariant ReportBuilder::resolveName(const QString& name) const
{
    // Built-in names come first and ignore case: Page and TotalPages give placeholders, Line the
    // innermost row number, Date the clock's day.
    if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
        return QString(pagePlaceholder);
    if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
        return QString(totalPagesPlaceholder);
    if (name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
        return m_lineStack.empty() ? QVariant() : QVariant(m_lineStack.back());
    if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
        return m_inputs.clock->today();
    // Then report variables by upper-cased name, then the value provider, then a field of the
    // innermost running dataset; anything else warns and yields an invalid value.
    const QString upper = name.toUpper();
    const auto variable = m_inputs.variables.constFind(upper);
    if (variable != m_inputs.variables.constEnd())
        return *variable;
    if (m_inputs.values) {
        if (std::optional<QVariant> value = m_inputs.values(name))
            return *value;
    }
    if (!m_datasetStack.empty()) {
        DataSource* data = source(m_datasetStack.back());
        if (data && data->hasField(name))
            return data->value(name);
    }
    warn(QStringLiteral("Неизвестное имя [%1]").arg(name));
    return {};
}

DataSource* ReportBuilder::source(const QString& name) const
{
    // Names are upper-cased, so datasets are found case aside.
    return m_inputs.sources.value(name.toUpper(), nullptr);
}

void ReportBuilder::accumulate(const QString& dataset)
{
    for (auto& [band, compiled] : m_bands) {
        for (Accumulator& sum : compiled.sums) {
            if (sum.dataset != dataset)
                continue;
            if (sum.count)
                sum.value += 1;
            else
                sum.value += source(dataset)->value(sum.field).toDouble();
        }
    }
}

void ReportBuilder::resetSums(const Band& band)
{
    for (Accumulator& sum : m_bands.at(&band).sums)
        sum.value = 0;
}

void ReportBuilder::warnCut(const Band& band) const
{
    warn(QStringLiteral("Полоса %1 выше страницы и обрезана").arg(bandLabel(band)));
}

void ReportBuilder::warn(const QString& text) const
{
    // Each warning is kept once, however many rows or copies raise it.
    if (!m_warnings.contains(text))
        m_warnings << text;
}

} // namespace report

#pragma once

#include "base/Result.h"
#include "report/Condition.h"
#include "report/Expression.h"
#include "report/ReportHooks.h"
#include "report/ValueFormatter.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vn {
class Clock;
}

namespace report {

struct Band;
struct ReportObject;
class DataSource;
class RichTextParts;
class PreparedDocument;
class ReportTemplate;

// What one prepare run reads besides the template.
struct BuildInputs {
    // Sources by upper-case report name.
    QHash<QString, DataSource*> sources;
    // Variable values by upper-case name, printed as they stand.
    QHash<QString, QString> variables;
    ValueProvider values;
    RichTextDecoder decodeRichText;
    ProgressHandler progress;
    // The day [Date] prints; never null during a run.
    const vn::Clock* clock = nullptr;
};

// Lays one copy of a template out into pages appended to a document. Built for one run and thrown away.
class ReportBuilder {
public:
    ReportBuilder(const ReportTemplate& reportTemplate, const BuildInputs& inputs, PreparedDocument& document);
    ~ReportBuilder();
    ReportBuilder(const ReportBuilder&) = delete;
    ReportBuilder& operator=(const ReportBuilder&) = delete;

    vn::Status run();
    // What a run stopped through the progress handler says.
    static QString cancelledMessage() { return QStringLiteral("Формирование отчета прервано"); }
    // Names the template asks for that nothing knows, and similar things worth a look.
    const QStringList& warnings() const { return m_warnings; }

private:
    struct Accumulator {
        QString key;
        QString dataset;
        QString field;
        bool count = false;
        double value = 0;
    };
    struct CompiledObject {
        const ReportObject* object = nullptr;
        // "Объект ..." in errors and warnings.
        QString label;
        Expression text;
        Condition condition;
        ValueFormatter formatter;
        quint32 style = 0;
        bool usesPage = false;
        bool usesTotalPages = false;
    };
    struct CompiledBand {
        std::vector<CompiledObject> objects;
        Condition condition;
        std::vector<Accumulator> sums;
    };
    struct Pending {
        const CompiledObject* source = nullptr;
        QRectF rect;
        QString text;
        quint32 style = 0;
        QImage image;
        std::shared_ptr<RichTextParts> rich;
    };
    struct BandImage {
        double height = 0;
        std::vector<Pending> items;
        bool hasRichText = false;
    };

    // Preparation.
    vn::Status compile();
    vn::Status compileBand(const Band& band);
    vn::Status checkReferences(const Expression& expression, const QString& owner) const;
    vn::Status checkReferences(const Condition& condition, const QString& owner) const;
    vn::Status checkDataset(const QString& name, const QString& owner) const;

    // Bands and data.
    void runData(const Band& band);
    void runRow(const Band& band, DataSource& source);
    void rowContent(const Band& band, DataSource& source);
    void keepWithDetails(const Band& band, DataSource& source);
    double measureStart(const Band& band);
    void openGroups(const Band& band, size_t from, std::vector<QVariant>& values);
    void closeGroups(const Band& band, size_t from);
    size_t firstChangedGroup(const Band& band, const std::vector<QVariant>& values) const;
    QVariant groupValue(const Band& band, size_t group) const;
    void emitBand(const Band& band);
    bool bandPrints(const Band& band);
    double measure(const std::function<void()>& content);
    void pushRepeat(const Band* band);
    void popRepeat(const Band* band);

    // Band images.
    BandImage render(const Band& band);
    void renderObject(const CompiledObject& compiled, BandImage& image);
    std::shared_ptr<RichTextParts> richText(const CompiledObject& compiled, double width);
    quint32 fittingStyle(const QString& text, quint32 style, const QRectF& box);
    double textHeight(const QString& text, quint32 style, double width) const;

    // Pages.
    void newPage();
    void finishPage();
    void placeFlowing(const Band& band, const BandImage& image);
    void placeSplit(const Band& band, const BandImage& image);
    void place(const BandImage& image, double top);
    void placeItem(const Pending& item, const QRectF& rect);
    void placeFrame(const ReportObject& object, const QRectF& rect);
    void placeRichSlice(const Pending& item, const QRectF& rect, double sourceTop);
    // The most a page's content holds, in millimetres (below its top margin, above the page footer).
    double pageRoom() const;

    // Values.
    QVariant resolve(const ExpressionPart& part) const;
    QVariant resolveName(const QString& name) const;
    DataSource* source(const QString& name) const;
    void accumulate(const QString& dataset);
    void resetSums(const Band& band);
    void warnCut(const Band& band) const;
    void warn(const QString& text) const;

    const ReportTemplate& m_template;
    const BuildInputs& m_inputs;
    PreparedDocument& m_document;
    std::unordered_map<const Band*, CompiledBand> m_bands;
    Expression::Resolver m_resolver;

    int m_firstPage = -1;
    int m_pageIndex = -1;
    int m_pageNumber = 0;
    double m_y = 0;
    double m_bottom = 0;
    // Where the content of the current page begins, below its page header and repeated headers.
    double m_freshTop = 0;
    bool m_pageEmpty = true;
    bool m_inPageSetup = false;
    bool m_measuring = false;
    double m_measured = 0;
    std::vector<const Band*> m_repeats;
    std::vector<QString> m_datasetStack;
    std::vector<int> m_lineStack;
    const CompiledBand* m_currentBand = nullptr;
    std::vector<std::pair<int, size_t>> m_totalPagesTexts;
    mutable QStringList m_warnings;
    // Set when the layout cannot go on (a band that fits on no page); the run stops and reports it.
    QString m_failure;
};

} // namespace report

#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace report {

// One piece of an object's text: literal text or a bracketed reference.
struct ExpressionPart {
    enum class Kind {
        Literal,
        // [Dataset.FIELD]
        Field,
        // [Name]: a built-in value, a variable, a host value or a field of the band's own dataset.
        Name,
        // [SUM(Dataset.FIELD)], [COUNT(Dataset)]: over the rows printed since the band last printed.
        Sum,
        Count,
    };
    Kind kind = Kind::Literal;
    QString text;
    QString dataset;
    QString field;

    // The key an aggregate is kept under: "SUM:DATASET.FIELD".
    QString aggregateKey() const;
};

// An object's text compiled once: "Лист [Page] из [TotalPages]" is a literal, a name, a literal and a name.
// A "[" that does not open a reference (no closing "]", or no name after it) is text; values put in are never
// read again as references.
class Expression {
public:
    using Resolver = std::function<QVariant(const ExpressionPart&)>;
    using Formatter = std::function<QString(const QVariant&)>;

    static Expression compile(const QString& text);
    // Text taken as it stands, brackets and all.
    static Expression literal(const QString& text);

    const std::vector<ExpressionPart>& parts() const { return m_parts; }
    bool isEmpty() const { return m_parts.empty(); }
    // True when the text holds no reference.
    bool isLiteral() const;
    bool refersTo(const QString& name) const;

    QString evaluate(const Resolver& resolve, const Formatter& format) const;

private:
    static bool parseReference(const QString& inner, ExpressionPart& part);

    std::vector<ExpressionPart> m_parts;
};

} // namespace report

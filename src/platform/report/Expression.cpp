/*
 * Turns an object's text into literal and reference parts and evaluates them. compile() scans for
 * bracket pairs and asks parseReference() to classify what each pair holds, merging neighbouring
 * text into one literal part. evaluate() joins the literals with the formatted values that the
 * caller's resolver gives for the references.
 */
#include "report/Expression.h"

#include <QRegularExpression>

namespace report {

namespace {

bool isName(const QString& text)
{
    // A name starts with a letter or underscore and goes on with letters, digits, underscores or
    // spaces, with at most one dot; "Issued.N SUM" passes, "1A" and "A.B.C" do not.
    static const QRegularExpression pattern(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_ ]*(\\.[\\p{L}\\p{N}_ ]+)?$"));
    return pattern.match(text).hasMatch();
}

void splitDatasetField(const QString& text, ExpressionPart& part)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Without a dot the whole text is the field and the dataset stays empty; both halves are
    // trimmed.
    part.dataset = dot < 0 ? QString() : text.left(dot).trimmed();
    part.field = (dot < 0 ? text : text.mid(dot + 1)).trimmed();
}

} // namespace

QString ExpressionPart::aggregateKey() const
{
    // Upper-casing makes keys match however a template spells them; COUNT over a bare dataset has
    // an empty field, so COUNT(Issued) keys as "COUNT:ISSUED.".
    return (kind == Kind::Sum ? QStringLiteral("SUM:") : QStringLiteral("COUNT:")) + dataset.toUpper() +
           QLatin1Char('.') + field.toUpper();
}

Expression Expression::compile(const QString& text)
{
    Expression expression;
    QString literal;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        ExpressionPart part;
        // An unclosed bracket, or content that is not a reference, makes only the text up to and
        // including the "[" literal, and scanning resumes just after it. So "[[Page]" gives a
        // literal "[" followed by the Page reference.
        if (close < 0 || !parseReference(text.mid(open + 1, close - open - 1), part)) {
            const qsizetype end = open < 0 ? text.size() : open + 1;
            literal += text.mid(pos, end - pos);
            pos = end;
            continue;
        }
        literal += text.mid(pos, open - pos);
        if (!literal.isEmpty())
            expression.m_parts.push_back({ExpressionPart::Kind::Literal, literal, {}, {}});
        literal.clear();
        expression.m_parts.push_back(std::move(part));
        pos = close + 1;
    }
    // This flushes the text after the last reference; empty input gives an expression with no
    // parts.
    if (!literal.isEmpty())
        expression.m_parts.push_back({ExpressionPart::Kind::Literal, literal, {}, {}});
    return expression;
}

Expression Expression::literal(const QString& text)
{
    Expression expression;
    expression.m_parts.push_back({ExpressionPart::Kind::Literal, text, {}, {}});
    return expression;
}

bool Expression::parseReference(const QString& inner, ExpressionPart& part)
{
    static const QRegularExpression function(QStringLiteral("^\\s*(SUM|COUNT)\\s*\\(([^()]*)\\)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = function.match(inner);
    if (match.hasMatch()) {
        const QString argument = match.captured(2).trimmed();
        if (!isName(argument))
            return false;
        const bool sum = match.captured(1).compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0;
        part.kind = sum ? ExpressionPart::Kind::Sum : ExpressionPart::Kind::Count;
        part.text = inner.trimmed();
        // SUM needs Dataset.FIELD and fails when no dataset is given. COUNT takes Dataset.FIELD or
        // a bare dataset name, whose field stays empty.
        if (sum || argument.contains(QLatin1Char('.')))
            splitDatasetField(argument, part);
        else
            part.dataset = argument;
        return !sum || !part.dataset.isEmpty();
    }
    const QString name = inner.trimmed();
    if (!isName(name))
        return false;
    part.text = name;
    part.kind = name.contains(QLatin1Char('.')) ? ExpressionPart::Kind::Field : ExpressionPart::Kind::Name;
    if (part.kind == ExpressionPart::Kind::Field)
        splitDatasetField(name, part);
    return true;
}

bool Expression::isLiteral() const
{
    for (const ExpressionPart& part : m_parts) {
        if (part.kind != ExpressionPart::Kind::Literal)
            return false;
    }
    return true;
}

bool Expression::refersTo(const QString& name) const
{
    for (const ExpressionPart& part : m_parts) {
        if (part.kind == ExpressionPart::Kind::Name && part.text.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString Expression::evaluate(const Resolver& resolve, const Formatter& format) const
{
    // A lone literal is returned without calling the resolver or the formatter; no parts give an
    // empty string.
    if (m_parts.size() == 1 && m_parts.front().kind == ExpressionPart::Kind::Literal)
        return m_parts.front().text;
    QString result;
    for (const ExpressionPart& part : m_parts) {
        if (part.kind == ExpressionPart::Kind::Literal)
            result += part.text;
        else
            result += format(resolve(part));
    }
    return result;
}

} // namespace report

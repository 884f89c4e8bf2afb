/*
 * Parses a condition text into alternatives joined by "or", each a list of comparisons joined by
 * "and", and evaluates it against a resolver. parse splits at top-level "or", then at "and", then
 * at the first operator that cuts a piece into exactly two sides. Square brackets and single
 * quotes shield their contents from splitting; parentheses do not. holds turns both sides into
 * text and compares them with compare, numerically when both read as numbers.
 */
#include "report/Condition.h"

#include "report/ValueFormatter.h"

#include <QStringList>

namespace report {

namespace {

// Splits at a word ("and", "or") or operator standing outside brackets and quotes.
QStringList splitTopLevel(const QString& text, const QString& separator, bool word)
{
    QStringList pieces;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            ++depth;
        else if (!quoted && c == QLatin1Char(']'))
            depth = std::max(0, depth - 1);
        // The match ignores case, so "AND" and "Or" also split.
        if (quoted || depth > 0 || text.mid(i, separator.size()).compare(separator, Qt::CaseInsensitive) != 0)
            continue;
        // Word separators need whitespace or the text's edge on both sides, so "order" is not
        // split at "or".
        const bool bounded = !word || ((i == 0 || text[i - 1].isSpace()) &&
                                       (i + separator.size() >= text.size() || text[i + separator.size()].isSpace()));
        if (!bounded)
            continue;
        pieces << text.mid(start, i - start);
        start = i + separator.size();
        // The next scan resumes right after the separator.
        i = start - 1;
    }
    pieces << text.mid(start);
    return pieces;
}

bool quoteBalanced(const QString& text)
{
    return text.count(QLatin1Char('\'')) % 2 == 0;
}

Expression operand(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A side wrapped in single quotes is literal text without its quotes; anything else is
    // compiled as an expression.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('\'')) && trimmed.endsWith(QLatin1Char('\'')))
        return Expression::literal(trimmed.mid(1, trimmed.size() - 2));
    return Expression::compile(trimmed);
}

QString evaluate(const Expression& expression, const Expression::Resolver& resolve)
{
    static const ValueFormatter plain;
    return expression.evaluate(resolve, [](const QVariant& value) {
        // Numbers become text with up to 15 significant digits, so 3.0 gives "3".
        return ValueFormatter::isNumber(value) ? QString::number(value.toDouble(), 'g', 15) : plain(value);
    });
}

bool toNumber(QString text, double& number)
{
    bool ok = false;
    // Accepts a decimal comma, so "1,5" reads as 1.5.
    number = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

} // namespace

bool Condition::parse(const QString& text, Condition& into, QString* error)
{
    // An empty condition has no alternatives, and holds then always returns true.
    into.m_alternatives.clear();
    if (text.trimmed().isEmpty())
        return true;
    if (!quoteBalanced(text)) {
        if (error)
            *error = QStringLiteral("Незакрытая кавычка в условии \"%1\"").arg(text);
        return false;
    }
    // Longer operators are tried first. If "=" came before "<=", "a <= b" would split into "a <"
    // and " b".
    static const char* const operators[] = {"<>", "<=", ">=", "=", "<", ">"};
    for (const QString& alternative : splitTopLevel(text, QStringLiteral("or"), true)) {
        std::vector<Comparison> all;
        for (const QString& piece : splitTopLevel(alternative, QStringLiteral("and"), true)) {
            // "a and" splits into "a " and an empty piece, which is an error.
            if (piece.trimmed().isEmpty()) {
                if (error)
                    *error = QStringLiteral("Пустая часть условия \"%1\"").arg(text);
                return false;
            }
            Comparison comparison;
            for (const char* op : operators) {
                const QStringList sides = splitTopLevel(piece, QLatin1String(op), false);
                // A piece the operator cuts into three sides, such as "a = b = c", tries the next
                // operator. If no operator fits, the whole piece becomes one operand.
                if (sides.size() == 2) {
                    comparison = {operand(sides[0]), QLatin1String(op), operand(sides[1])};
                    break;
                }
            }
            if (comparison.op.isEmpty())
                comparison.left = operand(piece);
            all.push_back(std::move(comparison));
        }
        into.m_alternatives.push_back(std::move(all));
    }
    return true;
}

bool Condition::holds(const Expression::Resolver& resolve) const
{
    if (m_alternatives.empty())
        return true;
    for (const std::vector<Comparison>& all : m_alternatives) {
        bool allHold = true;
        for (const Comparison& comparison : all) {
            const QString left = evaluate(comparison.left, resolve);
            if (comparison.op.isEmpty())
                allHold = !left.isEmpty() && left != QLatin1String("0");
            else
                allHold = compare(left, comparison.op, evaluate(comparison.right, resolve));
            if (!allHold)
                break;
        }
        if (allHold)
            return true;
    }
    return false;
}

// Gives two operands per comparison; the right one is included even when the comparison has no
// operator.
std::vector<const Expression*> Condition::operands() const
{
    std::vector<const Expression*> all;
    for (const std::vector<Comparison>& comparisons : m_alternatives) {
        for (const Comparison& comparison : comparisons) {
            all.push_back(&comparison.left);
            all.push_back(&comparison.right);
        }
    }
    return all;
}

bool Condition::compare(const QString& left, const QString& op, const QString& right)
{
    double a = 0;
    double b = 0;
    int order = 0;
    // Compares numerically only when both sides parse as numbers: "10" > "9" as numbers, but "10"
    // < "9" as text. Text comparison uses QString::compare, which is case-sensitive.
    if (toNumber(left, a) && toNumber(right, b))
        order = a < b ? -1 : (a > b ? 1 : 0);
    else
        order = QString::compare(left, right);
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<>"))
        return order != 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String(">"))
        return order > 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    // ">=", the last operator in the list, falls through to here.
    return order >= 0;
}

} // namespace report

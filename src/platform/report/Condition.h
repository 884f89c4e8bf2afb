#pragma once

#include "report/Expression.h"

#include <QString>

#include <vector>

namespace report {

// A print condition: comparisons of two operands joined by "and" / "or" ("and" binds first), or one operand that
// holds when it is neither empty nor "0". Operands are texts with [references] or 'quoted literals'; two numbers
// compare as numbers, anything else as text.
//   [Issued.F_BUILDING_AVAILBLE] = 1
//   [Layout.N_MULTIPLICITY] > 1 and [Layout.CH_COMMENT] <> ''
class Condition {
public:
    // False (and a message in *error) when the text cannot be read.
    static bool parse(const QString& text, Condition& into, QString* error);

    bool isEmpty() const { return m_alternatives.empty(); }
    bool holds(const Expression::Resolver& resolve) const;
    // Every operand of every comparison, for checking what they refer to.
    std::vector<const Expression*> operands() const;

private:
    struct Comparison {
        Expression left;
        QString op;
        Expression right;
    };
    // Alternatives joined by "or", each a list of comparisons joined by "and".
    std::vector<std::vector<Comparison>> m_alternatives;

    static bool compare(const QString& left, const QString& op, const QString& right);
};

} // namespace report

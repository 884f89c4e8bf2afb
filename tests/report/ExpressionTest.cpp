// Expressions, print conditions and value formats.
#include "report/Expression.h"

#include "report/Condition.h"
#include "report/ValueFormatter.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Resolves each reference part for the tests. A field part prints as dataset:field. N gives the
// integer 5, X the double 2.5 and Empty a null QVariant. Any other name prints as <name>, which
// shows exactly which names reached the lookup.
QVariant lookup(const report::ExpressionPart& part)
{
    if (part.kind == report::ExpressionPart::Kind::Field)
        return part.dataset + QLatin1Char(':') + part.field;
    if (part.text == QLatin1String("N"))
        return 5;
    if (part.text == QLatin1String("X"))
        return 2.5;
    if (part.text == QLatin1String("Empty"))
        return QVariant();
    return QStringLiteral("<%1>").arg(part.text);
}

// Compiles and evaluates in one step with a default ValueFormatter. That formatter uses a comma as
// the decimal mark, so [N][X] prints 5 then 2,5, giving "52,5".
QString evaluate(const QString& text)
{
    return report::Expression::compile(text).evaluate(lookup, report::ValueFormatter());
}

} // namespace

TEST(ExpressionTest, ReferencesAreReplacedAndEverythingElseStaysText)
{
    struct Case {
        const char* text;
        const char* printed;
    };
    // Only a bracket holding a name or dataset.name is a reference, and spaces inside it are
    // trimmed. Unclosed, empty or non-name brackets stay as text. In [[N]] the inner [N] is the
    // reference and the outer brackets print around 5. A null value prints as nothing, leaving
    // only the "|".
    const Case cases[] = {
        {"Лист [Page] из [TotalPages]", "Лист <Page> из <TotalPages>"},
        {"[Issued.CH_ALBUM_F_NAME].", "Issued:CH_ALBUM_F_NAME."},
        {"[ Issued.N ]", "Issued:N"},
        {"[N][X]", "52,5"},
        {"a [ b", "a [ b"},
        {"[1] [] [a-b] [", "[1] [] [a-b] ["},
        {"[[N]]", "[5]"},
        {"[Empty]|", "|"},
        {"без ссылок", "без ссылок"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.text)), QString::fromUtf8(c.printed)) << c.text;
}

TEST(ExpressionTest, AggregatesNameTheirDatasetAndField)
{
    const report::Expression expression =
        report::Expression::compile(QStringLiteral("[SUM(Loads.N_VALUE)] [count(Loads)]"));
    // The space between the two aggregates is a literal part of its own, so the aggregates are
    // parts 0 and 2.
    ASSERT_EQ(expression.parts().size(), 3u);
    // Keys are upper-cased as FUNCTION:DATASET.FIELD. COUNT given only a dataset leaves the field
    // empty after the dot.
    EXPECT_EQ(expression.parts()[0].aggregateKey(), QStringLiteral("SUM:LOADS.N_VALUE"));
    EXPECT_EQ(expression.parts()[2].aggregateKey(), QStringLiteral("COUNT:LOADS."));
    EXPECT_FALSE(expression.isLiteral());
    // SUM without a dataset is not read as a reference, so the whole expression stays literal
    // text.
    EXPECT_TRUE(report::Expression::compile(QStringLiteral("[SUM(N)]")).isLiteral()) << "a sum needs its dataset";
}

TEST(ExpressionTest, FormatsFollowTheTemplateAndTheLocale)
{
    struct Case {
        const char* format;
        QVariant value;
        const char* printed;
    };
    // Results use comma decimals and non-breaking-space thousand groups. "0" rounds 2.6 to 3, and
    // "#" drops trailing zeros. An empty format prints 0.1 + 0.2 as 0,3 without its float error. A
    // string prints unchanged even when it looks like a format. In date formats mm is the month
    // and nn the minutes. A null value prints empty.
    const Case cases[] = {
        {"0.000", 1.5, "1,500"},
        {"0.000", 2, "2,000"},
        {"0", 2.6, "3"},
        {"0.##", 2.5, "2,5"},
        {"0.##", 3.0, "3"},
        {"#,##0.00", 1234567.891, "1\u00A0234\u00A0567,89"},
        {"", 0.1 + 0.2, "0,3"},
        {"", 12, "12"},
        {"", QStringLiteral("0.000"), "0.000"},
        {"mm.yy", QDate(2024, 3, 5), "03.24"},
        {"dd.mm.yyyy hh:nn", QDateTime(QDate(2024, 3, 5), QTime(14, 7)), "05.03.2024 14:07"},
        {"", QDate(2024, 3, 5), "05.03.2024"},
        {"0.000", QVariant(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report::ValueFormatter(QString::fromUtf8(c.format))(c.value), QString::fromUtf8(c.printed))
            << c.format << " " << c.value.toString().toStdString();
    }
}

TEST(ConditionTest, ComparisonsJoinedByAndOr)
{
    struct Case {
        const char* text;
        bool holds;
    };
    // An empty condition holds. A bare reference holds only for a non-null value, so Empty fails
    // and N holds. 5 = 5.0 compares as numbers, and a null equals ''. Quoted text stays literal
    // even when it holds brackets or "or". An unknown name compares as <Name> through lookup.
    const Case cases[] = {
        {"", true},
        {"[N] = 5", true},
        {"[N] = 5.0", true},
        {"[N] <> 5", false},
        {"[N] > 10", false},
        {"[N] >= 5 and [X] < 3", true},
        {"[N] > 5 or [X] <= 2.5", true},
        {"[N] > 5 or [X] < 2 and [N] = 5", false},
        {"[Empty]", false},
        {"[N]", true},
        {"[Empty] = ''", true},
        {"[Name] = '<Name>'", true},
        {"'[N] or' = '[N] or'", true},
        {"[Name] = 'другое'", false},
    };
    for (const Case& c : cases) {
        report::Condition condition;
        QString error;
        ASSERT_TRUE(report::Condition::parse(QString::fromUtf8(c.text), condition, &error)) << c.text;
        EXPECT_EQ(condition.holds(lookup), c.holds) << c.text;
    }
}

TEST(ConditionTest, UnreadableConditionsSayWhy)
{
    // An open quote, a trailing "and" and a leading "or" must each fail to parse and leave a
    // non-empty message in error.
    for (const char* text : {"[N] = 'open", "[N] = 1 and", "or [N]"}) {
        report::Condition condition;
        QString error;
        EXPECT_FALSE(report::Condition::parse(QString::fromUtf8(text), condition, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

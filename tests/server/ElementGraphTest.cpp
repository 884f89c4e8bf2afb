// Quantities and masses over the element graph of an issue, read by the ordinary demo user through the loopback
// server, against the same totals counted here over every way down the graph: equal for trees and for elements
// linked under several containers (diamonds, lattices, an element twice in one container). A lattice of 16 levels
// answers, and a cycle written past the checks into one issue leaves the trees of the other issues readable.
#include "ProbeFixture.h"

#include <functional>
#include <map>
#include <utility>

namespace {

// An occurrence: the element, its container (0: the top level) and its quantity.
struct Link {
    qint64 element;
    qint64 parent;
    int quantity;
};

// Cents of a decimal text as the server writes it ("24.00", "1.5").
qint64 cents(const QString& text)
{
    return qRound64(text.toDouble() * 100);
}

// The graph of issue 2 as stored, and the totals counted over every path, as the walks counted them before.
class PathCounter {
public:
    explicit PathCounter(vntest::TestDatabase& database)
    {
        const QStringList rels = database.column(QStringLiteral(
            "select FK_ELEMENT_ID || '|' || coalesce(FK_PARENT_ELEM_ID, 0) || '|' || coalesce(N_QUANTITY, 0) || '|' "
            "|| FK_ISSUE_ID from R06ELEMENTREL"));
        for (const QString& rel : rels) {
            const QStringList f = rel.split(QLatin1Char('|'));
            m_links.push_back({f[0].toLongLong(), f[1].toLongLong(), f[2].toDouble(), f[3].toLongLong()});
        }
        const QStringList elements =
            database.column(QStringLiteral("select PK_ELEMENT_ID || '|' || coalesce(F_TOTAL, 0) || '|' || "
                                           "coalesce(CH_GROUPNAME, '') from R06ELEMENT"));
        for (const QString& element : elements) {
            const QStringList f = element.split(QLatin1Char('|'));
            m_own[f[0].toLongLong()] = cents(f[1]);
            m_group[f[0].toLongLong()] = f[2];
        }
    }

    // Quantity (in hundredths) by element and group under start (0: the top level) of issue 2.
    std::map<std::pair<qint64, QString>, qint64> quantities(qint64 start, const QString& startGroup) const
    {
        std::map<std::pair<qint64, QString>, qint64> result;
        walk(start, startGroup, 1, result);
        return result;
    }

    // The mass inside an element, in cents: over every occurrence inside it (any issue).
    qint64 massInside(qint64 element) const
    {
        qint64 mass = 0;
        for (const auto& l : m_links) {
            if (l.parent == element)
                mass += qRound64(l.quantity * double(m_own.at(l.element) + massInside(l.element)));
        }
        return mass;
    }

private:
    struct StoredLink {
        qint64 element, parent;
        double quantity; // the demo counts concrete in fractions of a cubic metre
        qint64 issue;
    };

    void walk(qint64 parent, const QString& group, double factor,
              std::map<std::pair<qint64, QString>, qint64>& result) const
    {
        for (const auto& l : m_links) {
            if (l.issue != 2 || l.parent != parent)
                continue;
            const QString own = m_group.at(l.element);
            const QString g = own.isEmpty() ? group : own;
            result[{l.element, g}] += qRound64(factor * l.quantity * 100);
            walk(l.element, g, factor * l.quantity, result);
        }
    }

    std::vector<StoredLink> m_links;
    std::map<qint64, qint64> m_own;
    std::map<qint64, QString> m_group;
};

class ElementGraphTest : public ServerProbeFixture {
public:
    // A container (type 1, no mass of its own) or a bar of profile 1 and class 101 with the given length.
    void addElement(qint64 id, const QString& group = {}, int length = 0)
    {
        if (length == 0) {
            database.administer(
                QStringLiteral("insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, CH_POS_NAME, "
                               "CH_GROUPNAME) values (:id, 1, 'К', nullif(cast(:g as varchar(255)), ''))"),
                {id, group});
        } else {
            database.administer(
                QStringLiteral("insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, FK_PROFILE_ID, "
                               "FK_CLASSMAIN, CH_POS_NAME, CH_GROUPNAME, N_LENGTH, CH_LENGTH) values "
                               "(:id, 2, 1, 101, 'П', nullif(cast(:g as varchar(255)), ''), :len, :lentext)"),
                {id, group, length, QString::number(length)});
        }
    }
    void link(const Link& l, qint64 issue = 2)
    {
        database.administer(QStringLiteral("insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, "
                                           "FK_PARENT_ELEM_ID, N_QUANTITY, CH_QUANTITY) values (:rel, :issue, :e, "
                                           "nullif(:p, 0), :q, :qtext)"),
                            {m_nextRel++, issue, l.element, l.parent, l.quantity, QString::number(l.quantity)});
    }

    // A lattice below a new top container: `levels` levels of two bars, each under both bars of the level above.
    qint64 addLattice(qint64 base, int levels)
    {
        addElement(base);
        link({base, 0, 1});
        for (int level = 1; level <= levels; ++level) {
            for (int k = 1; k <= 2; ++k) {
                const qint64 id = base + 2 * level - 2 + k;
                addElement(id, {}, 1000 + 100 * k);
                if (level == 1) {
                    link({id, base, 2});
                } else {
                    link({id, base + 2 * level - 4 + 1, 1});
                    link({id, base + 2 * level - 4 + 2, k});
                }
            }
        }
        return base;
    }

    // The walks' answer as the ordinary user, by element and group.
    std::map<std::pair<qint64, QString>, qint64> served(qint64 start, const QString& startGroup)
    {
        std::map<std::pair<qint64, QString>, qint64> result;
        const QStringList rows = user().column(
            QStringLiteral("select ELEMENT_ID || '|' || coalesce(GROUPNAME, '') || '|' || QUANTITY from "
                           "RSP06_GET_ELEMENTS_QUANTITY(2, nullif(:S, 0), nullif(cast(:G as varchar(255)), ''))"),
            {start, startGroup});
        for (const QString& row : rows) {
            const QStringList f = row.split(QLatin1Char('|'));
            result[{f[0].toLongLong(), f[1]}] += cents(f[2]);
        }
        return result;
    }

    // Every element of issue 2: the mass inside it as the procedure and the bill-of-materials view give it.
    void expectMassesAsCounted(const PathCounter& counter)
    {
        const QStringList rows = user().column(
            QStringLiteral("select v.FK_ELEMENT_ID || '|' || m.F_TOTAL || '|' || coalesce(v.F_TOTAL_INCLUDED, 0) from "
                           "RV06_ELEMENTREL v "
                           "cross join RSP06_GET_INCLUDED_MASS(v.FK_ELEMENT_ID) m where v.FK_ISSUE_ID = 2"));
        ASSERT_FALSE(rows.isEmpty());
        for (const QString& row : rows) {
            const QStringList f = row.split(QLatin1Char('|'));
            SCOPED_TRACE(f[0].toStdString());
            const qint64 expected = counter.massInside(f[0].toLongLong());
            EXPECT_EQ(cents(f[1]), expected);
            EXPECT_EQ(cents(f[2]), expected);
        }
    }

    qint64 m_nextRel = 10001001;
};

TEST_F(ElementGraphTest, QuantitiesAndMassesAreThoseOfEveryWayDown)
{
    struct Case {
        const char* what;
        std::function<void(ElementGraphTest&)> add; // what the case adds to issue 2
        qint64 start;                               // a container to count under too (0: none)
    };
    const Case cases[] = {
        {"the demo's tree", [](ElementGraphTest&) {}, 10000001},
        {"a diamond whose sides carry groups",
         [](ElementGraphTest& t) {
             t.addElement(10000901);
             t.addElement(10000902, QStringLiteral("Г1"));
             t.addElement(10000903, QStringLiteral("Г2"));
             t.addElement(10000904, {}, 1500);
             t.addElement(10000905, {}, 2500);
             for (const Link& l :
                  {Link{10000901, 0, 1}, Link{10000902, 10000901, 2}, Link{10000903, 10000901, 3},
                   Link{10000904, 10000902, 4}, Link{10000904, 10000903, 5}, Link{10000905, 10000904, 2}})
                 t.link(l);
         },
         10000901},
        {"a diamond without groups and a bar twice in one container",
         [](ElementGraphTest& t) {
             t.addElement(10000911);
             t.addElement(10000912);
             t.addElement(10000913);
             t.addElement(10000914, {}, 1200);
             for (const Link& l :
                  {Link{10000911, 0, 2}, Link{10000912, 10000911, 1}, Link{10000913, 10000911, 3},
                   Link{10000914, 10000912, 2}, Link{10000914, 10000913, 1}, Link{10000914, 10000913, 4}})
                 t.link(l);
         },
         10000911},
        {"a lattice of six levels", [](ElementGraphTest& t) { t.addLattice(10000920, 6); }, 10000920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.add(*this);
        const PathCounter counter(database);
        EXPECT_EQ(served(0, {}), counter.quantities(0, {})) << "the whole issue";
        EXPECT_EQ(served(c.start, QStringLiteral("Г0")), counter.quantities(c.start, QStringLiteral("Г0")))
            << "under a container";
        expectMassesAsCounted(counter);
    }
    // The control: the demo's known totals (four cages of six and of four bars, and 12.5 cubic metres of concrete).
    EXPECT_EQ(served(10000001, {}).size(), 2U);
    EXPECT_EQ(
        user().column(QStringLiteral("select F_T0TAL_QUANTITY from RV06_ELEMENTREL_REP_CON where FK_ISSUE_ID = 2")),
        QStringList{QStringLiteral("12.50")});
}

// 2^16 ways down to the last level: each element and link is met once, so the answers come at once.
TEST_F(ElementGraphTest, ALatticeOfSixteenLevelsAnswers)
{
    const qint64 top = addLattice(10001100, 16);
    const PathCounter counter(database);
    const auto expected = counter.quantities(top, {});
    ASSERT_EQ(expected.size(), 32U);
    EXPECT_EQ(served(top, {}), expected);
    const qint64 last = top + 32;
    EXPECT_EQ(
        user()
            .column(QStringLiteral("select F_TOTAL_INCLUDED from RV06_ELEMENTREL where FK_ELEMENT_ID = :E"), {top})
            .value(0),
        QString::number(counter.massInside(top) / 100.0, 'f', 2));
    EXPECT_EQ(user().column(QStringLiteral("select count(*) from RV06_ISSUE_ELEMENT_QUANTITY where ISSUE_ID = 2 and "
                                           "ELEMENT_ID = :E"),
                            {last}),
              QStringList{QStringLiteral("1")})
        << "one row per element and group, not one per way down";
}

// A cycle stored past the checks in issue 5 (which the user reads): the walks of issue 2 answer, a walk of issue 5
// that meets the cycle is refused with the clear error, and issue 5's occurrences are still listed.
TEST_F(ElementGraphTest, ACycleInOneIssueLeavesTheOtherIssuesReadable)
{
    addElement(20000801);
    addElement(20000802);
    database.administer(QStringLiteral("alter trigger R06ELEMENTREL_BI_CHECK_CICLE inactive"));
    link({20000801, 0, 1}, 5);
    link({20000802, 20000801, 1}, 5);
    link({20000801, 20000802, 1}, 5);
    database.administer(QStringLiteral("alter trigger R06ELEMENTREL_BI_CHECK_CICLE active"));

    const QString tree = QStringLiteral("select count(*) from RV06_ELEMENTREL where FK_ISSUE_ID = :I");
    const QString quantities = QStringLiteral("select count(*) from RSP06_GET_ELEMENTS_QUANTITY(:I, null, null)");
    const QString report = QStringLiteral("select count(*) from RV06_ELEMENTREL_REP_KG where FK_ISSUE_ID = :I");
    const QString all = QStringLiteral("select count(*) from RV06_ELEMENT");
    for (const QString& sql : {tree, quantities, report, all}) {
        SCOPED_TRACE(sql.toStdString());
        const std::optional<QString> refusal = user().refusal(sql, {2});
        EXPECT_FALSE(refusal.has_value()) << refusal->toStdString();
    }
    EXPECT_EQ(user().column(tree, {5}), QStringList{QStringLiteral("4")}) << "issue 5's own tree is listed";
    const std::optional<QString> own = user().refusal(quantities, {5});
    ASSERT_TRUE(own.has_value()) << "the walk of issue 5 meets its cycle";
    EXPECT_TRUE(own->contains(QStringLiteral("зацикливание"))) << own->toStdString();
}

} // namespace

/*
 * Stores pivot source rows column-wise, as codes into a per-dimension list of distinct values,
 * with one measure per row. appendRow passes each value through encode, which looks it up in a
 * null slot, a number hash or a text hash and appends it to the distinct list when it is first
 * seen. Both clear and a new distinct value mark the dimension's ranks stale. ranks then
 * recomputes, on a const call through mutable members, the sorted position of every code.
 */
#include "pivot/Cube.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace pivot {

namespace {

// Only these arithmetic types count as numbers. Any other type, a string of digits included, is
// encoded and sorted as text.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

Cube::Cube(std::vector<FieldDef> fields)
{
    m_fields.reserve(fields.size());
    // fields is taken by value so each definition can be moved into its Field.
    for (FieldDef& def : fields) {
        Field field;
        field.def = std::move(def);
        m_fields.push_back(std::move(field));
    }
}

int Cube::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // A linear scan, in which the first case-insensitive match wins.
        if (m_fields[i].def.name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void Cube::reserve(size_t rows)
{
    m_measures.reserve(rows);
    for (Field& field : m_fields)
        field.codes.reserve(rows);
}

void Cube::appendRow(std::span<const QVariant> values, double measure)
{
    // Checked only in debug builds.
    Q_ASSERT(values.size() == m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i].codes.push_back(encode(m_fields[i], values[i]));
    m_measures.push_back(measure);
}

void Cube::clear()
{
    m_measures.clear();
    for (Field& field : m_fields) {
        field.values.clear();
        field.textCodes.clear();
        field.numberCodes.clear();
        // -1 means no null seen yet, and codes restart from 0 for the next rows.
        field.nullCode = -1;
        field.codes.clear();
        field.ranksValid = false;
    }
}

uint32_t Cube::encode(Field& field, const QVariant& value)
{
    // A new value's code is its index in values, so the third distinct value of a field gets 2.
    const auto next = static_cast<uint32_t>(field.values.size());
    if (value.isNull()) {
        // All nulls share one code, allocated at the first null, whose entry in values is a
        // default QVariant.
        if (field.nullCode < 0) {
            field.nullCode = static_cast<int>(next);
            field.values.emplace_back();
            field.ranksValid = false;
        }
        return static_cast<uint32_t>(field.nullCode);
    }
    if (isNumber(value)) {
        // Numbers are keyed by their double value, so int 5 and double 5.0 share one code, and the
        // value seen first is the one stored.
        const double number = value.toDouble();
        auto it = field.numberCodes.constFind(number);
        if (it != field.numberCodes.constEnd())
            return it.value();
        field.numberCodes.insert(number, next);
    } else {
        // Non-numbers are keyed by their text, so values of different types with the same text
        // share a code.
        const QString text = value.toString();
        auto it = field.textCodes.constFind(text);
        if (it != field.textCodes.constEnd())
            return it.value();
        field.textCodes.insert(text, next);
    }
    field.values.push_back(value);
    field.ranksValid = false;
    return next;
}

const QVariant& Cube::distinctValue(int field, uint32_t code) const
{
    return m_fields[static_cast<size_t>(field)].values[code];
}

QString Cube::text(int field, uint32_t code) const
{
    const Field& f = m_fields[static_cast<size_t>(field)];
    const QVariant& value = f.values[code];
    if (f.def.format)
        return f.def.format(value);
    return value.isNull() ? QString() : value.toString();
}

const std::vector<uint32_t>& Cube::ranks(int field) const
{
    const Field& f = m_fields[static_cast<size_t>(field)];
    // Ranks stay cached until encode adds a value or clear runs.
    if (!f.ranksValid)
        computeRanks(f);
    return f.ranks;
}

// Null first, then numbers in numeric order, then texts in the Russian order regardless of case.
void Cube::computeRanks(const Field& field) const
{
    // order starts as codes 0..n-1 and is sorted by the values they index; each code's position in
    // order then becomes its rank. For values {"b", null, 3}, order sorts to {1, 2, 0}, so ranks
    // become {2, 0, 1}.
    std::vector<uint32_t> order(field.values.size());
    std::iota(order.begin(), order.end(), 0u);
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode compares digit runs inside texts by value, so "item 2" comes before "item 10".
    collator.setNumericMode(true);
    auto kind = [](const QVariant& v) { return v.isNull() ? 0 : (isNumber(v) ? 1 : 2); };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const QVariant& va = field.values[a];
        const QVariant& vb = field.values[b];
        const int ka = kind(va);
        const int kb = kind(vb);
        if (ka != kb)
            return ka < kb;
        if (ka == 1)
            return va.toDouble() < vb.toDouble();
        if (ka == 2) {
            const int c = collator.compare(va.toString(), vb.toString());
            if (c != 0)
                return c < 0;
            // Texts the collator finds equal, such as ones differing only in case, fall back to
            // code-point order so the result does not depend on the sort.
            return va.toString() < vb.toString();
        }
        // Only one null code exists, so here a null is compared with itself.
        return false;
    });
    field.ranks.assign(order.size(), 0);
    for (size_t rank = 0; rank < order.size(); ++rank)
        field.ranks[order[rank]] = static_cast<uint32_t>(rank);
    field.ranksValid = true;
}

} // namespace pivot

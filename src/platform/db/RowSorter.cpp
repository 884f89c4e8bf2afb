/*
 * Orders rows without moving them: order() returns a permutation of row indices, and sortRange
 * sorts a range by one key, then recurses into each run of rows tied on it with the next key. Text
 * keys go through sortByText, which ranks the distinct texts by their collation keys, and other
 * keys go through compare(). Both sorts are stable, so rows tied on every key keep their prior
 * relative order.
 */
#include "db/RowSorter.h"

#include "db/TextCollator.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace db {

namespace {

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isNumber(Value::Kind kind)
{
    return kind == Value::Kind::Bool || kind == Value::Kind::Int64 || kind == Value::Kind::Decimal ||
           kind == Value::Kind::Double;
}

int compareNumbers(const Value& a, const Value& b)
{
    const Value::Kind ka = a.kind();
    const Value::Kind kb = b.kind();
    // A Double on either side compares both as doubles, otherwise a Decimal compares both as
    // Decimal, and only Int64/Bool pairs stay integral: Int64 3 against Decimal {250, 2} compares
    // 3 with 2.50 and gives 1.
    if (ka == Value::Kind::Double || kb == Value::Kind::Double)
        return threeWay(a.toDouble(), b.toDouble());
    if (ka == Value::Kind::Decimal || kb == Value::Kind::Decimal)
        return threeWay(a.toDecimal(), b.toDecimal());
    return threeWay(a.toInt64(), b.toInt64());
}

int compareBytes(const QByteArray& a, const QByteArray& b)
{
    const int common = std::memcmp(a.constData(), b.constData(), static_cast<size_t>(std::min(a.size(), b.size())));
    // Compares the common prefix bytewise; on a tie the shorter array sorts first, so "ab" <
    // "abc".
    return common != 0 ? (common < 0 ? -1 : 1) : threeWay(a.size(), b.size());
}

const Value& fieldOf(const RecordValues* row, int field)
{
    // field must be a valid index into every row.
    return (*row)[static_cast<size_t>(field)];
}

// Marks where the rows of [begin, end) stop being equal to their predecessor.
template <typename Equal> void collectTies(size_t begin, size_t end, std::vector<int>& tieStarts, Equal equal)
{
    tieStarts.clear();
    for (size_t i = begin + 1; i < end; ++i) {
        if (!equal(i - 1, i))
            tieStarts.push_back(static_cast<int>(i));
    }
    // end is always the last entry: values [1, 1, 2] over [0, 3) give [2, 3], that is, the runs
    // [0, 2) and [2, 3).
    tieStarts.push_back(static_cast<int>(end));
}

} // namespace

RowSorter::RowSorter(std::vector<Key> keys, const TextCollator& collator)
    : m_keys(std::move(keys))
    , m_collator(collator)
{
}

int RowSorter::compare(const Value& a, const Value& b, const TextCollator& collator)
{
    const bool nullA = a.isNullOrUnassigned() || a.isEmptyParameter();
    const bool nullB = b.isNullOrUnassigned() || b.isEmptyParameter();
    // Null, unassigned and empty-parameter values are equal to each other and below any value,
    // since threeWay(false, true) is -1.
    if (nullA || nullB)
        return threeWay(!nullA, !nullB);
    const Value::Kind ka = a.kind();
    const Value::Kind kb = b.kind();
    if (isNumber(ka) && isNumber(kb))
        return compareNumbers(a, b);
    // Other mismatched kinds order by their enum value, so the values of each kind form one block.
    if (ka != kb)
        return threeWay(static_cast<int>(ka), static_cast<int>(kb));
    switch (ka) {
    case Value::Kind::String:
        return collator.compare(a.stringRef(), b.stringRef());
    case Value::Kind::Date:
        return threeWay(a.toDate(), b.toDate());
    case Value::Kind::Time:
        return threeWay(a.toTime(), b.toTime());
    case Value::Kind::DateTime:
        return threeWay(a.toDateTime(), b.toDateTime());
    case Value::Kind::Bytes:
        return compareBytes(a.bytesRef(), b.bytesRef());
    // Kinds not listed compare as equal, leaving their order to the stable sort.
    default:
        return 0;
    }
}

std::vector<int> RowSorter::order(const std::vector<const RecordValues*>& rows) const
{
    std::vector<int> result(rows.size());
    std::iota(result.begin(), result.end(), 0);
    if (!m_keys.empty())
        sortRange(rows, result, 0, result.size(), 0);
    return result;
}

void RowSorter::sortRange(const std::vector<const RecordValues*>& rows, std::vector<int>& order, size_t begin,
                          size_t end, size_t level) const
{
    // Each level sorts its range by one field; only the runs of rows equal on it go on to the next field, so the
    // sort keys of later fields are made for tied rows only.
    if (level >= m_keys.size() || end - begin < 2)
        return;
    const Key& key = m_keys[level];
    std::vector<int> tieStarts;
    if (key.text)
        sortByText(rows, order, begin, end, key, tieStarts);
    else
        sortByValue(rows, order, begin, end, key, tieStarts);
    // On the last key, ties keep their current order.
    if (level + 1 >= m_keys.size())
        return;
    size_t runStart = begin;
    for (const int runEnd : tieStarts) {
        sortRange(rows, order, runStart, static_cast<size_t>(runEnd), level + 1);
        runStart = static_cast<size_t>(runEnd);
    }
}

void RowSorter::sortByText(const std::vector<const RecordValues*>& rows, std::vector<int>& order, size_t begin,
                           size_t end, const Key& key, std::vector<int>& tieStarts) const
{
    // Lists repeat their texts a lot: each distinct text gets one sort key and a rank, and the rows are sorted by rank.
    const size_t count = end - begin;
    QHash<QString, int> distinct;
    std::vector<QString> texts;
    std::vector<int> textOfRow(count, -1);
    for (size_t i = 0; i < count; ++i) {
        const Value& value = fieldOf(rows[static_cast<size_t>(order[begin + i])], key.field);
        // Rows without a value keep -1 and later get rank 0.
        if (!value.hasValue())
            continue;
        // Non-string values are sorted by their text form.
        const QString text = value.kind() == Value::Kind::String ? value.stringRef() : value.toString();
        auto found = distinct.constFind(text);
        if (found == distinct.constEnd()) {
            found = distinct.insert(text, static_cast<int>(texts.size()));
            texts.push_back(text);
        }
        textOfRow[i] = found.value();
    }
    // Keys are added in the order of texts, so key index i belongs to texts[i].
    TextCollator::Keys keys(m_collator);
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys.add(text);
    std::vector<int> byKey(texts.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        return keys.compare(static_cast<size_t>(a), static_cast<size_t>(b)) < 0;
    });
    // Texts equal to the collation (differing in case only) share a rank; null ranks below every text.
    std::vector<int> rank(texts.size());
    for (size_t i = 0; i < byKey.size(); ++i) {
        // For example, texts ["b", "A", "a"] under a case-insensitive collation sort to A and a
        // (in either order), then b, giving ranks A=1, a=1, b=3; ranks start at 1 so that 0 stays
        // free for rows without a value.
        const bool same = i > 0 && keys.compare(static_cast<size_t>(byKey[i - 1]), static_cast<size_t>(byKey[i])) == 0;
        rank[static_cast<size_t>(byKey[i])] = same ? rank[static_cast<size_t>(byKey[i - 1])] : static_cast<int>(i) + 1;
    }
    std::vector<int> rowRank(count);
    for (size_t i = 0; i < count; ++i)
        rowRank[i] = textOfRow[i] < 0 ? 0 : rank[static_cast<size_t>(textOfRow[i])];

    std::vector<int> local(count);
    std::iota(local.begin(), local.end(), 0);
    // Descending reverses the ranks, so rows without a value come last, while the stable sort
    // keeps tied rows in their prior order.
    std::stable_sort(local.begin(), local.end(), [&](int a, int b) {
        const int ra = rowRank[static_cast<size_t>(a)];
        const int rb = rowRank[static_cast<size_t>(b)];
        return key.ascending ? ra < rb : ra > rb;
    });
    // local holds positions within the range; they are mapped back to row indices before being
    // written over order[begin, end).
    std::vector<int> sorted(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = order[begin + static_cast<size_t>(local[i])];
    std::copy(sorted.begin(), sorted.end(), order.begin() + static_cast<std::ptrdiff_t>(begin));
    // Ties are found on the ranks in local positions and then shifted by begin to match order.
    collectTies(0, count, tieStarts, [&](size_t a, size_t b) {
        return rowRank[static_cast<size_t>(local[a])] == rowRank[static_cast<size_t>(local[b])];
    });
    for (int& start : tieStarts)
        start += static_cast<int>(begin);
}

void RowSorter::sortByValue(const std::vector<const RecordValues*>& rows, std::vector<int>& order, size_t begin,
                            size_t end, const Key& key, std::vector<int>& tieStarts) const
{
    const auto compareRows = [&](int a, int b) {
        return compare(fieldOf(rows[static_cast<size_t>(a)], key.field), fieldOf(rows[static_cast<size_t>(b)], key.field),
                       m_collator);
    };
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = order.begin() + static_cast<std::ptrdiff_t>(end);
    // compare puts nulls first, so a descending key puts them last.
    std::stable_sort(first, last, [&](int a, int b) {
        const int c = compareRows(a, b);
        return key.ascending ? c < 0 : c > 0;
    });
    // Ties are read after sorting, by comparing neighbours in their new order.
    collectTies(begin, end, tieStarts, [&](size_t a, size_t b) { return compareRows(order[a], order[b]) == 0; });
}

} // namespace db

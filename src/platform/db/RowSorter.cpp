#include "db/RowSorter.h"

#include "db/TextCollator.h"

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
    if (ka == Value::Kind::Double || kb == Value::Kind::Double)
        return threeWay(a.toDouble(), b.toDouble());
    if (ka == Value::Kind::Decimal || kb == Value::Kind::Decimal)
        return threeWay(a.toDecimal(), b.toDecimal());
    return threeWay(a.toInt64(), b.toInt64());
}

int compareBytes(const QByteArray& a, const QByteArray& b)
{
    const int common = std::memcmp(a.constData(), b.constData(), static_cast<size_t>(std::min(a.size(), b.size())));
    return common != 0 ? (common < 0 ? -1 : 1) : threeWay(a.size(), b.size());
}

const Value& fieldOf(const RecordValues* row, int field)
{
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
    if (nullA || nullB)
        return threeWay(!nullA, !nullB);
    const Value::Kind ka = a.kind();
    const Value::Kind kb = b.kind();
    if (isNumber(ka) && isNumber(kb))
        return compareNumbers(a, b);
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
    const size_t count = end - begin;
    TextCollator::Keys keys(m_collator);
    keys.reserve(count);
    std::vector<bool> isNull(count);
    for (size_t i = 0; i < count; ++i) {
        const Value& value = fieldOf(rows[static_cast<size_t>(order[begin + i])], key.field);
        isNull[i] = !value.hasValue();
        if (value.kind() == Value::Kind::String)
            keys.add(value.stringRef());
        else
            keys.add(isNull[i] ? QString() : value.toString());
    }
    const auto compareLocal = [&](int a, int b) {
        const size_t ua = static_cast<size_t>(a);
        const size_t ub = static_cast<size_t>(b);
        if (isNull[ua] || isNull[ub])
            return threeWay(!isNull[ua], !isNull[ub]);
        return keys.compare(ua, ub);
    };
    std::vector<int> local(count);
    std::iota(local.begin(), local.end(), 0);
    std::stable_sort(local.begin(), local.end(), [&](int a, int b) {
        const int c = compareLocal(a, b);
        return key.ascending ? c < 0 : c > 0;
    });
    std::vector<int> sorted(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = order[begin + static_cast<size_t>(local[i])];
    std::copy(sorted.begin(), sorted.end(), order.begin() + static_cast<std::ptrdiff_t>(begin));
    collectTies(0, count, tieStarts, [&](size_t a, size_t b) { return compareLocal(local[a], local[b]) == 0; });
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
    std::stable_sort(first, last, [&](int a, int b) {
        const int c = compareRows(a, b);
        return key.ascending ? c < 0 : c > 0;
    });
    collectTies(begin, end, tieStarts, [&](size_t a, size_t b) { return compareRows(order[a], order[b]) == 0; });
}

} // namespace db

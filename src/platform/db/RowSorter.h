#pragma once

#include "db/DataSetTypes.h"

#include <vector>

namespace db {

class TextCollator;

// Orders dataset rows in memory by several fields: nulls first, numbers by value, text by the collator, dates and
// times by time. The sort is stable: rows equal on every field keep their order.
class RowSorter {
public:
    struct Key {
        int field = 0;
        bool ascending = true;
        // Text fields are compared through sort keys made once per row.
        bool text = false;
    };

    RowSorter(std::vector<Key> keys, const TextCollator& collator);

    // The new order: result[i] is the index in `rows` of the row that goes to place i.
    std::vector<int> order(const std::vector<const RecordValues*>& rows) const;

    // Null and unassigned first; values of different kinds compare by kind when they are not both numbers.
    static int compare(const Value& a, const Value& b, const TextCollator& collator);

private:
    void sortRange(const std::vector<const RecordValues*>& rows, std::vector<int>& order, size_t begin, size_t end,
                   size_t level) const;
    void sortByText(const std::vector<const RecordValues*>& rows, std::vector<int>& order, size_t begin, size_t end,
                    const Key& key, std::vector<int>& tieStarts) const;
    void sortByValue(const std::vector<const RecordValues*>& rows, std::vector<int>& order, size_t begin, size_t end,
                     const Key& key, std::vector<int>& tieStarts) const;

    std::vector<Key> m_keys;
    const TextCollator& m_collator;
};

} // namespace db

#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pivot {

// How a dimension value is shown, a null value included; without one a value shows its own text, null nothing.
using ValueFormat = std::function<QString(const QVariant& value)>;

// One dimension of the source rows: its name, the caption a user reads and how its values are shown.
struct FieldDef {
    QString name;
    QString caption;
    ValueFormat format;
};

// The source rows of a pivot: every row carries one value per dimension and one measure. Values are kept once per
// dimension (each row holds their codes), so a million rows with few distinct texts take little memory. Numbers
// (integers, decimals, dates as numbers) and texts are told apart: numbers sort as numbers, texts in the Russian
// order ignoring case; a null value is its own value, shown empty and sorted first.
class Cube {
public:
    explicit Cube(std::vector<FieldDef> fields);

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldDef& field(int index) const { return m_fields[static_cast<size_t>(index)].def; }
    // The index of the dimension with that name (case-insensitive), -1 when none.
    int fieldIndex(const QString& name) const;

    void reserve(size_t rows);
    // One row: values.size() must equal fieldCount().
    void appendRow(std::span<const QVariant> values, double measure);
    void clear();

    size_t rowCount() const { return m_measures.size(); }
    double measure(size_t row) const { return m_measures[row]; }
    uint32_t code(int field, size_t row) const { return m_fields[static_cast<size_t>(field)].codes[row]; }
    const QVariant& value(int field, size_t row) const { return distinctValue(field, code(field, row)); }

    // The distinct values of a dimension by code, and their rank in sorted order (rank 0 first).
    size_t distinctCount(int field) const { return m_fields[static_cast<size_t>(field)].values.size(); }
    const QVariant& distinctValue(int field, uint32_t code) const;
    QString text(int field, uint32_t code) const;
    // Ranks of every code of the dimension; computed on first use after rows were added.
    const std::vector<uint32_t>& ranks(int field) const;

private:
    struct Field {
        FieldDef def;
        std::vector<QVariant> values;
        QHash<QString, uint32_t> textCodes;
        QHash<double, uint32_t> numberCodes;
        int nullCode = -1;
        std::vector<uint32_t> codes;
        mutable std::vector<uint32_t> ranks;
        mutable bool ranksValid = false;
    };

    uint32_t encode(Field& field, const QVariant& value);
    void computeRanks(const Field& field) const;

    std::vector<Field> m_fields;
    std::vector<double> m_measures;
};

} // namespace pivot

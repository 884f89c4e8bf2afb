/*
 * Turns a value set into a field into the column's type before it is stored. Unset values become
 * null, and text columns take anything as text. Blank text empties a non-text field. Other values
 * go through the Value conversions, rescaled to the column's scale for decimals. converted does
 * the typed step and signals a misfit with nullopt, so convertForColumn can leave the caller's
 * value as it was.
 */
#include "db/detail/FieldConversion.h"

#include "db/Decimal.h"

#include <optional>

namespace db {

namespace {

bool isTextColumn(const Column& column)
{
    return column.type == ColumnType::String || column.type == ColumnType::TextBlob;
}

// The value in the column's type; null when it does not fit.
std::optional<Value> converted(const Column& column, const Value& value)
{
    // A value already of the column's kind is kept. Otherwise the Value to* call reports through
    // ok whether it converted. A decimal also fails when it cannot be rescaled to the column's
    // scale. Byte columns take text as its UTF-8 bytes.
    const bool text = value.kind() == Value::Kind::String;
    bool ok = true;
    Value result;
    switch (column.type) {
    case ColumnType::Boolean:
        result = value.kind() == Value::Kind::Bool ? value : Value(value.toBool(&ok));
        break;
    case ColumnType::Integer:
        result = value.kind() == Value::Kind::Int64 ? value : Value(value.toInt64(&ok));
        break;
    case ColumnType::Decimal: {
        const std::optional<Decimal> scaled = value.toDecimal(&ok).rescaled(column.scale);
        ok = ok && scaled.has_value();
        result = ok ? Value(*scaled) : Value();
        break;
    }
    case ColumnType::Double:
        result = value.kind() == Value::Kind::Double ? value : Value(value.toDouble(&ok));
        break;
    case ColumnType::Date:
        result = value.kind() == Value::Kind::Date ? value : Value(value.toDate(&ok));
        break;
    case ColumnType::Time:
        result = value.kind() == Value::Kind::Time ? value : Value(value.toTime(&ok));
        break;
    case ColumnType::Timestamp:
        result = value.kind() == Value::Kind::DateTime ? value : Value(value.toDateTime(&ok));
        break;
    case ColumnType::Bytes:
    case ColumnType::BinaryBlob:
        result = text ? Value(value.stringRef().toUtf8()) : Value(value.toBytes());
        break;
    default:
        result = value;
        break;
    }
    return ok ? std::optional<Value>(std::move(result)) : std::nullopt;
}

} // namespace

bool convertForColumn(const Column& column, Value& value, bool emptyAsNull)
{
    // An unset value becomes an explicit null, which any column accepts.
    if (!value.hasValue()) {
        value = Value::null();
        return true;
    }
    const bool text = value.kind() == Value::Kind::String;
    if (isTextColumn(column)) {
        if (!text)
            value = Value(value.toString());
        // Only exactly empty text counts here; text of spaces stays, unlike the trimmed check for
        // other fields below.
        if (emptyAsNull && value.stringRef().isEmpty())
            value = Value::null();
        return true;
    }
    // Empty text in any other field means "no value", as an emptied editor gives it.
    if (text && value.stringRef().trimmed().isEmpty()) {
        value = Value::null();
        return true;
    }
    // value is assigned only on success, so a value that does not fit is left as the caller gave
    // it.
    std::optional<Value> result = converted(column, value);
    if (!result)
        return false;
    value = std::move(*result);
    return true;
}

} // namespace db

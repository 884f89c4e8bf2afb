/*
 * Reads and writes the tab-separated text form of a table file: a magic-and-version line, a TABLE
 * line, one COLUMN line per column with its type name and, for decimals, a scale, then ROWS, the
 * rows, and END with the row count. TableFileWriter writes the header when it is made and formats
 * each value by its column's type. TableFileReader must read the header before rows, then parses
 * one row per nextRow call and checks the END count against the rows it read. kTypeNames ties each
 * TableValueType to the name stored in the file.
 */
#include "maintenance/TableFile.h"

#include <QIODevice>

#include <array>

namespace maintenance {

namespace {

const QString kMagic = QStringLiteral("VARNEL-TBL");
constexpr int kVersion = 1;
// A text value equal to this is written with its backslash doubled, so it cannot be read back as
// null.
const QString kNull = QStringLiteral("\\N");
// Milliseconds are kept so times and timestamps read back to the millisecond.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");

struct TypeName {
    TableValueType type;
    const char* name;
};
constexpr std::array<TypeName, 8> kTypeNames{{{TableValueType::Integer, "INTEGER"},
                                              {TableValueType::Decimal, "DECIMAL"},
                                              {TableValueType::Double, "DOUBLE"},
                                              {TableValueType::Text, "TEXT"},
                                              {TableValueType::Date, "DATE"},
                                              {TableValueType::Time, "TIME"},
                                              {TableValueType::Timestamp, "TIMESTAMP"},
                                              {TableValueType::Boolean, "BOOLEAN"}}};

QString typeName(TableValueType type)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.type == type)
            return QString::fromLatin1(entry.name);
    return {};
}

// Matching is exact and case-sensitive, so "integer" in a COLUMN line is refused.
std::optional<TableValueType> typeOf(QStringView name)
{
    for (const TypeName& entry : kTypeNames)
        if (name == QLatin1String(entry.name))
            return entry.type;
    return std::nullopt;
}

// Tabs and line breaks would break the row apart; a backslash starts every escape.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // For example, a text holding a, a tab and b is written as a\tb, four characters.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(QStringView field)
{
    // A field without a backslash needs no decoding and is copied as is.
    if (!field.contains(QLatin1Char('\\')))
        return field.toString();
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != QLatin1Char('\\')) {
            out += field[i];
            continue;
        }
        // A trailing lone backslash, or one followed by anything other than a backslash, t, n or
        // r, makes the field invalid.
        if (++i == field.size())
            return std::nullopt;
        switch (field[i].unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

QString formatted(const db::Value& value, const TableFileColumn& column)
{
    // A null is written as kNull whatever the column type.
    if (value.isNullOrUnassigned())
        return kNull;
    switch (column.type) {
    case TableValueType::Integer:
        return QString::number(value.toInt64());
    case TableValueType::Decimal:
        return value.toDecimal().toString();
    case TableValueType::Double:
        // 17 significant digits let a double read back to the same value.
        return QString::number(value.toDouble(), 'g', 17);
    case TableValueType::Date:
        return value.toDate().toString(Qt::ISODate);
    case TableValueType::Time:
        return value.toTime().toString(kTimeFormat);
    case TableValueType::Timestamp:
        return value.toDateTime().toString(kDateTimeFormat);
    case TableValueType::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TableValueType::Text:
        break;
    }
    // Text is the only type that goes through escaping.
    return escaped(value.toString());
}

std::optional<db::Value> parsed(QStringView field, const TableFileColumn& column)
{
    // A field is null only when it is exactly kNull; a text holding those two characters was
    // written with the backslash doubled.
    if (field == kNull)
        return db::Value::null();
    bool ok = true;
    switch (column.type) {
    case TableValueType::Integer: {
        // An integer field must be a whole 64-bit number; "12.0" or an empty field fails.
        const qint64 v = field.toLongLong(&ok);
        return ok ? std::optional<db::Value>(v) : std::nullopt;
    }
    case TableValueType::Decimal: {
        const std::optional<db::Decimal> v = db::Decimal::fromString(field);
        return v ? std::optional<db::Value>(*v) : std::nullopt;
    }
    case TableValueType::Double: {
        const double v = field.toDouble(&ok);
        return ok ? std::optional<db::Value>(v) : std::nullopt;
    }
    case TableValueType::Date: {
        const QDate v = QDate::fromString(field.toString(), Qt::ISODate);
        return v.isValid() ? std::optional<db::Value>(v) : std::nullopt;
    }
    case TableValueType::Time: {
        const QTime v = QTime::fromString(field.toString(), kTimeFormat);
        return v.isValid() ? std::optional<db::Value>(v) : std::nullopt;
    }
    case TableValueType::Timestamp: {
        const QDateTime v = QDateTime::fromString(field.toString(), kDateTimeFormat);
        return v.isValid() ? std::optional<db::Value>(v) : std::nullopt;
    }
    case TableValueType::Boolean:
        // Anything other than exactly 1 or 0, such as "true", is invalid.
        if (field == QLatin1String("1") || field == QLatin1String("0"))
            return db::Value(field == QLatin1String("1"));
        return std::nullopt;
    case TableValueType::Text:
        break;
    }
    const std::optional<QString> text = unescaped(field);
    return text ? std::optional<db::Value>(*text) : std::nullopt;
}

} // namespace

std::optional<TableFileColumn> tableFileColumn(const db::Column& column)
{
    using db::ColumnType;
    // The scale is carried for every type but written to the header only for decimals.
    const auto of = [&](TableValueType type) { return TableFileColumn{column.name, type, column.scale}; };
    switch (column.type) {
    case ColumnType::Integer:
        return of(TableValueType::Integer);
    case ColumnType::Decimal:
        return of(TableValueType::Decimal);
    case ColumnType::Double:
        return of(TableValueType::Double);
    case ColumnType::String:
    case ColumnType::TextBlob:
        return of(TableValueType::Text);
    case ColumnType::Date:
        return of(TableValueType::Date);
    case ColumnType::Time:
        return of(TableValueType::Time);
    case ColumnType::Timestamp:
        return of(TableValueType::Timestamp);
    case ColumnType::Boolean:
        return of(TableValueType::Boolean);
    // Types with no file form give no column; the caller then refuses the table.
    case ColumnType::Null:
    case ColumnType::Bytes:
    case ColumnType::BinaryBlob:
        break;
    }
    return std::nullopt;
}

TableFileWriter::TableFileWriter(QIODevice& device, TableFileHeader header)
    : m_out(&device)
    , m_header(std::move(header))
{
    m_out << kMagic << ' ' << kVersion << '\n' << "TABLE " << m_header.table << '\n';
    for (const TableFileColumn& column : m_header.columns) {
        // Column lines look like "COLUMN PRICE DECIMAL 2" or "COLUMN NAME TEXT".
        m_out << "COLUMN " << column.name << ' ' << typeName(column.type);
        if (column.type == TableValueType::Decimal)
            m_out << ' ' << column.scale;
        m_out << '\n';
    }
    m_out << "ROWS\n";
}

void TableFileWriter::writeRow(const std::vector<db::Value>& values)
{
    for (size_t i = 0; i < m_header.columns.size(); ++i) {
        if (i > 0)
            m_out << '\t';
        // A short values vector is padded with nulls; values past the header's columns are
        // ignored.
        m_out << formatted(i < values.size() ? values[i] : db::Value::null(), m_header.columns[i]);
    }
    m_out << '\n';
    ++m_rows;
}

vn::Status TableFileWriter::finish()
{
    m_out << "END " << m_rows << '\n';
    // Flushing before the status check lets a write error from the buffered rows show up here.
    m_out.flush();
    if (m_out.status() != QTextStream::Ok)
        return vn::Status::fail(QStringLiteral("Не удалось записать файл таблицы ") + m_header.table);
    return {};
}

TableFileReader::TableFileReader(QIODevice& device)
    : m_in(&device)
{
}

vn::Status TableFileReader::failure(const QString& what) const
{
    return vn::Status::fail(QStringLiteral("Файл таблицы повреждён (строка %1): %2").arg(m_line).arg(what));
}

vn::Status TableFileReader::readHeader()
{
    // m_line is raised before each read, so failure names the line just read, counting from 1.
    ++m_line;
    const QString first = m_in.readLine();
    if (first != kMagic + QLatin1Char(' ') + QString::number(kVersion))
        return failure(QStringLiteral("это не файл таблицы этой версии"));
    ++m_line;
    const QString table = m_in.readLine();
    // The table name is everything after "TABLE ", and it must not be empty.
    if (!table.startsWith(QLatin1String("TABLE ")) || table.size() <= 6)
        return failure(QStringLiteral("нет имени таблицы"));
    m_header.table = table.mid(6);
    for (;;) {
        ++m_line;
        // Reaching the end before ROWS means the header was cut short.
        if (m_in.atEnd())
            return failure(QStringLiteral("нет строк таблицы"));
        const QString line = m_in.readLine();
        if (line == QLatin1String("ROWS"))
            break;
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 3 || parts[0] != QLatin1String("COLUMN"))
            return failure(QStringLiteral("неверное описание столбца"));
        const std::optional<TableValueType> type = typeOf(parts[2]);
        if (!type.has_value())
            return failure(QStringLiteral("неверное описание столбца"));
        const TableValueType columnType = type.value();
        // A decimal line needs four parts, the fourth being the scale, e.g. "COLUMN PRICE DECIMAL
        // 2"; other types need exactly three.
        if (parts.size() != (columnType == TableValueType::Decimal ? 4 : 3))
            return failure(QStringLiteral("неверное описание столбца"));
        m_header.columns.push_back({parts[1], columnType, parts.size() == 4 ? parts[3].toInt() : 0});
    }
    if (m_header.columns.empty())
        return failure(QStringLiteral("нет столбцов"));
    return {};
}

vn::Result<bool> TableFileReader::nextRow(std::vector<db::Value>& values)
{
    ++m_line;
    if (m_in.atEnd())
        return failure(QStringLiteral("файл обрывается без строки END")).failure();
    const QString line = m_in.readLine();
    if (line.startsWith(QLatin1String("END "))) {
        // The END count must equal the rows parsed: a file saying END 3 after two rows fails here.
        if (line.mid(4).toLongLong() != m_rows)
            return failure(QStringLiteral("число строк не совпадает с END")).failure();
        return false;
    }
    // A text field holds no raw tab, since escaped wrote tabs as \t, so splitting on tabs recovers
    // the fields.
    const QList<QStringView> fields = QStringView(line).split(QLatin1Char('\t'));
    if (fields.size() != static_cast<qsizetype>(m_header.columns.size()))
        return failure(QStringLiteral("неверное число значений")).failure();
    // `values` is resized, not cleared, so the caller may reuse one vector across rows.
    values.resize(m_header.columns.size());
    for (size_t i = 0; i < values.size(); ++i) {
        std::optional<db::Value> value = parsed(fields[static_cast<qsizetype>(i)], m_header.columns[i]);
        if (!value)
            return failure(QStringLiteral("неверное значение столбца ") + m_header.columns[i].name).failure();
        values[i] = std::move(*value);
    }
    // m_rows counts only rows that parsed completely.
    ++m_rows;
    return true;
}

} // namespace maintenance

/*
 * Decodes rows of a statement's output message into Values. The constructor reads the metadata
 * once and sizes a buffer to the message length. For each column it records a Column description,
 * the data and null offsets, and a Decoder chosen from the SQL type, scale and charset. The caller
 * fetches each row into buffer(); decode then checks each null indicator and converts the bytes,
 * reading blobs through the given attachment and transaction. A column of a type it cannot read
 * makes the constructor throw.
 */
#include "db/detail/MessageReader.h"

#include "db/detail/BlobIo.h"
#include "db/detail/FbClient.h"
#include "db/detail/FbTypes.h"

#include <cstring>

namespace db {

namespace {

// memcpy reads bytes at any alignment without breaking aliasing rules.
template <typename T> T load(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

QString textOf(const unsigned char* p, unsigned length)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<qsizetype>(length));
}

// CHAR values come padded with blanks to their full byte length; only trailing spaces are cut.
unsigned withoutTrailingBlanks(const unsigned char* p, unsigned length)
{
    while (length > 0 && p[length - 1] == ' ')
        --length;
    return length;
}

} // namespace

MessageReader::MessageReader(FbStatus& status, Firebird::IMessageMetadata* metadata)
    : m_metadata(metadata)
{
    // Held for the reader's life and released in the destructor, since the field offsets and
    // buffer size come from it.
    m_metadata->addRef();
    const unsigned count = m_metadata->getCount(status.get());
    status.check();
    for (unsigned i = 0; i < count; ++i) {
        Column column = describe(status, m_metadata, i);
        const Field field{m_metadata->getOffset(status.get(), i), m_metadata->getNullOffset(status.get(), i),
                          static_cast<unsigned>(column.length), column.scale, decoderFor(column)};
        // The three metadata calls above share one status, so a single check covers them all.
        status.check();
        m_columns.push_back(std::move(column));
        m_fields.push_back(field);
    }
    const unsigned length = m_metadata->getMessageLength(status.get());
    status.check();
    // Rounds the byte length up to whole 8-byte units: a 13-byte message gets two units, 16 bytes.
    m_buffer.assign((length + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
}

MessageReader::~MessageReader()
{
    m_metadata->release();
}

Column MessageReader::describe(FbStatus& status, Firebird::IMessageMetadata* metadata, unsigned index)
{
    Column column;
    column.name = QString::fromUtf8(metadata->getAlias(status.get(), index));
    column.field = QString::fromUtf8(metadata->getField(status.get(), index));
    column.relation = QString::fromUtf8(metadata->getRelation(status.get(), index));
    // Clearing the low bit drops the nullable flag from the type code: 497 becomes 496.
    column.sqlType = static_cast<int>(metadata->getType(status.get(), index) & ~1u);
    column.subType = metadata->getSubType(status.get(), index);
    // The server gives the scale as zero or negative; negated, it counts digits after the point,
    // so -2 becomes 2.
    column.scale = -metadata->getScale(status.get(), index);
    column.length = static_cast<int>(metadata->getLength(status.get(), index));
    column.charset = static_cast<int>(metadata->getCharSet(status.get(), index));
    column.nullable = metadata->isNullable(status.get(), index);
    status.check();
    // An expression without an alias falls back to its field name.
    if (column.name.isEmpty())
        column.name = column.field;
    column.type = fbtypes::columnType(column.sqlType, column.subType, column.scale, column.charset);
    // Checked once the Column is filled, so the message can name it.
    if (!fbtypes::isSupported(column.sqlType))
        throw Error(
            QStringLiteral("Column %1 has a type this program cannot read (%2)").arg(column.name).arg(column.sqlType));
    return column;
}

MessageReader::Decoder MessageReader::decoderFor(const Column& column)
{
    // Integers with a scale decode to Decimal, and the octets charset decodes to raw bytes.
    const bool scaled = column.scale > 0;
    const bool octets = column.type == ColumnType::Bytes;
    switch (column.sqlType) {
    case SQL_BOOLEAN:
        return Decoder::Boolean;
    case SQL_SHORT:
        return scaled ? Decoder::ScaledShort : Decoder::Short;
    case SQL_LONG:
        return scaled ? Decoder::ScaledLong : Decoder::Long;
    case SQL_INT64:
        return scaled ? Decoder::ScaledInt64 : Decoder::Int64;
    case SQL_FLOAT:
        return Decoder::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Decoder::Double;
    case SQL_TEXT:
        return octets ? Decoder::CharBytes : Decoder::Char;
    case SQL_VARYING:
        return octets ? Decoder::VarcharBytes : Decoder::Varchar;
    case SQL_TYPE_DATE:
        return Decoder::Date;
    case SQL_TYPE_TIME:
        return Decoder::Time;
    case SQL_TIMESTAMP:
        return Decoder::Timestamp;
    case SQL_BLOB:
        return column.type == ColumnType::TextBlob ? Decoder::TextBlob : Decoder::BinaryBlob;
    default:
        return Decoder::Null;
    }
}

void MessageReader::decode(std::vector<Value>& values, FbStatus& status, Firebird::IAttachment* attachment,
                           Firebird::ITransaction* transaction) const
{
    const auto* data = reinterpret_cast<const unsigned char*>(m_buffer.data());
    values.resize(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& field = m_fields[i];
        // A non-zero null indicator means NULL, and the data bytes are not read.
        if (load<short>(data + field.nullOffset) != 0)
            values[i] = Value::null();
        else
            values[i] = decodeField(field, data + field.offset, status, attachment, transaction);
    }
}

Value MessageReader::decodeField(const Field& field, const unsigned char* p, FbStatus& status,
                                 Firebird::IAttachment* attachment, Firebird::ITransaction* transaction) const
{
    switch (field.decoder) {
    case Decoder::Null:
        return Value::null();
    case Decoder::Boolean:
        // A boolean is one byte; any non-zero value is true.
        return *p != 0;
    case Decoder::Short:
        return qint64(load<qint16>(p));
    case Decoder::Long:
        return qint64(load<qint32>(p));
    case Decoder::Int64:
        return load<qint64>(p);
    case Decoder::ScaledShort:
        return Decimal(load<qint16>(p), field.scale);
    case Decoder::ScaledLong:
        return Decimal(load<qint32>(p), field.scale);
    case Decoder::ScaledInt64:
        return Decimal(load<qint64>(p), field.scale);
    case Decoder::Float:
        return double(load<float>(p));
    case Decoder::Double:
        return load<double>(p);
    case Decoder::Char:
        // CHAR is fixed-length in bytes; the blanks are trimmed before the UTF-8 decode.
        return textOf(p, withoutTrailingBlanks(p, field.length));
    case Decoder::Varchar:
        // VARCHAR holds a two-byte length followed by that many bytes.
        return textOf(p + 2, load<quint16>(p));
    case Decoder::CharBytes:
        return QByteArray(reinterpret_cast<const char*>(p), field.length);
    case Decoder::VarcharBytes:
        return QByteArray(reinterpret_cast<const char*>(p + 2), load<quint16>(p));
    case Decoder::Date:
        return fbtypes::decodeDate(load<ISC_DATE>(p));
    case Decoder::Time:
        return fbtypes::decodeTime(load<ISC_TIME>(p));
    case Decoder::Timestamp:
        return fbtypes::decodeTimestamp(load<ISC_TIMESTAMP>(p));
    case Decoder::TextBlob:
        // The message holds only the blob id; the contents are read here, one blob read per blob
        // field in the row.
        return QString::fromUtf8(blob::read(status, attachment, transaction, load<ISC_QUAD>(p)));
    case Decoder::BinaryBlob:
        return blob::read(status, attachment, transaction, load<ISC_QUAD>(p));
    }
    // Reached only with a Decoder value outside the enum.
    return Value::null();
}

} // namespace db

/*
 * Builds and fills the input message for a statement's parameters. The constructor maps each
 * described parameter to a Field with an Encoder and builds new metadata: integers go as BIGINT,
 * floats as DOUBLE, text as UTF-8 or octets VARCHAR, and a NULL-typed parameter as a one-byte
 * VARCHAR. The server then converts each of these to the real type. Each encode first gathers the
 * text bytes and widens any VARCHAR that is too short, rebuilding the metadata and buffer when it
 * does. It then writes each field's null indicator and value at its offset. A value that does not
 * convert throws Error naming the parameter.
 */
#include "db/detail/MessageWriter.h"

#include "db/detail/BlobIo.h"
#include "db/detail/FbTypes.h"

#include <cstring>

namespace db {

namespace {

// The longest VARCHAR a message can carry.
constexpr unsigned maxVarchar = 32765;

template <typename T> void store(unsigned char* p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

// A named parameter shows as ":name", a positional one as "?".
QString displayName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("?") : u':' + name;
}

[[noreturn]] void cannotConvert(const QString& name, const Value& value, const QString& type)
{
    // The value is cut to 100 characters so a long text does not flood the message.
    throw Error(QStringLiteral("Parameter %1: the value \"%2\" does not convert to %3")
                    .arg(displayName(name), value.toString().left(100), type),
                -303);
}

} // namespace

MessageWriter::MessageWriter(FbStatus& status, Firebird::IMessageMetadata* described)
{
    const unsigned count = described->getCount(status.get());
    status.check();
    for (unsigned i = 0; i < count; ++i)
        m_fields.push_back(fieldFor(status, described, i));
    // One text slot per field, filled by prepareTexts on each execute.
    m_texts.resize(count);
    build(status, described);
}

MessageWriter::~MessageWriter()
{
    if (m_metadata)
        m_metadata->release();
}

MessageWriter::Field MessageWriter::fieldFor(FbStatus& status, Firebird::IMessageMetadata* described, unsigned index)
{
    // Clearing the low bit drops the nullable flag; build sets it again on every field.
    const unsigned type = described->getType(status.get(), index) & ~1u;
    const int subType = described->getSubType(status.get(), index);
    // Scale is kept as the server gives it, zero or negative, and reused on the BIGINT so the
    // mantissa is read at the same scale.
    const int scale = described->getScale(status.get(), index);
    const unsigned length = described->getLength(status.get(), index);
    const unsigned charset = described->getCharSet(status.get(), index);
    status.check();
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Every integer width goes out as 8 bytes, so one encoder covers SMALLINT, INTEGER and
        // BIGINT.
        return {Encoder::Integer, SQL_INT64, scale, 8, 0};
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return {Encoder::Double, SQL_DOUBLE, 0, 8, 0};
    case SQL_TEXT:
    case SQL_VARYING:
        if (charset == fbtypes::charsetOctets)
            return {Encoder::Bytes, SQL_VARYING, 0, length, fbtypes::charsetOctets};
        // The described length is only the start; prepareTexts widens it when a longer text is
        // sent.
        return {Encoder::Text, SQL_VARYING, 0, length, fbtypes::charsetUtf8};
    case SQL_NULL:
        // A parameter whose type the server did not infer is sent as text, starting at one byte
        // and grown as needed.
        return {Encoder::Text, SQL_VARYING, 0, 1, fbtypes::charsetUtf8};
    case SQL_TYPE_DATE:
        return {Encoder::Date, SQL_TYPE_DATE, 0, sizeof(ISC_DATE), 0};
    case SQL_TYPE_TIME:
        return {Encoder::Time, SQL_TYPE_TIME, 0, sizeof(ISC_TIME), 0};
    case SQL_TIMESTAMP:
        return {Encoder::Timestamp, SQL_TIMESTAMP, 0, sizeof(ISC_TIMESTAMP), 0};
    case SQL_BOOLEAN:
        return {Encoder::Boolean, SQL_BOOLEAN, 0, 1, 0};
    case SQL_BLOB:
        if (subType == fbtypes::blobText)
            return {Encoder::TextBlob, SQL_BLOB, 0, sizeof(ISC_QUAD), fbtypes::charsetUtf8};
        return {Encoder::BinaryBlob, SQL_BLOB, 0, sizeof(ISC_QUAD), 0};
    default:
        throw Error(QStringLiteral("Parameter %1 has a type this program cannot send (%2)")
                        .arg(index + 1)
                        .arg(fbtypes::typeName(static_cast<int>(type))),
                    -804);
    }
}

void MessageWriter::build(FbStatus& status, Firebird::IMessageMetadata* base)
{
    Firebird::IMetadataBuilder* builder = base->getBuilder(status.get());
    status.check();
    for (unsigned i = 0; i < m_fields.size(); ++i) {
        const Field& field = m_fields[i];
        // Adding one sets the nullable bit, so every field has a null indicator that write fills.
        builder->setType(status.get(), i, field.type + 1);
        builder->setSubType(status.get(), i, field.type == SQL_BLOB && field.encoder == Encoder::TextBlob ? 1 : 0);
        builder->setScale(status.get(), i, field.scale);
        builder->setLength(status.get(), i, field.length);
        builder->setCharSet(status.get(), i, field.charset);
    }
    // The builder is released before the status is checked, so it is released whether or not a
    // call failed.
    Firebird::IMessageMetadata* built = status.failed() ? nullptr : builder->getMetadata(status.get());
    builder->release();
    status.check();
    // On a rebuild the old metadata served as the base; it is released only after the new one
    // exists.
    if (m_metadata)
        m_metadata->release();
    m_metadata = built;
    // Offsets move when lengths change, so the layout and a zeroed buffer are read again.
    readLayout(status);
}

void MessageWriter::readLayout(FbStatus& status)
{
    for (unsigned i = 0; i < m_fields.size(); ++i) {
        m_fields[i].offset = m_metadata->getOffset(status.get(), i);
        m_fields[i].nullOffset = m_metadata->getNullOffset(status.get(), i);
    }
    const unsigned length = m_metadata->getMessageLength(status.get());
    status.check();
    // Rounds up to whole 8-byte units so 64-bit fields stay aligned.
    m_buffer.assign((length + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
}

// Encodes the texts of this execute and widens the message where one is longer than its VARCHAR.
// Returns whether the message had to be rebuilt.
bool MessageWriter::prepareTexts(const ParsedSql& sql, const std::vector<Value>& params)
{
    bool grown = false;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        Field& field = m_fields[i];
        // Cleared on each execute so a null or non-text parameter carries nothing over from the
        // last one.
        m_texts[i].clear();
        if (field.encoder != Encoder::Text && field.encoder != Encoder::Bytes)
            continue;
        // positions()[i] gives the index in params and names for the i-th field.
        const Value& value = params[static_cast<size_t>(sql.positions()[i])];
        if (!value.hasValue())
            continue;
        m_texts[i] = value.toBytes();
        const auto needed = static_cast<unsigned>(m_texts[i].size());
        // Lengths only grow, so the field fits the longest text seen so far: a 40-byte text for a
        // 10-byte field widens it to 40 and makes the message rebuild.
        if (needed > field.length) {
            if (needed > maxVarchar)
                throw Error(QStringLiteral("Parameter %1: the text is longer than %2 bytes")
                                .arg(displayName(sql.names()[sql.positions()[i]]))
                                .arg(maxVarchar),
                            -802);
            field.length = needed;
            grown = true;
        }
    }
    return grown;
}

void MessageWriter::encode(const ParsedSql& sql, const std::vector<Value>& params, FbStatus& status,
                           Firebird::IAttachment* attachment, Firebird::ITransaction* transaction)
{
    // Rebuilt on the current metadata, which already holds the widened lengths and the types
    // chosen at construction.
    if (prepareTexts(sql, params))
        build(status, m_metadata);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const auto slot = static_cast<size_t>(sql.positions()[i]);
        write(i, params[slot], sql.names()[static_cast<qsizetype>(slot)], status, attachment, transaction);
    }
}

void MessageWriter::write(size_t index, const Value& value, const QString& name, FbStatus& status,
                          Firebird::IAttachment* attachment, Firebird::ITransaction* transaction)
{
    const Field& field = m_fields[index];
    unsigned char* message = buffer();
    // An empty parameter is refused, while null or unassigned values are sent as NULL.
    if (value.isEmptyParameter())
        throw Error(QStringLiteral("Parameter %1 has no value: an empty parameter cannot be sent to the database")
                        .arg(displayName(name)),
                    -804);
    const bool null = value.isNullOrUnassigned();
    // The indicator is -1 for NULL and 0 otherwise; for NULL the data bytes are left as they are.
    store<short>(message + field.nullOffset, null ? -1 : 0);
    if (null)
        return;
    unsigned char* p = message + field.offset;
    bool ok = true;
    switch (field.encoder) {
    case Encoder::Integer:
        writeInteger(p, field, value, name);
        break;
    case Encoder::Double:
        store(p, value.toDouble(&ok));
        break;
    case Encoder::Text:
    case Encoder::Bytes:
        // Copies the bytes prepared by prepareTexts, which already fit field.length.
        store(p, static_cast<quint16>(m_texts[index].size()));
        std::memcpy(p + 2, m_texts[index].constData(), static_cast<size_t>(m_texts[index].size()));
        break;
    case Encoder::Date:
        store(p, fbtypes::encodeDate(value.toDate(&ok)));
        break;
    case Encoder::Time:
        store(p, fbtypes::encodeTime(value.toTime(&ok)));
        break;
    case Encoder::Timestamp:
        store(p, fbtypes::encodeTimestamp(value.toDateTime(&ok)));
        break;
    case Encoder::Boolean:
        store<unsigned char>(p, value.toBool(&ok) ? 1 : 0);
        break;
    case Encoder::TextBlob:
    case Encoder::BinaryBlob:
        // The blob is created in the given transaction now, and only its id goes into the message.
        store(p, blob::write(status, attachment, transaction, value.toBytes()));
        break;
    }
    // Only the conversions through ok are checked here; writeInteger reports its own misfit.
    if (!ok)
        cannotConvert(name, value, fbtypes::typeName(static_cast<int>(field.type)));
}

void MessageWriter::writeInteger(unsigned char* p, const Field& field, const Value& value, const QString& name) const
{
    // Doubles round at the parameter's scale directly, so 0.285 -> 0.29 rather than through a text of 17 digits.
    std::optional<Decimal> scaled;
    if (value.kind() == Value::Kind::Double) {
        // field.scale is zero or negative, so -field.scale counts decimals: a double 0.285 at
        // scale -2 gives mantissa 29.
        scaled = Decimal::fromDouble(value.toDouble(), -field.scale);
    } else {
        bool ok = false;
        const Decimal decimal = value.toDecimal(&ok);
        if (ok)
            scaled = decimal.rescaled(-field.scale);
    }
    if (!scaled)
        cannotConvert(name, value, field.scale ? QStringLiteral("NUMERIC") : QStringLiteral("BIGINT"));
    // The mantissa at the parameter's scale is the raw BIGINT: 12.34 at scale -2 is stored as
    // 1234.
    store(p, scaled->mantissa());
}

} // namespace db

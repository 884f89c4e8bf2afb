#pragma once

#include "db/Column.h"
#include "db/Value.h"
#include "db/detail/FbStatus.h"

#include <firebird/Interface.h>

#include <cstdint>
#include <vector>

namespace db {

// Reads the output message of a statement. Offsets and the way to decode each column are worked out once from the
// metadata, so a row is decoded straight from the buffer with no allocation but the values themselves.
class MessageReader {
public:
    // Keeps a reference to the metadata.
    MessageReader(FbStatus& status, Firebird::IMessageMetadata* metadata);
    ~MessageReader();
    MessageReader(const MessageReader&) = delete;
    MessageReader& operator=(const MessageReader&) = delete;

    Firebird::IMessageMetadata* metadata() const { return m_metadata; }
    unsigned char* buffer() { return reinterpret_cast<unsigned char*>(m_buffer.data()); }
    std::vector<Column> columns() const { return m_columns; }

    // Fills `values` (one per column) from the buffer; blobs are read in the given transaction.
    void decode(std::vector<Value>& values, FbStatus& status, Firebird::IAttachment* attachment,
                Firebird::ITransaction* transaction) const;

private:
    enum class Decoder : std::uint8_t {
        Null,
        Boolean,
        Short,
        Long,
        Int64,
        ScaledShort,
        ScaledLong,
        ScaledInt64,
        Float,
        Double,
        Char,
        Varchar,
        CharBytes,
        VarcharBytes,
        Date,
        Time,
        Timestamp,
        TextBlob,
        BinaryBlob,
    };
    struct Field {
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
        int scale;
        Decoder decoder;
    };

    Value decodeField(const Field& field, const unsigned char* data, FbStatus& status,
                      Firebird::IAttachment* attachment, Firebird::ITransaction* transaction) const;
    static Decoder decoderFor(const Column& column);
    static Column describe(FbStatus& status, Firebird::IMessageMetadata* metadata, unsigned index);

    Firebird::IMessageMetadata* m_metadata;
    std::vector<Column> m_columns;
    std::vector<Field> m_fields;
    // 8-byte units keep the message aligned for its 64-bit fields.
    std::vector<std::uint64_t> m_buffer;
};

} // namespace db

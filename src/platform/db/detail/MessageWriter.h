#pragma once

#include "db/ParsedSql.h"
#include "db/Value.h"
#include "db/detail/FbStatus.h"

#include <QByteArray>
#include <firebird/Interface.h>

#include <cstdint>
#include <vector>

namespace db {

// Writes bound values into the input message of a statement. The message follows the parameter types the server
// described, widened where that makes conversion simple and lets the server do the range checks: every integer and
// NUMERIC parameter travels as BIGINT with its scale, every text as VARCHAR in UTF-8 (long enough for the text), and
// an untyped parameter (":p is null") as text.
class MessageWriter {
public:
    MessageWriter(FbStatus& status, Firebird::IMessageMetadata* described);
    ~MessageWriter();
    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

    // Fills the message from the values of the distinct parameters; throws db::Error for an empty parameter or a
    // value that does not convert to its parameter's type. Blobs are created in the given transaction.
    void encode(const ParsedSql& sql, const std::vector<Value>& params, FbStatus& status,
                Firebird::IAttachment* attachment, Firebird::ITransaction* transaction);

    Firebird::IMessageMetadata* metadata() const { return m_metadata; }
    unsigned char* buffer() { return reinterpret_cast<unsigned char*>(m_buffer.data()); }

private:
    enum class Encoder : std::uint8_t {
        Integer,
        Double,
        Text,
        Bytes,
        Date,
        Time,
        Timestamp,
        Boolean,
        TextBlob,
        BinaryBlob
    };
    struct Field {
        Encoder encoder;
        unsigned type;   // the message's SQL type
        int scale;       // the message's scale (negative, as Firebird has it)
        unsigned length; // the message's length in bytes
        unsigned charset;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };

    static Field fieldFor(FbStatus& status, Firebird::IMessageMetadata* described, unsigned index);
    void build(FbStatus& status, Firebird::IMessageMetadata* base);
    void readLayout(FbStatus& status);
    bool prepareTexts(const ParsedSql& sql, const std::vector<Value>& params);
    void write(size_t index, const Value& value, const QString& name, FbStatus& status,
               Firebird::IAttachment* attachment, Firebird::ITransaction* transaction);
    void writeInteger(unsigned char* p, const Field& field, const Value& value, const QString& name) const;

    Firebird::IMessageMetadata* m_metadata = nullptr;
    std::vector<Field> m_fields;
    std::vector<QByteArray> m_texts; // the UTF-8 of text parameters of the current execute
    std::vector<std::uint64_t> m_buffer;
};

} // namespace db

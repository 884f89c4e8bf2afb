#pragma once

#include <QString>

namespace db {

enum class ColumnType {
    Null, // an untyped NULL (select null from ...)
    Boolean,
    Integer, // SMALLINT, INTEGER, BIGINT: Value::Kind::Int64
    Decimal, // NUMERIC/DECIMAL with a scale: Value::Kind::Decimal
    Double,  // FLOAT, DOUBLE PRECISION
    String,  // CHAR (trailing blanks removed), VARCHAR
    Bytes,   // CHAR/VARCHAR CHARACTER SET OCTETS
    Date,
    Time,
    Timestamp,
    TextBlob,   // BLOB SUB_TYPE TEXT: Value::Kind::String
    BinaryBlob, // any other blob: Value::Kind::Bytes
};

// One output column of a statement.
struct Column {
    QString name;     // the alias, as the result names it
    QString field;    // the underlying field, empty for expressions
    QString relation; // the table or view, empty for expressions
    ColumnType type = ColumnType::Null;
    int sqlType = 0; // the Firebird SQL_* type, without the nullable bit
    int subType = 0;
    int scale = 0;  // digits after the point (NUMERIC(15,2): 2)
    int length = 0; // in bytes as the message holds it
    int charset = 0;
    bool nullable = true;
};

} // namespace db

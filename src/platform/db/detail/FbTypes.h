#pragma once

#include "db/Column.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <firebird/Interface.h>

// Firebird SQL types and the date/time encodings, in one place for the reader and the writer.
namespace db::fbtypes {

constexpr unsigned charsetOctets = 1;
constexpr unsigned charsetUtf8 = 4;
constexpr int blobText = 1;

ColumnType columnType(int sqlType, int subType, int scale, int charset);
bool isSupported(int sqlType);
// "INTEGER", "VARCHAR", ... for messages.
QString typeName(int sqlType);

QDate decodeDate(ISC_DATE date);
QTime decodeTime(ISC_TIME time);
QDateTime decodeTimestamp(ISC_TIMESTAMP timestamp);
ISC_DATE encodeDate(QDate date);
ISC_TIME encodeTime(QTime time);
ISC_TIMESTAMP encodeTimestamp(const QDateTime& timestamp);

} // namespace db::fbtypes

// The table file format on its own: values of every kind survive a round trip, damaged files are refused.
#include "maintenance/TableFile.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using maintenance::TableFileColumn;
using maintenance::TableFileHeader;
using maintenance::TableFileReader;
using maintenance::TableFileWriter;
using maintenance::TableValueType;

// Five columns, one of each value type; only the decimal has a scale, 3.
const TableFileHeader kHeader{QStringLiteral("T"),
                              {{QStringLiteral("ID"), TableValueType::Integer, 0},
                               {QStringLiteral("NAME"), TableValueType::Text, 0},
                               {QStringLiteral("MASS"), TableValueType::Decimal, 3},
                               {QStringLiteral("K"), TableValueType::Double, 0},
                               {QStringLiteral("D"), TableValueType::Timestamp, 0}}};

QByteArray written(const std::vector<std::vector<db::Value>>& rows)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TableFileWriter writer(buffer, kHeader);
    for (const auto& row : rows)
        writer.writeRow(row);
    // finish closes the file with its END line, the line the cut-short case removes.
    EXPECT_TRUE(writer.finish().ok());
    return buffer.data();
}

// Reads the header, then rows until nextRow answers false; the first failure of either is returned
// as it is.
vn::Result<std::vector<std::vector<db::Value>>> readBack(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TableFileReader reader(buffer);
    if (vn::Status status = reader.readHeader(); !status.ok())
        return status.failure();
    std::vector<std::vector<db::Value>> rows;
    std::vector<db::Value> values;
    for (;;) {
        const vn::Result<bool> more = reader.nextRow(values);
        if (!more.ok())
            return more.failure();
        if (!*more)
            return rows;
        // values is reused for every row, so a copy of each row is kept.
        rows.push_back(values);
    }
}

TEST(TableFileTest, ValuesOfEveryKindSurviveARoundTrip)
{
    const std::vector<std::vector<db::Value>> rows{
        {qint64(1), QStringLiteral("Уголок 50x5"), *db::Decimal::fromString(u"3.770"), 0.1,
         QDateTime(QDate(2016, 1, 27), QTime(9, 5, 3, 120))},
        {qint64(-9999999999), QStringLiteral("tab\there\nline\\end\r"), *db::Decimal::fromString(u"-0.001"), 1e300,
         db::Value::null()},
        {qint64(3), QString(), db::Value::null(), db::Value::null(), db::Value::null()},
        {qint64(4), QStringLiteral("\\N"), *db::Decimal::fromString(u"0.000"), -2.5, db::Value::null()},
    };
    const auto back = readBack(written(rows));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    ASSERT_EQ(back->size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ((*back)[r][c], rows[r][c]) << "row " << r << " column " << c;
    EXPECT_TRUE((*back)[2][1].stringRef().isEmpty()) << "an empty text stays a text, not a null";
}

TEST(TableFileTest, DamagedFilesAreRefusedWithTheLine)
{
    const QByteArray good = written({{qint64(1), QStringLiteral("a"), db::Value::null(), 1.0, db::Value::null()}});
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray cut = good;
    // Drops the final "END 1" line.
    cut.chop(QByteArray("END 1\n").size());
    QByteArray badCount = good;
    badCount.replace("END 1", "END 2");
    QByteArray badNumber = good;
    // The first data row starts after a newline with ID 1 and NAME a; x replaces the ID.
    badNumber.replace("\n1\ta", "\nx\ta");
    QByteArray fewer = good;
    // Removes NAME's value, leaving four values for five columns.
    fewer.replace("\ta\t", "\t");
    QByteArray badEscape = good;
    // \q is not an escape the format knows.
    badEscape.replace("\ta\t", "\ta\\q\t");
    // Every case must fail with the same prefix, which names the line.
    const Case cases[] = {{"another format", "CSV 1\n"},
                          {"no table", "VARNEL-TBL 1\nX\n"},
                          {"cut short", cut},
                          {"wrong count", badCount},
                          {"not a number", badNumber},
                          {"too few values", fewer},
                          {"unknown escape", badEscape},
                          {"unknown type", "VARNEL-TBL 1\nTABLE T\nCOLUMN A BLOB\nROWS\n"}};
    for (const Case& c : cases) {
        const auto back = readBack(c.bytes);
        ASSERT_FALSE(back.ok()) << c.what;
        EXPECT_TRUE(back.error().startsWith(QStringLiteral("Файл таблицы повреждён (строка "))) << c.what;
    }
}

} // namespace

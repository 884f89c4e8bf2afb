#include "transfer/UploadNames.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using transfer::UploadName;

namespace {

// A name of the given length in bytes of UTF-8: Cyrillic letters (two bytes each), an ASCII letter where the
// length is odd, and an ending.
QString nameOfBytes(int bytes, const QString& ending = QStringLiteral(".txt"))
{
    const int letters = (bytes - static_cast<int>(ending.toUtf8().size())) / 2;
    QString name = QString(letters, QChar(0x0416));
    if (name.toUtf8().size() + ending.toUtf8().size() < bytes)
        name += QLatin1Char('x');
    return name + ending;
}

// The temporary and set-aside names fit wherever the document's name fits, and the cleanup recognises them as what
// they are and for which document.
TEST(UploadNamesTest, TemporaryAndSetAsideNamesFitWhereTheDocumentFitsAndAreRecognised)
{
    const QDateTime now(QDate(2025, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x90"); // four bytes, two UTF-16 units
    const QString names[] = {
        QStringLiteral("a.txt"), QStringLiteral(" план .txt "),
        nameOfBytes(200),        nameOfBytes(240),
        nameOfBytes(241),        nameOfBytes(254),
        nameOfBytes(255),        QString(63, QChar(0)).replace(QChar(0), emoji) + QStringLiteral("abc"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 bytes: %2").arg(name.toUtf8().size()).arg(name)));
        ASSERT_LE(name.toUtf8().size(), 255);
        const QString temporary = UploadName::temporaryFor(name);
        const QString aside = UploadName::setAsideFor(name, now);
        EXPECT_LE(temporary.toUtf8().size(), 255);
        EXPECT_LE(aside.toUtf8().size(), 255);
        EXPECT_EQ(temporary, UploadName::temporaryFor(name)) << "the next upload of the file overwrites a leftover";
        EXPECT_TRUE(temporary.isValidUtf16());
        EXPECT_TRUE(aside.isValidUtf16());
        EXPECT_NE(temporary, aside);

        const UploadName parsedTemporary = UploadName::parse(temporary);
        EXPECT_EQ(parsedTemporary.kind, UploadName::Kind::Temporary);
        EXPECT_TRUE(parsedTemporary.standsFor(name));
        const UploadName parsedAside = UploadName::parse(aside);
        EXPECT_EQ(parsedAside.kind, UploadName::Kind::SetAside);
        EXPECT_EQ(parsedAside.setAsideAt, now);
        EXPECT_TRUE(parsedAside.standsFor(name));
        // Another document with the same start is not the one it stands for.
        QString other = name;
        other.chop(1);
        other += QLatin1Char('y');
        EXPECT_FALSE(parsedAside.standsFor(other));
        EXPECT_FALSE(parsedTemporary.standsFor(other));
        // Where the whole name fits, it is carried whole, as before.
        if (name.toUtf8().size() <= 255 - 34) {
            EXPECT_EQ(parsedAside.original, name);
        }
        EXPECT_EQ(UploadName::parse(name).kind, UploadName::Kind::None);
    }
}

// Two long names with the same start get different temporary names.
TEST(UploadNamesTest, LongNamesWithTheSameStartGetTemporaryNamesOfTheirOwn)
{
    const QString start = nameOfBytes(250, QString());
    const QString a = start + QStringLiteral("a.txt");
    const QString b = start + QStringLiteral("b.txt");
    EXPECT_NE(UploadName::temporaryFor(a), UploadName::temporaryFor(b));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_NE(UploadName::setAsideFor(a, now), UploadName::setAsideFor(b, now));
}

} // namespace

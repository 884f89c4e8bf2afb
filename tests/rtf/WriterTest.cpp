#include "TestImages.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(WriterTest, WritesCyrillicInCodePage1251AndTheRestAsUnicode)
{
    QTextDocument document;
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Шрифт;Arial")});
    QTextCursor(&document).insertText(QStringLiteral("Ёж Ω 😀 {x}\\"), format);
    const QByteArray rtf = rtf::writeRtf(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fcharset204 \\'d8\\'f0\\'e8\\'f4\\'f2Arial;}")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(" \\'a8\\'e6 \\u937? \\u-10179?\\u-8704? \\{x\\}\\\\}")) << rtf.toStdString();
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit text";
}

TEST(WriterTest, WritesImagesHeldAsQImageAsPng)
{
    QTextDocument document;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:1")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("mem:1"));
    QTextCursor cursor(&document);
    cursor.insertImage(format);
    format.setName(QStringLiteral("mem:missing"));
    cursor.insertImage(format); // nothing to write for it

    const QByteArray rtf = rtf::writeRtf(document);
    EXPECT_EQ(rtf.count("\\pict"), 1);
    EXPECT_TRUE(rtf.contains("\\pngblip\\picw3\\pich2\\picwgoal45\\pichgoal30")) << rtf.toStdString();
    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(rtf, &back).ok());
    const QTextImageFormat read = back.begin().begin().fragment().charFormat().toImageFormat();
    EXPECT_EQ(rtftest::decodedImage(back.resource(QTextDocument::ImageResource, QUrl(read.name()))).pixelColor(1, 1),
              QColor(Qt::blue));
}

TEST(WriterTest, SharesTheTextWidthAmongColumnsWithoutFixedWidth)
{
    QTextDocument document;
    QTextTableFormat format;
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::PercentageLength, 25), QTextLength()});
    QTextCursor(&document).insertTable(1, 4, format);
    const QByteArray rtf = rtf::writeRtf(document);
    // 1500 twips fixed, a quarter of 9638, and the rest halved between the two free columns.
    EXPECT_TRUE(rtf.contains("\\cellx1500")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\cellx3910")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\cellx6774")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\cellx9638")) << rtf.toStdString();
}

TEST(WriterTest, BoundsAbsurdLengths)
{
    QTextDocument document;
    QTextTableFormat format;
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 1e12)});
    QTextCursor cursor(&document);
    QTextBlockFormat indented;
    indented.setLeftMargin(1e12);
    cursor.setBlockFormat(indented);
    cursor.insertText(QStringLiteral("x"));
    cursor.insertTable(1, 1, format);
    const QByteArray rtf = rtf::writeRtf(document);
    EXPECT_TRUE(rtf.contains("\\cellx31680")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\li1000000000")) << rtf.toStdString();
}

} // namespace

#include "TestImages.h"
#include "rtf/ListStyles.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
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

// Lists as word processors write them: the list and override tables in the header, and every item with its
// list, level, indents and its label as text for readers that know no lists.
TEST(WriterTest, WritesListsWithTheirTablesAndLabels)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Пункты"));
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    rtf::lists::setStart(numbered, 5);
    cursor.insertList(numbered);
    cursor.insertText(QStringLiteral("пятый"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("шестой"));
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListSquare);
    bullets.setIndent(2);
    cursor.insertList(bullets);
    cursor.insertText(QStringLiteral("вложенный"));
    QTextListFormat roman;
    roman.setStyle(QTextListFormat::ListUpperRoman);
    roman.setNumberPrefix(QStringLiteral("("));
    roman.setNumberSuffix(QStringLiteral(")"));
    cursor.insertList(roman);
    cursor.insertText(QStringLiteral("x"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("y"));

    const QByteArray rtf = rtf::writeRtf(document);
    const qsizetype body = rtf.indexOf("\\pard");
    const QByteArray header = rtf.left(body);
    ASSERT_TRUE(header.contains("{\\*\\listtable")) << rtf.toStdString();
    EXPECT_EQ(header.count("{\\list\\"), 3) << rtf.toStdString();
    EXPECT_EQ(header.count("{\\listlevel"), 3 * 9) << rtf.toStdString();
    EXPECT_TRUE(header.contains("\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat5{\\leveltext\\'02\\'00.;}"
                                "{\\levelnumbers\\'01;}\\fi-360\\li600"))
        << rtf.toStdString();
    EXPECT_TRUE(header.contains("\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'01\\u9642 ?;}"))
        << rtf.toStdString();
    EXPECT_TRUE(header.contains("\\levelnfc1\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'03(\\'00);}"
                                "{\\levelnumbers\\'02;}"))
        << rtf.toStdString();
    EXPECT_TRUE(header.contains("{\\*\\listoverridetable\n{\\listoverride\\listid1\\listoverridecount0\\ls1}\n"
                                "{\\listoverride\\listid2\\listoverridecount0\\ls2}\n"
                                "{\\listoverride\\listid3\\listoverridecount0\\ls3}\n}"))
        << rtf.toStdString();

    const QByteArray items = rtf.mid(body);
    for (const char* item : {"\\pard\\ls1\\ilvl0\\li600\\fi-360{\\listtext\\f0\\fs", " 5.\\tab}", " 6.\\tab}",
                             "\\pard\\ls2\\ilvl1\\li1200\\fi-360{\\listtext", " \\u9642?\\tab}",
                             "\\pard\\ls3\\ilvl0\\li600\\fi-360{\\listtext", " (I)\\tab}", " (II)\\tab}"})
        EXPECT_TRUE(items.contains(item)) << item << "\n" << rtf.toStdString();
    EXPECT_TRUE(items.startsWith("\\pard{")) << "the paragraph before the list is none of its items";
}

// The indent of a paragraph counts in its left indent, in a list item beyond the list's own.
TEST(WriterTest, WritesTheIndentOfParagraphsAndListItems)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat indented;
    indented.setIndent(2);
    indented.setLeftMargin(10);
    cursor.setBlockFormat(indented);
    cursor.insertText(QStringLiteral("a"));
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    cursor.insertList(list);
    QTextBlockFormat item = cursor.blockFormat();
    item.setIndent(1);
    item.setTextIndent(4);
    cursor.setBlockFormat(item);
    cursor.insertText(QStringLiteral("b"));
    const QByteArray rtf = rtf::writeRtf(document);
    const int step = 15 * int(document.indentWidth());
    EXPECT_TRUE(rtf.contains("\\pard\\li" + QByteArray::number(150 + 2 * step) + "{")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\ls1\\ilvl0\\li" + QByteArray::number(150 + 2 * step) + "\\fi-300{"))
        << rtf.toStdString();
}

} // namespace

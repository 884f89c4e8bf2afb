/*
 * Tests of the document structure readRtf builds: tables with their widths, borders, padding and
 * bounded sizes, and pictures with their display sizes. Further tests cover the refusal of input
 * that is not RTF, and the text kept with a warning when the RTF is damaged. Most tests read
 * through `read`, which expects success without a warning and returns rtftest::dumpDocument's
 * description with one line per block.
 */
#include "DocumentDump.h"
#include "TestImages.h"
#include "rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// EXPECT rather than ASSERT, so a failed read still returns a dump for the checks that follow. The
// warning is taken only from a result that is ok.
QString read(const QByteArray& rtf, QTextDocument& document)
{
    const auto result = rtf::readRtf(rtf, &document);
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.ok() ? result->warning : QString(), QString());
    return rtftest::dumpDocument(document);
}

// Image formats in document order, one for each image character.
QList<QTextImageFormat> imagesOf(const QTextDocument& document)
{
    QList<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat();
        }
    }
    return images;
}

// For example, kind "pngblip" with sizes "\picw5" gives {\pict\pngblip\picw5, a newline, the data
// as hex, then a closing brace. The newline ends the last control word before the hex begins.
QByteArray pict(const char* kind, const QByteArray& data, const QByteArray& sizes = {})
{
    return QByteArray("{\\pict\\") + kind + sizes + "\n" + data.toHex() + "}";
}

// \cellx gives each cell's right edge in twips, 15 to a unit: 2000 gives 133.33, and 5000 - 2000
// gives 200.00. The 1 before each width marks a fixed length. \trgaph60 shows as padding 4.00 and
// \brdrw30 as border 2.00. The dump has eight lines: A, the table, five cell paragraphs, and B.
// The fifth cell paragraph is b2x, a second paragraph in cell 1,1 started by \par and centred by
// \qc.
TEST(ReaderTableTest, BuildsRowsCellsAndWidths)
{
    QTextDocument document;
    const QString dump =
        read("{\\rtf1{\\fonttbl{\\f0 Arial;}}A\\par"
             "\\trowd\\trgaph60\\clbrdrt\\brdrs\\brdrw30\\cellx2000\\cellx5000\\pard\\intbl a1\\cell b1\\cell\\row"
             "\\trowd\\trgaph60\\cellx2000\\cellx5000\\pard\\intbl a2\\cell\\pard\\intbl b2\\par\\qc b2x\\cell\\row"
             "\\pard B\\par}",
             document);
    const QStringList lines = dump.split(u'\n');
    ASSERT_EQ(lines.size(), 8) << dump.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("{A|Arial,12.00}")));
    EXPECT_EQ(lines[1], QStringLiteral("T 2x2 widths=[1:133.33 1:200.00] border=2.00 padding=4.00"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("  cell 0,0 ")) &&
                lines[2].endsWith(QStringLiteral("{a1|Arial,12.00}")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("  cell 0,1 ")) &&
                lines[3].endsWith(QStringLiteral("{b1|Arial,12.00}")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("  cell 1,0 ")) &&
                lines[4].endsWith(QStringLiteral("{a2|Arial,12.00}")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("  cell 1,1 ")) &&
                lines[5].endsWith(QStringLiteral("{b2|Arial,12.00}")));
    // Cells whose sides differ from the table's border keep their own: here only the first cell's top.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("  cell 0,0 borders 0.00,2.00,0.00,0.00 ")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("  cell 1,1 borders 0.00,0.00,0.00,0.00 P(align=4")) &&
                lines[6].endsWith(QStringLiteral("{b2x|Arial,12.00}")));
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral("{B|Arial,12.00}")));
}

TEST(ReaderTableTest, ToleratesRowsOfOtherShapes)
{
    QTextDocument document;
    // The second row has more cells than defined; the table ends the document.
    const QString dump = read(
        "{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard\\intbl x\\cell y\\cell z\\cell\\row}", document);
    EXPECT_TRUE(dump.contains(QStringLiteral("T 2x3 "))) << dump.toStdString();
    EXPECT_EQ(rtftest::textOf(document), QStringLiteral("\na\n\n\nx\ny\nz\n"));
}

// Five hundred cell edges, 10 twips apart, and 500 cells in one row; the reader makes a 1 x 64
// table of them.
TEST(ReaderTableTest, BoundsTheColumnCount)
{
    QByteArray rtf = "{\\rtf1\\trowd";
    for (int i = 1; i <= 500; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 10);
    rtf += "\\pard\\intbl ";
    for (int i = 0; i < 500; ++i)
        rtf += "c\\cell ";
    rtf += "\\row}";
    QTextDocument document;
    const QString dump = read(rtf, document);
    EXPECT_TRUE(dump.contains(QStringLiteral("T 1x64 "))) << dump.left(200).toStdString();
    EXPECT_EQ(document.toPlainText().count(u'c'), 500); // surplus cells share the last column, nothing is lost
}

// Edges at the limits of int: the negative one gives the first column zero width, and the largest
// is held to 4224.00, which is 63360 twips.
TEST(ReaderTableTest, BoundsCellEdges)
{
    QTextDocument document;
    const QString dump =
        read("{\\rtf1\\trowd\\cellx-2147483648\\cellx2147483647\\pard\\intbl a\\cell b\\cell\\row}", document);
    EXPECT_TRUE(dump.contains(QStringLiteral("T 1x2 widths=[0:0.00 1:4224.00]"))) << dump.toStdString();
}

// \picwgoal and \pichgoal give the display size in twips, so 150 and 120 become 10 and 8.
// \picscalex50 and \picscaley200 scale the 8 by 6 JPEG to 4 by 12. Each image resource holds the
// picture's bytes unchanged.
TEST(ReaderPictureTest, ReadsPngAndJpegWithTheirSizes)
{
    const QByteArray png = rtftest::encodedImage("PNG", 5, 4);
    const QByteArray jpeg = rtftest::encodedImage("JPEG", 8, 6);
    QTextDocument document;
    read("{\\rtf1 a" + pict("pngblip", png, "\\picw5\\pich4\\picwgoal150\\pichgoal120") + "b" +
             pict("jpegblip", jpeg, "\\picw8\\pich6\\picscalex50\\picscaley200") + "c}",
         document);
    EXPECT_EQ(rtftest::textOf(document), QStringLiteral("a\uFFFCb\uFFFCc"));
    const QList<QTextImageFormat> images = imagesOf(document);
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).toByteArray(), png);
    EXPECT_DOUBLE_EQ(images[0].width(), 10);
    EXPECT_DOUBLE_EQ(images[0].height(), 8);
    EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl(images[1].name())).toByteArray(), jpeg);
    EXPECT_DOUBLE_EQ(images[1].width(), 4);
    EXPECT_DOUBLE_EQ(images[1].height(), 12);
}

// The space after \bin and its count ends the control word, and the next png.size() bytes are raw.
// Only the PNG inside \shppict is read: neither the \nonshppict alternative nor the metafile
// picture after it adds an image.
TEST(ReaderPictureTest, ReadsBinaryDataAndPrefersTheBlipOfAShape)
{
    const QByteArray png = rtftest::encodedImage("PNG", 3, 2);
    QTextDocument document;
    read("{\\rtf1{\\*\\shppict{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png +
             "}}{\\nonshppict{\\pict\\wmetafile8 0102}}{\\pict\\wmetafile8 0304}}",
         document);
    const QList<QTextImageFormat> images = imagesOf(document);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(rtftest::decodedImage(document.resource(QTextDocument::ImageResource, QUrl(images[0].name()))).size(),
              QSize(3, 2));
    EXPECT_DOUBLE_EQ(images[0].width(), 3); // no goal size: the image's own
}

// Half of the hex is gone. The read still succeeds, the picture is dropped with a warning, and the
// text on both sides stays.
TEST(ReaderPictureTest, DamagedPictureIsLeftOutWithAWarning)
{
    QByteArray hex = rtftest::encodedImage("PNG", 5, 4).toHex();
    hex.truncate(hex.size() / 2);
    QTextDocument document;
    const auto result = rtf::readRtf("{\\rtf1 before{\\pict\\pngblip " + hex + "}after}", &document);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->warning.contains(QStringLiteral("рисунок повреждён"))) << result->warning.toStdString();
    EXPECT_EQ(rtftest::textOf(document), QStringLiteral("beforeafter"));
}

// Each input is refused with the same message: plain text, HTML, a cut header, a header without
// its opening brace, and text behind a byte-order mark. The old document is emptied even so, and a
// null document is refused as well.
TEST(ReaderInputTest, RefusesWhatIsNotRtf)
{
    for (const QByteArray& input : {QByteArray("Hello"), QByteArray("<html><body>x</body></html>"), QByteArray("{\\rt"),
                                    QByteArray("\\rtf1 x}"), QByteArray("\xEF\xBB\xBFtext")}) {
        QTextDocument document(QStringLiteral("old"));
        const auto result = rtf::readRtf(input, &document);
        ASSERT_FALSE(result.ok()) << input.toStdString();
        EXPECT_EQ(result.error(), QStringLiteral("Текст не в формате RTF."));
        EXPECT_TRUE(document.isEmpty());
    }
    EXPECT_FALSE(rtf::readRtf("{\\rtf1 x}", nullptr).ok());
}

// Both empty input and input of only blanks and line ends are read as an empty document without a
// warning.
TEST(ReaderInputTest, EmptyInputIsAnEmptyDocument)
{
    for (const QByteArray& input : {QByteArray(), QByteArray(" \r\n")}) {
        QTextDocument document(QStringLiteral("old"));
        const auto result = rtf::readRtf(input, &document);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->warning, QString());
        EXPECT_TRUE(document.isEmpty());
    }
}

// The old text is replaced and the undo history is empty, yet undo stays enabled for later edits.
TEST(ReaderInputTest, ReplacesTheDocumentWithoutUndoHistory)
{
    QTextDocument document(QStringLiteral("old text"));
    ASSERT_TRUE(rtf::readRtf("{\\rtf1 new}", &document).ok());
    EXPECT_EQ(document.toPlainText(), QStringLiteral("new"));
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_TRUE(document.isUndoRedoEnabled());
}

struct DamageCase {
    const char* what;
    QByteArray rtf;
    QString text;
    QString warningPart;
};

class ReaderDamageTest : public ::testing::TestWithParam<DamageCase> {};

// Every damaged input is still read. The text up to the damage is kept, and the warning starts
// with a fixed prefix followed by a part that names the kind of damage.
TEST_P(ReaderDamageTest, ReadsWhatItCanAndSaysSo)
{
    const DamageCase& c = GetParam();
    QTextDocument document;
    const auto result = rtf::readRtf(c.rtf, &document);
    ASSERT_TRUE(result.ok()) << c.what;
    EXPECT_EQ(rtftest::textOf(document), c.text) << c.what;
    EXPECT_TRUE(result->warning.startsWith(QStringLiteral("Документ RTF повреждён, прочитан не полностью: ")))
        << result->warning.toStdString();
    EXPECT_TRUE(result->warning.contains(c.warningPart)) << c.what << ": " << result->warning.toStdString();
}

// `depth` opening braces around b. At 100000, b is lost while a and c stay.
QByteArray deeplyNested(int depth)
{
    return "{\\rtf1 a" + QByteArray(depth, '{') + "b" + QByteArray(depth, '}') + "c}";
}

// A bad hex escape keeps its letters as text, giving "azzb". After the group that closes the
// document, further text is dropped, even behind a stray brace.
const std::vector<DamageCase> damageCases = {
    {"truncated", "{\\rtf1 abc\\par de", QStringLiteral("abc\nde"), QStringLiteral("обрывается")},
    {"truncated inside a control word", "{\\rtf1 abc\\", QStringLiteral("abc"), QStringLiteral("обрывается")},
    {"truncated binary data", "{\\rtf1 a{\\bin100 xy", QStringLiteral("a"), QStringLiteral("обрывается")},
    {"nested too deep", deeplyNested(100000), QStringLiteral("ac"), QStringLiteral("вложенность")},
    {"data after the end", "{\\rtf1 a}xyz", QStringLiteral("a"), QStringLiteral("лишние данные")},
    {"a stray closing brace", "{\\rtf1 a}b}", QStringLiteral("a"), QStringLiteral("лишние данные")},
    {"bad hex code", "{\\rtf1 a\\'zzb}", QStringLiteral("azzb"), QStringLiteral("неверный код")},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderDamageTest, ::testing::ValuesIn(damageCases));

} // namespace

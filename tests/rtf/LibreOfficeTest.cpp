/*
 * Checks the RTF reader and writer against an installed LibreOffice. Test documents are flat ODF
 * kept in fixtures or written from XML strings into temporary directories. soffice converts them
 * to DOCX, ODT, RTF or plain text. The RTF is read with rtf::readRtf and compared through the
 * rtftest dump helpers, then written with rtf::writeRtf and read or converted again. Every
 * conversion goes through convertAllWithLibreOffice, which runs one headless soffice with a
 * temporary profile and home directory. Each test first looks for soffice and is skipped, not
 * failed, when it is missing.
 */
#include "DocumentDump.h"
#include "TestImages.h"
#include "rtf/ListStyles.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Converts `documents` with LibreOffice to `format` in a private profile, as the program does with documents, in one
// run; the converted files' paths in `outDir`, empty with `error` set on failure.
QStringList convertAllWithLibreOffice(const QString& soffice, const QStringList& documents, const QString& format,
                                      const QString& outDir, QString* error)
{
    // The temporary directory lives as long as the process. The profile and HOME both point into
    // it, so the run uses fresh settings and the directory is removed when the function returns.
    QTemporaryDir work;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), work.path());
    process.setProcessEnvironment(environment);
    // -env:UserInstallation takes a file URL, hence QUrl::fromLocalFile. All documents go on one
    // command line, so a single soffice start converts the whole batch.
    process.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=") +
                                           QUrl::fromLocalFile(work.filePath("profile")).toString(),
                                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                                       QStringLiteral("--outdir"), outDir} +
                               documents);
    // One wait of 180000 ms (three minutes) covers the whole batch. A timeout or a nonzero exit
    // returns an empty list with stderr as the error, and kill stops a process that is still
    // running.
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        process.kill();
        return {};
    }
    QStringList converted;
    // A zero exit is not taken as proof of output: each expected file must exist. Its name is the
    // input's complete base name plus the format, so "a.b.fodt" converted to "docx" is looked for
    // as outDir/a.b.docx. The first missing file fails the whole batch, with stdout as the error.
    for (const QString& document : documents) {
        converted << QDir(outDir).filePath(QFileInfo(document).completeBaseName() + u'.' + format);
        if (!QFileInfo::exists(converted.last())) {
            *error = QStringLiteral("nothing written: ") + QString::fromLocal8Bit(process.readAllStandardOutput());
            return {};
        }
    }
    return converted;
}

// Converts one document as convertAllWithLibreOffice does; the converted file's path, empty on failure.
QString convertWithLibreOffice(const QString& soffice, const QString& document, const QString& format,
                               const QString& outDir, QString* error)
{
    // QList::value(0) gives an empty string when the conversion returned no paths.
    return convertAllWithLibreOffice(soffice, {document}, format, outDir, error).value(0);
}

// The lines of text LibreOffice shows of each document, read from its plain-text export.
QList<QStringList> officeLines(const QString& soffice, const QStringList& documents, QString* error)
{
    // The text files are read before this directory is removed at return.
    QTemporaryDir out;
    QList<QStringList> lines;
    // Paths come back in the order of documents, so line lists match the inputs by index. A failed
    // conversion gives no paths, the loop does not run, and the caller sees an empty list with
    // error set.
    for (const QString& text :
         convertAllWithLibreOffice(soffice, documents, QStringLiteral("txt"), out.path(), error)) {
        QFile converted(text);
        // An output that cannot be opened drops all lines gathered so far, so callers detect
        // failure by comparing the list's size.
        if (!converted.open(QIODevice::ReadOnly))
            return {};
        // The byte order mark is removed so the first line does not carry it. shownLines then
        // applies the same trimming and blank-line rules used on the reader's documents, so the
        // two sides compare directly.
        lines << rtftest::shownLines(QString::fromUtf8(converted.readAll()).remove(QChar(0xFEFF)));
    }
    return lines;
}

// Returns the RTF bytes LibreOffice writes for document, or empty bytes on failure. An empty path
// from the converter makes open fail, and the bytes are read before the temporary directory goes
// away.
QByteArray convertToRtf(const QString& soffice, const QString& document, QString* error)
{
    QTemporaryDir out;
    QFile rtf(convertWithLibreOffice(soffice, document, QStringLiteral("rtf"), out.path(), error));
    if (!rtf.open(QIODevice::ReadOnly))
        return {};
    return rtf.readAll();
}

// Searches PATH and returns an empty string when soffice is not found.
QString findSoffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

constexpr const char* kNoSoffice =
    "LibreOffice (soffice) is not installed; scripts/install-deps installs libreoffice-writer-nogui";

// Finds the first fragment whose whole text equals text. A word split across formats, or sharing a
// run with other text, does not match. When nothing matches, the failure is recorded without
// stopping the test and a default format is returned.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == text)
                return it.fragment().charFormat();
        }
    }
    ADD_FAILURE() << "no run " << text.toStdString();
    return {};
}

// 96 pixels per inch over 2.54 cm per inch is about 37.80 px per cm, so 4 cm is about 151.18 px
// and 6 cm about 226.77 px.
constexpr double kPixelsPerCm = 96 / 2.54;

// Converts the sample fixture to RTF with LibreOffice, then checks the text, the title's alignment
// and run fonts, the 2x2 table with its column widths and border, and the embedded picture.
TEST(LibreOfficeTest, ReaderGetsTextAndFormattingOfItsRtf)
{
    const QString soffice = findSoffice();
    if (soffice.isEmpty())
        GTEST_SKIP() << kNoSoffice;
    QString error;
    const QByteArray rtf = convertToRtf(soffice, QStringLiteral(VN_RTF_FIXTURES "/sample.fodt"), &error);
    ASSERT_FALSE(rtf.isEmpty()) << error.toStdString();

    QTextDocument document;
    const auto result = rtf::readRtf(rtf, &document);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result->warning, QString());
    // The picture appears in the text as U+FFFC, and each table cell paragraph is a line of its
    // own.
    EXPECT_EQ(rtftest::textOf(document), QStringLiteral("Общие указания\nОбычный текст, жирный и курсив.\nМарка\n"
                                                        "Количество\nБетон В25\n12,5 м³\nСхема: \uFFFC\nКонец."));

    const QTextBlock title = document.begin();
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(rtftest::describeCharFormat(document, formatOf(document, QStringLiteral("Общие указания"))),
              QStringLiteral("Liberation Serif,14.00,b"));
    EXPECT_EQ(rtftest::describeCharFormat(document, formatOf(document, QStringLiteral("Обычный текст, "))),
              QStringLiteral("Liberation Serif,12.00"));
    EXPECT_EQ(rtftest::describeCharFormat(document, formatOf(document, QStringLiteral("жирный"))),
              QStringLiteral("Liberation Serif,12.00,b"));
    EXPECT_EQ(rtftest::describeCharFormat(document, formatOf(document, QStringLiteral("курсив"))),
              QStringLiteral("Liberation Serif,12.00,i"));

    // Finds the paragraph that holds "Марка"; currentTable then gives the table that paragraph
    // lies in.
    QTextCursor inTable(document.findBlock(document.toPlainText().indexOf(QStringLiteral("Марка"))));
    const QTextTable* table = inTable.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("12,5 м³"));
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    // The two pixel tolerance absorbs rounding as widths pass through the conversions.
    EXPECT_NEAR(widths[0].rawValue(), 4 * kPixelsPerCm, 2);
    EXPECT_NEAR(widths[1].rawValue(), 6 * kPixelsPerCm, 2);
    EXPECT_GT(table->format().border(), 0);

    const QTextImageFormat image = formatOf(document, QStringLiteral("\uFFFC")).toImageFormat();
    // The picture must decode at 8x6 pixels while being displayed at 2 x 1.5 cm, about 75.59 x
    // 56.69 px, within one pixel.
    EXPECT_EQ(rtftest::decodedImage(document.resource(QTextDocument::ImageResource, QUrl(image.name()))).size(),
              QSize(8, 6));
    EXPECT_NEAR(image.width(), 2 * kPixelsPerCm, 1);
    EXPECT_NEAR(image.height(), 1.5 * kPixelsPerCm, 1);
}

// A general-notes document as word processors make them: a header with cells merged across and down, a table
// inside a cell, a numbered list and a picture.
const char* const kTablesDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
  xmlns:xlink="http://www.w3.org/1999/xlink"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
  <office:automatic-styles>
    <style:style style:name="Table1" style:family="table">
      <style:table-properties style:width="12cm" table:align="left"/>
    </style:style>
    <style:style style:name="Table1.A" style:family="table-column">
      <style:table-column-properties style:column-width="4cm"/>
    </style:style>
    <style:style style:name="Table1.Cell" style:family="table-cell">
      <style:table-cell-properties fo:border="0.5pt solid #000000" fo:padding="0.1cm"/>
    </style:style>
    <style:style style:name="Table2" style:family="table">
      <style:table-properties style:width="3.5cm" table:align="left"/>
    </style:style>
    <style:style style:name="Table2.A" style:family="table-column">
      <style:table-column-properties style:column-width="1.75cm"/>
    </style:style>
    <text:list-style style:name="L1">
      <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">
        <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
          <style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="1.27cm" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/>
        </style:list-level-properties>
      </text:list-level-style-number>
    </text:list-style>
  </office:automatic-styles>
  <office:body>
    <office:text>
      <text:p>Общие указания</text:p>
      <table:table table:name="Table1" table:style-name="Table1">
        <table:table-column table:style-name="Table1.A" table:number-columns-repeated="3"/>
        <table:table-row>
          <table:table-cell table:style-name="Table1.Cell" table:number-rows-spanned="2"><text:p>Марка</text:p></table:table-cell>
          <table:table-cell table:style-name="Table1.Cell" table:number-columns-spanned="2"><text:p>Расход</text:p></table:table-cell>
          <table:covered-table-cell/>
        </table:table-row>
        <table:table-row>
          <table:covered-table-cell/>
          <table:table-cell table:style-name="Table1.Cell"><text:p>м³</text:p></table:table-cell>
          <table:table-cell table:style-name="Table1.Cell"><text:p>т</text:p></table:table-cell>
        </table:table-row>
        <table:table-row>
          <table:table-cell table:style-name="Table1.Cell"><text:p>Бетон В25</text:p></table:table-cell>
          <table:table-cell table:style-name="Table1.Cell"><text:p>До</text:p>
            <table:table table:name="Table2" table:style-name="Table2">
              <table:table-column table:style-name="Table2.A" table:number-columns-repeated="2"/>
              <table:table-row>
                <table:table-cell table:style-name="Table1.Cell"><text:p>x1</text:p></table:table-cell>
                <table:table-cell table:style-name="Table1.Cell"><text:p>y1</text:p></table:table-cell>
              </table:table-row>
              <table:table-row>
                <table:table-cell table:style-name="Table1.Cell"><text:p>x2</text:p></table:table-cell>
                <table:table-cell table:style-name="Table1.Cell"><text:p>y2</text:p></table:table-cell>
              </table:table-row>
            </table:table>
            <text:p>После</text:p>
          </table:table-cell>
          <table:table-cell table:style-name="Table1.Cell"><text:p>3,2</text:p></table:table-cell>
        </table:table-row>
      </table:table>
      <text:list text:style-name="L1">
        <text:list-item><text:p>Первый пункт</text:p></text:list-item>
        <text:list-item><text:p>Второй пункт</text:p></text:list-item>
      </text:list>
      <text:p>Схема: <draw:frame draw:name="Image1" text:anchor-type="as-char" svg:width="2cm" svg:height="1.5cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAIAAABxZ0isAAAAX0lEQVR4nA3JMQHAQAgEQaRQIgMJSHgZlCvlpFAiAynJtGNmuJHGMzBkjHGGWeBBBi8gUDDBxR+FF1m8gkLFFFd/NN5k8xoaNdNc/yFcpHgCITHi9MfiSy5vYdEyyy0fKmY/wQih5tIAAAAASUVORK5CYII=</office:binary-data></draw:image></draw:frame></text:p>
    </office:text>
  </office:body>
</office:document>)";

// Counts the image runs in the body and writes the decoded size of the last one found to size,
// which must not be null. When there are no images, size keeps its previous value.
int imagesIn(const QTextDocument& document, QSize* size)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            ++count;
            *size = rtftest::decodedImage(
                        document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())))
                        .size();
        }
    }
    return count;
}

// Writes the general-notes document to disk and has LibreOffice convert it to DOCX and to ODT,
// then converts each of those to RTF. The reader must recover the merged header, the nested table,
// three 4 cm columns, the list numbered 1 and 2, and one 8x6 picture. writeRtf followed by readRtf
// must keep the tables, text, outline and image count.
TEST(LibreOfficeTest, KeepsTheMergedCellsAndNestedTablesOfDocxAndOdt)
{
    const QString soffice = findSoffice();
    if (soffice.isEmpty())
        GTEST_SKIP() << kNoSoffice;
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("notes.fodt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kTablesDocument);
    // Closing flushes the XML to disk before soffice opens the file.
    file.close();

    // "Марка" spans two rows and "Расход" two columns, so the second row lists only "м³" and "т".
    // The nested 2x2 table sits between the paragraphs "До" and "После" of the middle cell.
    const QString expectedTables =
        QStringLiteral("3x3: Марка[2x1] | Расход[1x2] / м³ | т / Бетон В25 | До¶{2x2: x1 | y1 / x2 | y2}¶После | 3,2");
    for (const QString& format : {QStringLiteral("docx"), QStringLiteral("odt")}) {
        SCOPED_TRACE(format.toStdString());
        QString error;
        const QString document = convertWithLibreOffice(soffice, source, format, work.filePath(format), &error);
        ASSERT_FALSE(document.isEmpty()) << error.toStdString();
        const QByteArray rtf = convertToRtf(soffice, document, &error);
        ASSERT_FALSE(rtf.isEmpty()) << error.toStdString();

        QTextDocument read;
        const auto result = rtf::readRtf(rtf, &read);
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result->warning, QString());
        EXPECT_EQ(rtftest::tablesOf(read).toStdString(), expectedTables.toStdString());
        // value(0) gives null when the body has no child frames; the first child frame must be the
        // outer table.
        const QTextTable* table = qobject_cast<const QTextTable*>(read.rootFrame()->childFrames().value(0));
        ASSERT_NE(table, nullptr);
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        ASSERT_EQ(widths.size(), 3);
        for (const QTextLength& width : widths)
            EXPECT_NEAR(width.rawValue(), 4 * kPixelsPerCm, 2);
        EXPECT_GT(table->format().border(), 0);

        const QStringList paragraphs = rtftest::textOf(read).split(u'\n');
        EXPECT_EQ(paragraphs.first(), QStringLiteral("Общие указания"));
        // Keeping only the lines that contain " пункт" isolates the two list items from the
        // paragraphs and table text.
        const QStringList items = rtftest::listOutline(read).split(u'\n').filter(QStringLiteral(" пункт"));
        EXPECT_EQ(items, QStringList({QStringLiteral("1. Первый пункт"), QStringLiteral("2. Второй пункт")}))
            << rtftest::listOutline(read).toStdString();
        QSize size;
        EXPECT_EQ(imagesIn(read, &size), 1);
        EXPECT_EQ(size, QSize(8, 6));

        // Saved by the program and read again, the body keeps its structure.
        QTextDocument back;
        ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(read), &back).ok());
        EXPECT_EQ(rtftest::tablesOf(back).toStdString(), expectedTables.toStdString());
        EXPECT_EQ(rtftest::textOf(back).toStdString(), rtftest::textOf(read).toStdString());
        EXPECT_EQ(rtftest::listOutline(back).toStdString(), rtftest::listOutline(read).toStdString());
        EXPECT_EQ(imagesIn(back, &size), 1);
    }
}

// Bullets three levels deep, numbers from 5 with lettered items below, roman numbers.
const char* const kListsDocument = R"odf(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
  <office:automatic-styles>
    <text:list-style style:name="B">
      <text:list-level-style-bullet text:level="1" text:bullet-char="•"/>
      <text:list-level-style-bullet text:level="2" text:bullet-char="◦"/>
      <text:list-level-style-bullet text:level="3" text:bullet-char="▪"/>
    </text:list-style>
    <text:list-style style:name="N">
      <text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix="." text:start-value="5"/>
      <text:list-level-style-number text:level="2" style:num-format="a" style:num-suffix=")"/>
    </text:list-style>
    <text:list-style style:name="R">
      <text:list-level-style-number text:level="1" style:num-format="I" style:num-suffix="."/>
    </text:list-style>
  </office:automatic-styles>
  <office:body>
    <office:text>
      <text:p>Перечень</text:p>
      <text:list text:style-name="B">
        <text:list-item><text:p>круг</text:p>
          <text:list><text:list-item><text:p>кружок</text:p>
            <text:list><text:list-item><text:p>квадрат</text:p></text:list-item></text:list>
          </text:list-item></text:list>
        </text:list-item>
        <text:list-item><text:p>ещё круг</text:p></text:list-item>
      </text:list>
      <text:p>Номера</text:p>
      <text:list text:style-name="N">
        <text:list-item><text:p>пятый</text:p>
          <text:list><text:list-item><text:p>буква</text:p></text:list-item>
            <text:list-item><text:p>ещё буква</text:p></text:list-item></text:list>
        </text:list-item>
        <text:list-item><text:p>шестой</text:p></text:list-item>
      </text:list>
      <text:list text:style-name="R">
        <text:list-item><text:p>первый римский</text:p></text:list-item>
        <text:list-item><text:p>второй римский</text:p></text:list-item>
      </text:list>
      <text:p>Конец</text:p>
    </office:text>
  </office:body>
</office:document>)odf";

// The document above as the outline of its lists.
const QString kListsOutline = QStringLiteral("Перечень\n• круг\n  ◦ кружок\n    ▪ квадрат\n• ещё круг\nНомера\n"
                                             "5. пятый\n  a) буква\n  b) ещё буква\n6. шестой\nI. первый римский\n"
                                             "II. второй римский\nКонец");

// Converts the lists document to DOCX, then has LibreOffice turn both the flat ODF and the DOCX
// into RTF. Each must read back as exactly kListsOutline, with the roman items as one two-item
// ListUpperRoman list. writeRtf followed by readRtf must give an identical dumpDocument text, so
// formats, list membership and runs all survive.
TEST(LibreOfficeTest, ReadsItsListsAsLists)
{
    const QString soffice = findSoffice();
    if (soffice.isEmpty())
        GTEST_SKIP() << kNoSoffice;
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("lists.fodt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kListsDocument);
    file.close();
    QString error;
    const QString docx = convertWithLibreOffice(soffice, source, QStringLiteral("docx"), work.filePath("docx"), &error);
    ASSERT_FALSE(docx.isEmpty()) << error.toStdString();
    for (const QString& document : {source, docx}) {
        SCOPED_TRACE(document.toStdString());
        const QByteArray rtf = convertToRtf(soffice, document, &error);
        ASSERT_FALSE(rtf.isEmpty()) << error.toStdString();
        QTextDocument read;
        const auto result = rtf::readRtf(rtf, &read);
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result->warning, QString());
        EXPECT_EQ(rtftest::listOutline(read).toStdString(), kListsOutline.toStdString());
        const QTextList* roman =
            read.findBlock(read.toPlainText().indexOf(QStringLiteral("второй римский"))).textList();
        ASSERT_NE(roman, nullptr);
        EXPECT_EQ(roman->format().style(), QTextListFormat::ListUpperRoman);
        // A count of two shows that both roman items share one list and were not split into
        // separate lists.
        EXPECT_EQ(roman->count(), 2);

        QTextDocument back;
        ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(read), &back).ok());
        // dumpDocument compares every paragraph's block, list and run formats, not only the
        // outline.
        EXPECT_EQ(rtftest::dumpDocument(back).toStdString(), rtftest::dumpDocument(read).toStdString());
    }
}

// Rich text of other writers (a character style after "\\*", text in a nested table's row definition, KOI8, ISO,
// UTF-8 and Mac code pages with Apple's own symbols): the reader keeps the text LibreOffice reads from the same file,
// and LibreOffice reads the same text from the body written back.
TEST(LibreOfficeTest, ReaderKeepsTheTextLibreOfficeReadsFromOtherWriters)
{
    const QString soffice = findSoffice();
    if (soffice.isEmpty())
        GTEST_SKIP() << kNoSoffice;
    const QDir fixtures(QStringLiteral(VN_RTF_FIXTURES "/foreign"));
    // Only files are listed, sorted by name, so sources, read lines and written copies line up by
    // index with the names.
    const QStringList files = fixtures.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    QTemporaryDir written;
    QStringList sources;
    QStringList writtenBack;
    QList<QStringList> read;
    for (const QString& name : files) {
        sources << fixtures.filePath(name);
        QFile source(sources.last());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QTextDocument document;
        ASSERT_TRUE(rtf::readRtf(source.readAll(), &document).ok());
        read << rtftest::shownLines(document);
        // Copies keep the fixture's name but go to a separate directory, so the sources are not
        // overwritten and LibreOffice's text output can be named the same way for both batches.
        QFile back(written.filePath(name));
        ASSERT_TRUE(back.open(QIODevice::WriteOnly));
        back.write(rtf::writeRtf(document));
        writtenBack << back.fileName();
    }

    QString error;
    // Each batch is one soffice run. officeLines returns an empty list when a conversion fails,
    // which the size checks catch and report with the error text.
    const QList<QStringList> office = officeLines(soffice, sources, &error);
    ASSERT_EQ(office.size(), files.size()) << error.toStdString();
    const QList<QStringList> officeOfWritten = officeLines(soffice, writtenBack, &error);
    ASSERT_EQ(officeOfWritten.size(), files.size()) << error.toStdString();
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        // A fixture LibreOffice shows as empty would let both comparisons pass while checking
        // nothing.
        EXPECT_FALSE(office[i].isEmpty());
        EXPECT_EQ(read[i], office[i]);
        EXPECT_EQ(officeOfWritten[i], office[i]);
    }
}

// Builds a list format from its style, indent and start; the start is stored through
// rtf::lists::setStart and defaults to 1.
QTextListFormat listFormat(QTextListFormat::Style style, int indent, int start = 1)
{
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(indent);
    rtf::lists::setStart(format, start);
    return format;
}

// Builds the lists document in code with a cursor and checks that its outline equals
// kListsOutline. It then writes the document as RTF, has LibreOffice export it as plain text, and
// compares the trimmed lines with the outline.
TEST(LibreOfficeTest, ShowsTheNumbersAndBulletsOfWrittenLists)
{
    const QString soffice = findSoffice();
    if (soffice.isEmpty())
        GTEST_SKIP() << kNoSoffice;
    QTextDocument document;
    QTextCursor cursor(&document);
    // insertBlock() keeps the current block format, so the new paragraph stays in the current
    // paragraph's list.
    const auto item = [&cursor](const QString& text) {
        cursor.insertBlock();
        cursor.insertText(text);
    };
    // insertList adds a new paragraph as the first item of a new list with the given format, and
    // the lambda returns that list.
    const auto list = [&cursor](const QTextListFormat& format, const QString& text) {
        QTextList* made = cursor.insertList(format);
        cursor.insertText(text);
        return made;
    };
    cursor.insertText(QStringLiteral("Перечень"));
    QTextList* discs = list(listFormat(QTextListFormat::ListDisc, 1), QStringLiteral("круг"));
    list(listFormat(QTextListFormat::ListCircle, 2), QStringLiteral("кружок"));
    list(listFormat(QTextListFormat::ListSquare, 3), QStringLiteral("квадрат"));
    item(QStringLiteral("ещё круг"));
    // "ещё круг" was created in the square list at level 3; adding it to the disc list makes it
    // that list's second item at level 1.
    discs->add(cursor.block());
    // An empty block format leaves all lists, so "Номера" is a plain paragraph.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Номера"));
    QTextList* numbers = list(listFormat(QTextListFormat::ListDecimal, 1, 5), QStringLiteral("пятый"));
    QTextListFormat letters = listFormat(QTextListFormat::ListLowerAlpha, 2);
    letters.setNumberSuffix(QStringLiteral(")"));
    list(letters, QStringLiteral("буква"));
    item(QStringLiteral("ещё буква"));
    // "шестой" starts in the lettered list; moving it to numbers makes it item 1 there, labelled
    // for 5 + 1 = 6.
    item(QStringLiteral("шестой"));
    numbers->add(cursor.block());
    list(listFormat(QTextListFormat::ListUpperRoman, 1), QStringLiteral("первый римский"));
    item(QStringLiteral("второй римский"));
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Конец"));
    // Stops before calling LibreOffice if the document built here does not already match the
    // outline.
    ASSERT_EQ(rtftest::listOutline(document).toStdString(), kListsOutline.toStdString());

    QTemporaryDir work;
    QFile rtf(work.filePath(QStringLiteral("lists.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write(rtf::writeRtf(document));
    rtf.close();
    QString error;
    const QString text =
        convertWithLibreOffice(soffice, rtf.fileName(), QStringLiteral("txt"), work.filePath("txt"), &error);
    ASSERT_FALSE(text.isEmpty()) << error.toStdString();
    QFile converted(text);
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    QStringList lines;
    // The byte order mark is removed and every line is trimmed, but blank lines are kept, so the
    // export must have no extra blank lines between items. Trimming drops the outline's
    // indentation from the comparison, and the final trim ignores leading and trailing blank
    // lines.
    for (const QString& line : QString::fromUtf8(converted.readAll()).remove(QChar(0xFEFF)).split(u'\n'))
        lines << line.trimmed();
    QStringList expected;
    for (const QString& line : kListsOutline.split(u'\n'))
        expected << line.trimmed();
    EXPECT_EQ(lines.join(u'\n').trimmed().toStdString(), expected.join(u'\n').toStdString());
}

} // namespace

#include "DocumentDump.h"
#include "TestImages.h"
#include "rtf/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Converts the fixture with LibreOffice in a private folder and profile, as the program does with documents.
QByteArray convertWithLibreOffice(const QString& soffice, const QString& document, QString* error)
{
    QTemporaryDir work;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), work.path());
    process.setProcessEnvironment(environment);
    process.start(soffice,
                  {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath("profile")).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                   QStringLiteral("--outdir"), work.filePath(QStringLiteral("out")), document});
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        process.kill();
        return {};
    }
    QFile rtf(QDir(work.filePath(QStringLiteral("out"))).filePath(QStringLiteral("sample.rtf")));
    if (!rtf.open(QIODevice::ReadOnly))
        *error = QStringLiteral("no RTF written: ") + QString::fromLocal8Bit(process.readAllStandardOutput());
    return rtf.readAll();
}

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

constexpr double kPixelsPerCm = 96 / 2.54;

TEST(LibreOfficeTest, ReaderGetsTextAndFormattingOfItsRtf)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed; scripts/install-deps installs libreoffice-writer-nogui";
    QString error;
    const QByteArray rtf = convertWithLibreOffice(soffice, QStringLiteral(VN_RTF_FIXTURES "/sample.fodt"), &error);
    ASSERT_FALSE(rtf.isEmpty()) << error.toStdString();

    QTextDocument document;
    const auto result = rtf::readRtf(rtf, &document);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result->warning, QString());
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

    QTextCursor inTable(document.findBlock(document.toPlainText().indexOf(QStringLiteral("Марка"))));
    const QTextTable* table = inTable.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("12,5 м³"));
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_NEAR(widths[0].rawValue(), 4 * kPixelsPerCm, 2);
    EXPECT_NEAR(widths[1].rawValue(), 6 * kPixelsPerCm, 2);
    EXPECT_GT(table->format().border(), 0);

    const QTextImageFormat image = formatOf(document, QStringLiteral("\uFFFC")).toImageFormat();
    EXPECT_EQ(rtftest::decodedImage(document.resource(QTextDocument::ImageResource, QUrl(image.name()))).size(),
              QSize(8, 6));
    EXPECT_NEAR(image.width(), 2 * kPixelsPerCm, 1);
    EXPECT_NEAR(image.height(), 1.5 * kPixelsPerCm, 1);
}

} // namespace

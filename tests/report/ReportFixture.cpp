/*
 * Builds three linked in-memory datasets, registers them under the names templates use, and
 * provides helpers for the report tests. Sheet rows point to Album rows through ALBUM_ID→ID, and
 * Part rows point to Sheet rows through the pair SHEET_N→N and ALBUM_ID→ALBUM_ID. A test loads a
 * template with load, often wrapping its body with page first. It then calls prepareTexts, or
 * report.prepare followed by texts, and compares page texts. addRows adds a fourth source, "Rows",
 * and each call replaces the previous one.
 */
#include "ReportFixture.h"

#include <QBuffer>
#include <QDate>
#include <QImage>

// Column names are fixed here, and each addRow below gives its values in this same order.
ReportTest::ReportTest()
    : albums({QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("KIND"), QStringLiteral("COPIES")})
    , sheets({QStringLiteral("ALBUM_ID"), QStringLiteral("N"), QStringLiteral("TITLE"), QStringLiteral("PRICE"),
              QStringLiteral("MADE")})
    , parts({QStringLiteral("SHEET_N"), QStringLiteral("ALBUM_ID"), QStringLiteral("PART")})
{
    // Album 3 gets no sheets below, so the sheet counts per album are 3, 2, 0 and 1.
    albums.addRow({1, QStringLiteral("Фундаменты"), QStringLiteral("КЖ"), 2});
    albums.addRow({2, QStringLiteral("Стены"), QStringLiteral("КЖ"), 3});
    albums.addRow({3, QStringLiteral("Кровля"), QStringLiteral("КМ"), 1});
    albums.addRow({4, QStringLiteral("Лестницы"), QStringLiteral("КМ"), 4});
    sheets.addRow({1, 1, QStringLiteral("План"), 1.5, QDate(2024, 3, 5)});
    sheets.addRow({1, 2, QStringLiteral("Разрез"), 2.25, QDate(2024, 4, 6)});
    sheets.addRow({1, 3, QStringLiteral("Узлы"), 0.25, QDate(2024, 5, 7)});
    sheets.addRow({2, 1, QStringLiteral("Развертка"), 10.0, QDate(2023, 12, 1)});
    // A null MADE value gives the tests one sheet with no date.
    sheets.addRow({2, 2, QStringLiteral("Армирование"), 20.0, QVariant()});
    sheets.addRow({4, 1, QStringLiteral("Марш"), 3.0, QDate(2024, 1, 9)});
    // Sheet numbers repeat across albums, so a part's master key must use both SHEET_N and
    // ALBUM_ID. Sheet 1 of album 1 has two parts, and sheet 2 of album 2 has one.
    parts.addRow({1, 1, QStringLiteral("а")});
    parts.addRow({1, 1, QStringLiteral("б")});
    parts.addRow({2, 2, QStringLiteral("в")});
    sheets.setMaster(&albums, {{QStringLiteral("ALBUM_ID"), QStringLiteral("ID")}});
    parts.setMaster(&sheets, {{QStringLiteral("SHEET_N"), QStringLiteral("N")},
                              {QStringLiteral("ALBUM_ID"), QStringLiteral("ALBUM_ID")}});
    // These names are the ones a template's dataset elements refer to, as in page()'s default
    // "Album,Sheet,Part".
    registry.add(QStringLiteral("Album"), &albums);
    registry.add(QStringLiteral("Sheet"), &sheets);
    registry.add(QStringLiteral("Part"), &parts);
}

void ReportTest::load(const QString& xml)
{
    // ASSERT_TRUE inside a void helper returns only from load, so a caller that must stop on
    // failure relies on gtest's fatal-failure state.
    const vn::Status loaded = report.loadXml(xml.toUtf8());
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
}

QString ReportTest::page(const QString& body, const QString& datasets)
{
    QString list;
    // SkipEmptyParts makes an empty datasets string declare no dataset at all, while "Memo"
    // declares one.
    for (const QString& name : datasets.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list += QStringLiteral("<dataset name=\"%1\"/>").arg(name);
    // The two-argument arg fills %1 and %2 in one pass, so a "%1" inside body is not substituted
    // again.
    return QStringLiteral("<report><page size=\"A4\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>%1%2</report>")
        .arg(list, body);
}

QByteArray ReportTest::redStampPng()
{
    QImage stamp(40, 20, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    stamp.save(&buffer, "PNG");
    return png;
}

report::MemoryDataSource& ReportTest::addRows(int count)
{
    rows = std::make_unique<report::MemoryDataSource>(QStringList{QStringLiteral("N"), QStringLiteral("TEXT")});
    for (int i = 1; i <= count; ++i)
        rows->addRow({i, QStringLiteral("row %1").arg(i)});
    registry.add(QStringLiteral("Rows"), rows.get());
    return *rows;
}

std::vector<QStringList> ReportTest::prepareTexts(report::Report::PrepareOptions options)
{
    // EXPECT rather than ASSERT records the failure but still returns whatever pages exist.
    const vn::Status prepared = report.prepare(options);
    EXPECT_TRUE(prepared.ok()) << prepared.error().toStdString();
    return texts();
}

std::vector<QStringList> ReportTest::texts() const
{
    std::vector<QStringList> pages;
    // Reads the document left by the latest prepare, one QStringList per page in page order.
    for (int i = 0; i < report.document().pageCount(); ++i)
        pages.push_back(report.document().pageTexts(i));
    return pages;
}

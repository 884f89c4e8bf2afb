#pragma once

#include "PrintQt.h"
#include "report/DataRegistry.h"
#include "report/MemoryDataSource.h"
#include "report/Report.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A registry with small in-memory datasets and a report over it:
//   Album (ID, NAME, KIND, COPIES)           four albums, kinds "КЖ" x2, "КМ" x2
//   Sheet (ALBUM_ID, N, TITLE, PRICE, MADE)  details of the albums (3, 2, 0, 1 rows)
//   Part  (SHEET_N, ALBUM_ID, PART)          details of the sheets
class ReportTest : public ::testing::Test {
protected:
    ReportTest();

    // Loads a template from XML text (failing the test when it does not load).
    void load(const QString& xml);
    // A template of A4 pages with 10 mm margins wrapped around the body.
    static QString page(const QString& body, const QString& datasets = QStringLiteral("Album,Sheet,Part"));
    // A red picture of 40 x 20 pixels as PNG bytes, as a picture field holds it.
    static QByteArray redStampPng();
    // A list of `rows` rows in a source named "Rows" with the field N (1..rows) and TEXT ("row N").
    report::MemoryDataSource& addRows(int rows);

    // Prepares (expecting success) and gives the texts of each page.
    std::vector<QStringList> prepareTexts(report::Report::PrepareOptions options = {});
    std::vector<QStringList> texts() const;

    report::DataRegistry registry;
    report::MemoryDataSource albums;
    report::MemoryDataSource sheets;
    report::MemoryDataSource parts;
    std::unique_ptr<report::MemoryDataSource> rows;
    report::Report report{registry};
};

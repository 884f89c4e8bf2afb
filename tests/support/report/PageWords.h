#pragma once

// The words of a PDF with their boxes (through pdftotext -bbox), and documents turned into PDF by LibreOffice
// running headless: to check that an export looks in a word processor as it does in the program's own PDF.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cmath>
#include <vector>

namespace testsupport {

struct PdfWord {
    QString text;
    // Millimetres from the page's top left corner.
    double left, top, right, bottom;
};

struct PdfPage {
    double width = 0, height = 0; // millimetres
    std::vector<PdfWord> words;
};

inline double pointsToMm(double points)
{
    return points * 25.4 / 72;
}

// Empty when pdftotext fails; its error goes to *error.
inline std::vector<PdfPage> pdfWords(const QString& pdf, QString* error = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext: ") + process.errorString() +
                     QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression pageOrWord(
        QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                            R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfPage> pages;
    for (auto match = pageOrWord.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({pointsToMm(m.captured(1).toDouble()), pointsToMm(m.captured(2).toDouble()), {}});
            continue;
        }
        if (pages.empty())
            continue;
        QString text = m.captured(7);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        pages.back().words.push_back({text, pointsToMm(m.captured(3).toDouble()), pointsToMm(m.captured(4).toDouble()),
                                      pointsToMm(m.captured(5).toDouble()), pointsToMm(m.captured(6).toDouble())});
    }
    return pages;
}

// Converts a document with LibreOffice (format "pdf", "html", ...) in its own profile folder under work; the path
// of the result, or empty with the reason in *error.
inline QString convertWithOffice(const QString& document, const QString& work, const QString& format, QString* error)
{
    const QString out = QDir(work).filePath(QStringLiteral("converted"));
    QDir().mkpath(out);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=") +
                       QUrl::fromLocalFile(QDir(work).filePath(QStringLiteral("profile"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format,
                   QStringLiteral("--outdir"), out, document});
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        *error = QStringLiteral("soffice did not finish: ") + process.errorString();
        return {};
    }
    const QString result = QDir(out).filePath(QFileInfo(document).completeBaseName() + u'.' + format);
    if (!QFileInfo::exists(result)) {
        *error = QStringLiteral("soffice made no %1: ").arg(format) + QString::fromUtf8(process.readAll());
        return {};
    }
    return result;
}

// Converts a document to PDF with LibreOffice; the path of the PDF, or empty with the reason in *error.
inline QString convertToPdf(const QString& document, const QString& work, QString* error)
{
    return convertWithOffice(document, work, QStringLiteral("pdf"), error);
}

// Where the words of `actual` lie away from the same words of `expected` (taken in order, the n-th "Лист" of a page
// with the n-th) by more than tolerance millimetres, or are missing: one line each, empty when they all match.
inline QStringList misplacedWords(const std::vector<PdfPage>& expected, const std::vector<PdfPage>& actual,
                                  double tolerance)
{
    QStringList faults;
    if (expected.size() != actual.size())
        faults << QStringLiteral("%1 pages instead of %2").arg(actual.size()).arg(expected.size());
    for (size_t p = 0; p < std::min(expected.size(), actual.size()); ++p) {
        std::vector<bool> used(actual[p].words.size(), false);
        for (const PdfWord& word : expected[p].words) {
            // The nearest unused word of the same text.
            double best = 1e9;
            size_t found = actual[p].words.size();
            for (size_t i = 0; i < actual[p].words.size(); ++i) {
                const PdfWord& candidate = actual[p].words[i];
                if (used[i] || candidate.text != word.text)
                    continue;
                const double distance = std::hypot(candidate.left - word.left, candidate.top - word.top);
                if (distance < best) {
                    best = distance;
                    found = i;
                }
            }
            if (found == actual[p].words.size()) {
                faults << QStringLiteral("page %1: \"%2\" missing").arg(p + 1).arg(word.text);
                continue;
            }
            used[found] = true;
            const PdfWord& match = actual[p].words[found];
            if (std::abs(match.left - word.left) > tolerance || std::abs(match.top - word.top) > tolerance)
                faults << QStringLiteral("page %1: \"%2\" at %3, %4 mm instead of %5, %6")
                              .arg(p + 1)
                              .arg(word.text)
                              .arg(match.left, 0, 'f', 1)
                              .arg(match.top, 0, 'f', 1)
                              .arg(word.left, 0, 'f', 1)
                              .arg(word.top, 0, 'f', 1);
        }
    }
    return faults;
}

} // namespace testsupport

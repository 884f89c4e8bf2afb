/*
 * Turns the raw bytes of an FTP or SFTP folder listing into ListingEntry values. parseListing
 * splits the data into lines and hands each one to parseMachineLine for MLSD facts, or to
 * parseLongLine, which tries the ls-style pattern and then the DOS one. Each line parser answers
 * Entry, Skip or Bad. A Bad line either joins the previous name, when it can be the rest of a name
 * holding a line feed, or fails the whole listing.
 */
#include "transfer/ListingParser.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <optional>

namespace transfer {

namespace {

// Skip is a line that is understood but names nothing to report; Bad is a line that is not
// understood, which parseListing may still take as the rest of a name.
enum class LineKind { Entry, Skip, Bad };

struct ParsedLine {
    // A default-constructed ParsedLine is Bad, so returning {} reports a line that was not
    // understood.
    LineKind kind = LineKind::Bad;
    ListingEntry entry;
};

ParsedLine skip()
{
    return {LineKind::Skip, {}};
}

ParsedLine entry(ListingEntry e)
{
    // An empty name counts as not understood rather than skipped, so the line fails or joins the
    // previous entry's name.
    if (e.name.isEmpty())
        return {LineKind::Bad, {}};
    if (e.name == QLatin1String(".") || e.name == QLatin1String(".."))
        return skip();
    return {LineKind::Entry, std::move(e)};
}

QDateTime parseMlsdTime(const QString& text)
{
    // YYYYMMDDHHMMSS[.sss], always UTC.
    QDateTime time = QDateTime::fromString(text.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!time.isValid())
        return {};
    time.setTimeZone(QTimeZone::utc());
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Only a dot right after the fourteen digits counts, and up to three fraction digits are
    // padded on the right: ".5" gives 500 ms, ".05" gives 50 ms, and later digits are dropped.
    if (dot == 14)
        time = time.addMSecs(
            static_cast<qint64>(QStringView(text).mid(15, 3).toString().leftJustified(3, QLatin1Char('0')).toInt()));
    return time;
}

ParsedLine parseMachineLine(const QString& line)
{
    // The facts end at the first blank and the name is everything after it, blanks included.
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space < 0)
        return {};
    ListingEntry e;
    e.name = line.mid(space + 1);
    bool typed = false;
    // Fact names are compared without regard to case; a fact without '=' and any unknown fact are
    // ignored.
    for (const QString& fact : line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = fact.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = fact.left(eq).toLower();
        const QString value = fact.mid(eq + 1);
        if (key == QLatin1String("type")) {
            const QString type = value.toLower();
            if (type == QLatin1String("cdir") || type == QLatin1String("pdir"))
                return skip();
            if (type != QLatin1String("file") && type != QLatin1String("dir"))
                return skip(); // links and devices
            e.isFolder = type == QLatin1String("dir");
            typed = true;
        } else if (key == QLatin1String("size")) {
            bool ok = false;
            e.size = value.toLongLong(&ok);
            if (!ok)
                return {};
        } else if (key == QLatin1String("modify")) {
            e.modified = parseMlsdTime(value);
            // A modify fact that cannot be read leaves the time invalid and exactTime false, but
            // keeps the entry.
            e.exactTime = e.modified.isValid();
        }
    }
    // A line without a type fact is Bad, because its kind of entry cannot be known.
    return typed ? entry(std::move(e)) : ParsedLine{};
}

int monthNumber(const QString& name)
{
    static const QStringList months = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                       QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                       QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // An unknown abbreviation gives 0 (index -1 plus 1), which makes the later QDate invalid and
    // the line Bad.
    return static_cast<int>(months.indexOf(name.toLower())) + 1;
}

std::optional<ParsedLine> parseUnixLine(const QString& line, QDate today)
{
    // Captures the type letter, size, month, day, time or year, and name, with one or two owner
    // and group words before the size. A single blank precedes the name, so any further blanks
    // stay part of it.
    static const QRegularExpression re(QStringLiteral(
        R"(^([-dlbcps])\S{9}\S*\s+\d+\s+(?:\S+\s+){1,2}?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.*)$)"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QChar type = m.captured(1).at(0);
    if (type != QLatin1Char('-') && type != QLatin1Char('d'))
        return skip();
    ListingEntry e;
    e.isFolder = type == QLatin1Char('d');
    e.size = m.captured(2).toLongLong();
    e.name = m.captured(6);
    const int month = monthNumber(m.captured(3));
    const int day = m.captured(4).toInt();
    const QString yearOrTime = m.captured(5);
    QDate date;
    QTime time(0, 0);
    if (yearOrTime.contains(QLatin1Char(':'))) {
        // A one-digit hour is padded, so "9:05" becomes "09:05".
        time = QTime::fromString(yearOrTime.rightJustified(5, QLatin1Char('0')), QStringLiteral("HH:mm"));
        date = QDate(today.year(), month, day);
        // A date more than a day after today moves back a year, as when a December day is read in
        // early January.
        if (date.isValid() && date > today.addDays(1))
            date = QDate(today.year() - 1, month, day);
    } else {
        date = QDate(yearOrTime.toInt(), month, day);
    }
    // A match with an impossible date is Bad rather than nullopt, so the DOS pattern is not tried
    // for it.
    if (!date.isValid() || !time.isValid())
        return ParsedLine{};
    e.modified = QDateTime(date, time);
    return entry(std::move(e));
}

std::optional<ParsedLine> parseDosLine(const QString& line)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.*)$)"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    // Two-digit years: 24 becomes 2024 and 85 becomes 1985.
    if (m.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toUpper();
    // 12-hour clock: 3 PM gives 15, 12 PM stays 12 and 12 AM gives 0.
    if (half == QLatin1String("PM") && hour < 12)
        hour += 12;
    if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time(hour, m.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return ParsedLine{};
    ListingEntry e;
    e.isFolder = m.captured(7) == QLatin1String("<DIR>");
    e.size = e.isFolder ? 0 : m.captured(7).toLongLong();
    e.name = m.captured(8);
    e.modified = QDateTime(date, time);
    return entry(std::move(e));
}

ParsedLine parseLongLine(const QString& line, QDate today)
{
    if (line.startsWith(QLatin1String("total ")))
        return skip();
    if (std::optional<ParsedLine> unix = parseUnixLine(line, today))
        return *unix;
    if (std::optional<ParsedLine> dos = parseDosLine(line))
        return *dos;
    return {};
}

} // namespace

vn::Result<std::vector<ListingEntry>> parseListing(const QByteArray& data, ListingFormat format, QDate today)
{
    std::vector<ListingEntry> entries;
    const QList<QByteArray> lines = data.split('\n');
    bool previousWasEntry = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        // Only the last piece can be a line cut off by a lost connection: it has no line feed after it.
        const bool complete = i + 1 < lines.size();
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Empty lines are passed over, including the empty piece after a final line feed.
        if (raw.isEmpty())
            continue;
        const QString line = QString::fromUtf8(raw);
        ParsedLine parsed = format == ListingFormat::Machine ? parseMachineLine(line) : parseLongLine(line, today);
        // A line joins only if it follows an entry and is not the last piece. previousWasEntry
        // stays true after a join, so a name with several line feeds collects several lines.
        if (parsed.kind == LineKind::Bad && previousWasEntry && complete) {
            // A name with a line feed in it: the rest of the name arrives as a line of its own.
            entries.back().name += QLatin1Char('\n') + line;
            continue;
        }
        if (parsed.kind == LineKind::Bad)
            return vn::Result<std::vector<ListingEntry>>::fail(
                QStringLiteral("Непонятная строка в списке файлов сервера: %1").arg(line));
        // A skipped line breaks the chain, so a Bad line after a header or "." fails the listing.
        previousWasEntry = parsed.kind == LineKind::Entry;
        if (previousWasEntry)
            entries.push_back(std::move(parsed.entry));
    }
    return entries;
}

} // namespace transfer

#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace transfer {

// One entry of a remote folder listing.
struct ListingEntry {
    QString name;
    bool isFolder = false;
    qint64 size = 0;
    QDateTime modified;
    // False when the listing gives the time to the minute or day only (ls-style and DOS listings).
    bool exactTime = false;
};

enum class ListingFormat {
    Machine, // MLSD facts: "type=file;size=12;modify=20240131120000; name"
    Long,    // ls -l (Unix FTP servers, SFTP long names) or DOS ("01-31-24  12:00PM  <DIR>  name")
};

// Parses a folder listing. Every line counts, the last one also without a line feed; a line that is neither an
// entry nor a known header ("total 12") is a failure, so a garbled or cut-off listing is never taken for a
// shorter folder. "." and ".." and links are left out. Years missing from ls-style dates are taken relative to
// today (a date more than a day ahead is last year's).
vn::Result<std::vector<ListingEntry>> parseListing(const QByteArray& data, ListingFormat format,
                                                   QDate today = QDate::currentDate());

} // namespace transfer

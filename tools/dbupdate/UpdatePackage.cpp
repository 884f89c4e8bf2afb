/*
 * Supplies the bundled update script from the resource file, checks a database's version by prefix
 * and builds the safety copy's name. onServer and safetyCopyPath share one rule for telling
 * "host:path" from a local path.
 */
#include "UpdatePackage.h"

#include <QFile>

namespace dbupdate {

QString UpdatePackage::packageVersion()
{
    return QStringLiteral("2.2.03");
}

QString UpdatePackage::targetVersion()
{
    return QStringLiteral("2.3.02.09.280116");
}

bool UpdatePackage::accepts(const QString& databaseVersion)
{
    const QString package = packageVersion();
    // left() returns the whole string when it is shorter, so a version shorter than the package's
    // never matches.
    return databaseVersion.left(package.size()) == package;
}

QString UpdatePackage::script()
{
    QFile file(QStringLiteral(":/update/update.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString UpdatePackage::safetyCopyPath(const QString& database, const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    // The numbers carry no zero padding: month 3 gives "3", not "03".
    const QString stamp = QStringLiteral("%1.%2.%3_%4.%5.%6")
                              .arg(date.year())
                              .arg(date.month())
                              .arg(date.day())
                              .arg(time.hour())
                              .arg(time.minute())
                              .arg(time.second());
    QString path = database;
    if (onServer(database))
        path = database.mid(database.indexOf(QLatin1Char(':')) + 1);
    return path + QLatin1Char('_') + stamp + (onServer(database) ? QStringLiteral(".fbk") : QStringLiteral(".bak"));
}

bool UpdatePackage::onServer(const QString& database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    return colon > 0 && !database.startsWith(QLatin1Char('/'));
}

} // namespace dbupdate

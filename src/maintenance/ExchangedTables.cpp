/*
 * Builds the fixed list of reference tables that travel as table files, and derives each table's
 * key, columns and two SQL statements from its column list. table() takes the first column as the
 * key. It writes a MERGE that inserts or updates one row from parameters named after the columns,
 * and a select that picks only delivered rows in key order. exchangedTables() builds the list once
 * and keeps it for the life of the program.
 */
#include "maintenance/ExchangedTables.h"

namespace maintenance {

namespace {

// Puts each column into the pattern in place of every %C and joins the results. For example, {A,
// B} with "S.%C" and ", " gives "S.A, S.B". An empty list gives an empty text.
QString joined(const QStringList& columns, const QString& pattern, const QString& separator)
{
    QStringList parts;
    for (const QString& column : columns)
        parts << QString(pattern).replace(QStringLiteral("%C"), column);
    return parts.join(separator);
}

ExchangedTable table(const char* name, const QStringList& columns,
                     const QStringList& references = {})
{
    ExchangedTable t;
    t.name = QString::fromLatin1(name);
    // The column list must not be empty, and its first column is the key.
    t.keyColumn = columns.first();
    t.columns = columns;
    t.referenceColumns = references;
    // The non-key columns are the only ones compared and updated when the key already exists.
    const QStringList values = columns.mid(1);
    // Casts each parameter to its target column's type and names it after the column. For
    // PK_RWORD_ID in R06RESERVEDWORD this gives "CAST(:PK_RWORD_ID AS TYPE OF COLUMN
    // R06RESERVEDWORD.PK_RWORD_ID) AS PK_RWORD_ID".
    const QString typed = joined(columns, QStringLiteral("CAST(:%C AS TYPE OF COLUMN ") + t.name +
                                              QStringLiteral(".%C) AS %C"),
                                 QStringLiteral(", "));
    // IS DISTINCT FROM treats two nulls as equal, so a row whose values all match is not updated.
    // The multi-argument arg() fills %1 to %7 in one pass, so a '%' inside an inserted text is not
    // substituted again.
    t.loadSql = QStringLiteral("MERGE INTO %1 D USING (SELECT %2 FROM RDB$DATABASE) S ON D.%3 = S.%3 "
                               "WHEN MATCHED AND (%4) THEN UPDATE SET %5 "
                               "WHEN NOT MATCHED THEN INSERT (%6) VALUES (%7)")
                    .arg(t.name, typed, t.keyColumn,
                         joined(values, QStringLiteral("D.%C IS DISTINCT FROM S.%C"), QStringLiteral(" OR ")),
                         joined(values, QStringLiteral("%C = S.%C"), QStringLiteral(", ")),
                         columns.join(QStringLiteral(", ")), joined(columns, QStringLiteral("S.%C"), QStringLiteral(", ")));
    // Only delivered rows travel, in key order so that a file is the same for the same data.
    const QString first = QString::number(kFirstUserKey);
    // For R06PROFILE this gives "PK_PROFILE_ID < 10000000 and (FK_STDRT_ID is null or FK_STDRT_ID
    // < 10000000)". A row with a null reference still travels.
    QString where = QStringLiteral("%1 < %2").arg(t.keyColumn, first);
    for (const QString& reference : references)
        where += QStringLiteral(" and (%1 is null or %1 < %2)").arg(reference, first);
    t.saveSql = QStringLiteral("select %1 from %2 where %3 order by %4")
                    .arg(columns.join(QStringLiteral(", ")), t.name, where, t.keyColumn);
    return t;
}

} // namespace

const std::vector<ExchangedTable>& exchangedTables()
{
    // A function-local static is built on the first call and shared by every later call.
    static const std::vector<ExchangedTable> tables{
        table("R06RESERVEDWORD",
              {"PK_RWORD_ID", "CH_ENG_WORD", "CH_RUS_WORD", "CH_RUS_TEMPLATE", "CH_ADDITIONTEXT", "N_OPTIONFLAG"}),
        table("R06PROFILE",
              {"PK_PROFILE_ID", "FK_STDRT_ID", "CH_FULL_NAME", "CH_SHORT_NAME", "F_MASS", "F_AREA", "N_ORDER_NUM",
               "FK_TYPE_ID", "CH_UNIT_NAME"},
              {"FK_STDRT_ID"}),
        table("R06ELTYPE_PROFILE", {"PK_ELTYPE_PROFILE_ID", "FK_ELEMENTTYPE_ID", "FK_PROFILE_ID"},
              {"FK_ELEMENTTYPE_ID", "FK_PROFILE_ID"}),
        table("R06PROFILE_IN_CLASS", {"PK_PIC_ID", "FK_PROFILE_ID", "FK_CLASS_ID"},
              {"FK_PROFILE_ID", "FK_CLASS_ID"}),
    };
    return tables;
}

} // namespace maintenance

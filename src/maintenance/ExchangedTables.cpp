#include "maintenance/ExchangedTables.h"

namespace maintenance {

namespace {

ExchangedTable table(const char* name, const char* expectedRows, const QStringList& columns)
{
    ExchangedTable t;
    t.name = QString::fromLatin1(name);
    t.expectedRows = QString::fromLatin1(expectedRows);
    t.keyColumn = columns.first();
    t.columns = columns;
    const QString list = columns.join(QStringLiteral(", "));
    t.loadSql = QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (:%3) MATCHING (%4)")
                    .arg(t.name, list, columns.join(QStringLiteral(", :")), t.keyColumn);
    // Only delivered rows travel, in key order so that a file is the same for the same data.
    t.saveSql = QStringLiteral("select %1 from %2 where %3 < %4 order by %3")
                    .arg(list, t.name, t.keyColumn, QString::number(kFirstUserKey));
    return t;
}

} // namespace

const std::vector<ExchangedTable>& exchangedTables()
{
    static const std::vector<ExchangedTable> tables{
        table("R06RESERVEDWORD", "43",
              {"PK_RWORD_ID", "CH_ENG_WORD", "CH_RUS_WORD", "CH_RUS_TEMPLATE", "CH_ADDITIONTEXT", "N_OPTIONFLAG"}),
        table("R06PROFILE", "5909",
              {"PK_PROFILE_ID", "FK_STDRT_ID", "CH_FULL_NAME", "CH_SHORT_NAME", "F_MASS", "F_AREA", "N_ORDER_NUM",
               "FK_TYPE_ID", "CH_UNIT_NAME"}),
        table("R06ELTYPE_PROFILE", "5827", {"PK_ELTYPE_PROFILE_ID", "FK_ELEMENTTYPE_ID", "FK_PROFILE_ID"}),
        table("R06PROFILE_IN_CLASS", "549056", {"PK_PIC_ID", "FK_PROFILE_ID", "FK_CLASS_ID"}),
    };
    return tables;
}

} // namespace maintenance

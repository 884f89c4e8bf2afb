// The update routine that varnel-makedb and the program's update dialog share, run on real databases of the older
// version: the carried script, its safety copy and shutdown, and its failures.
#include "dbupdate/DatabaseUpdate.h"

#include "OldDatabase.h"
#include "base/ManualClock.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/ScriptParser.h"
#include "db/ScriptRunner.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dbupdate/DatabaseService.h"
#include "dbupdate/UpdatePackage.h"
#include "support/db/ServerAdmin.h"
#include "support/db/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using dbupdate::DatabaseUpdate;
using dbupdate::UpdatePackage;

const QDateTime kStamp(QDate(2016, 1, 27), QTime(9, 5, 3));

// Opens its own attachment as SYSDBA with the RDB$ADMIN role and reads the server's shutdown mode
// in a read-only transaction, so it can be called while an update holds its own connection. The
// tests expect "0" when the database is online and "1" while the script runs. An empty string
// means the monitoring table returned no row.
QString shutdownMode(const QString& path)
{
    db::Attachment attachment;
    attachment.attach({path, QStringLiteral("SYSDBA"), {}, QStringLiteral("RDB$ADMIN")});
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction);
    statement.prepare(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
    statement.execute();
    return statement.fetch() ? statement.value(0).toString() : QString();
}

// Everything one update run leaves for the tests to check, filled by runUpdate from the routine's
// hooks and its result.
struct UpdateRun {
    // Starts as success and is overwritten by the routine's result, so the tests read the real
    // outcome.
    vn::Status status = vn::Status::success();
    // One entry per line the routine reports through its log hook, in the order it reports them.
    QStringList log;
    // Counts calls of the release hook. A full run expects 1, and a run refused before it touches
    // anything expects 0.
    int released = 0;
    // The routine's safety copy path after the run. It stays empty when no copy was made.
    QString copy;
};

// Runs the update as SYSDBA with an empty password and a clock frozen at kStamp, so the safety
// copy's name is predictable. The hooks are given by position: release first, then progress (two
// ints), then log. duringRun fires on the first progress call only, which lets a test look at the
// database from outside while the script is under way.
UpdateRun runUpdate(const OldDatabase& database, const QString& script, const std::function<void()>& duringRun = {})
{
    const vn::ManualClock clock(kStamp);
    DatabaseUpdate routine({database.path(), QStringLiteral("SYSDBA"), {}}, clock);
    UpdateRun run;
    // Progress is reported many times. This flag keeps duringRun to the first report, so its
    // effect (such as a second attachment) happens once.
    bool observed = false;
    routine.setHooks({[&run] { ++run.released; },
                      [&](int, int) {
                          if (duringRun && !observed) {
                              observed = true;
                              duringRun();
                          }
                      },
                      [&run](const QString& line) { run.log << line; }});
    // safetyCopy is read after run returns, so it reports the path the run chose, or nothing if
    // the run never made one.
    run.status = routine.run(script);
    run.copy = routine.safetyCopy();
    return run;
}

// One naming case: the database string, the time of the update, and the copy path expected for
// that pair.
struct CopyName {
    const char* database;
    QDateTime when;
    const char* expected;
};

// A local path gets ".bak" beside the database file. For a server path ("host:" or "host/port:"
// before the path), the part up to the colon is dropped and the copy ends in ".fbk". The time
// appears unpadded: 9:05:03 becomes "9.5.3", as in "/db/v.fdb_…_9.5.3.fbk" from
// "dbserver/3051:/db/v.fdb".
TEST(DatabaseUpdateTest, SafetyCopyIsNamedAfterTheDatabaseAndTheTime)
{
    const CopyName cases[] = {
        {"/data/varnel.fdb", kStamp, "/data/varnel.fdb_2016.1.27_9.5.3.bak"},
        {"/data/varnel.fdb", QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59)),
         "/data/varnel.fdb_2015.12.31_23.59.59.bak"},
        {"dbserver:/var/lib/firebird/varnel.fdb", kStamp, "/var/lib/firebird/varnel.fdb_2016.1.27_9.5.3.fbk"},
        {"dbserver/3051:/db/v.fdb", kStamp, "/db/v.fdb_2016.1.27_9.5.3.fbk"},
    };
    // The database string is streamed into each expectation, so a failure names its case.
    for (const CopyName& c : cases)
        EXPECT_EQ(UpdatePackage::safetyCopyPath(QString::fromUtf8(c.database), c.when), QString::fromUtf8(c.expected))
            << c.database;
}

// Only versions starting with the three parts "2.2.03" pass, with or without further parts.
// "2.2.0" fails although it is a prefix of an accepted version. Empty, later minor and later patch
// versions are all refused.
TEST(DatabaseUpdateTest, OnlyVersionsOfThePackageAreAccepted)
{
    const std::pair<const char*, bool> cases[] = {
        {"2.2.03.11.150915", true},  {"2.2.03", true},    {"2.2.0", false}, {"", false},
        {"2.3.02.09.280116", false}, {"2.2.04.01", false}};
    for (const auto& [version, accepted] : cases)
        EXPECT_EQ(UpdatePackage::accepts(QString::fromUtf8(version)), accepted) << version;
}

TEST(DatabaseUpdateTest, CarriedScriptBringsAnOlderDatabaseToTheNewVersion)
{
    // Held as a local so it stays in force for the whole test body.
    const db::ErrorHandler::Suspension quiet;
    OldDatabase database;
    // A standard of the older database in the delivered range moves to the users' range.
    database.administer(QStringLiteral("insert into RSTANDART (PK_STDRT_ID, CH_STDRT_SNAME) values (5, 'ТУ старое')"));
    // Precondition: the copied database is of the older version. Only the first six characters of
    // the trimmed setting are compared.
    ASSERT_EQ(
        database.column(QStringLiteral("select trim(CH_TEXT) from RSP_GETSETTING('ClientVersion')")).value(0).left(6),
        QStringLiteral("2.2.03"));

    QString modeDuringRun;
    // The lambda runs on the first progress report, reading the shutdown mode through a separate
    // attachment while the routine's run is still going.
    const UpdateRun run =
        runUpdate(database, UpdatePackage::script(), [&] { modeDuringRun = shutdownMode(database.path()); });

    // On failure, both the short error and the detail are printed, since the detail holds the
    // server's text.
    ASSERT_TRUE(run.status.ok()) << run.status.error().toStdString() << "\n"
                                 << run.status.failure().detail.toStdString();
    // The program's own connection must be released exactly once before the update works on the
    // database.
    EXPECT_EQ(run.released, 1);
    EXPECT_EQ(modeDuringRun, QStringLiteral("1")) << "multi-user maintenance while the script runs";
    EXPECT_EQ(shutdownMode(database.path()), QStringLiteral("0")) << "online again afterwards";
    // The path is the database path plus the kStamp suffix, so the routine took its time from the
    // injected clock and not the wall clock.
    EXPECT_EQ(run.copy, database.path() + QStringLiteral("_2016.1.27_9.5.3.bak"));
    EXPECT_TRUE(QFile::exists(run.copy));
    // Every permission bit other than owner/current-user read and write is masked out, and the
    // result must be empty. Any group or other bit would make this fail.
    EXPECT_EQ(QFile::permissions(run.copy) &
                  ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions())
        << "the safety copy is readable by its owner only";
    EXPECT_TRUE(run.log.contains(QStringLiteral("Резервная копия: ") + run.copy));
    // Compared untrimmed against the package's target version, so the script writes the exact
    // string.
    EXPECT_EQ(database.column(QStringLiteral("select CH_TEXT from RSP_GETSETTING('ClientVersion')")),
              QStringList{UpdatePackage::targetVersion()});

    // One list of table and view names starting R06 or RV06, together with procedure names with
    // the RSP06 prefix or the two RSP11 prefixes, gathered by a union over the two catalogs.
    const QStringList objects = database.column(QStringLiteral(
        "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$RELATION_NAME starting with 'R06' "
        "or RDB$RELATION_NAME starting with 'RV06' union all select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES "
        "where RDB$PROCEDURE_NAME starting with 'RSP06' or RDB$PROCEDURE_NAME starting with 'RSP11_TRUNC' "
        "or RDB$PROCEDURE_NAME starting with 'RSP11_EXTRACT'"));
    for (const char* name : {"R06ELEMENT",
                             "R06ELEMENTREL",
                             "R06ELEMENTTYPE",
                             "R06PROFILE",
                             "R06ELTYPE_PROFILE",
                             "R06PROFILE_IN_CLASS",
                             "R06RESERVEDWORD",
                             "R06STDRTIMAGES",
                             "R06STDRTIMAGESBLOBS",
                             "RV06_ELEMENT",
                             "RV06_ELEMENTREL",
                             "RV06_ELEMENTTYPE",
                             "RV06_PROFILE_MAIN",
                             "RV06_CLASS0",
                             "RV06_CONFIGLIST",
                             "RV06_PROFILE",
                             "RV06_STANDART",
                             "RV06_ELEMENTREL_REP_CON",
                             "RV06_ELEMENTREL_REP_KG",
                             "RV06_ELEMENTREL_REP_KM",
                             "RV06_ELEMENTREL_REP_M1",
                             "RV06_ELEMENTREL_REP_M2",
                             "RV06_ELEMENTREL_REP_M3",
                             "RV06_ELEMENTREL_REP_DRAFTS",
                             "RV06_ELEMENTREL_REP_SPECDETAIL",
                             "RSP06_ELEMENT_IUD",
                             "RSP06_ELEMENT_MOVE",
                             "RSP06_COMPUTE_EXPR",
                             "RSP06_COMPUTE_ELEMENT_MASS",
                             "RSP06_SET_CONFIG",
                             "RSP06_GET_ELEMENTS_QUANTITY",
                             "RSP06_GET_INCLUDED_MASS",
                             "RSP06_COPY_ISSUE_ELEM",
                             "RSP06_CHECK_CYCLE",
                             "RSP06_PROFILE_IUD",
                             "RSP11_EXTRACT_DIGITS",
                             "RSP11_TRUNC"})
        EXPECT_TRUE(objects.contains(QString::fromLatin1(name))) << name;
    // Seven element types must exist with keys below 8.
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from R06ELEMENTTYPE where PK_ELEMENTTYPE_ID < 8")),
              QStringList{QStringLiteral("7")});
    // The delivered standard takes key 5, and the standard inserted before the update sits at
    // 10000005 (5 + 10000000). Ordering by key puts the delivered one first.
    EXPECT_EQ(database.column(QStringLiteral("select CH_STDRT_SNAME from RSTANDART where PK_STDRT_ID in (5, 10000005) "
                                             "order by PK_STDRT_ID")),
              (QStringList{QStringLiteral("ГОСТ 27772-2015"), QStringLiteral("ТУ старое")}));
    // 153 rows with keys at or below 153, so the delivered range up to 153 is fully present after
    // the move.
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from RSTANDART where PK_STDRT_ID <= 153")),
              QStringList{QStringLiteral("153")});
}

TEST(DatabaseUpdateTest, FailingStatementIsLoggedAndTheDatabaseStaysOnline)
{
    const db::ErrorHandler::Suspension quiet;
    OldDatabase database;
    const QString script = QStringLiteral("SET AUTODDL ON;\n"
                                          "CREATE TABLE T_BEFORE (A INTEGER);\n"
                                          "COMMIT WORK;\n"
                                          "INSERT INTO NO_SUCH_TABLE\n  VALUES (1);\n"
                                          "CREATE TABLE T_AFTER (A INTEGER);\n");
    const UpdateRun run = runUpdate(database, script);

    ASSERT_FALSE(run.status.ok());
    // The short error is generic. The specifics are in the failure detail and the log.
    EXPECT_EQ(run.status.error(), QStringLiteral("В процессе обновления произошла ошибка"));
    // The detail must name the safety copy, so the user can find it after a failed update.
    EXPECT_TRUE(run.status.failure().detail.contains(run.copy)) << "the failure says where the safety copy is";
    EXPECT_TRUE(run.log.contains(QStringLiteral("Senser: ScriptRunner")));
    EXPECT_TRUE(run.log.contains(QStringLiteral("StatementNo: 4 Line:4"))) << run.log.join('\n').toStdString();
    // The failing statement's first line must appear as a log line of its own.
    EXPECT_TRUE(run.log.contains(QStringLiteral("INSERT INTO NO_SUCH_TABLE")));
    // -204 is the SQL code the server reports for the unknown table. Only the prefix is checked,
    // since the message text follows it.
    EXPECT_TRUE(std::any_of(run.log.cbegin(), run.log.cend(),
                            [](const QString& line) { return line.startsWith(u"SQLCode: -204 Msg:"); }));
    // Even after a failed statement, the routine must bring the database back online.
    EXPECT_EQ(shutdownMode(database.path()), QStringLiteral("0"));
    // Only T_BEFORE exists: it was committed before the failing INSERT, and the run stopped there,
    // so T_AFTER was never created.
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in "
                                             "('T_BEFORE', 'T_AFTER')")),
              QStringList{QStringLiteral("1")})
        << "what was committed before the failure stays, nothing after it runs";
}

// What an update leaves in a database: its tables and columns, keys and indices, views, procedures, triggers,
// generators and every table's rows. Sources and descriptions are left out (an update clears them), so are the
// names the server makes up itself, and the row versions: a delivered row written again counts as changed.
// `Database` answers column(sql, values) with the first column of every row.
template <class Database>
QStringList snapshot(const Database& database)
{
    QStringList out;
    // Each line is prefixed with its catalog's title, so lines from different catalogs cannot be
    // mistaken for each other when the snapshots are compared.
    const auto add = [&](const QString& title, const QString& sql) {
        for (const QString& line : database.column(sql))
            out << title + u' ' + line;
    };
    // Each user column becomes "table.column position domain notnull type length scale collation".
    // A domain whose name starts with RDB$ is blanked, because the server names those itself and
    // they differ between databases.
    add(QStringLiteral("column"),
        QStringLiteral("select trim(f.RDB$RELATION_NAME) || '.' || trim(f.RDB$FIELD_NAME) || ' ' || f.RDB$FIELD_POSITION "
                       "|| ' ' || iif(f.RDB$FIELD_SOURCE starting with 'RDB$', '', trim(f.RDB$FIELD_SOURCE)) || ' ' || coalesce(f.RDB$NULL_FLAG, 0) || ' ' || "
                       "coalesce(s.RDB$FIELD_TYPE, 0) || ' ' || coalesce(s.RDB$FIELD_LENGTH, 0) || ' ' || "
                       "coalesce(s.RDB$FIELD_SCALE, 0) || ' ' || coalesce(f.RDB$COLLATION_ID, s.RDB$COLLATION_ID, 0) "
                       "from RDB$RELATION_FIELDS f join RDB$FIELDS s on s.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE "
                       "where coalesce(f.RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
    // For foreign keys, the left join adds the referenced unique constraint and the update and
    // delete rules; other constraints get empty fields. NOT NULL constraints are left out.
    add(QStringLiteral("constraint"),
        QStringLiteral("select trim(c.RDB$CONSTRAINT_NAME) || ' ' || trim(c.RDB$CONSTRAINT_TYPE) || ' ' || "
                       "trim(c.RDB$RELATION_NAME) || ' ' || coalesce(trim(r.RDB$CONST_NAME_UQ), '') || ' ' || "
                       "coalesce(trim(r.RDB$UPDATE_RULE), '') || ' ' || coalesce(trim(r.RDB$DELETE_RULE), '') "
                       "from RDB$RELATION_CONSTRAINTS c left join RDB$REF_CONSTRAINTS r on r.RDB$CONSTRAINT_NAME = "
                       "c.RDB$CONSTRAINT_NAME where c.RDB$RELATION_NAME not starting with 'RDB$' "
                       "and c.RDB$CONSTRAINT_TYPE <> 'NOT NULL' order by 1"));
    // The index's fields are listed in one string by a subquery using list(), so a changed field
    // set shows as a changed line.
    add(QStringLiteral("index"),
        QStringLiteral("select trim(i.RDB$INDEX_NAME) || ' ' || trim(i.RDB$RELATION_NAME) || ' ' || "
                       "coalesce(i.RDB$UNIQUE_FLAG, 0) || ' ' || coalesce(i.RDB$INDEX_TYPE, 0) || ' ' || "
                       "coalesce(i.RDB$INDEX_INACTIVE, 0) || ' ' || (select list(trim(g.RDB$FIELD_NAME)) from "
                       "RDB$INDEX_SEGMENTS g where g.RDB$INDEX_NAME = i.RDB$INDEX_NAME) from RDB$INDICES i "
                       "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
    add(QStringLiteral("view"), QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$VIEW_BLR "
                                               "is not null and coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
    // Lines are "procedure type number name". The type distinguishes input from output parameters,
    // so a parameter moved between them shows as a change.
    add(QStringLiteral("parameter"),
        QStringLiteral("select trim(RDB$PROCEDURE_NAME) || ' ' || RDB$PARAMETER_TYPE || ' ' || RDB$PARAMETER_NUMBER "
                       "|| ' ' || trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS where "
                       "coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
    add(QStringLiteral("procedure"), QStringLiteral("select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where "
                                                    "coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
    // A trigger on no table gets an empty table field. The type, sequence and inactive flag all
    // belong to the compared line.
    add(QStringLiteral("trigger"),
        QStringLiteral("select trim(RDB$TRIGGER_NAME) || ' ' || coalesce(trim(RDB$RELATION_NAME), '') || ' ' || "
                       "RDB$TRIGGER_TYPE || ' ' || RDB$TRIGGER_SEQUENCE || ' ' || coalesce(RDB$TRIGGER_INACTIVE, 0) "
                       "from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
    add(QStringLiteral("generator"), QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where "
                                                    "coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
    // distinct removes repeated grant rows, such as those differing only in grantor. Privileges on
    // system and monitoring relations and those of CHECK_ users are left out.
    add(QStringLiteral("privilege"),
        QStringLiteral("select distinct trim(RDB$USER) || ' ' || trim(RDB$PRIVILEGE) || ' ' || "
                       "trim(RDB$RELATION_NAME) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME not starting with "
                       "'RDB$' and RDB$RELATION_NAME not starting with 'MON$' and RDB$USER not starting with 'CHECK_' "
                       "order by 1"));
    // gen_id with step 0 reads the current value without advancing it, so taking a snapshot does
    // not change the generators it records.
    for (const QString& generator : database.column(QStringLiteral(
             "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        out << QStringLiteral("value %1 %2").arg(generator, database.column(QStringLiteral(
                                                                 "select gen_id(%1, 0) from RDB$DATABASE")
                                                                 .arg(generator))
                                                                 .value(0));
    // Every table's rows, ordered by all their columns.
    for (const QString& table : database.column(QStringLiteral(
             "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$VIEW_BLR is null and "
             "coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"))) {
        // Quoted names keep mixed-case or reserved column names valid in the generated select.
        // Fields of type 261 and the N_ROW_VERSION column are left out, matching the comment
        // above.
        const QStringList columns = database.column(
            QStringLiteral("select '\"' || trim(f.RDB$FIELD_NAME) || '\"' from RDB$RELATION_FIELDS f join RDB$FIELDS "
                           "s on s.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE where f.RDB$RELATION_NAME = ? and "
                           "s.RDB$FIELD_TYPE <> 261 and f.RDB$FIELD_NAME <> 'N_ROW_VERSION' order by f.RDB$FIELD_POSITION"),
            {table});
        QStringList casts;
        for (const QString& column : columns)
            casts << QStringLiteral("coalesce(cast(%1 as varchar(8000)), '<null>')").arg(column);
        // The select has a single output column, the joined string, so ordering by 1 sorts by the
        // whole row.
        for (const QString& row : database.column(QStringLiteral("select %1 from \"%2\" order by 1")
                                                       .arg(casts.join(QStringLiteral(" || '|' || ")), table)))
            out << table + u' ' + row;
    }
    return out;
}

// The script as far as a statement that begins on a line outside a SET TERM section, followed by a statement that
// fails: an update that breaks there.
QString scriptFailingAt(const QString& script, double fraction)
{
    // Split on newline only, so a carriage return would stay on a line. trimmed() below removes it
    // before any test.
    const QStringList lines = script.split(u'\n');
    QList<int> starts; // lines outside SET TERM sections that begin a statement
    bool inTerm = false;
    bool inComment = false;
    bool inStatement = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // Lines from "SET TERM ^" up to "SET TERM ;" belong to procedural bodies, where statements
        // end with ^ rather than ;. No cut is placed inside them.
        if (line.startsWith(u"SET TERM ^"))
            inTerm = true;
        else if (line.startsWith(u"SET TERM ;"))
            inTerm = false;
        // A line opening a block comment keeps the state only if the comment does not close on
        // that line.
        if (line.startsWith(u"/*"))
            inComment = !line.contains(u"*/");
        else if (inComment) {
            inComment = !line.contains(u"*/");
            continue;
        }
        if (inTerm || inComment || line.isEmpty() || line.startsWith(u"/*") || line.startsWith(u"SET TERM"))
            continue;
        // A line becomes a start only when the previous statement has ended.
        if (!inStatement)
            starts << i;
        // A statement is taken to run until a line ends with ';'. Multi-line statements therefore
        // record only their first line.
        inStatement = !line.endsWith(u';');
    }
    // The fraction is scaled to an index by truncation and clamped to the last start. With 200
    // starts, 0.99 gives index 198 and 0.01 gives 2.
    const int line = starts.at(std::min<qsizetype>(starts.size() - 1, static_cast<qsizetype>(fraction * starts.size())));
    // mid(0, line) keeps the lines before the chosen start, so that statement and everything after
    // it are dropped, and the failing INSERT is run in their place.
    return lines.mid(0, line).join(u'\n') + QStringLiteral("\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n");
}

TEST(DatabaseUpdateTest, AnUpdateThatFailedAnywhereIsFinishedByTheNextRun)
{
    const db::ErrorHandler::Suspension quiet;
    const QString standard =
        QStringLiteral("insert into RSTANDART (PK_STDRT_ID, CH_STDRT_SNAME) values (5, 'ТУ старое')");
    // A reference database updated without interruption. Its snapshot is what every
    // failed-then-rerun database must match.
    OldDatabase clean;
    clean.administer(standard);
    const UpdateRun once = runUpdate(clean, UpdatePackage::script());
    ASSERT_TRUE(once.status.ok()) << once.status.failure().detail.toStdString();
    const QStringList expected = snapshot(clean);
    // Guards the comparison below: an empty or nearly empty snapshot would make the comparison
    // pass trivially.
    ASSERT_GT(expected.size(), 1000);

    // Counts the foreign keys on RISSUED. A script that drops and recreates them must not leave
    // fewer after it breaks midway.
    const QString issueKeys = QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = "
                                             "'RISSUED' and RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
    // The cut points spread across the script, from near its start to near its end.
    for (const double fraction : {0.01, 0.1, 0.25, 0.4, 0.6, 0.8, 0.9, 0.99}) {
        OldDatabase database;
        database.administer(standard);
        const int keysBefore = database.column(issueKeys).value(0).toInt();
        const UpdateRun failed = runUpdate(database, scriptFailingAt(UpdatePackage::script(), fraction));
        ASSERT_FALSE(failed.status.ok()) << fraction;
        EXPECT_TRUE(failed.status.failure().detail.contains(failed.copy)) << "the failure names the safety copy";
        EXPECT_GE(database.column(issueKeys).value(0).toInt(), keysBefore)
            << "no key of the issues is missing after a failure, at " << fraction;
        // The rerun's clock is one minute later, so its safety copy gets a new name. The failed
        // run's copy still exists, and an existing copy makes a run refuse to start.
        const QDateTime later = kStamp.addSecs(60);
        const vn::ManualClock clock(later);
        DatabaseUpdate again({database.path(), QStringLiteral("SYSDBA"), {}}, clock);
        // The rerun uses the full script on the partly updated database. It must succeed wherever
        // the first run broke.
        const vn::Status status = again.run(UpdatePackage::script());
        ASSERT_TRUE(status.ok()) << "at " << fraction << ": " << status.failure().detail.toStdString();
        const QStringList result = snapshot(database);
        QStringList missing;
        QStringList extra;
        // Compared as sets in both directions, so order does not matter. Only the first 20
        // differences of each kind are printed.
        for (const QString& line : expected)
            if (!result.contains(line))
                missing << line;
        for (const QString& line : result)
            if (!expected.contains(line))
                extra << line;
        EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
            << "at " << fraction << "\nmissing:\n" << missing.mid(0, 20).join(u'\n').toStdString() << "\nextra:\n"
            << extra.mid(0, 20).join(u'\n').toStdString();
    }
}

// Every statement of the carried script can run twice: what could not (a plain CREATE of a table, domain, sequence or
// index, an added column or constraint, a DROP, an INSERT, a CREATE of a routine, view or trigger without OR ALTER)
// stands in an EXECUTE BLOCK that checks first, so a statement added later keeps the script re-runnable.
TEST(DatabaseUpdateTest, EveryStatementOfTheCarriedScriptCanRunAgain)
{
    // Matches only at the start of the trimmed statement. A statement wrapped in EXECUTE BLOCK
    // therefore never matches, even if its body holds a CREATE or INSERT. UPDATE RSTANDART passes
    // only when NOT EXISTS appears anywhere after it, which the lookahead checks across lines. The
    // index variant allows any run of UNIQUE, ASC… and DESC… words before INDEX.
    static const QRegularExpression once(
        QStringLiteral("^(CREATE\\s+(TABLE|DOMAIN|SEQUENCE|GENERATOR|(UNIQUE\\s+|ASC\\w*\\s+|DESC\\w*\\s+)*INDEX|"
                       "EXCEPTION|ROLE|PROCEDURE|FUNCTION|VIEW|TRIGGER|PACKAGE)\\b|DROP\\b|INSERT\\b|"
                       "ALTER\\s+TABLE\\s+\\S+\\s+(ADD|DROP)\\b|ALTER\\s+SEQUENCE\\b.*\\bRESTART\\b|"
                       "UPDATE\\s+RSTANDART\\b(?!.*NOT EXISTS))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList offending;
    // Only Sql statements are checked; other kinds from the parser are left alone.
    for (const db::ScriptStatement& statement : db::ScriptParser::split(UpdatePackage::script()))
        if (statement.kind == db::ScriptStatement::Kind::Sql && once.match(statement.text.trimmed()).hasMatch())
            offending << QStringLiteral("line %1: %2").arg(statement.line).arg(statement.text.left(80));
    EXPECT_TRUE(offending.isEmpty()) << offending.join(u'\n').toStdString();
}

// A database made before the rules had lock rows of their own (no RRULE_LOCK): the update gives every issue and user
// its lock row, and a raise of an error on an issue then locks the issue's lock row, not the issue's row, so another
// attachment still edits the issue while a second raise on it meets the lock.
TEST(DatabaseUpdateTest, AnUpdatedDatabaseLocksTheRulesOwnRowsNotTheIssue)
{
    const db::ErrorHandler::Suspension quiet;
    OldDatabase database;
    // The rule-lock procedure is replaced by a stub that always reports the lock as taken. Its
    // triggers and RRULE_LOCK are then dropped, so the database looks like one made before the
    // rules had lock rows.
    database.administer(QStringLiteral("create or alter procedure RSP11_LOCK_RULE (TARGET_TYPE char(3), TARGET_ID "
                                       "bigint) returns (TAKEN smallint) as begin TAKEN = 1; end"));
    for (const char* trigger :
         {"RISSUED_AI_RULE_LOCK", "RISSUED_AD_RULE_LOCK", "RUSERS_AI_RULE_LOCK", "RUSERS_AD_RULE_LOCK"})
        database.administer(QStringLiteral("drop trigger ") + QLatin1String(trigger));
    database.administer(QStringLiteral("drop table RRULE_LOCK"));
    const UpdateRun run = runUpdate(database, UpdatePackage::script());
    ASSERT_TRUE(run.status.ok()) << run.status.failure().detail.toStdString();
    // The sum of issues without an 'ISS' lock row and users without a 'USR' lock row must be 0.
    EXPECT_EQ(database.column(QStringLiteral(
                  "select (select count(*) from RISSUED i where not exists (select 1 from RRULE_LOCK l where "
                  "l.CH_TARGET_TYPE = 'ISS' and l.N_TARGET_ID = i.ID)) + (select count(*) from RUSERS u where not "
                  "exists (select 1 from RRULE_LOCK l where l.CH_TARGET_TYPE = 'USR' and l.N_TARGET_ID = u.ID)) "
                  "from RDB$DATABASE")),
              QStringList{QStringLiteral("0")})
        << "every issue and user the database held has its lock row";

    // Both raises use this same call, so the second one meets whatever lock the first one holds.
    const QString raise = QStringLiteral("select N_ORDER_NUM from RSP_INS_ERROR(null, 2, 5, 1, 1, 'Проба', 7, "
                                         "'Текст', null)");
    // The demo administrator, as the program signs him in (the embedded engine takes the account as given).
    const db::ConnectParams administrator{database.path(), QStringLiteral("VNADMIN"), {}, QStringLiteral("RDB$ADMIN")};
    // The first attachment's write transaction stays open until the commit further down. The
    // cursor is closed, but the raise's locks stay held.
    db::Attachment raising;
    raising.attach(administrator);
    db::Transaction raisingChange(raising, db::TransactionOptions::write());
    db::Statement first(raisingChange);
    first.prepare(raise);
    first.execute();
    ASSERT_TRUE(first.fetch());
    first.close();

    // A second attachment with its own transaction, so it competes for the locks the first one
    // holds.
    db::Attachment editing;
    editing.attach(administrator);
    db::Transaction edit(editing, db::TransactionOptions::write());
    db::Statement comment(edit);
    comment.prepare(QStringLiteral("update RISSUED set CH_COMMENT = 'Правка' where ID = 2"));
    // Succeeding here shows the raise did not lock the issue's own row.
    EXPECT_NO_THROW(comment.execute()) << "the issue's row is free while the raise is open";
    db::Statement second(edit);
    second.prepare(raise);
    // The second raise must fail while the first is uncommitted. If it returns, the test fails
    // explicitly.
    try {
        second.execute();
        second.fetch();
        ADD_FAILURE() << "a second raise on the issue went through while the first was open";
    } catch (const db::Error& error) {
        // The server's message is preferred, and the library's message is used when the server
        // sent none.
        const QString text = error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
        EXPECT_TRUE(text.contains(QStringLiteral("повторите позже"))) << text.toStdString();
    }
    // The first transaction is committed before the second is rolled back.
    raisingChange.commit();
    edit.rollback();
    // Still exactly one lock row for issue 2: a raise uses the lock row the update created and
    // adds none.
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from RRULE_LOCK where CH_TARGET_TYPE = 'ISS' and "
                                             "N_TARGET_ID = 2")),
              QStringList{QStringLiteral("1")});
}

TEST(DatabaseUpdateTest, ScriptOfOneStatementTouchesNothing)
{
    OldDatabase database;
    // A script holding only SET AUTODDL counts as empty and is refused before any release, copy or
    // shutdown.
    const UpdateRun run = runUpdate(database, QStringLiteral("SET AUTODDL ON;"));
    ASSERT_FALSE(run.status.ok());
    EXPECT_EQ(run.status.error(), QStringLiteral("Скрипт обновления пуст"));
    EXPECT_EQ(run.released, 0) << "the program's connection is kept";
    EXPECT_TRUE(run.copy.isEmpty());
    EXPECT_FALSE(QFile::exists(database.path() + QStringLiteral("_2016.1.27_9.5.3.bak")));
}

TEST(DatabaseUpdateTest, ExistingSafetyCopyIsNotOverwrittenAndNothingRuns)
{
    const db::ErrorHandler::Suspension quiet;
    OldDatabase database;
    // The path the run would choose at kStamp, created beforehand to collide with it.
    const QString copy = database.path() + QStringLiteral("_2016.1.27_9.5.3.bak");
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    const UpdateRun run = runUpdate(database, UpdatePackage::script());
    ASSERT_FALSE(run.status.ok());
    // The refusal names the existing copy, so the user knows which file blocks the update.
    EXPECT_TRUE(run.status.error().contains(copy));
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The existing file's content is unchanged, so it was not overwritten.
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_EQ(shutdownMode(database.path()), QStringLiteral("0"));
    // The script did not run: the version is still the old one, and the database is online.
    EXPECT_EQ(database.column(QStringLiteral("select CH_TEXT from RSP_GETSETTING('ClientVersion')")).value(0).left(6),
              QStringLiteral("2.2.03"));
}

TEST(DatabaseUpdateTest, AccountWithoutAdministratorRightsIsRefusedBeforeAnythingIsTouched)
{
    const db::ErrorHandler::Suspension quiet;
    OldDatabase database;
    const vn::ManualClock clock(kStamp);
    // An account given no administrator rights, with an empty password.
    DatabaseUpdate routine({database.path(), QStringLiteral("IVANOV"), {}}, clock);
    int released = 0;
    routine.setHooks({[&released] { ++released; }, {}, {}});
    const vn::Status status = routine.run(UpdatePackage::script());
    ASSERT_FALSE(status.ok());
    // The error names the account that was refused.
    EXPECT_TRUE(status.error().contains(QStringLiteral("IVANOV"))) << status.error().toStdString();
    // The refusal comes before the program's connection is released, and before any copy is made.
    EXPECT_EQ(released, 0);
    EXPECT_TRUE(routine.safetyCopy().isEmpty());
}

// A copy of the older database where the loopback server reaches it, read through the server as SYSDBA.
class ServedOldDatabase {
public:
    ServedOldDatabase()
        : m_place(vntest::TestDatabase::Content::Empty)
    {
        const OldDatabase old;
        // The file is copied from a fresh older database into the place the server reads from.
        if (!QFile::copy(old.path(), m_place.path()))
            throw std::runtime_error("the older database could not be copied for the server");
        // Read and write for group and others, so a server process running under its own account
        // can open the file.
        QFile::setPermissions(m_place.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ReadOther | QFileDevice::WriteOther);
        // Reads through column go to the server as SYSDBA, not through the embedded engine.
        m_place.setAdministrator(m_place.serverSysdbaParams());
    }

    QString database() const { return m_place.serverPath(); }
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        return m_place.column(sql, values);
    }

private:
    vntest::TestDatabase m_place;
};

// An administrator of given databases only, as the demo's is: a server account holding RDB$ADMIN there.
// The account is made and dropped through SYSDBA's attachment to `anyDatabase` of the server.
class DatabaseOnlyAdministrator {
public:
    // The name is "VNU" plus the first ten hex digits of a fresh UUID, uppercased; the password is
    // "p" plus twelve. Each instance gets an account that no other run uses.
    explicit DatabaseOnlyAdministrator(const ServedOldDatabase& anyDatabase)
        : m_server(anyDatabase.database())
        , m_name(QStringLiteral("VNU") + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper())
        , m_password(QStringLiteral("p") + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        db::Attachment sysdba;
        sysdba.attach({m_server, QStringLiteral("SYSDBA"), vntest::sysdbaPassword(), {}});
        vntest::createServerAccount(sysdba, m_name, m_password);
    }
    // Errors are swallowed because a destructor must not throw. Failing to drop the account should
    // not end the test process.
    ~DatabaseOnlyAdministrator()
    {
        try {
            db::Attachment sysdba;
            sysdba.attach({m_server, QStringLiteral("SYSDBA"), vntest::sysdbaPassword(), {}});
            vntest::dropServerAccount(sysdba, m_name);
        } catch (...) {
            // The account stays on the test server; its name is made up and holds rights in removed databases only.
        }
    }
    // Not copyable, so the account is dropped once, by the one object that made it.
    DatabaseOnlyAdministrator(const DatabaseOnlyAdministrator&) = delete;
    DatabaseOnlyAdministrator& operator=(const DatabaseOnlyAdministrator&) = delete;

    // Granted per database: the account is administrator only where this has been called.
    void administer(const ServedOldDatabase& database) const
    {
        db::Attachment sysdba;
        sysdba.attach({database.database(), QStringLiteral("SYSDBA"), vntest::sysdbaPassword(), {}});
        vntest::executeAsAdministrator(sysdba, QStringLiteral("grant RDB$ADMIN to user %1").arg(m_name));
    }
    dbupdate::UpdateAccount account(const ServedOldDatabase& database) const
    {
        return {database.database(), m_name, m_password};
    }

private:
    QString m_server;
    QString m_name;
    QString m_password;
};

// What a run killed while its statement `killedAt` runs leaves behind: the statements before it done, the database
// shut down as the run had shut it, no way back online (the run's process is gone).
void runKilledAt(const dbupdate::UpdateAccount& account, const QString& script, int killedAt)
{
    // Shuts the database down first, as the routine does before running its script.
    dbupdate::DatabaseService(account.database, account.user, account.password).shutdown();
    const std::vector<db::ScriptStatement> statements = db::ScriptParser::split(script);
    const QStringList lines = script.split(u'\n');
    db::Attachment attachment;
    attachment.attach(account.connectParams());
    db::ScriptRunner runner(attachment);
    const vn::Result<int> done =
        runner.run(lines.mid(0, statements.at(static_cast<size_t>(killedAt)).line - 1).join(u'\n'));
    // Everything before the kill point must succeed, so the state left is that of a run stopped
    // there, not of a failed one.
    ASSERT_TRUE(done.ok()) << done.failure().detail.toStdString();
    // Detaches without bringing the database online, as a killed process would leave it.
    attachment.detach();
}

// The safety copies of the test's databases share a name: each run gets a folder of its own.
vn::Status update(const dbupdate::UpdateAccount& account, const QString& script)
{
    // Removed with its contents when this returns, so the copies do not pile up between runs.
    const QTemporaryDir safety;
    const vn::ManualClock clock(kStamp);
    DatabaseUpdate routine(account, clock);
    // A separate folder per run, because the copies of different databases updated at kStamp would
    // otherwise take the same name.
    routine.setSafetyFolder(safety.path());
    return routine.run(script);
}

// Through the loopback server, as SYSDBA and as an administrator of the database only: an update killed early or at
// its last statements leaves the database shut down and still of the old version (the program offers the update
// again); the rerun takes the database as shut down, finishes the update and brings the database online, with the
// schema, privileges and rows of an update by the same account that was never interrupted.
class KilledUpdateTest : public ::testing::Test {
protected:
    enum class Killed { Early, AtTheLastStatements };

    void SetUp() override
    {
        // Skips the whole fixture when no loopback server is configured.
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "no loopback Firebird server";
    }

    void expectFinishedByTheRerun(Killed killed, bool databaseOnly)
    {
        const db::ErrorHandler::Suspension quiet;
        const QString script = UpdatePackage::script();
        const ServedOldDatabase clean;
        // The account is created through SYSDBA's attachment to the reference database. It gets
        // rights in each database only when accountFor grants them.
        const DatabaseOnlyAdministrator admin(clean);
        // For a database-only run, each database first gets the RDB$ADMIN grant, then the account
        // is returned. Otherwise it is SYSDBA with the test server's password.
        const auto accountFor = [&](const ServedOldDatabase& database) {
            if (!databaseOnly)
                return dbupdate::UpdateAccount{database.database(), QStringLiteral("SYSDBA"), vntest::sysdbaPassword()};
            admin.administer(database);
            return admin.account(database);
        };
        // The reference update by the same kind of account, never interrupted.
        const vn::Status once = update(accountFor(clean), script);
        ASSERT_TRUE(once.ok()) << once.failure().detail.toStdString();
        const QStringList expected = snapshot(clean);

        const ServedOldDatabase database;
        const dbupdate::UpdateAccount account = accountFor(database);
        // Killed early means before statement index 12. The other case kills at the grants just
        // before the version is written.
        runKilledAt(account, script, killed == Killed::Early ? 12 : lastGrants(script));
        const QString mode = QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE");
        const QString version = QStringLiteral("select trim(CH_TEXT) from RSP_GETSETTING('ClientVersion')");
        // Any mode other than "0" counts as left shut down.
        EXPECT_NE(database.column(mode), QStringList{QStringLiteral("0")}) << "left shut down";
        // The old version is still accepted, so the program would offer the update again.
        EXPECT_TRUE(UpdatePackage::accepts(database.column(version).value(0)))
            << "the version is written last: the program still offers the update";

        // The rerun uses the same account and script, and update gives it a fresh safety folder.
        const vn::Status again = update(account, script);
        ASSERT_TRUE(again.ok()) << again.error().toStdString() << "\n" << again.failure().detail.toStdString();
        EXPECT_EQ(database.column(mode), QStringList{QStringLiteral("0")}) << "online again";
        EXPECT_EQ(database.column(version), QStringList{UpdatePackage::targetVersion()});
        const QStringList result = snapshot(database);
        QStringList missing;
        QStringList extra;
        // Compared as sets, as in the failed-run test, with at most 20 lines of each difference
        // shown.
        for (const QString& line : expected)
            if (!result.contains(line))
                missing << line;
        for (const QString& line : result)
            if (!expected.contains(line))
                extra << line;
        EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
            << "missing:\n"
            << missing.mid(0, 20).join(u'\n').toStdString() << "\nextra:\n"
            << extra.mid(0, 20).join(u'\n').toStdString();
    }

    // The last statement before the version's: the grants of the whole schema.
    static int lastGrants(const QString& script)
    {
        // Walks back from the last statement, skipping non-Sql statements and the one mentioning
        // 'ClientVersion'. For [..., grants, version write, a non-Sql command] it returns the
        // grants' index. It stops at 0 if nothing else qualifies.
        const std::vector<db::ScriptStatement> statements = db::ScriptParser::split(script);
        int index = static_cast<int>(statements.size()) - 1;
        while (index > 0 && (statements[static_cast<size_t>(index)].kind != db::ScriptStatement::Kind::Sql ||
                             statements[static_cast<size_t>(index)].text.contains(u"'ClientVersion'")))
            --index;
        return index;
    }
};

TEST_F(KilledUpdateTest, KilledEarlyAsSysdba)
{
    // Killed before statement 12, with SYSDBA updating both databases.
    expectFinishedByTheRerun(Killed::Early, false);
}

TEST_F(KilledUpdateTest, KilledAtTheLastStatementsAsSysdba)
{
    // Killed at the grants just before the version write, with SYSDBA.
    expectFinishedByTheRerun(Killed::AtTheLastStatements, false);
}

TEST_F(KilledUpdateTest, KilledEarlyAsAnAdministratorOfTheDatabaseOnly)
{
    // Killed early, with an account holding RDB$ADMIN only in the databases it updates.
    expectFinishedByTheRerun(Killed::Early, true);
}

TEST_F(KilledUpdateTest, KilledAtTheLastStatementsAsAnAdministratorOfTheDatabaseOnly)
{
    // Killed at the last grants, with the database-only administrator.
    expectFinishedByTheRerun(Killed::AtTheLastStatements, true);
}

// Written last, so that a run stopped anywhere before leaves the old version and is offered again.
TEST(DatabaseUpdateTest, TheCarriedScriptWritesTheNewVersionLast)
{
    const std::vector<db::ScriptStatement> statements = db::ScriptParser::split(UpdatePackage::script());
    QStringList sql;
    for (const db::ScriptStatement& statement : statements)
        if (statement.kind == db::ScriptStatement::Kind::Sql)
            sql << statement.text.simplified();
    ASSERT_FALSE(sql.isEmpty());
    // Exactly one Sql statement names the setting, so nothing writes the version earlier.
    EXPECT_EQ(sql.filter(QStringLiteral("'ClientVersion'")).size(), 1);
    // The last Sql statement is the one that sets the version.
    EXPECT_TRUE(sql.last().contains(QStringLiteral("RSP_SETSETTING('ClientVersion'"))) << sql.last().toStdString();
}

} // namespace

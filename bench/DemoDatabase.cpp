/*
 * Builds a throw-away demo database, fills it by running a caller-supplied statement as SYSDBA,
 * and optionally refreshes index statistics. The other two functions run isql-fb once per
 * benchmark iteration, either with given arguments or with a script written into the database's
 * folder.
 */
#include "DemoDatabase.h"

#include "db/Attachment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "makedb/DatabaseBuilder.h"

#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Loops over every user index (system flag 0 or null) and runs SET STATISTICS on each by name
// through a dynamic statement.
const char* const kRecomputeStatistics =
    "execute block as declare n varchar(63); begin "
    "for select trim(RDB$INDEX_NAME) from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :n do "
    "execute statement 'SET STATISTICS INDEX \"' || n || '\"'; end";

// Commits right after executing, so each statement's effect is committed before the next call on
// the same transaction.
void runVerbatim(db::Transaction& transaction, const QString& sql)
{
    db::Statement statement(transaction);
    statement.prepare(sql, db::ParameterStyle::Verbatim);
    statement.execute();
    transaction.commit();
}

} // namespace

DemoDatabase::DemoDatabase(const QString& fileName, const QString& generator, bool recomputeStatistics)
    : path(dir.filePath(fileName))
{
    makedb::BuildOptions options;
    options.path = path;
    options.demo = true;
    makedb::DatabaseBuilder builder;
    // A failed build aborts the process, since no benchmark can run without the database.
    if (const vn::Status built = builder.build(options); !built) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(built.error()));
        std::abort();
    }
    db::Attachment attachment;
    attachment.attach({path, QStringLiteral("SYSDBA"), {}, {}});
    db::Transaction transaction(attachment);
    runVerbatim(transaction, generator);
    if (recomputeStatistics)
        runVerbatim(transaction, QString::fromUtf8(kRecomputeStatistics));
    attachment.detach();
}

void runIsqlEachIteration(benchmark::State& state, const QStringList& arguments)
{
    for (auto _ : state) {
        QProcess isql;
        isql.setStandardOutputFile(QProcess::nullDevice());
        isql.start(QStringLiteral("isql-fb"), arguments);
        // A timeout of -1 waits with no limit; a start failure or a nonzero exit code stops the
        // benchmark.
        if (!isql.waitForFinished(-1) || isql.exitCode() != 0) {
            state.SkipWithError(isql.readAllStandardError().constData());
            return;
        }
    }
}

void runIsqlScriptEachIteration(benchmark::State& state, const DemoDatabase& database, const QString& script,
                                const QString& user, const char* whyEmpty)
{
    // The file name is fixed, so each call overwrites the previous script.
    const QString scriptPath = database.dir.filePath(QStringLiteral("lists.sql"));
    QFile file(scriptPath);
    if (script.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        state.SkipWithError(whyEmpty);
        return;
    }
    file.write(script.toUtf8());
    file.close();
    runIsqlEachIteration(state, {QStringLiteral("-user"), user, QStringLiteral("-role"), QStringLiteral("VN_USERS"),
                                 QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-q"),
                                 QStringLiteral("-i"), scriptPath, database.path});
}

} // namespace bench

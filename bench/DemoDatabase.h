#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace benchmark {
class State;
}

namespace bench {

// A throw-away database made as varnel-makedb --demo makes it, in a folder of its own, with a generated load for
// one benchmark program.
struct DemoDatabase {
    QTemporaryDir dir;
    QString path;

    // generator: a statement without parameters run as SYSDBA after the build. With recomputeStatistics the
    // indexes' selectivity is brought up to date afterwards, as a restored or maintained database has it, so that
    // the server plans as it would on a real database.
    DemoDatabase(const QString& fileName, const QString& generator, bool recomputeStatistics = false);
};

// Runs isql-fb with arguments once per iteration of state (its output thrown away); a failure ends the benchmark
// with isql-fb's own message.
void runIsqlEachIteration(benchmark::State& state, const QStringList& arguments);

// Writes script into the database's folder and runs it with isql-fb once per iteration of state, signed in as user
// with the role the program uses (VN_USERS) and UTF8, as the program reads. An empty script ends the benchmark with
// whyEmpty.
void runIsqlScriptEachIteration(benchmark::State& state, const DemoDatabase& database, const QString& script,
                                const QString& user, const char* whyEmpty);

} // namespace bench

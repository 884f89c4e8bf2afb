// varnel-makedb PATH [--demo] [--user NAME]
// Creates a database for the program: the server schema, and with --demo the demo data.
// Through a server (PATH = "host:/path") the password is taken from the environment variable ISC_PASSWORD.
#include "DatabaseBuilder.h"

#include "base/Logging.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    vn::installMessageHandler();
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    makedb::BuildOptions options;
    options.demo = args.removeAll(QStringLiteral("--demo")) > 0;
    const int userIndex = args.indexOf(QStringLiteral("--user"));
    if (userIndex >= 0 && userIndex + 1 < args.size()) {
        options.user = args.at(userIndex + 1);
        args.remove(userIndex, 2);
    }
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        err << "usage: varnel-makedb PATH [--demo] [--user NAME]\n";
        return 2;
    }
    options.path = args.first();
    options.password = qEnvironmentVariable("ISC_PASSWORD");

    makedb::DatabaseBuilder builder;
    builder.setProgress([&out](const QString& line) { out << line << '\n' << Qt::flush; });
    const vn::Status status = builder.build(options);
    if (!status.ok()) {
        err << status.error() << '\n';
        if (!status.failure().detail.isEmpty())
            err << "statement:\n" << status.failure().detail << '\n';
        return 1;
    }
    out << "created " << options.path << '\n';
    return 0;
}

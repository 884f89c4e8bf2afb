// varnel-makedb PATH [--demo [--documents FOLDER]] [--user NAME] [--old]
// Creates a database for the program: the server schema brought up to date by the update script the program
// carries, and with --demo the demo data; --documents also makes the demo register's document folders under FOLDER
// (the work folder the program is pointed at). --old stops before the update: a database of the older version
// (with --demo, the demo data that version can hold), for trying the program's update on it.
// Through a server (PATH = "host:/path") the password is taken from the environment variable ISC_PASSWORD.
#include "DatabaseBuilder.h"
#include "DemoFolders.h"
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
    options.old = args.removeAll(QStringLiteral("--old")) > 0;
    const int userIndex = args.indexOf(QStringLiteral("--user"));
    if (userIndex >= 0 && userIndex + 1 < args.size()) {
        options.user = args.at(userIndex + 1);
        args.remove(userIndex, 2);
    }
    QString documents;
    const int documentsIndex = args.indexOf(QStringLiteral("--documents"));
    if (documentsIndex >= 0 && documentsIndex + 1 < args.size()) {
        documents = args.at(documentsIndex + 1);
        args.remove(documentsIndex, 2);
    }
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')) || (!documents.isEmpty() && !options.demo)) {
        err << "usage: varnel-makedb PATH [--demo [--documents FOLDER]] [--user NAME] [--old]\n";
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
    if (!documents.isEmpty()) {
        const vn::Result<int> folders = makedb::createDemoFolders(options.path, documents);
        if (!folders.ok()) {
            err << folders.error() << '\n';
            return 1;
        }
        out << "document folders: " << *folders << " under " << documents << '\n';
    }
    return 0;
}

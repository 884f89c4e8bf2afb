// A local database file that is there but cannot be opened: the sign-in's error names the file and says what is
// wrong with it (damaged, cut short, not readable, read only) instead of "not found" or "no permission".
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "session/DatabaseFileCheck.h"
#include "session/ParseErrors.h"
#include "support/app/ClientManagerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace {

using vntest::ClientManagerTest;

QString damagedText(const QString& path)
{
    return QStringLiteral("Файл базы данных %1 повреждён или не является базой данных Firebird.")
        .arg(QDir::toNativeSeparators(path));
}

// The sign-in to a damaged file fails through the error handler once, and the text the error dialog shows (the
// server text in braces) names the file as damaged.
TEST_F(ClientManagerTest, ASignInToADamagedDatabaseFileSaysSoWithItsPath)
{
    QFile good(database.path());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray start = good.read(3000);
    good.close();
    struct Case {
        const char* what;
        QByteArray content;
    };
    const Case cases[] = {
        {"bytes that are no database", QByteArray(16384, 'x')},
        {"a database cut short inside its first page", start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session::TDBConnectSetting bad = signIn(QStringLiteral("IVANOV"));
        bad.Database = database.path() + QStringLiteral(".damaged");
        QFile file(bad.Database);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        QStringList shown;
        db::ErrorHandler::install([&](db::Error& error, db::Attachment*) {
            shown << session::bracedText(error.serverMessage());
            return db::ErrorDecision::Raise;
        });
        EXPECT_THROW(manager->Connect(bad), db::Error);
        db::ErrorHandler::uninstall();
        EXPECT_EQ(shown, QStringList{damagedText(bad.Database)});
        EXPECT_FALSE(manager->Connected());
        QFile::remove(bad.Database);
    }
}

// The sign-in to a local database file that is not there names the file the user has to look for.
TEST_F(ClientManagerTest, ASignInToAMissingDatabaseFileNamesItsPath)
{
    session::TDBConnectSetting missing = signIn(QStringLiteral("IVANOV"));
    missing.Database = database.path() + QStringLiteral(".missing");
    QStringList shown;
    db::ErrorHandler::install([&](db::Error& error, db::Attachment*) {
        shown << session::bracedText(error.serverMessage());
        return db::ErrorDecision::Raise;
    });
    EXPECT_THROW(manager->Connect(missing), db::Error);
    db::ErrorHandler::uninstall();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Файл базы данных %1 не найден.")
                                     .arg(QDir::toNativeSeparators(missing.Database))});
    EXPECT_FALSE(manager->Connected());
    EXPECT_TRUE(session::MissingDatabaseFileText(database.path()).isEmpty());
    EXPECT_TRUE(session::MissingDatabaseFileText(QDir::tempPath()).isEmpty());
}

// A sound database file has nothing wrong with it; a missing one is left to the engine's own message.
TEST_F(ClientManagerTest, ASoundOrMissingDatabaseFileHasNoProblemOfItsOwn)
{
    EXPECT_TRUE(session::DatabaseFileProblem(database.path()).isEmpty());
    EXPECT_TRUE(session::DatabaseFileProblem(database.path() + QStringLiteral(".missing")).isEmpty());
    EXPECT_TRUE(session::DatabaseFileProblem(QDir::tempPath()).isEmpty()) << "a folder is left to the engine";
}

// Rights are checked as the user who runs the program: run as root, the check runs under another file-system user.
class FileUser {
public:
    FileUser()
    {
        if (geteuid() == 0)
            m_previous = setfsuid(kNobody);
    }
    ~FileUser()
    {
        if (m_previous >= 0)
            setfsuid(static_cast<uid_t>(m_previous));
    }
    FileUser(const FileUser&) = delete;
    FileUser& operator=(const FileUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    int m_previous = -1;
};

TEST_F(ClientManagerTest, ADatabaseFileThatMayNotBeWrittenOrReadIsNamedAsSuch)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                             QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString copy = folder.filePath(QStringLiteral("demo.fdb"));
    ASSERT_TRUE(QFile::copy(database.path(), copy));
    const QString shown = QDir::toNativeSeparators(copy);

    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        const FileUser user;
        EXPECT_EQ(session::DatabaseFileProblem(copy),
                  QStringLiteral("Файл базы данных %1 доступен только для чтения: программе нужно право на запись в "
                                 "него.")
                      .arg(shown));
    }
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::WriteOwner));
    {
        const FileUser user;
        EXPECT_EQ(session::DatabaseFileProblem(copy),
                  QStringLiteral("Файл базы данных %1 недоступен для чтения: нет прав на чтение файла.").arg(shown));
    }
}

} // namespace

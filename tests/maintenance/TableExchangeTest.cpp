// The handbook-update dialog and its exchange of the reference tables, against copies of the demo database.
#include "maintenance/TableExchange.h"

#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "maintenance/ExchangedTables.h"
#include "maintenance/Main.UpdateTables.h"
#include "makedb/DatabaseBuilder.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionBoundary.h"
#include "ui/Dialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using maintenance::exchangedTables;
using maintenance::TfrmUpdateTable;

// The same error is shown for a blank folder by both the load and the save, so the blank-folder
// test expects it twice.
const QString kNoFolder = QStringLiteral("Укажите папку с файлами справочников");

// The rows of a table that travel: delivered keys, referring to delivered rows only.
QString deliveredRows(const maintenance::ExchangedTable& table)
{
    // Keys below 10000000 are delivered ones; the load messages below call 10000005 the key of a
    // user's row. With key K and one reference R this gives "K < 10000000 and (R is null or R <
    // 10000000)".
    QString where = QStringLiteral("%1 < 10000000").arg(table.keyColumn);
    for (const QString& reference : table.referenceColumns)
        where += QStringLiteral(" and (%1 is null or %1 < 10000000)").arg(reference);
    return where;
}

// The delivered rows of a table in key order over the columns that travel, null apart from empty text.
std::string checksum(const vntest::TestDatabase& database, const maintenance::ExchangedTable& table)
{
    db::Attachment attachment;
    attachment.attach(database.sysdbaParams());
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction);
    statement.prepare(QStringLiteral("select %1 from %2 where %3 order by %4")
                          .arg(table.columns.join(u','), table.name, deliveredRows(table), table.keyColumn));
    statement.execute();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    while (statement.fetch())
        for (int i = 0; i < statement.columnCount(); ++i)
            hash.addData((statement.value(i).isNullOrUnassigned() ? QStringLiteral("<null>")
                                                                  : statement.value(i).toString() + u'|')
                             .toUtf8());
    // A hex string, so a failing comparison prints readable sums.
    return hash.result().toHex().toStdString();
}

std::vector<std::string> checksums(const vntest::TestDatabase& database)
{
    std::vector<std::string> sums;
    // One sum per table in exchangedTables() order, so comparing two vectors compares table by
    // table.
    for (const auto& table : exchangedTables())
        sums.push_back(checksum(database, table));
    return sums;
}

int count(const vntest::TestDatabase& database, const QString& table)
{
    // The table argument may carry a where clause, as the callers pass "name where ...".
    return database.column(QStringLiteral("select count(*) from ") + table).value(0).toInt();
}

class TableExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every message box now goes to the scripted dialogs, which check it against the
        // expectations; the previous dialogs are kept so TearDown can restore them.
        previousDialogs = ui::setCurrentDialogs(&dialogs);
        attachment.attach(database.params());
    }
    void TearDown() override
    {
        ui::setCurrentDialogs(previousDialogs);
        // Fails the test if any expected dialog was never shown.
        dialogs.verify();
    }

    std::unique_ptr<TfrmUpdateTable> dialogOn(db::Attachment& target, const QString& folder)
    {
        maintenance::TUpdateTablesContext context;
        context.database = &target;
        context.defaultFolder = folder;
        // The chooser returns chosenFolder, so an empty value stands for a cancelled choice.
        context.chooseFolder = [this](QWidget*, const QString&) { return chosenFolder; };
        return std::make_unique<TfrmUpdateTable>(std::move(context));
    }

    // The dialog lives only for this statement and is destroyed once the save returns.
    void save(const QString& folder) { dialogOn(attachment, folder)->acExportToFileExecute(); }

    // Writes a file of one table by hand: the header the save writes, then the given rows.
    void writeFile(const QString& table, const QString& columns, const QStringList& rows)
    {
        QFile file(QDir(dir.path()).filePath(table + QStringLiteral(".tbl")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first arg fills %1 to %3 and the second %4. For table T, columns "COLUMN A
        // INTEGER\n" and rows {"1"} this writes "VARNEL-TBL 1\nTABLE T\nCOLUMN A
        // INTEGER\nROWS\n1\nEND 1\n"; no rows give "ROWS\nEND 0\n".
        file.write(QStringLiteral("VARNEL-TBL 1\nTABLE %1\n%2ROWS\n%3END %4\n")
                       .arg(table, columns, rows.isEmpty() ? QString() : rows.join(u'\n') + u'\n')
                       .arg(rows.size())
                       .toUtf8());
    }

    // Declared first, so it is built before and destroyed after every other member.
    const db::ErrorHandler::Suspension quiet;
    vntest::ScriptedDialogs dialogs;
    ui::Dialogs* previousDialogs = nullptr;
    vntest::TestDatabase database;
    db::Attachment attachment;
    // Removed with its files when the fixture ends, unless a test turns auto-removal off.
    QTemporaryDir dir;
    QString chosenFolder;
};

TEST_F(TableExchangeTest, SavedTablesLoadIntoAnotherDatabaseAndTwiceLeaveItUnchanged)
{
    {
        // The saving dialog is kept in its own scope so it is gone before the load starts.
        auto saving = dialogOn(attachment, dir.path());
        EXPECT_TRUE(saving->findChild<QLabel*>(QStringLiteral("lbAbout"))->text().contains(
            QStringLiteral("Справочники системы находятся в папке ") + QDir::toNativeSeparators(dir.path()) + u'.'))
            << "the folder the program uses, not a placeholder";
        saving->acExportToFileExecute();
        EXPECT_EQ(saving->fileText(), QStringLiteral("Выгружено 4 таблицы"));
        // The progress after a save shows the count of the last table written, the delivered rows
        // of R06PROFILE_IN_CLASS, as both done and total.
        const int links =
            count(database, QStringLiteral("R06PROFILE_IN_CLASS where ") + deliveredRows(exchangedTables().back()));
        EXPECT_EQ(saving->progressText(), QStringLiteral("Обработано %1 из %1").arg(links))
            << "the save counts what it writes";
    }
    for (const auto& table : exchangedTables())
        EXPECT_TRUE(QFile::exists(maintenance::tableFilePath(dir.path(), table.name))) << table.name.toStdString();

    vntest::TestDatabase fresh;
    // Three tables emptied and every profile changed, so the fresh copy differs before the load;
    // the ASSERT_NE makes sure the later equality proves the load did the work.
    fresh.administer(QStringLiteral("delete from R06PROFILE_IN_CLASS"));
    fresh.administer(QStringLiteral("delete from R06ELTYPE_PROFILE"));
    fresh.administer(QStringLiteral("delete from R06RESERVEDWORD"));
    fresh.administer(QStringLiteral("update R06PROFILE set CH_FULL_NAME = 'changed', F_MASS = null"));
    ASSERT_NE(checksums(fresh), checksums(database));

    db::Attachment target;
    target.attach(fresh.params());
    auto dialog = dialogOn(target, dir.path());
    // Expectations are set before the action, since the scripted dialogs check each message as it
    // is shown.
    dialogs.expectInfo(QStringLiteral("Загрузка справочников завершена"));
    dialog->acImportFromFileExecute();
    // Only delivered rows are compared, so the rows a user added to either database do not count.
    EXPECT_EQ(checksums(fresh), checksums(database));
    EXPECT_EQ(dialog->fileText(), QStringLiteral("Загрузка файла завершена"));
    const int links =
        count(database, QStringLiteral("R06PROFILE_IN_CLASS where ") + deliveredRows(exchangedTables().back()));
    EXPECT_EQ(dialog->progressText(), QStringLiteral("Обработано %1 из %1").arg(links))
        << "the count of all rows is the one the file declares";

    dialogs.expectInfo(QStringLiteral("Загрузка справочников завершена"));
    // Loading the same files again must neither fail on keys already present nor add rows.
    dialog->acImportFromFileExecute();
    EXPECT_EQ(checksums(fresh), checksums(database)) << "a second load matches every row by its key";
}

TEST_F(TableExchangeTest, UsersRowsAndRowsReferringToThemAreNeverSaved)
{
    // A profile with the user key 19999999, copying the standard and type of an existing one so
    // the insert meets its references.
    database.administer(QStringLiteral("insert into R06PROFILE (PK_PROFILE_ID, FK_STDRT_ID, CH_FULL_NAME, FK_TYPE_ID) "
                                       "select 19999999, FK_STDRT_ID, 'user''s', FK_TYPE_ID from R06PROFILE "
                                       "rows 1"));
    // Row 9999 has a delivered key but a reference to the user's row 19999999, so it must be left
    // out as well.
    database.administer(QStringLiteral("insert into R06PROFILE_IN_CLASS (PK_PIC_ID, FK_PROFILE_ID, FK_CLASS_ID) "
                                       "select 9999, min(PK_PROFILE_ID), 19999999 from R06PROFILE"));
    database.administer(QStringLiteral("insert into R06ELTYPE_PROFILE (PK_ELTYPE_PROFILE_ID, FK_ELEMENTTYPE_ID, "
                                       "FK_PROFILE_ID) select 9999, min(FK_ELEMENTTYPE_ID), 19999999 from "
                                       "R06ELTYPE_PROFILE"));
    save(dir.path());
    for (const auto& table : exchangedTables()) {
        QFile file(maintenance::tableFilePath(dir.path(), table.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The raw bytes are searched, so the user key may appear in no value of any table.
        EXPECT_FALSE(text.contains("19999999")) << table.name.toStdString();
        const QString rows =
            database.column(QStringLiteral("select count(*) from %1 where %2").arg(table.name, deliveredRows(table)))
                .value(0);
        // The END line must give the count of delivered rows only, so skipped rows are not
        // counted.
        EXPECT_TRUE(text.endsWith(QStringLiteral("END %1\n").arg(rows).toUtf8())) << table.name.toStdString();
    }
}

TEST_F(TableExchangeTest, AValueThatWouldOnlyBeConvertedIsRefusedWithItsLineAndColumn)
{
    // The key, standard and type of the lowest profile, joined by spaces and split again; a null
    // part would make the whole value null, which the size check catches.
    const QStringList profile =
        database
            .column(QStringLiteral(
                "select PK_PROFILE_ID || ' ' || FK_STDRT_ID || ' ' || FK_TYPE_ID from R06PROFILE order by 1 rows 1"))
            .value(0)
            .split(u' ');
    ASSERT_EQ(profile.size(), 3);
    // Snapshot of the row, so each refused load can be shown to have left it unchanged.
    const QString before = database.column(QStringLiteral("select CH_FULL_NAME || '/' || coalesce(F_MASS, '') || '/' || "
                                                          "coalesce(N_ORDER_NUM, '') from R06PROFILE where "
                                                          "PK_PROFILE_ID = ") +
                                           profile[0])
                               .value(0);
    // Each case writes one R06PROFILE row, varying the declared types and the values, and gives
    // the expected error or an empty one for success.
    struct Case {
        const char* what;
        const char* standardType; // the file's type of FK_STDRT_ID
        QString standard;
        const char* massType;
        QString mass;
        QString order;
        QString unit;
        QString message; // empty: loaded
    };
    // 300 characters, more than the unit column holds, so the value cannot be stored.
    const QString longUnit(300, u'ж');
    const Case cases[] = {
        {"a decimal into an integer column", "DECIMAL 1", profile[1] + QStringLiteral(".5"), "DECIMAL 3",
         QStringLiteral("1.000"), QStringLiteral("1"), QStringLiteral("кг"),
         QStringLiteral(", строка 13, столбец FK_STDRT_ID: значение \"%1.5\" не является целым числом").arg(profile[1])},
        {"text into an integer column", "TEXT", profile[1], "DECIMAL 3", QStringLiteral("1.000"),
         QStringLiteral("1"), QStringLiteral("кг"),
         QStringLiteral(", строка 13, столбец FK_STDRT_ID: значение \"%1\" не является целым числом").arg(profile[1])},
        {"more decimals than the column", "INTEGER", profile[1], "DECIMAL 4", QStringLiteral("1.2345"),
         QStringLiteral("1"), QStringLiteral("кг"),
         QStringLiteral(", строка 13, столбец F_MASS: значение \"1.2345\" имеет больше 3 знаков после запятой")},
        {"a text too long for its column", "INTEGER", profile[1], "DECIMAL 3", QStringLiteral("1.000"),
         QStringLiteral("1"), longUnit,
         QStringLiteral(", строка 13: значение не помещается в столбец таблицы или не преобразуется к его типу")},
        {"a whole decimal into an integer column", "DECIMAL 1", profile[1] + QStringLiteral(".0"), "DECIMAL 4",
         QStringLiteral("2.5000"), QStringLiteral("3"), QStringLiteral("т"), QString()},
    };
    for (const Case& c : cases) {
        writeFile(QStringLiteral("R06PROFILE"),
                  QStringLiteral("COLUMN PK_PROFILE_ID INTEGER\nCOLUMN FK_STDRT_ID %1\nCOLUMN CH_FULL_NAME TEXT\n"
                                 "COLUMN CH_SHORT_NAME TEXT\nCOLUMN F_MASS %2\nCOLUMN F_AREA DECIMAL 3\n"
                                 "COLUMN N_ORDER_NUM INTEGER\nCOLUMN FK_TYPE_ID TEXT\nCOLUMN CH_UNIT_NAME TEXT\n")
                      .arg(QString::fromLatin1(c.standardType), QString::fromLatin1(c.massType)),
                  {QStringLiteral("%1\t%2\tИзменён\t\\N\t%3\t\\N\t%4\t%5\t%6")
                       .arg(profile[0], c.standard, c.mass, c.order, profile[2], c.unit)});
        // One missing-file notice precedes R06PROFILE; a refused file stops the load, so the two
        // later notices and the closing message come only in the success case.
        dialogs.expectInfo(QStringLiteral("Не обнаружен файл"));
        if (c.message.isEmpty())
            dialogs.expectInfo(QStringLiteral("Не обнаружен файл"))
                .expectInfo(QStringLiteral("Не обнаружен файл"))
                .expectInfo(QStringLiteral("Загрузка справочников завершена"));
        else
            dialogs.expectError(QDir::toNativeSeparators(maintenance::tableFilePath(dir.path(), QStringLiteral("R06PROFILE"))) + c.message);
        dialogOn(attachment, dir.path())->acImportFromFileExecute();
        // Verified inside the loop so one case's expectations cannot be met by the next.
        dialogs.verify();
        // In the last case the decimal "2.5000" of scale 4 fits scale 3 without loss and is stored
        // as 2.500; every refused case leaves the row as it was.
        EXPECT_EQ(database
                      .column(QStringLiteral("select CH_FULL_NAME || '/' || coalesce(F_MASS, '') || '/' || "
                                             "coalesce(N_ORDER_NUM, '') from R06PROFILE where PK_PROFILE_ID = ") +
                              profile[0])
                      .value(0),
                  c.message.isEmpty() ? QStringLiteral("Изменён/2.500/3") : before)
            << c.what;
    }
}

TEST_F(TableExchangeTest, LoadingAnUnchangedFileLeavesTheRowVersionsAlone)
{
    // User rows are left out; each entry reads "key:version".
    const QString versions = QStringLiteral("select PK_PROFILE_ID || ':' || N_ROW_VERSION from R06PROFILE where "
                                            "PK_PROFILE_ID < 10000000 order by PK_PROFILE_ID");
    save(dir.path());
    // Read after the save and before the load, so the load itself must not move any version.
    const QStringList before = database.column(versions);
    ASSERT_FALSE(before.isEmpty());
    dialogs.expectInfo(QStringLiteral("Загрузка справочников завершена"));
    dialogOn(attachment, dir.path())->acImportFromFileExecute();
    EXPECT_EQ(database.column(versions), before);

    // A row changed since the save is put back, and only its version moves on.
    const QString first = before.first().section(u':', 0, 0);
    database.administer(QStringLiteral("update R06PROFILE set CH_FULL_NAME = 'changed' where PK_PROFILE_ID = ") + first);
    QStringList expected = database.column(versions);
    // Only the changed row's version is expected to move on by one, counted from its value after
    // the manual update: "5:3" would have to become "5:4".
    expected[0] = first + u':' + QString::number(expected[0].section(u':', 1).toInt() + 1);
    dialogs.expectInfo(QStringLiteral("Загрузка справочников завершена"));
    dialogOn(attachment, dir.path())->acImportFromFileExecute();
    EXPECT_EQ(database.column(versions), expected);
    // The load restores the saved name over the manual change.
    EXPECT_NE(database.column(QStringLiteral("select CH_FULL_NAME from R06PROFILE where PK_PROFILE_ID = ") + first),
              QStringList{QStringLiteral("changed")});
}

TEST_F(TableExchangeTest, OnlyTheFilesPresentAreLoadedAndTheOthersReported)
{
    const QStringList profile =
        database
            .column(QStringLiteral(
                "select PK_PROFILE_ID || ' ' || FK_STDRT_ID || ' ' || FK_TYPE_ID from R06PROFILE order by 1 rows 1"))
            .value(0)
            .split(u' ');
    ASSERT_EQ(profile.size(), 3);
    const QString profileId = profile[0];
    writeFile(
        QStringLiteral("R06PROFILE"),
        QStringLiteral("COLUMN PK_PROFILE_ID INTEGER\nCOLUMN FK_STDRT_ID INTEGER\nCOLUMN CH_FULL_NAME TEXT\n"
                       "COLUMN CH_SHORT_NAME TEXT\nCOLUMN F_MASS DECIMAL 3\nCOLUMN F_AREA DECIMAL 3\n"
                       "COLUMN N_ORDER_NUM INTEGER\nCOLUMN FK_TYPE_ID TEXT\nCOLUMN CH_UNIT_NAME TEXT\n"),
        {QStringLiteral("%1\t%2\tЗагружен\t\\N\t1.500\t\\N\t\\N\t%3\tкг").arg(profile[0], profile[1], profile[2])});
    // Each absent file is reported by its own notice with its native path.
    for (const char* missing : {"R06RESERVEDWORD", "R06ELTYPE_PROFILE", "R06PROFILE_IN_CLASS"})
        dialogs.expectInfo(QStringLiteral("Не обнаружен файл ") + QDir::toNativeSeparators(maintenance::tableFilePath(
                                                                      dir.path(), QString::fromLatin1(missing))));
    dialogs.expectInfo(QStringLiteral("Загрузка справочников завершена"));
    dialogOn(attachment, dir.path())->acImportFromFileExecute();
    // F_MASS reads back as 1.500, showing the column keeps its three decimals.
    EXPECT_EQ(database.column(QStringLiteral("select CH_FULL_NAME || '/' || F_MASS || '/' || CH_UNIT_NAME from "
                                             "R06PROFILE where PK_PROFILE_ID = ") +
                              profileId),
              QStringList{QStringLiteral("Загружен/1.500/кг")});
}

TEST_F(TableExchangeTest, AFailingFileKeepsItsTableAndTheTablesLoadedBefore)
{
    const QString words =
        QStringLiteral("COLUMN PK_RWORD_ID INTEGER\nCOLUMN CH_ENG_WORD TEXT\nCOLUMN CH_RUS_WORD TEXT\n"
                       "COLUMN CH_RUS_TEMPLATE TEXT\nCOLUMN CH_ADDITIONTEXT TEXT\n"
                       "COLUMN N_OPTIONFLAG INTEGER\n");
    const QString links = QStringLiteral(
        "COLUMN PK_ELTYPE_PROFILE_ID INTEGER\nCOLUMN FK_ELEMENTTYPE_ID INTEGER\nCOLUMN FK_PROFILE_ID INTEGER\n");
    // The lowest element type and profile already used, so the first link row always refers to
    // existing rows.
    const QString elementType =
        database.column(QStringLiteral("select min(FK_ELEMENTTYPE_ID) from R06ELTYPE_PROFILE")).value(0);
    const QString profile = database.column(QStringLiteral("select min(PK_PROFILE_ID) from R06PROFILE")).value(0);
    // Snapshot of the links, so a refused file can be shown to have left them all as they were.
    const QStringList linksBefore = database.column(
        QStringLiteral("select PK_ELTYPE_PROFILE_ID || FK_PROFILE_ID from R06ELTYPE_PROFILE order by 1"));
    struct Case {
        const char* what;
        QString linkRow;
        QString message;
    };
    const Case cases[] = {
        {"a user's key", QStringLiteral("10000005\t%1\t1").arg(elementType),
         QStringLiteral(", строка 8: столбец PK_ELTYPE_PROFILE_ID содержит ключ 10000005 строки пользователя")},
        {"a reference to a user's row", QStringLiteral("9000003\t%1\t10000001").arg(elementType),
         QStringLiteral(", строка 8: столбец FK_PROFILE_ID содержит ключ 10000001 строки пользователя")},
        {"a profile that does not exist", QStringLiteral("9000001\t%1\t9999999").arg(elementType),
         QStringLiteral(", строка 8: строка ссылается на строку другого справочника, которой нет в базе данных")},
        {"a damaged row", QStringLiteral("9000002\tx\t1"), QStringLiteral("Файл таблицы повреждён (строка 8)")},
    };
    for (const Case& c : cases) {
        writeFile(QStringLiteral("R06RESERVEDWORD"), words, {QStringLiteral("9001\tNEWWORD\t\\N\t\\N\t\\N\t1")});
        writeFile(QStringLiteral("R06ELTYPE_PROFILE"), links,
                  {QStringLiteral("9000000\t%1\t%2").arg(elementType, profile), c.linkRow});
        // The word is removed each time, so finding it afterwards proves this pass loaded
        // R06RESERVEDWORD again.
        database.administer(QStringLiteral("delete from R06RESERVEDWORD where PK_RWORD_ID = 9001"));
        dialogs.expectInfo(QStringLiteral("Не обнаружен файл"));
        dialogs.expectError(c.message);
        auto dialog = dialogOn(attachment, dir.path());
        // The database error leaves the action through its boundary, as a click would.
        ui::runAction(nullptr, [&] { dialog->acImportFromFileExecute(); });
        dialogs.verify();
        EXPECT_EQ(dialog->fileText(), QStringLiteral("Ошибка: файл R06ELTYPE_PROFILE.tbl не загружен")) << c.what;
        // The words file was loaded before the failing file and stays loaded.
        EXPECT_EQ(database.column(QStringLiteral("select CH_ENG_WORD from R06RESERVEDWORD where PK_RWORD_ID = 9001")),
                  QStringList{QStringLiteral("NEWWORD")})
            << c.what;
        EXPECT_EQ(database.column(
                      QStringLiteral("select PK_ELTYPE_PROFILE_ID || FK_PROFILE_ID from R06ELTYPE_PROFILE order by 1")),
                  linksBefore)
            << c.what;
    }
}

TEST_F(TableExchangeTest, AnEmptyFolderIsAskedForAndACancelledChoiceKeepsTheFolder)
{
    auto dialog = dialogOn(attachment, dir.path());
    const QString before = dialog->folder();
    // An empty choice counts as cancelled and keeps the folder.
    chosenFolder.clear();
    dialog->chooseFolder();
    EXPECT_EQ(dialog->folder(), before);
    // The folder does not have to exist; choosing only sets it.
    chosenFolder = QStringLiteral("/tmp/elsewhere");
    dialog->chooseFolder();
    EXPECT_EQ(dialog->folder(), chosenFolder);

    // A folder that cannot be made: the status line says the save failed.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    dialog->setFolder(plain.fileName());
    dialogs.expectError(QStringLiteral("Не удалось создать папку"));
    dialog->acExportToFileExecute();
    EXPECT_EQ(dialog->fileText(), QStringLiteral("Ошибка: справочники не выгружены"));

    // A folder of spaces counts as none; the load and the save both refuse it.
    dialog->setFolder(QStringLiteral("  "));
    dialogs.expectError(kNoFolder).expectError(kNoFolder);
    dialog->acImportFromFileExecute();
    dialog->acExportToFileExecute();
}

TEST_F(TableExchangeTest, ALongLoadReportsItsRowsAFewTimesASecond)
{
    QStringList rows;
    const QString elementType =
        database.column(QStringLiteral("select min(FK_ELEMENTTYPE_ID) from R06ELTYPE_PROFILE")).value(0);
    const QString profile = database.column(QStringLiteral("select min(PK_PROFILE_ID) from R06PROFILE")).value(0);
    // Keys 8000000 to 8029999, all delivered, each linking the same existing element type and
    // profile.
    for (int i = 0; i < 30000; ++i)
        rows << QStringLiteral("%1\t%2\t%3").arg(8000000 + i).arg(elementType, profile);
    writeFile(QStringLiteral("R06ELTYPE_PROFILE"),
              QStringLiteral("COLUMN PK_ELTYPE_PROFILE_ID INTEGER\nCOLUMN FK_ELEMENTTYPE_ID INTEGER\n"
                             "COLUMN FK_PROFILE_ID INTEGER\n"),
              rows);
    int reports = 0;
    qint64 last = 0;
    maintenance::TableExchangeObserver observer;
    // Called with the running row count; only the number of calls and the last count are kept.
    observer.rows = [&](qint64 done, const QString&) {
        ++reports;
        last = done;
    };
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(maintenance::TableExchange(attachment, observer).load(dir.path()).ok());
    EXPECT_EQ(last, 30000) << "the last count is always shown";
    // At most one report per interval elapsed, plus two for the first and the final count: a load
    // of 1000 ms with an interval of 250 ms allows 2 + 4 = 6.
    EXPECT_LE(reports, 2 + timer.elapsed() / maintenance::TableExchange::kProgressIntervalMs);
    EXPECT_EQ(count(database, QStringLiteral("R06ELTYPE_PROFILE where PK_ELTYPE_PROFILE_ID >= 8000000")), 30000);
}

} // namespace

namespace {

// The files shipped in TBL are the save of the demo's reference data; a fresh save that differs is left behind for
// a look (its folder is named in the failure).
TEST_F(TableExchangeTest, DeliveredFilesAreTheSaveOfTheDemoReferenceData)
{
    save(dir.path());
    for (const auto& table : exchangedTables()) {
        QFile fresh(maintenance::tableFilePath(dir.path(), table.name));
        // VARNEL_TBL_DIR is a build-time macro naming the folder of shipped files.
        QFile delivered(maintenance::tableFilePath(QStringLiteral(VARNEL_TBL_DIR), table.name));
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        // A missing shipped file counts as differing.
        const bool same = delivered.open(QIODevice::ReadOnly) && fresh.readAll() == delivered.readAll();
        if (!same)
            dir.setAutoRemove(false);
        EXPECT_TRUE(same) << table.name.toStdString() << " differs; the fresh save is in " << dir.path().toStdString();
    }
}

// The shipped files refer to delivered rows only, so they load into a database made without the demo data.
TEST(DeliveredTableFilesTest, LoadIntoADatabaseMadeWithoutTheDemo)
{
    const db::ErrorHandler::Suspension quiet;
    QTemporaryDir dir;
    makedb::BuildOptions options;
    options.path = dir.filePath(QStringLiteral("clean.fdb"));
    // Default options, so the database gets none of the demo data.
    const vn::Status built = makedb::DatabaseBuilder().build(options);
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    db::Attachment attachment;
    attachment.attach({options.path, QStringLiteral("SYSDBA"), {}, QStringLiteral("RDB$ADMIN")});
    const vn::Status loaded =
        maintenance::TableExchange(attachment, {}).load(QStringLiteral(VARNEL_TBL_DIR));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString() << "\n" << loaded.failure().detail.toStdString();
    for (const auto& table : exchangedTables()) {
        QFile file(maintenance::tableFilePath(QStringLiteral(VARNEL_TBL_DIR), table.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // After trimming, the last line is "END n"; mid(4) drops "END ", so "END 42" gives 42.
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        db::Transaction transaction(attachment, db::TransactionOptions::read());
        EXPECT_EQ(vntest::firstValue(transaction, QStringLiteral("select count(*) from ") + table.name).toInt64(),
                  lines.last().mid(4).toLongLong())
            << table.name.toStdString();
    }
}

} // namespace

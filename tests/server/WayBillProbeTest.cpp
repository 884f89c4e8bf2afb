// Print requests and waybills called as the ordinary demo user with the program bypassed. The demo holds waybill 1
// (object 1: requests 1 and 2, issues 4 and 2), waiting requests 3 (issue 2, group "Корпус 1") and 4 (issue 3 of
// album 2, denied to the user, group "КОРПУС 1") of object 1, and 5 (issue 5, object 2, no group).
#include "ProbeFixture.h"

namespace {

// Adds helpers that read through database: a one-line snapshot of all print requests, the status
// of one waybill, and a grant that lets the user's role sort and change waybills.
class WayBillProbeTest : public ProbeFixture {
protected:
    // The role of the user (Проектировщик) is given the print office's operations.
    void grantOperations()
    {
        // Adds one row for each of operations 51, 52 and 53, for role 2 with access type W. Only
        // the tests that sort, change or delete as the user call this, so the refusal test runs
        // without them.
        for (int operation : {51, 52, 53})
            database.administer(QStringLiteral("insert into ROPERATION_INROLE (FK_OPER_ID, FK_ROLE_ID, "
                                               "FK_PERMITION_VID, FK_ACCESSTYPE) values (:OPER, 2, null, 'W')"),
                                {operation});
    }
    // Gives all requests as 'id:status:waybill' joined by spaces, with '-' for no waybill. For
    // example, '1:2:1 2:2:1 3:2:7 4:1:- 5:1:-' means request 3 sits on waybill 7. Comparing two
    // snapshots shows whether any request moved.
    QString requests() const
    {
        return database
            .column(QStringLiteral("select list(PB_ID || ':' || PB_STATUS || ':' || coalesce(WB_ID, '-'), ' ') "
                                   "from (select * from RPRINTBILL order by PB_ID)"))
            .value(0);
    }
    QString waybillStatus(qint64 waybill) const
    {
        return database.column(QStringLiteral("select FK_WBSTATUS_ID from RWAYBILL where WB_ID = :ID"), {waybill})
            .value(0);
    }
};

// Compares the user's count with the administrator's, case by case. Then closing the user's
// account through database must bring every print view to 0 for the user, and must refuse a
// request on issue 2, which the user can otherwise place.
TEST_F(WayBillProbeTest, RequestsAndWaybillsOfADeniedAlbumOrAClosedAccountAreReadByNoView)
{
    struct Case {
        const char* what;
        const char* sql;
        const char* userSees;
        const char* adminSees;
    };
    // A null adminSees skips the administrator's check. The user's group list holds only 'Корпус
    // 1' because request 4, grouped 'КОРПУС 1', lies on the denied album.
    const Case cases[] = {
        {"a request on the denied album", "select count(*) from RV05_PRINTBILL where PB_ID = 4", "0", "1"},
        {"a request on an album the user reads", "select count(*) from RV05_PRINTBILL where PB_ID = 3", "1", "1"},
        {"the album's printed name", "select count(*) from RV05_PRINTBILL_UTL where ALBUM_ID = 2", "0", "1"},
        {"groups of object 1", "select list(PB_GROUP, '|') from RV_PB_GROUP where OBJECT_ID = 1", "Корпус 1", nullptr},
        {"objects with waiting requests", "select count(*) from RV_PB_OBJECTS", "2", "2"},
        {"waybills", "select count(*) from RV_WAYBILL", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sql = QString::fromUtf8(c.sql);
        // column returns the first field of each row, so a one-element list checks that exactly
        // one row came back with that text.
        EXPECT_EQ(user().column(sql), QStringList{QString::fromUtf8(c.userSees)});
        if (c.adminSees) {
            EXPECT_EQ(admin().column(sql), QStringList{QString::fromUtf8(c.adminSees)});
        }
    }

    database.administer(QStringLiteral("update RUSERS set N_STATUS = 0 where NAME = 'IVANOV'"));
    for (const char* sql : {"select count(*) from RV05_PRINTBILL", "select count(*) from RV_PB_OBJECTS",
                            "select count(*) from RV_PB_GROUP", "select count(*) from RV_WAYBILL"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(user().column(QString::fromUtf8(sql)), QStringList{QStringLiteral("0")});
    }
    // value_or turns a successful call into an empty string, which lacks the text, so a call that
    // goes through fails the check.
    EXPECT_TRUE(user()
                    .refusal(QStringLiteral("execute procedure RSP_INS_PRINTBILL(2, 1, null, 0, null)"))
                    .value_or(QString())
                    .contains(QStringLiteral("Нет доступа")));
}

// No operations are granted here. Every call must be refused with its text fragment. The request
// snapshot and waybill 1's status must then equal their starting values, so no refused call leaves
// a change behind.
TEST_F(WayBillProbeTest, WithoutTheOperationsOrOnAnIssueHeMayNotReadTheUserIsRefusedAndNothingChanges)
{
    const QString before = requests();
    struct Case {
        const char* what;
        const char* sql;
        const char* refusal;
    };
    // Sorting, status and deletion are refused by operation name. RSP_INS_PRINTBILL gives the same
    // text for issue 3 and for an issue that does not exist, and rejects copies outside 0..100
    // (second argument) and a wait over 100 minutes (fourth). Plain insert and update on the
    // tables get the server's permission error.
    const Case cases[] = {
        {"sorting everything", "execute procedure RSP_SOLVE_PB_ORG", "Разбор заявок на печать"},
        {"sorting an object", "execute procedure RSP_SOLVE_PB_OBJECT(1)", "Разбор заявок на печать"},
        {"sorting a group", "execute procedure RSP_SOLVE_PB_GROUP(1, 'Корпус 1')", "Разбор заявок на печать"},
        {"the next status", "execute procedure RSP_UPD_RWAYBILL_STATUS(1, 1)", "Обработка накладных"},
        {"the previous status", "execute procedure RSP_UPD_RWAYBILL_STATUS(1, -1)", "Обработка накладных"},
        {"refusing a request", "execute procedure RSP_UPD_RPRINTBILL(1, 2, 1, 3, 1)", "Обработка накладных"},
        {"deleting a waybill", "execute procedure RSP_DEL_RWAYBILL(1)", "Удаление накладных"},
        {"a request on the denied album", "execute procedure RSP_INS_PRINTBILL(3, 1, null, 0, null)", "Нет доступа"},
        {"a request on no issue", "execute procedure RSP_INS_PRINTBILL(999, 1, null, 0, null)", "Нет доступа"},
        {"too many copies", "execute procedure RSP_INS_PRINTBILL(2, 101, null, 0, null)", "от 0 до 100"},
        {"negative copies", "execute procedure RSP_INS_PRINTBILL(2, -1, null, 0, null)", "от 0 до 100"},
        {"too long a wait", "execute procedure RSP_INS_PRINTBILL(2, 1, null, 101, null)", "от 0 до 100 минут"},
        {"a direct insert",
         "insert into RPRINTBILL (PB_ID, FK_ISSUED_ID, PB_NUMBER, ISSUED_QUANT) values (99, 2, 99, 1)",
         "no permission"},
        {"a direct status change", "update RWAYBILL set FK_WBSTATUS_ID = 4 where WB_ID = 1", "no permission"},
        {"a direct request change", "update RPRINTBILL set PB_STATUS = 2 where PB_ID = 3", "no permission"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> refusal = user().refusal(QString::fromUtf8(c.sql));
        // ASSERT_TRUE ends the whole test at the first call that goes through, skipping the
        // remaining cases and the final comparison. The streamed text shows the full message when
        // the fragment is missing.
        ASSERT_TRUE(refusal.has_value());
        EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.refusal))) << refusal->toStdString();
    }
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(waybillStatus(1), QStringLiteral("1"));
}

// Each step builds on the one before. Sorting creates a waybill whose key the later checks and the
// deletion use, the refusals run against that state, and the final snapshots depend on every
// earlier change.
TEST_F(WayBillProbeTest, AHolderOfTheOperationsSortsAndChangesOnlyWhatHeSees)
{
    grantOperations();
    // The group is matched without regard to case; request 4 of the same group lies on the denied album and waits.
    EXPECT_EQ(user().refusal(QStringLiteral("execute procedure RSP_SOLVE_PB_GROUP(1, 'корпус 1')")), std::nullopt);
    const QString sorted = database.column(QStringLiteral("select WB_ID from RPRINTBILL where PB_ID = 3")).value(0);
    ASSERT_FALSE(sorted.isEmpty());
    // Requests 1 and 2 keep waybill 1, and request 3 moves to status 2 on the new waybill.
    // Requests 4 and 5 still wait with no waybill.
    EXPECT_EQ(requests(), QStringLiteral("1:2:1 2:2:1 3:2:%1 4:1:- 5:1:-").arg(sorted));
    // The waybill carries the group as stored on request 3, not the lower-case text passed,
    // together with object 1 and status 1.
    EXPECT_EQ(database.column(QStringLiteral("select WB_GROUP || '/' || FK_OBJECT_ID || '/' || FK_WBSTATUS_ID "
                                             "from RWAYBILL where WB_ID = :ID"),
                              {sorted.toLongLong()}),
              QStringList{QStringLiteral("Корпус 1/1/1")});

    // A request of another waybill, of the denied album, and a stale row version are refused.
    const struct {
        // The successful calls below show that RSP_UPD_RPRINTBILL takes request, copies, a third
        // argument, status and waybill, with an optional sixth row version. Each case here is
        // refused for a different reason: request 3 is now on the new waybill rather than 1,
        // request 4 is invisible, and version 99 is stale.
        const char* what;
        QString sql;
        std::vector<db::Value> values;
        const char* refusal;
    } refused[] = {
        {"another waybill",
         QStringLiteral("execute procedure RSP_UPD_RPRINTBILL(3, 1, 0, 3, 1)"),
         {},
         "уже обработана"},
        {"the denied album",
         QStringLiteral("execute procedure RSP_UPD_RPRINTBILL(4, 1, 0, 3, null)"),
         {},
         "Запись не найдена"},
        {"a stale version", QStringLiteral("execute procedure RSP_UPD_RPRINTBILL(1, 1, 0, 2, 1, 99)"), {}, "изменена"},
        {"copies out of range",
         QStringLiteral("execute procedure RSP_UPD_RPRINTBILL(1, 101, 0, 2, 1)"),
         {},
         "от 0 до 100"},
        {"an unknown status",
         QStringLiteral("execute procedure RSP_UPD_RPRINTBILL(1, 1, 0, 7, 1)"),
         {},
         "Недопустимый статус заявки"},
        {"before the first status",
         QStringLiteral("execute procedure RSP_UPD_RWAYBILL_STATUS(1, -1)"),
         {},
         "Недопустимая смена статуса накладной"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> refusal = user().refusal(c.sql, c.values);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.refusal))) << refusal->toStdString();
    }

    // Status steps, a refusal, a return to waiting and the deletion go through.
    EXPECT_EQ(user().refusal(QStringLiteral("execute procedure RSP_UPD_RWAYBILL_STATUS(1, 1)")), std::nullopt);
    // One step forward takes waybill 1 from status 1 to 2 and records the caller's key, 2, in
    // FK_ST_USER_ID.
    EXPECT_EQ(waybillStatus(1), QStringLiteral("2"));
    EXPECT_EQ(database.column(QStringLiteral("select FK_ST_USER_ID from RWAYBILL where WB_ID = 1")),
              QStringList{QStringLiteral("2")});
    // Moves request 1 to status 3 with 5 copies at version 1, and request 2 back to status 1,
    // which leaves it with no waybill.
    EXPECT_EQ(user().refusal(QStringLiteral("execute procedure RSP_UPD_RPRINTBILL(1, 5, 0, 3, 1, 1)")), std::nullopt);
    EXPECT_EQ(user().refusal(QStringLiteral("execute procedure RSP_UPD_RPRINTBILL(2, 1, 0, 1, 1)")), std::nullopt);
    EXPECT_EQ(requests(), QStringLiteral("1:3:1 2:1:- 3:2:%1 4:1:- 5:1:-").arg(sorted));
    EXPECT_EQ(database.column(QStringLiteral("select WB_ISSUED_QUANT from RPRINTBILL where PB_ID = 1")),
              QStringList{QStringLiteral("5")});
    // Deleting the new waybill returns request 3 to waiting with no waybill. The other requests
    // keep the state set above.
    EXPECT_EQ(user().refusal(QStringLiteral("execute procedure RSP_DEL_RWAYBILL(:ID)"), {sorted.toLongLong()}),
              std::nullopt);
    EXPECT_EQ(requests(), QStringLiteral("1:3:1 2:1:- 3:1:- 4:1:- 5:1:-"));
}

// Each insert returns its PB_ID as a row, and the stored row is read back through database. Since
// || with null gives null, text starting '[]' proves the group is stored as empty text rather than
// null. The last field is the wait in minutes between PB_TIME and PB_SOLVE_TIME.
TEST_F(WayBillProbeTest, ARequestStoresItsUserTheWaitLimitAndAnEmptyGroupAsEmptyText)
{
    const struct {
        const char* what;
        db::Value group;
        int wait;
        const char* storedGroup;
    } cases[] = {
        {"no group", db::Value::null(), 0, ""},
        {"a blank group", QStringLiteral("   "), 30, ""},
        {"a group with blanks around", QStringLiteral("  Корпус 2 "), 100, "Корпус 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList key = user().column(
            QStringLiteral("select PB_ID from RSP_INS_PRINTBILL(2, 4, 'Пояснение', :WAIT, :GRP)"), {c.wait, c.group});
        ASSERT_EQ(key.size(), 1);
        const QStringList stored = database.column(
            QStringLiteral("select '[' || PB_GROUP || ']/' || PB_STATUS || '/' || ISSUED_QUANT || '/' || "
                           "WB_ISSUED_QUANT || '/' || USER_NAME || '/' || "
                           "datediff(minute from PB_TIME to PB_SOLVE_TIME) from RPRINTBILL where PB_ID = :ID"),
            {key.front().toLongLong()});
        // For 'a blank group' this expects '[]', then status 1, the 4 copies in both quantity
        // fields, the user's full name and 30.
        EXPECT_EQ(stored, QStringList{QStringLiteral("[%1]/1/4/4/Иванов Иван Иванович/%2")
                                          .arg(QString::fromUtf8(c.storedGroup))
                                          .arg(c.wait)});
    }
    // Requests without a group are sorted like the others.
    grantOperations();
    // A null group sorts the object's requests that were stored with an empty group. Afterwards
    // none on issue 2 is left waiting with one, including the two inserted above.
    EXPECT_EQ(user().refusal(QStringLiteral("execute procedure RSP_SOLVE_PB_GROUP(1, null)")), std::nullopt);
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from RPRINTBILL where PB_GROUP = '' and PB_STATUS = 1 "
                                             "and FK_ISSUED_ID = 2")),
              QStringList{QStringLiteral("0")});
}

} // namespace

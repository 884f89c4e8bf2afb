// The general-data schema on the server: the exact round-up, the rights the procedures check (each refusal with
// the permitted call as its control), what the views hide, and the copy into the next issue.
#include "GDataFixture.h"
#include "db/Error.h"

namespace {

using ServerTest = GDataFixture;

TEST_F(ServerTest, TruncRoundsUpInExactDecimals)
{
    // The value is spliced into the SQL as text, so it may be an expression such as a
    // floating-point sum that the server evaluates before rounding.
    const struct {
        QString value;
        int places;
        int up;
        QString result;
    } cases[] = {
        // 0.1 + 0.2 is 0.30000000000000004 in binary floating point: still 0.30.
        {"0.1e0 + 0.2e0", 2, 1, "0.30"}, {"0.301", 2, 1, "0.31"}, {"0.301", 2, 0, "0.30"},
        {"1.005", 2, 1, "1.01"},         {"2", 2, 1, "2.00"},     {"-1.234", 2, 1, "-1.23"},
        {"12.3456", 0, 1, "12.40"}, // at least one decimal
    };
    for (const auto& c : cases) {
        // Casting to numeric(18,2) fixes the printed scale at two places, so "2" comes back as
        // "2.00" and a result of 12.4 for zero places prints as "12.40".
        const db::Value out =
            scalar(QStringLiteral("select cast(OUT_VALUE as numeric(18,2)) from RSP11_TRUNC(%1, %2, %3)")
                       .arg(c.value)
                       .arg(c.places)
                       .arg(c.up));
        // The input is streamed with the failure, so the failing case can be told from the others.
        EXPECT_EQ(out.toString(), c.result) << c.value.toStdString();
    }
    // A null value gives a null result, not zero and not an error.
    EXPECT_TRUE(scalar(QStringLiteral("select OUT_VALUE from RSP11_TRUNC(null, 2, 1)")).isNull());
}

// Each case: a call that changes the general data of an issue, as IVANOV (C on object 1, D on its album 2, R on
// object 2, W on the archived object 3).
struct RightsCase {
    // Labels the case in the failure message.
    const char* what;
    QString sql;
    // Whether IVANOV's call is expected to succeed.
    bool allowed;
};

TEST_F(ServerTest, ChangesNeedWriteAccessToAnIssueThatIsNotArchived)
{
    const RightsCase cases[] = {
        {"sheet in issue 2",
         "select NEW_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(null, 2, 9, 'x', null, null, 1, 1, 8, "
         "15, null)",
         true},
        {"sheet in issue 3 (album denied)",
         "select NEW_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(null, 3, 9, 'x', null, "
         "null, 1, 1, 8, 15, null)",
         false},
        {"sheet in issue 5 (read only)",
         "select NEW_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(null, 5, 9, 'x', null, "
         "null, 1, 1, 8, 15, null)",
         false},
        {"sheet in issue 1 (archived)",
         "select NEW_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(null, 1, 9, 'x', null, "
         "null, 1, 1, 8, 15, null)",
         false},
        {"change sheet 4 of issue 2",
         "select NEW_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(4, 2, 1, 'y', null, null, 1, "
         "1, 7, 14, null)",
         true},
        {"change sheet 9 of issue 3",
         "select NEW_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(9, 3, 1, 'y', null, null, 1, "
         "1, 7, 14, null)",
         false},
        {"delete sheet 9", "execute procedure RSP_DEL_RLAYOUTS(9)", false},
        {"delete sheet 5", "execute procedure RSP_DEL_RLAYOUTS(5)", true},
        {"spec name on sheet 9", "select PK_LSPEC_ID from RSP_INS_RLAYOUT_SPEC(9, 'x')", false},
        {"spec name on sheet 8", "select PK_LSPEC_ID from RSP_INS_RLAYOUT_SPEC(8, 'x')", true},
        {"document of issue 5", "select PK_REFDOC_ID from RSP_INS_RREFDOC(5, 'x', 'y', 1)", false},
        {"document of issue 2", "select PK_REFDOC_ID from RSP_INS_RREFDOC(2, 'x', 'y', 1)", true},
        {"report value of issue 6 (archived)",
         "execute procedure RSP_UPD_REPORTFIELD_VALUE(6, 'RF1', 'x', null, "
         "null, null)",
         false},
        {"report value of issue 2", "execute procedure RSP_UPD_REPORTFIELD_VALUE(2, 'RF1', 'x', null, null, null)",
         true},
    };
    // The sign-in comes before the loop, so every call runs under IVANOV's rights.
    signIn(QStringLiteral("IVANOV"));
    for (const RightsCase& c : cases) {
        // A fresh write transaction per case keeps one case's changes out of the next.
        db::Transaction write(components.pFIBDatabase, db::TransactionOptions::write());
        db::Statement call(write);
        // Any db::Error from prepare, execute or fetch counts as a refusal, whichever step raises
        // it.
        bool done = true;
        try {
            call.prepare(c.sql);
            call.execute();
            // A selectable procedure runs when its row is fetched.
            if (c.sql.startsWith(QLatin1String("select")))
                call.fetch();
            call.close();
        } catch (const db::Error&) {
            done = false;
        }
        // The rollback runs for allowed calls too, so the fixture's sheets, documents and values
        // are the same for every case and for later tests.
        write.rollback();
        EXPECT_EQ(done, c.allowed) << c.what;
    }
}

// For IVANOV, every row of the denied album must be filtered out of each view.
TEST_F(ServerTest, ViewsHideTheGeneralDataOfDeniedAlbums)
{
    signIn(QStringLiteral("IVANOV"));
    for (const QString& view : {QStringLiteral("RV02_LAYOUTS where FK_ISSUED_ID = 3"),
                                QStringLiteral("RV_RISSUED_INFO where PK_ISSUED_ID = 3"),
                                QStringLiteral("RV_ALL_REPORT_VALUE where PK_ISSUED_ID = 3"),
                                QStringLiteral("RV02_ISSUE_LAYOUTCHANGE where FK_ALBUM_ID = 2")})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from ") + view).toInt64(), 0) << view.toStdString();
    // The control: issue 2, in a permitted album, still shows its five sheets, so the zero counts
    // above come from filtering and not from an empty view.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RV02_LAYOUTS where FK_ISSUED_ID = 2")).toInt64(), 5);
    signIn(QStringLiteral("VNADMIN"));
    // The administrator sees the one sheet of issue 3, which proves the rows exist and are only
    // hidden from IVANOV.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RV02_LAYOUTS where FK_ISSUED_ID = 3")).toInt64(), 1);
}

TEST_F(ServerTest, ADocumentTakenFromTheBillOfMaterialsIsNotChangedAsATypedOne)
{
    db::Transaction write(components.pFIBDatabase, db::TransactionOptions::write());
    db::Statement call(write);
    // The first argument is the document key. A null key means a document without a key, and the
    // procedure must refuse to change it.
    call.prepare(QStringLiteral("execute procedure RSP_UPD_RREFDOC(null, 2, 'x', 'y', 1)"));
    try {
        call.execute();
        FAIL() << "a document without a key was changed";
    } catch (const db::Error& error) {
        // The check matches part of the server's message, so the test passes only when this
        // particular rule is what refused the call.
        EXPECT_TRUE(error.serverMessage().contains(QStringLiteral("изменяется только в ней")))
            << error.serverMessage().toStdString();
    }
    write.rollback();
}

TEST_F(ServerTest, TheNextIssueGetsACopyOfTheGeneralData)
{
    // Issue 2 is the album's highest issue; archive it so that the next one may be made.
    administer(QStringLiteral("update RISSUED set FK_STATUS_ID = 3 where ID = 2"));
    // Creating the next issue is committed, so that the reads below, made outside this
    // transaction, see the copy.
    db::Transaction write(components.pFIBDatabase, db::TransactionOptions::write());
    db::Statement next(write);
    next.prepare(QStringLiteral("select ID from RSP_RISSUED_CREATENEXT(2)"));
    next.execute();
    // The procedure returns the new issue's key as its one row.
    ASSERT_TRUE(next.fetch());
    const qint64 issue = next.value(0).toInt64();
    next.close();
    write.commit();

    // Binds the issue key as the single parameter. The named :ID and the positional ? below both
    // take it.
    const auto rows = [this](const QString& sql, qint64 id) { return column(sql, {id}); };
    // The sheets of the copy must match those of issue 2, number and name, in the same order.
    EXPECT_EQ(rows(QStringLiteral("select CH_LAYOUT_NUMBER || ' ' || CH_LAYOUT_F_NAME from RV02_LAYOUTS "
                                  "where FK_ISSUED_ID = :ID order by N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX"),
                   issue),
              rows(QStringLiteral("select CH_LAYOUT_NUMBER || ' ' || CH_LAYOUT_F_NAME from RV02_LAYOUTS "
                                  "where FK_ISSUED_ID = :ID order by N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX"),
                   2));
    // Sheet 4 of the copy carries both spec names of the source.
    EXPECT_EQ(
        rows(QStringLiteral("select s.CH_SPEC_F_NAME from RLAYOUT_SPEC s join RLAYOUTS l on "
                            "l.PK_LAYOUT_ID = s.FK_LAYOUT_ID where l.FK_ISSUED_ID = :ID and l.N_LAYOUT_NUMBER = 4 "
                            "order by 1"),
             issue),
        (QStringList{"Ведомость расхода стали, кг", "Спецификация каркаса Кр1"}));
    EXPECT_EQ(rows(QStringLiteral("select CH_REFDOC_SHIFT from RREFDOC where FK_ISSUED_ID = :ID order by 1"), issue),
              (QStringList{"ГОСТ 21.101-2020", "СП 24.13330.2021", "СП 63.13330.2018"}));
    EXPECT_EQ(rows(QStringLiteral("select FK_TYPE_ID || '=' || CH_VALUE from RREPORTFIELD_VALUE where FK_ISSUED_ID = "
                                  "? order by 1"),
                   issue),
              (QStringList{"RF1=Петров", "RF2=Смирнов"}));
    // The text fragments with their hierarchy and bodies.
    const QString fragments =
        QStringLiteral("select m.CH_AUTONUM || ' ' || m.CH_MEMOHEADER || ' < ' || coalesce(p.CH_MEMOHEADER, '-') || "
                       "' ' || octet_length(m.M_MEMOBODY) from RISSUED_MEMO m left join RISSUED_MEMO p on "
                       "p.PK_MEMO_ID = m.PARENT_MEMO_ID where m.FK_ISSUED_ID = :ID order by m.N_ORDERNUM");
    // Each fragment is compared with its parent's header and its body length, so both the
    // hierarchy and the bodies must be copied.
    EXPECT_EQ(rows(fragments, issue), rows(fragments, 2));
    // The count of three guards against both sides being empty and so comparing equal.
    EXPECT_EQ(rows(fragments, issue).size(), 3);
    // The source keeps its own rows.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from RLAYOUTS where FK_ISSUED_ID = :ID"), 2), QStringList{"5"});
}

} // namespace

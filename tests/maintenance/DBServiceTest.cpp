// The database-service module on the shared data module of a demo database: organisations added and edited through
// it as another connection sees them, the cipher templates as the register shows them, the handbook list, and the
// refusal of anybody but an administrator.
#include "maintenance/DBService.h"

#include "maintenance/DBService.Tegs.h"
#include "support/app/CommonDatasetsFixture.h"
#include "support/ui/ScriptedDialogs.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using maintenance::TDBServiceFrame;

// The fixture builds frames on the shared dataset module dm and collects every handbook code a
// frame asks to open.
class DBServiceTest : public CommonDatasetsFixture {
protected:
    // The frame reads through the fixture's read transaction, and `administrator` fixes what
    // isAdministrator will answer for the frame's whole life. showingChanged(true) is called
    // before the frame is returned, so every test starts from a frame that has already been told
    // it is shown.
    std::unique_ptr<TDBServiceFrame> frame(bool administrator = true)
    {
        maintenance::TDBServiceContext context;
        context.datasets = dm.get();
        context.readTransaction = &components.pFIBTransaction;
        context.isAdministrator = [administrator] { return administrator; };
        // The callback captures this, so a frame must not outlive the fixture that made it.
        context.openHandBook = [this](const QString& code) { opened << code; };
        auto made = std::make_unique<TDBServiceFrame>(std::move(context));
        made->showingChanged(true);
        return made;
    }

    // The action is found by its object name, and the returned pointer is used without a check, so
    // only names the frame has may be passed.
    bool enabled(const TDBServiceFrame& f, const char* action) const
    {
        return f.action(QString::fromLatin1(action))->isEnabled();
    }

    // Codes passed to openHandBook, in call order.
    QStringList opened;
};

TEST_F(DBServiceTest, OrganisationAddedAndEditedIsSeenFromAnotherConnection)
{
    auto f = frame();
    db::DataSet& orgs = dm->dsetOrganisation;
    // Post and cancel stay off until an add or an edit starts.
    EXPECT_FALSE(enabled(*f, "acPostOrg"));
    EXPECT_FALSE(enabled(*f, "acCancelOrg"));

    // Adding puts the organisation dataset into insert state. Post is on and add is off until the
    // record is posted.
    f->acAddOrgExecute();
    EXPECT_TRUE(enabled(*f, "acPostOrg"));
    EXPECT_FALSE(enabled(*f, "acAddOrg"));
    orgs.setFieldValue(u"CH_ORG_S_NAME", QStringLiteral("Новая"));
    orgs.setFieldValue(u"CH_ORG_PREF", QStringLiteral("НВ"));
    orgs.setFieldValue(u"FK_NEWOBJECT_ACCESSTYPE", QStringLiteral("R"));
    f->acPostOrgExecute();
    EXPECT_FALSE(enabled(*f, "acPostOrg"));
    // column reads outside the frame, so it sees only what the post stored. F_PERM_NEWUSER was
    // never set and reads back as 0, which makes the expected row prefix/access type/0.
    EXPECT_EQ(column(QStringLiteral("select CH_ORG_PREF || '/' || FK_NEWOBJECT_ACCESSTYPE || '/' || F_PERM_NEWUSER "
                                    "from RORGANIZATION where CH_ORG_S_NAME = 'Новая'")),
              QStringList{QStringLiteral("НВ/R/0")});

    f->acEditOrgExecute();
    orgs.setFieldValue(u"CH_SRO", QStringLiteral("СРО-1"));
    f->acPostOrgExecute();
    EXPECT_EQ(column(QStringLiteral("select CH_SRO from RORGANIZATION where CH_ORG_S_NAME = 'Новая'")),
              QStringList{QStringLiteral("СРО-1")});

    // Cancelling an edit puts the field back in the dataset as well as leaving the stored row
    // alone.
    f->acEditOrgExecute();
    orgs.setFieldValue(u"CH_SRO", QStringLiteral("забыто"));
    f->acCancelOrgExecute();
    EXPECT_EQ(orgs.fieldValue(u"CH_SRO").toString(), QStringLiteral("СРО-1"));
    EXPECT_EQ(column(QStringLiteral("select CH_SRO from RORGANIZATION where CH_ORG_S_NAME = 'Новая'")),
              QStringList{QStringLiteral("СРО-1")});
}

TEST_F(DBServiceTest, ClosingTheProgramAsksAboutAnOrganisationBeingEdited)
{
    vntest::ScriptedDialogs dialogs;
    auto f = frame();
    db::DataSet& orgs = dm->dsetOrganisation;
    EXPECT_TRUE(f->queryClose()) << "nothing to ask while nothing is edited";
    EXPECT_TRUE(dialogs.shown().empty());

    // ID of the current organisation row, the row each case below edits.
    const qint64 id = orgs.fieldValue(u"ID").toInt64();
    const auto stored = [&] {
        return column(QStringLiteral("select coalesce(CH_SRO, '') from RORGANIZATION where ID = %1").arg(id));
    };
    // Cancel and No compare against this value. Yes comes last in the table because it changes the
    // stored value.
    const QStringList before = stored();
    struct Case {
        ui::Answer answer;
        bool closes;
        bool stillEditing;
        bool saved;
    };
    const Case cases[] = {
        {ui::Answer::Cancel, false, true, false},
        {ui::Answer::No, true, false, false},
        {ui::Answer::Yes, true, false, true},
    };
    for (const Case& c : cases) {
        // The trace shows the answer as its integer value.
        SCOPED_TRACE(static_cast<int>(c.answer));
        f->acEditOrgExecute();
        orgs.setFieldValue(u"CH_SRO", QStringLiteral("СРО при закрытии"));
        dialogs.expectQuestion(c.answer, QStringLiteral("Сохранить изменения?"));
        EXPECT_EQ(f->queryClose(), c.closes);
        dialogs.verify();
        EXPECT_EQ(dialogs.shown().back().buttons, ui::Buttons::YesNoCancel);
        EXPECT_EQ(orgs.isEditing(), c.stillEditing);
        EXPECT_EQ(stored(), c.saved ? QStringList{QStringLiteral("СРО при закрытии")} : before);
        // Only Cancel leaves the edit open. It is cancelled here so that acEditOrgExecute at the
        // top of the next case starts from browse state.
        if (orgs.isEditing())
            f->acCancelOrgExecute();
    }
}

TEST_F(DBServiceTest, CipherTemplatesChangeTheAlbumCipherTheRegisterShows)
{
    // Picks the lowest-ID album whose own cipher fields are empty, which has an album number, and
    // whose organisation has a prefix, so its cipher comes from the organisation's templates. The
    // row is album ID|organisation ID|object number|album number.
    const QStringList album = column(QStringLiteral(
        "select first 1 a.ID || '|' || b.FK_ORG_ID || '|' || b.N_I_OBJECT_INUMBER || '|' || a.N_ALBUM_NUMBER "
        "from RALBUM a join RV_RBUILDING b on b.ID = a.FK_BUILDING_ID where a.CH_OWN_ALBUMSHIFR is null and "
        "a.CH_OWN_BASESHIFR is null and a.N_ALBUM_NUMBER is not null and b.CH_ORG_PREF is not null order by a.ID"));
    ASSERT_EQ(album.size(), 1);
    const QStringList parts = album[0].split(u'|');
    const QString cipherSql = QStringLiteral("select ALBUM_SHIFR from RV01_ALBUM where ID = ") + parts[0];
    const QStringList before = column(cipherSql);

    auto f = frame();
    db::DataSet& orgs = dm->dsetOrganisation;
    // The album's organisation is made current, so the templates are set on the organisation that
    // the view uses for this album.
    ASSERT_TRUE(orgs.locate(u"ID", parts[1].toLongLong()));
    f->acEditOrgExecute();
    orgs.setFieldValue(u"CH_SHIFRTEMPLATE_BASE", QStringLiteral("Ш-#OBJECT_NUM#"));
    orgs.setFieldValue(u"CH_SHIFRTEMPLATE_END", QStringLiteral("/#ALB_NUM#"));
    f->acPostOrgExecute();

    const QStringList after = column(cipherSql);
    EXPECT_NE(after, before);
    // Each tag is replaced by its value. With object number 12 and album number 3 the expected
    // cipher would be Ш-12/3.
    EXPECT_EQ(after, QStringList{QStringLiteral("Ш-%1/%2").arg(parts[2], parts[3])});
}

TEST_F(DBServiceTest, HandbookListOpensTheCurrentHandbookByItsCode)
{
    auto f = frame();
    db::DataSet& list = f->dsetHandbookList();
    ASSERT_TRUE(list.isOpen());
    // If column returns no rows, value(0) yields an empty string and toInt gives 0.
    EXPECT_EQ(list.recordCount(), column(QStringLiteral("select count(*) from RV11_HANDBOOKLIST")).value(0).toInt());
    EXPECT_TRUE(enabled(*f, "acOpenHB4Select"));
    list.moveTo(1);
    f->acOpenHB4SelectExecute();
    // The code is read from whatever record moveTo made current, so it matches the row the action
    // acted on.
    EXPECT_EQ(opened, QStringList{list.fieldValue(u"PK_HANDBOOK_ID").toString()});
}

TEST_F(DBServiceTest, AnybodyButAnAdministratorIsToldAndCannotEdit)
{
    auto f = frame(false);
    // Both findChild results are used unchecked, so the label and the tab widget must exist even
    // for a non-administrator.
    EXPECT_FALSE(f->findChild<QLabel*>(QStringLiteral("lbAdminOnly"))->isHidden());
    EXPECT_TRUE(f->findChild<QTabWidget*>()->isHidden());
    for (const char* action : {"acEditOrg", "acAddOrg", "acPostOrg", "acCancelOrg"})
        EXPECT_FALSE(enabled(*f, action)) << action;
}

// The tag dialog is built on its own, with no datasets.
TEST(DBServiceTagsTest, TheTagDialogListsEveryTemplateTag)
{
    maintenance::TfrmTags tags;
    EXPECT_EQ(tags.windowTitle(), QStringLiteral("Поддерживаемые теги"));
    QStringList listed;
    for (int row = 0; row < tags.tagTable()->rowCount(); ++row)
        listed << tags.tagTable()->item(row, 0)->text();
    // QStringList equality compares item by item, so the order of the rows is checked too.
    EXPECT_EQ(listed, (QStringList{"#ORG_PREF#", "#OBJECT_NUM#", "#BR_NUM_A#", "#BR_NUM_B#", "#BLD_NUM_A#",
                                   "#BLD_NUM_B#", "#STD_SNAME#", "#TYP_SNAME#", "#ALB_NUM#", "#ISS_NUM#"}));
    // Row 3, column 1 is the description of the fourth tag, #BR_NUM_B#.
    EXPECT_EQ(tags.tagTable()->item(3, 1)->text(),
              QStringLiteral("Номер очереди (не отображать если очереди не показываются)"));
}

} // namespace

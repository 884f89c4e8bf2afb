/*
 * Drives the handbook windows from tests: each test registers a callback with onNextWindow, which
 * acts on the TfmHBMain window and returns the press that closes it, then calls ExecuteHandBook or
 * ShowHandBook and checks the result and the record key that come back. The EditCase table gives
 * one case per registered editor frame, and the CatalogueTest helpers insert, edit, read back and
 * delete a row, each through its own window. The tests cover browsing every listed catalogue, the
 * full round trip for the editable ones, the refusal for codes without an editor frame, and the
 * editor class registry.
 */
#include "HandBookFixture.h"
#include "HandBookTestSupport.h"
#include "handbook/HandBook.EditRegistry.h"
#include "handbook/HandBook.List.h"
#include "ui/DbGrid.h"

#include <utility>
#include <vector>

using namespace handbook;

namespace {

using Fields = std::vector<std::pair<QString, db::Value>>;

// One editable handbook: the call's parameters and the fields of a new row, a field its editor changes, whether
// rows may be deleted. Codes without insert text edit an existing row instead.
struct EditCase {
    // The handbook code. It also forms the editor class name, "handbook::TFREdit" followed by the
    // code.
    QString code;
    // Passed to the call with AddParam, and expected as defaults in the new row wherever the data
    // set has the field.
    Fields params;
    Fields insert;
    // The field whose editor control the edit step types into. It need not be one of the inserted
    // fields.
    QString editField;
    // When false, the row inserted by the case is left in the database.
    bool deletable;
    // Empty by default, which makes the test insert a row. The ISS case sets key 2 instead,
    // because its handbook has no insert fields.
    db::Value existingKey = {};
};

// Holds fifteen cases, one for each editor frame class listed in the registry test below.
std::vector<EditCase> editCases()
{
    return {
        {"PKT", {}, {{"CH_NAME", "Комплект проверки"}, {"FK_ORG_ID", 1}, {"N_WBCOPIES_COUNT", 3}}, "CH_NAME", true},
        {"STD", {}, {{"CH_ALBSTADY_S_NAME", "Т"}, {"NAME", "Стадия проверки"}}, "CH_ALBSTADY_S_NAME", true},
        {"TYP",
         {},
         {{"PK_ALBSTADY_ID", 2}, {"CH_ALBTYPE_S_NAME", "ТХ"}, {"N_ALBTYPE_PRIOR", 90}, {"CH_ALBTYPE_NUMBER", "9"}},
         "CH_ALBTYPE_S_NAME",
         true},
        {"ISS", {}, {}, "CH_COMMENT", false, 2}, // an issue in work: an archived one keeps its comment
        {"ORD", {{"FK_OBJECT_ID", 1}}, {{"CH_COMMENT", "Задание проверки"}}, "CH_COMMENT", true},
        {"GRP", {}, {{"CH_SNAME", "КО-3"}, {"CH_FNAME", "Группа проверки"}}, "CH_SNAME", true},
        {"ORG", {}, {{"CH_ORG_S_NAME", "ООО «Проверка»"}, {"CH_ORG_DIR_NAME", "CHECK"}}, "CH_ORG_S_NAME", false},
        {"POS", {}, {{"CH_POSNAME", "Главный специалист"}}, "CH_POSNAME", true},
        {"HND",
         {},
         {{"PK_HANDBOOK_ID", "ZZZ"},
          {"CH_HBNAME", "Проверка"},
          {"CH_SELECTSQL", "SELECT ID, NAME FROM RV_ROBJECTSTATUS"},
          {"CH_KEYFIELDNAME", "ID"},
          {"CH_CAPTIONFIELDNAME", "NAME"}},
         "CH_HBNAME",
         true},
        {"USR",
         {},
         {{"NAME", "HBCHECK"}, {"CH_FAMILY_NAME", "Проверкин"}, {"N_STATUS", 1}, {"FK_ORG_ID", 1}, {"FK_ROLE_ID", 2}},
         "CH_LAST_NAME",
         false},
        {"OPR",
         {},
         {{"CH_OPERCODE", "HB_CHECK"}, {"CH_OPERNAME", "Проверка"}, {"B_OPER_AVAILABLE", 1}},
         "CH_OPERNAME",
         true},
        {"REP",
         {},
         {{"PK_REPNAME_ID", 104}, {"FILENAME", "WayBill.fr3"}, {"PK_ALBSTADY_ID", 2}, {"PK_PAPERFORM_ID", 1}},
         "FILENAME",
         true},
        {"PRF",
         {},
         {{"FK_STDRT_ID", 2},
          {"CH_FULL_NAME", "Диаметр 20"},
          {"CH_SHORT_NAME", "ф20"},
          {"N_ORDER_NUM", 35},
          {"N_TYPE", 1}},
         "CH_SHORT_NAME",
         true},
        {"ELT",
         {},
         {{"CH_ET_NAME", "Тип проверки"},
          {"FK_RESULT_TYPE", 2},
          {"B_HAS_LENGTH", 1},
          {"B_HAS_WIDTH", 0},
          {"N_ELEMENT_PICTURE_NUM", 2}},
         "CH_ET_NAME",
         true},
        {"ELM",
         {{"FK_ISSUE_ID", 2}},
         {{"FK_ELEMENTTYPE_ID", 1},
          {"CH_POS_NAME", "К1"},
          {"CH_SHORT_NAME", "Каркас"},
          {"N_QUANTITY", 2},
          {"CH_QUANTITY", "2"}},
         "CH_SHORT_NAME",
         true},
    };
}

} // namespace

class CatalogueTest : public HandBookFixture {
protected:
    db::Value insertRow(const EditCase& c)
    {
        // A null key is passed because the row does not exist yet. After OK, RecordID holds the
        // key of the new row.
        THandBookData data(c.code, haInsertRecord, db::Value::null());
        for (const auto& [name, value] : c.params)
            data.AddParam(name, value);
        onNextWindow([&](TfmHBMain& window) {
            EXPECT_EQ(QString::fromLatin1(window.HandBookEditFrame()->metaObject()->className()),
                      QStringLiteral("handbook::TFREdit") + c.code);
            // The new-row editor must open with the data set already in insert state.
            EXPECT_EQ(window.dsetData.state(), db::DataSet::State::Insert);
            for (const auto& [name, value] : c.params) {
                // Parameters that are not fields of the data set are skipped, so only real fields
                // are checked as defaults.
                if (window.dsetData.hasField(name)) {
                    EXPECT_EQ(window.dsetData.fieldValue(name).toString(), value.toString())
                        << "default " << name.toStdString();
                }
            }
            // Fields are set on the data set directly, not typed into the editor controls.
            for (const auto& [name, value] : c.insert)
                window.dsetData.setFieldValue(name, value);
            return pressOk(window);
        });
        EXPECT_TRUE(ExecuteHandBook(handBooks(), data)) << c.code.toStdString();
        return data.RecordID();
    }

    void editRow(const EditCase& c, const db::Value& key, const QString& text)
    {
        THandBookData data(c.code, haEditRecord, key);
        onNextWindow([&](TfmHBMain& window) {
            // Exactly one row must load for the key.
            EXPECT_EQ(window.dsetData.recordCount(), 1);
            EXPECT_EQ(window.dsetData.state(), db::DataSet::State::Edit);
            // Typing goes through the editor control, so its bindings to the data set are part of
            // what is tested.
            typeInto(window.HandBookEditFrame(), c.editField, text);
            return pressOk(window);
        });
        EXPECT_TRUE(ExecuteHandBook(handBooks(), data)) << c.code.toStdString();
        // Editing must keep the key unchanged.
        EXPECT_EQ(data.RecordID().toString(), key.toString());
    }

    // The row as the database has it now, read through a new edit window; null when the edit finds no row.
    db::Value storedField(const QString& code, const db::Value& key, const QString& field)
    {
        // Stays null when no single row loads, for example after a delete.
        db::Value value = db::Value::null();
        THandBookData data(code, haEditRecord, key);
        onNextWindow([&](TfmHBMain& window) {
            // Any count other than one must come with the note that editing is unavailable.
            if (window.dsetData.recordCount() == 1)
                value = window.dsetData.fieldValue(field);
            else
                EXPECT_TRUE(endsWithNote(window, QStringLiteral("Редактирование недоступно")));
            return pressCancel(window);
        });
        // The window is cancelled, so ExecuteHandBook reports false even when the row was read.
        EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
        return value;
    }

    void deleteRow(const QString& code, const db::Value& key)
    {
        onNextWindow([&](TfmHBMain& window) {
            const QString keyField = window.HandBookData().KeyFieldName();
            // The browse window must list the row before it is deleted.
            EXPECT_TRUE(window.dsetData.locate(keyField, key));
            // The confirmation prompt is answered Yes ahead of time. Without it the delete action
            // would wait on the dialog.
            dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("будет удален. Удалить?"));
            TFRList* list = window.HandBookListFrame();
            EXPECT_TRUE(list->aclPublicListActions.execute(list->acPublicDeleteRecord));
            // After the delete the row can no longer be located in the list.
            EXPECT_FALSE(window.dsetData.locate(keyField, key));
            return pressCancel(window);
        });
        EXPECT_FALSE(ShowHandBook(handBooks(), code, haBrowseHandBook));
    }
};

TEST_F(CatalogueTest, EveryCatalogueRowOpensWithItsNameAndListsItsRows)
{
    // At least eighteen listed catalogues are required, so that a shrunken or empty list cannot
    // pass vacuously.
    const QStringList codes = column(QStringLiteral("select PK_HANDBOOK_ID from RV11_HANDBOOKLIST order by 1"));
    ASSERT_GE(codes.size(), 18);
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        const QString name = scalar(QStringLiteral("select CH_HBNAME from RHANDBOOK where PK_HANDBOOK_ID = ?"), {code});
        const QString description =
            scalar(QStringLiteral("select CH_DESC from RHANDBOOK where PK_HANDBOOK_ID = ?"), {code});
        // A ';'-separated list of FIELD=Caption items. For example, "A=Name;B=Code" puts field A
        // first under the title "Name".
        const QString shownColumns =
            scalar(QStringLiteral("select CH_SELECTCOLUMNS from RHANDBOOK where PK_HANDBOOK_ID = ?"), {code});
        onNextWindow([&](TfmHBMain& window) {
            EXPECT_EQ(window.windowTitle(), name + QStringLiteral(" - ") + description);
            // Browsing opens only the list frame, with no editor frame.
            EXPECT_EQ(window.HandBookEditFrame(), nullptr);
            TFRList* list = window.HandBookListFrame();
            EXPECT_NE(list, nullptr);
            EXPECT_TRUE(list && list->isVisible());
            EXPECT_GT(window.dsetData.recordCount(), 0);
            // The grid shows the catalogue's columns first, in its order, under its captions.
            const QString firstItem = shownColumns.section(QLatin1Char(';'), 0, 0);
            EXPECT_EQ(list->ehgdList->visualOrder().value(0), firstItem.section(QLatin1Char('='), 0, 0));
            EXPECT_EQ(list->ehgdList->columns().front().title(), firstItem.section(QLatin1Char('='), 1, 1));
            // Each visible column's field=caption pair must appear in the catalogue's list. Hidden
            // columns are exempt.
            for (const ui::GridColumn& shown : list->ehgdList->columns()) {
                if (shown.visible) {
                    EXPECT_TRUE(shownColumns.contains(shown.field + QLatin1Char('=') + shown.caption));
                }
            }
            return pressCancel(window);
        });
        EXPECT_FALSE(ShowHandBook(handBooks(), code, haBrowseHandBook));
    }
}

TEST_F(CatalogueTest, EditableHandBooksInsertEditAndDeleteThroughTheirEditors)
{
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.code.toStdString());
        // Uses the case's fixed key if it has one, otherwise the key of a newly inserted row.
        const db::Value key = c.existingKey.hasValue() ? c.existingKey : insertRow(c);
        ASSERT_TRUE(key.hasValue());
        // Only string values are read back. Numbers and other kinds are not compared.
        for (const auto& [name, value] : c.insert) {
            if (value.kind() == db::Value::Kind::String) {
                EXPECT_EQ(storedField(c.code, key, name).toString(), value.toString()) << name.toStdString();
            }
        }

        // For code PKT the new text is "Изм-PKT".
        const QString changed = QStringLiteral("Изм-") + c.code;
        editRow(c, key, changed);
        EXPECT_EQ(storedField(c.code, key, c.editField).toString(), changed);

        if (c.deletable) {
            deleteRow(c.code, key);
            // After the delete the edit window finds no row, so storedField returns null.
            EXPECT_TRUE(storedField(c.code, key, c.editField).isNull());
        }
    }
    // No error dialog may have been shown at any point in the round trips.
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(CatalogueTest, HandBooksWithoutEditorAreListedButNeitherInsertedNorEdited)
{
    for (const QString code : {"FRM", "RNM", "ROL", "STN"}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(EditFrameRegistry().Contains(EditFrameClassName(code)));
        for (const TExecuteAction action : {haInsertRecord, haEditRecord}) {
            // Each insert or edit attempt must show this message and open no window.
            dialogs.expectInfo(QStringLiteral("Форма редактирования/добавления недоступна"));
            THandBookData data(code, action, 1);
            EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
        }
        // In select mode, OK picks the current row, so RecordID gets a value.
        onNextWindow([](TfmHBMain& window) { return pressOk(window); });
        THandBookData select(code, haSelectRecord, db::Value::null());
        EXPECT_TRUE(ExecuteHandBook(handBooks(), select));
        EXPECT_TRUE(select.RecordID().hasValue());
    }
    // Four codes with one select window each. The refused insert and edit attempts add none to the
    // count.
    EXPECT_EQ(windowsOpened, 4);
}

TEST_F(CatalogueTest, FifteenEditorFramesAreRegisteredUnderTheirClassNames)
{
    const QStringList expected = {"TFREditPKT", "TFREditHND", "TFREditORG", "TFREditSTD", "TFREditTYP",
                                  "TFREditREP", "TFREditGRP", "TFREditUSR", "TFREditPOS", "TFREditORD",
                                  "TFREditOPR", "TFREditISS", "TFREditPRF", "TFREditELT", "TFREditELM"};
    // Both lists are sorted because the registry's order is not part of what is tested.
    QStringList registered = EditFrameRegistry().ClassNames();
    registered.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(registered, sorted);
    // The lookup ignores case: the lowercase name is still found.
    EXPECT_TRUE(EditFrameRegistry().Contains(QStringLiteral("tfreditpkt")));
}

// The body editor's tools beyond typing: table tools and cell borders, hyperlinks and the style box, overline,
// hidden text and special characters, printing with page numbers, and the ruler. Each is run as the user runs it
// (the action or the control) and checked in the document and, where it is stored, in the RTF read back.
#include "gdata/GData.RichEdit.h"
#include "gdata/GData.Ruler.h"
#include "rtf/RtfReader.h"
#include "rtf/TextProperties.h"
#include "support/ui/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>

#include <gtest/gtest.h>
#include <memory>
#include <poppler-qt6.h>
#include <stdexcept>

namespace {

using gdata::TRichBodyEditor;

// Fixture around one body editor, with helpers that drive it by action name and read tables,
// paragraphs, borders and character formats back out of its document. `dialogs` is declared before
// `editor`, so it is constructed before the editor and destroyed after it.
class RichEditTest : public ::testing::Test {
protected:
    QTextEdit* text() { return editor.Editor(); }
    QTextDocument* document() { return editor.Editor()->document(); }

    // `findChild` searches all descendants of the editor by object name. `ASSERT_TRUE` in a helper
    // only returns from the helper, so the calling test goes on after a missing action; the
    // failure is still recorded.
    void run(const char* name)
    {
        QAction* action = editor.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
    }

    // The tool bar that shows the action.
    static QToolBar* barOf(const QAction* action)
    {
        // An action is associated with every widget and menu it was added to, and the first tool
        // bar among them is returned. Callers must allow for `nullptr`, because a missing bar is
        // only a non-fatal failure.
        for (QObject* holder : action->associatedObjects()) {
            if (auto* bar = qobject_cast<QToolBar*>(holder))
                return bar;
        }
        ADD_FAILURE() << action->objectName().toStdString() << " is on no tool bar";
        return nullptr;
    }

    // A table of the given rows of cell texts after the paragraph "до" and before the paragraph "после".
    QTextTable* makeTable(const std::vector<QStringList>& rows, double border = 1)
    {
        // The cursor starts at the beginning of the document, so the fixture is meant for an empty
        // document; tests that build several tables clear it first. The column count comes from
        // the first row, so `rows` must not be empty, and no row may be longer than the first.
        QTextCursor cursor(document());
        cursor.insertText(QStringLiteral("до"));
        QTextTableFormat format;
        format.setBorder(border);
        // A zero width also sets style `None`, and `borders()` reads that style as "no table
        // border". A table made with `border = 0` therefore shows 0 on every side until its cells
        // get borders of their own.
        format.setBorderStyle(border > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        format.setBorderCollapse(true);
        QTextTable* table = cursor.insertTable(int(rows.size()), int(rows.front().size()), format);
        for (int r = 0; r < int(rows.size()); ++r) {
            for (int c = 0; c < int(rows[r].size()); ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(rows[r][c]);
        }
        // The last cursor position of the table is the end of its last cell. `NextBlock` leaves
        // the table for the paragraph that follows it, and "после" is typed there.
        cursor = table->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.insertText(QStringLiteral("после"));
        return table;
    }

    void placeIn(QTextTable* table, int row, int column)
    {
        text()->setTextCursor(table->cellAt(row, column).firstCursorPosition());
    }

    void selectCells(QTextTable* table, int row, int column, int lastRow, int lastColumn)
    {
        // The anchor is in one cell and the position is at the start of another, so Qt treats the
        // selection as a rectangle of cells rather than a run of text.
        QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
        cursor.setPosition(table->cellAt(lastRow, lastColumn).firstPosition(), QTextCursor::KeepAnchor);
        text()->setTextCursor(cursor);
    }

    static std::vector<QTextTable*> tablesOf(const QTextDocument& document)
    {
        std::vector<QTextTable*> tables;
        for (QTextFrame* frame : document.rootFrame()->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(frame))
                tables.push_back(table);
        }
        return tables;
    }

    // Rows of cell texts, "|" between cells.
    static QStringList cells(const QTextTable* table)
    {
        QStringList rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // For a merged cell, `cellAt` returns the spanning cell from every position it
                // covers. Its text is therefore listed once for each row and column it spans.
                // Paragraph breaks inside a cell come back as U+2029 from `selectedText`.
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                row << cursor.selectedText();
            }
            rows << row.join(u'|');
        }
        return rows;
    }

    static QStringList paragraphs(const QTextDocument& document)
    {
        QStringList result;
        // `begin()`..`next()` walks every block, including the blocks inside table cells, so each
        // cell of a table would be listed as its own paragraph.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            result << block.text();
        return result;
    }

    // What the editor writes, read into a document of its own.
    std::unique_ptr<QTextDocument> readBack()
    {
        auto back = std::make_unique<QTextDocument>();
        // A failed read is recorded without stopping the test, and whatever was read so far is
        // still returned.
        const auto read = rtf::readRtf(editor.Rtf(), back.get());
        EXPECT_TRUE(read.ok());
        return back;
    }

    // The border widths the cell shows (left, top, right, bottom), the table's where it has none of its own.
    static QList<double> borders(const QTextTable* table, int row, int column)
    {
        const QTextTableCellFormat cell = table->cellAt(row, column).format().toTableCellFormat();
        // Example: a table made with `border = 0` has style `None`, so the fallback is 0. After
        // `acBorderAll` gives a cell its own width of 1, that side reads 1.
        const double tableBorder =
            table->format().borderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : table->format().border();
        QList<double> result;
        for (const auto& [width, style] :
             {std::pair{QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle},
              std::pair{QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle},
              std::pair{QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle},
              std::pair{QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle}}) {
            double shown = cell.hasProperty(width) ? cell.doubleProperty(width) : tableBorder;
            // A cell-side style of `None` hides the side even if a width is still stored for it.
            if (cell.hasProperty(style) && cell.intProperty(style) == QTextFrameFormat::BorderStyle_None)
                shown = 0;
            result << shown;
        }
        return result;
    }

    QTextCharFormat formatOf(const QString& word)
    {
        const QTextCursor found = document()->find(word);
        EXPECT_FALSE(found.isNull()) << word.toStdString();
        QTextCursor inside(document());
        // `charFormat()` gives the format of the character before the cursor. One step past the
        // start of the match therefore reads the word's first character, not the text in front of
        // it.
        inside.setPosition(found.selectionStart() + 1);
        return inside.charFormat();
    }

    void selectWord(const QString& word) { text()->setTextCursor(document()->find(word)); }

    vntest::ScriptedDialogs dialogs;
    TRichBodyEditor editor;
};

TEST_F(RichEditTest, RowsAndColumnsGoOnTheSideAsked)
{
    struct Case {
        const char* action;
        QStringList cells;
    };
    // Each string is one row with "|" between its cells; "|" alone is a new, empty two-cell row.
    // The cursor sits in the bottom-right cell "d", so for example "row above" lands between "a|b"
    // and "c|d".
    const std::vector<Case> cases = {
        {"acTableInsRowAbove", {"a|b", "|", "c|d"}},
        {"acTableInsRowBelow", {"a|b", "c|d", "|"}},
        {"acTableInsColLeft", {"a||b", "c||d"}},
        {"acTableInsColRight", {"a|b|", "c|d|"}},
    };
    for (const Case& c : cases) {
        // `makeTable` writes at the start of the document, so each case needs an empty one.
        document()->clear();
        QTextTable* table = makeTable({{"a", "b"}, {"c", "d"}});
        placeIn(table, 1, 1);
        run(c.action);
        EXPECT_EQ(cells(table), c.cells) << c.action;
    }
}

TEST_F(RichEditTest, ANewTableSharesTheWidthAndTakesTheTyping)
{
    QTextCursor(document()).insertText(QStringLiteral("до"));
    // The cursor is moved past "до" so that the new table is not put in front of it.
    text()->moveCursor(QTextCursor::End);
    run("acInsertTable");
    text()->insertPlainText(QStringLiteral("первая"));
    const std::vector<QTextTable*> tables = tablesOf(*document());
    ASSERT_EQ(tables.size(), 1u);
    // The tool makes a 2×2 table and leaves the cursor in the first cell, which is why the typed
    // text lands there. Its two columns are held at 50% each.
    EXPECT_EQ(cells(tables[0]), (QStringList{"первая|", "|"}));
    for (const QTextLength& width : tables[0]->format().columnWidthConstraints())
        EXPECT_EQ(width, QTextLength(QTextLength::PercentageLength, 50));
}

TEST_F(RichEditTest, ATableBecomesTabSeparatedParagraphsInItsPlace)
{
    // The merged cell's text appears only in its top row, with its two parts joined by a space.
    // The row it covers keeps an empty field, so every row still has three tab-separated fields.
    // The empty last cell leaves a trailing tab.
    QTextTable* table = makeTable({{"№", "Наименование", "Кол."}, {"1", "Балка", "4"}, {"2", "Колонна", ""}});
    table->mergeCells(1, 1, 2, 1); // "Балка" covers two rows
    placeIn(table, 0, 1);
    run("acTableToText");
    EXPECT_TRUE(tablesOf(*document()).empty());
    EXPECT_EQ(paragraphs(*document()),
              (QStringList{"до", "№\tНаименование\tКол.", "1\tБалка Колонна\t4", "2\t\t", "после"}));
    // Stored as plain paragraphs too.
    EXPECT_EQ(paragraphs(*readBack()), paragraphs(*document()));
}

TEST_F(RichEditTest, SplittingATableAtTheCursorsRowMakesTwoTablesThatAreStoredAsTwo)
{
    QTextTable* table = makeTable({{"1", "a"}, {"2", "b"}, {"", "c"}, {"4", "d"}});
    // The cursor is in the third row, so the cut goes above it: rows 0–1 form the first table and
    // rows 2–3 the second. The cell spanning rows 1–2 keeps its text in the first table, and the
    // second table gets an empty cell in that column.
    table->mergeCells(1, 0, 2, 1); // "2" covers the rows on both sides of the cut
    placeIn(table, 2, 1);
    run("acTableSplit");
    std::vector<QTextTable*> tables = tablesOf(*document());
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(cells(tables[0]), (QStringList{"1|a", "2|b"}));
    EXPECT_EQ(cells(tables[1]), (QStringList{"|c", "4|d"}));
    EXPECT_EQ(paragraphs(*document()).first(), QStringLiteral("до"));
    EXPECT_EQ(paragraphs(*document()).last(), QStringLiteral("после"));

    const auto back = readBack();
    tables = tablesOf(*back);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(cells(tables[1]), (QStringList{"|c", "4|d"}));

    // In the first row there is nothing to split: a message and no change.
    placeIn(tablesOf(*document())[0], 0, 0);
    // The message is matched by a part of its text. `verify()` checks that the expected message
    // was in fact shown.
    dialogs.expectInfo(QStringLiteral("не в первую"));
    run("acTableSplit");
    dialogs.verify();
    EXPECT_EQ(tablesOf(*document()).size(), 2u);
}

TEST_F(RichEditTest, SortingOrdersRowsByTheCurrentColumn)
{
    // Without a selection every row is sorted; selected rows sort alone (here all but the header).
    const std::vector<QStringList> rows = {
        {"Марка", "Длина"}, {"Б-2", "10"}, {"А-1", "9,5"}, {"В-3", "2"}, {"А-2", "текст"}};
    QTextTable* table = makeTable(rows);
    // Only rows 1–4 of the "Длина" column are selected. The expected order 2, 9,5, 10 shows that
    // the values are compared as numbers with a comma as the decimal separator, and that the
    // non-number "текст" comes after them. The header row is left where it is.
    selectCells(table, 1, 1, 4, 1);
    run("acTableSort");
    EXPECT_EQ(cells(table), (QStringList{"Марка|Длина", "В-3|2", "А-1|9,5", "Б-2|10", "А-2|текст"}));
    placeIn(table, 0, 0);
    // With only a cursor in column 0, all five rows are sorted as text: "А-1" < "А-2" < "Б-2" <
    // "В-3" < "Марка". The header row is moved as well.
    run("acTableSort");
    EXPECT_EQ(cells(table), (QStringList{"А-1|9,5", "А-2|текст", "Б-2|10", "В-3|2", "Марка|Длина"}));

    // Merging the first row across both columns makes the table unsortable. The test expects an
    // error and row 1 left unchanged.
    table->mergeCells(0, 0, 1, 2);
    placeIn(table, 1, 0);
    dialogs.expectError(QStringLiteral("объединёнными"));
    run("acTableSort");
    dialogs.verify();
    EXPECT_EQ(cells(table).at(1), QStringLiteral("А-2|текст"));
}

TEST_F(RichEditTest, CellBordersAreSetPerSideAndStored)
{
    QTextTable* table = makeTable({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}, 0);
    selectCells(table, 0, 0, 1, 1);
    run("acBorderAll");
    // The four selected cells each get all four sides at width 1. Cell (2,2), outside the
    // selection, keeps the table's 0.
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(borders(table, row, column), (QList<double>{1, 1, 1, 1})) << row << "," << column;
    EXPECT_EQ(borders(table, 2, 2), (QList<double>{0, 0, 0, 0}));

    // Sides are the outer edges of the selection.
    selectCells(table, 1, 1, 2, 2);
    run("acBorderNone");
    selectCells(table, 1, 1, 2, 2);
    run("acBorderLeft");
    run("acBorderBottom");
    EXPECT_EQ(borders(table, 1, 1), (QList<double>{1, 0, 0, 0}));
    EXPECT_EQ(borders(table, 2, 1), (QList<double>{1, 0, 0, 1}));
    EXPECT_EQ(borders(table, 2, 2), (QList<double>{0, 0, 0, 1}));
    // With only a cursor, the single cell is the whole selection, so Right and Top both land on
    // (0,2).
    placeIn(table, 0, 2);
    run("acBorderRight");
    run("acBorderTop");
    EXPECT_EQ(borders(table, 0, 2), (QList<double>{0, 1, 1, 0}));

    const auto back = readBack();
    const std::vector<QTextTable*> tables = tablesOf(*back);
    ASSERT_EQ(tables.size(), 1u);
    // Every cell is compared, so the read-back must match the untouched cells as well as the
    // changed ones.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(borders(tables[0], row, column), borders(table, row, column)) << row << "," << column;
    }
}

TEST_F(RichEditTest, AHyperlinkIsInsertedUnderlinedAndStoredAsAField)
{
    QTextCursor(document()).insertText(QStringLiteral("См. сайт здесь."));
    selectWord(QStringLiteral("сайт"));
    QString shownText;
    // The hook gets the proposed text and an address by reference. Returning true accepts whatever
    // it has written into them. The spaces around the address are expected to be trimmed from the
    // stored link.
    editor.Choose().link = [&shownText](QString& text, QString& address) {
        shownText = text;
        text = QStringLiteral("сайт нормативов");
        address = QStringLiteral(" https://example.org/нормы?a=1 ");
        return true;
    };
    run("acInsertHyperlink");
    EXPECT_EQ(shownText, QStringLiteral("сайт")); // the selection is offered as the text
    // The new text "сайт нормативов" replaces the selected "сайт".
    const QTextCharFormat link = formatOf(QStringLiteral("нормативов"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.org/нормы?a=1"));
    EXPECT_TRUE(link.fontUnderline());
    EXPECT_FALSE(formatOf(QStringLiteral("десь")).isAnchor());
    // Typing on after the link is plain text.
    text()->insertPlainText(QStringLiteral("X"));
    EXPECT_FALSE(formatOf(QStringLiteral("X")).isAnchor());

    const auto back = readBack();
    // "X" sits right after the link and before " здесь.", which shows where the cursor was left.
    EXPECT_EQ(back->toPlainText(), QStringLiteral("См. сайт нормативовX здесь."));
    QTextCursor inside(back.get());
    inside.setPosition(back->toPlainText().indexOf(QStringLiteral("нормативов")) + 1);
    EXPECT_EQ(inside.charFormat().anchorHref(), QStringLiteral("https://example.org/нормы?a=1"));
    EXPECT_TRUE(inside.charFormat().fontUnderline());

    // No address: a message and nothing inserted; cancelling inserts nothing either.
    const QString before = document()->toPlainText();
    editor.Choose().link = [](QString&, QString& address) {
        // An address made only of spaces counts as no address.
        address = QStringLiteral("  ");
        return true;
    };
    dialogs.expectError(QStringLiteral("адрес"));
    run("acInsertHyperlink");
    dialogs.verify();
    editor.Choose().link = [](QString&, QString&) { return false; };
    run("acInsertHyperlink");
    EXPECT_EQ(document()->toPlainText(), before);
}

TEST_F(RichEditTest, TheStyleBoxAppliesTheNamedStyles)
{
    QComboBox* box = editor.findChild<QComboBox*>(QStringLiteral("cbStyle"));
    ASSERT_TRUE(box);
    QStringList shown;
    QStringList names;
    for (int i = 0; i < box->count(); ++i) {
        shown << box->itemText(i);
        // The item data carries each style's own name, and the shown text is a separate label. The
        // positions in this list are the indices used by the cases below.
        names << box->itemData(i).toString();
    }
    // Russian in the box, like the rest of the interface; the styles keep their names.
    EXPECT_EQ(shown, (QStringList{"Обычный текст", "Заголовок", "Подзаголовок", "Ключевые слова", "Ссылка 1",
                                  "Ссылка 2", "Стиль абзаца", "По центру"}));
    EXPECT_EQ(names, (QStringList{"Normal text", "Heading", "Subheading", "Keywords", "Jump 1", "Jump 2",
                                  "Paragraph Style", "Centered"}));

    struct Case {
        int index;
        bool bold;
        bool italic;
        bool underline;
        QColor color;
    };
    // The first six entries are character styles. Each sets Arial at 10 points and its own weight,
    // slant, underline and colour, whatever the text had before. For example, style 0 takes away
    // the bold and italic the text started with.
    const std::vector<Case> textStyles = {
        {0, false, false, false, Qt::black},        {1, true, false, false, QColor(0, 0, 255)},
        {2, true, false, false, QColor(0, 0, 128)}, {3, false, true, false, QColor(128, 0, 0)},
        {4, false, false, true, QColor(0, 128, 0)}, {5, false, false, true, QColor(0, 128, 0)},
    };
    for (const Case& c : textStyles) {
        document()->clear();
        QTextCharFormat start;
        start.setFontPointSize(16);
        start.setFontWeight(QFont::Bold);
        start.setFontItalic(true);
        QTextCursor(document()).insertText(QStringLiteral("один слово два"), start);
        selectWord(QStringLiteral("слово"));
        // `setCurrentIndex` does not emit `activated`, which is only sent on user interaction, so
        // the test emits it itself.
        box->setCurrentIndex(c.index);
        emit box->activated(c.index);
        const QTextCharFormat format = formatOf(QStringLiteral("слово"));
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")}) << c.index;
        EXPECT_EQ(format.fontPointSize(), 10) << c.index;
        EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold) << c.index;
        EXPECT_EQ(format.fontItalic(), c.italic) << c.index;
        EXPECT_EQ(format.fontUnderline(), c.underline) << c.index;
        EXPECT_EQ(format.foreground().color(), c.color) << c.index;
        // The 16-point "два" shows that only the selected word was restyled.
        EXPECT_EQ(formatOf(QStringLiteral("два")).fontPointSize(), 16) << c.index; // the rest stays
    }
    selectWord(QStringLiteral("слово"));
    // Indices 7 and 6 are paragraph styles: they set the block's alignment rather than the
    // characters.
    emit box->activated(7);
    EXPECT_EQ(text()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    emit box->activated(6);
    // `AlignAbsolute` is masked out, so a left alignment stored with or without that flag passes.
    EXPECT_EQ(text()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute,
              Qt::AlignLeft);
}

TEST_F(RichEditTest, OverlineAndHiddenTextAreStoredAndHiddenTextShowsOnlyWithSpecialCharacters)
{
    // The tab gives the show-special-characters mode something to display.
    QTextCursor(document()).insertText(QStringLiteral("видно надчёркнуто скрыто\tконец"));
    selectWord(QStringLiteral("надчёркнуто"));
    run("acOverline");
    selectWord(QStringLiteral("скрыто"));
    run("acHidden");
    EXPECT_TRUE(formatOf(QStringLiteral("надчёркнуто")).fontOverline());
    // Hidden text is kept as a custom property of the character format, and the plain word "видно"
    // must not get it.
    EXPECT_TRUE(formatOf(QStringLiteral("скрыто")).boolProperty(rtf::kHiddenTextProperty));
    EXPECT_FALSE(formatOf(QStringLiteral("видно")).boolProperty(rtf::kHiddenTextProperty));

    const QByteArray stored = editor.Rtf();
    // The trailing space after each control word is part of what is searched for, so a longer
    // control word that merely begins with the same letters does not match.
    EXPECT_TRUE(stored.contains("\\ol ") && stored.contains("\\v ")) << stored.toStdString();

    // Loading the stored body is no change of the user's, hidden text included.
    QSignalSpy changes(&editor, &TRichBodyEditor::changed);
    ASSERT_TRUE(editor.LoadRtf(stored).ok());
    // Pending events are delivered first, so a `changed` signal sent late by the load would still
    // be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(formatOf(QStringLiteral("надчёркнуто")).fontOverline());

    // The look of hidden text lives in the layout only: out of sight, then greyed while special characters show.
    const auto hiddenLook = [this] {
        // The hidden look is set as extra format ranges on the first block's layout, not in the
        // document's formats, so it never reaches the stored RTF. Only one hidden run exists here,
        // so the first range is taken to be it.
        const QList<QTextLayout::FormatRange> ranges = document()->begin().layout()->formats();
        return ranges.isEmpty() ? QTextCharFormat() : ranges.first().format;
    };
    const auto showing = [this] {
        return bool(document()->defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces) &&
               bool(document()->defaultTextOption().flags() & QTextOption::ShowLineAndParagraphSeparators);
    };
    // A fully transparent foreground keeps the hidden word out of sight while special characters
    // are off.
    EXPECT_EQ(hiddenLook().foreground().color().alpha(), 0);
    EXPECT_FALSE(showing());
    run("acShowSpecial");
    EXPECT_TRUE(editor.ShowSpecialCharacters());
    EXPECT_TRUE(showing());
    EXPECT_EQ(hiddenLook().foreground().color(), QColor(Qt::gray));
    // A body loaded while they show shows them too.
    ASSERT_TRUE(editor.LoadRtf(stored).ok());
    EXPECT_TRUE(showing());
    EXPECT_EQ(hiddenLook().foreground().color(), QColor(Qt::gray));
    // Turning the mode off again must neither mark the document modified nor change what is
    // stored.
    run("acShowSpecial");
    EXPECT_FALSE(showing());
    EXPECT_FALSE(document()->isModified());
    EXPECT_EQ(editor.Rtf(), stored);
}

TEST_F(RichEditTest, PrintingNumbersThePagesInTheHeaderAndLeavesHiddenTextOut)
{
    QTextCursor cursor(document());
    // 120 paragraphs are enough to run past one page, so page numbering can be checked on more
    // than one page. The hidden run is put at the very end.
    for (int i = 1; i <= 120; ++i) {
        cursor.insertText(QStringLiteral("Абзац номер %1 текста общих указаний.").arg(i));
        cursor.insertBlock();
    }
    QTextCharFormat hidden;
    hidden.setProperty(rtf::kHiddenTextProperty, true);
    cursor.insertText(QStringLiteral("Невидимка"), hidden);
    // With special characters on, hidden text is greyed on screen, and the print must still leave
    // it out.
    editor.SetShowSpecialCharacters(true); // what is shown on the screen is not what is printed

    QTemporaryDir folder;
    const QString quick = folder.filePath(QStringLiteral("quick.pdf"));
    // The hook points the printer at a PDF file and returns true to go ahead, so no printer dialog
    // is involved.
    editor.Choose().printer = [&quick](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(quick);
        return true;
    };
    run("acPrint");
    const QString previewed = folder.filePath(QStringLiteral("preview.pdf"));
    // The preview hook gets the painting function and calls it itself on a PDF printer, in place
    // of showing a preview window.
    editor.Choose().preview = [&previewed](QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(previewed);
        paint(&printer);
    };
    run("acPrintPreview");

    for (const QString& file : {quick, previewed}) {
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
        ASSERT_TRUE(pdf) << file.toStdString();
        ASSERT_GE(pdf->numPages(), 2);
        QString all;
        for (int page = 0; page < pdf->numPages(); ++page) {
            const QString pageText = pdf->page(page)->text(QRectF());
            // Whitespace is removed first, so a header printed as "- 2 -" compacts to "-2-" and
            // matches for page 2.
            const QString compact = QString(pageText).remove(QRegularExpression(QStringLiteral("\\s")));
            EXPECT_TRUE(compact.startsWith(QStringLiteral("-%1-").arg(page + 1))) << pageText.left(60).toStdString();
            all += pageText;
        }
        // The text keeps the binding margin of 20 mm (57 points) on the left.
        double left = 1e9;
        // The leftmost text box on page 1 is taken as the text's left edge. 20 mm is 56.7 points,
        // and the threshold of 55 leaves a little slack.
        for (const auto& box : pdf->page(0)->textList())
            left = std::min(left, box->boundingBox().left());
        EXPECT_GE(left, 55);
        // The trailing spaces keep "1" from matching paragraphs 10–19 and 100–120. The check for
        // "120 " confirms that the last paragraph was printed.
        EXPECT_TRUE(all.contains(QStringLiteral("Абзац номер 1 ")));
        EXPECT_TRUE(all.contains(QStringLiteral("Абзац номер 120 ")));
        EXPECT_FALSE(all.contains(QStringLiteral("Невидимка")));
    }
}

TEST_F(RichEditTest, TheRulerShowsAndSetsTheParagraphsIndents)
{
    // The editor is shown at a set size so the ruler is laid out and has real marker positions to
    // drag.
    editor.resize(1100, 500);
    editor.show();
    QTextCursor(document()).insertText(QStringLiteral("Абзац с отступами"));
    auto* ruler = editor.findChild<gdata::TRuler*>(QStringLiteral("Ruler"));
    ASSERT_TRUE(ruler);
    EXPECT_EQ(ruler->MarkerX(gdata::TRuler::mkLeft), ruler->OriginX());
    const int right = ruler->MarkerX(gdata::TRuler::mkRight) - ruler->OriginX();
    // With no indents, the right marker sits one text width in from the origin, less the document
    // margin on both sides.
    EXPECT_EQ(right, TRichBodyEditor::kTextWidth - 2 * int(document()->documentMargin()));

    // The press, move and release all happen on the same row. The row decides which marker is
    // grabbed: near the bottom for the left and right markers, near the top (y = 3) for the
    // first-line marker.
    const auto drag = [ruler](int fromX, int y, int toX) {
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(fromX, y));
        QTest::mouseMove(ruler, QPoint(toX, y));
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(toX, y));
    };
    const int bottom = ruler->height() - 3;
    drag(ruler->MarkerX(gdata::TRuler::mkLeft), bottom, ruler->MarkerX(gdata::TRuler::mkLeft) + 96);
    EXPECT_NEAR(text()->textCursor().blockFormat().leftMargin(), 96, 1);
    // A first-line marker level with the left one means the first-line indent is still 0 after the
    // left margin moved.
    EXPECT_EQ(ruler->MarkerX(gdata::TRuler::mkFirstLine), ruler->MarkerX(gdata::TRuler::mkLeft));
    // Dragging the first-line marker 48 pixels left of the left margin makes a hanging indent of
    // −48.
    drag(ruler->MarkerX(gdata::TRuler::mkFirstLine), 3, ruler->MarkerX(gdata::TRuler::mkFirstLine) - 48);
    EXPECT_NEAR(text()->textCursor().blockFormat().textIndent(), -48, 1);
    drag(ruler->MarkerX(gdata::TRuler::mkRight), bottom, ruler->MarkerX(gdata::TRuler::mkRight) - 96);
    EXPECT_NEAR(text()->textCursor().blockFormat().rightMargin(), 96, 1);

    // All three indents must survive being written to RTF and read back.
    const auto back = readBack();
    const QTextBlockFormat stored = back->begin().blockFormat();
    EXPECT_NEAR(stored.leftMargin(), 96, 1);
    EXPECT_NEAR(stored.textIndent(), -48, 1);
    EXPECT_NEAR(stored.rightMargin(), 96, 1);

    // Read only: the markers stay.
    editor.SetReadOnly(true);
    // In read-only mode the drag must leave the 96-pixel margin set above.
    drag(ruler->MarkerX(gdata::TRuler::mkLeft), bottom, ruler->MarkerX(gdata::TRuler::mkLeft) + 96);
    EXPECT_NEAR(text()->textCursor().blockFormat().leftMargin(), 96, 1);
}

TEST_F(RichEditTest, AToolsFailureIsShownOnceAndEndsInTheEditor)
{
    // The hook throws instead of returning a file. The action must catch the exception and show
    // its message as an error.
    editor.Choose().picture = []() -> QString { throw std::runtime_error("Папка рисунков недоступна."); };
    dialogs.expectError(QStringLiteral("Папка рисунков недоступна."));
    EXPECT_NO_THROW(run("acInsertPicture"));
    dialogs.verify();
    // Exactly one shown text: the failure must not be reported twice, for example by both the tool
    // and the action.
    EXPECT_EQ(dialogs.shownTexts(), QStringList{QStringLiteral("Папка рисунков недоступна.")});
    EXPECT_TRUE(document()->isEmpty());
}

TEST_F(RichEditTest, AReaderMayOnlyLookFindCopyAndPrint)
{
    // The table gives the editing tools something they could change. Clearing the modified flag
    // first lets the last check detect any change made in read-only mode.
    QTextTable* table = makeTable({{"б", "1"}, {"а", "2"}});
    placeIn(table, 0, 0);
    document()->setModified(false);
    editor.SetReadOnly(true);
    const QStringList looking = {"acFind", "acCopy", "acPrintPreview", "acPrint", "acShowSpecial"};
    for (QAction* action : editor.findChildren<QAction*>()) {
        if (action->objectName().startsWith(QStringLiteral("ac"))) {
            const QToolBar* bar = barOf(action);
            // An action counts as usable only if it and its tool bar are both enabled, so an
            // enabled action on a disabled bar counts as unavailable. Every "ac" action is
            // expected on some tool bar.
            EXPECT_EQ(action->isEnabled() && bar && bar->isEnabled(), looking.contains(action->objectName()))
                << action->objectName().toStdString();
        }
    }
    for (const char* name : {"cbStyle", "cbFont", "cbSize", "Ruler"}) {
        auto* control = editor.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(control->isEnabled()) << name;
    }
    // Nor do the tools change anything when called directly.
    const QStringList before = cells(table);
    // The direct calls must do nothing either, as checked by the unchanged cells and the
    // unmodified flag. The three boolean tools must also report false.
    EXPECT_FALSE(editor.SortTable());
    EXPECT_FALSE(editor.SetCellBorders(TRichBodyEditor::bsAll, true));
    EXPECT_FALSE(editor.TableToText());
    editor.ApplyStyle(TRichBodyEditor::stHeading);
    editor.InsertHyperlink(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(cells(table), before);
    EXPECT_FALSE(document()->isModified());
}

// Paragraphs with their list and how far their text is indented: "decimal 1/2 @80 " is the second item of a
// numbered list at the first level, its text 80 pixels in.
QStringList listItems(const QTextDocument& document)
{
    QStringList items;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Paragraphs outside a list are listed by their text alone.
        const QTextList* list = block.textList();
        if (!list) {
            items << block.text();
            continue;
        }
        const char* style = list->format().style() == QTextListFormat::ListDecimal ? "decimal"
                            : list->format().style() == QTextListFormat::ListDisc  ? "disc"
                                                                                   : "other";
        // Example: an item of a list with indent 1, no block indent and no left margin, in a
        // document whose indent width is 40, comes to @40.
        const double indent = block.blockFormat().leftMargin() +
                              (block.blockFormat().indent() + list->format().indent()) * document.indentWidth();
        items << QStringLiteral("%1 %2/%3 @%4 %5")
                     .arg(QLatin1String(style))
                     .arg(list->format().indent())
                     .arg(list->itemNumber(block) + 1)
                     .arg(indent)
                     .arg(block.text());
    }
    return items;
}

TEST_F(RichEditTest, ListsMadeWithTheToolBarAreStoredAsLists)
{
    QTextCursor cursor(document());
    // Each newline becomes a new paragraph, giving six paragraphs.
    cursor.insertText(QStringLiteral("Указания\nпервый\nотступ\nвторой\nметка\nКонец"));
    const auto select = [this](const QString& from, const QString& to) {
        QTextCursor range = document()->find(from);
        // The selection runs from the start of the first word to the end of the second, so every
        // paragraph between them is included.
        range.setPosition(range.selectionStart());
        range.setPosition(document()->find(to).selectionEnd(), QTextCursor::KeepAnchor);
        text()->setTextCursor(range);
    };
    select(QStringLiteral("первый"), QStringLiteral("второй"));
    run("acNumbering");
    select(QStringLiteral("отступ"), QStringLiteral("отступ"));
    run("acIndentInc");
    select(QStringLiteral("метка"), QStringLiteral("метка"));
    run("acBullets");
    // "отступ" is indented further but stays item 2 of the same numbered list, and "второй" goes
    // on as item 3. "метка" starts a separate bulleted list.
    const QStringList made = {QStringLiteral("Указания"),
                              QStringLiteral("decimal 1/1 @40 первый"),
                              QStringLiteral("decimal 1/2 @80 отступ"),
                              QStringLiteral("decimal 1/3 @40 второй"),
                              QStringLiteral("disc 1/1 @40 метка"),
                              QStringLiteral("Конец")};
    ASSERT_EQ(listItems(*document()), made);

    const QByteArray stored = editor.Rtf();
    // Both the list table group and the per-paragraph list text groups must be written; otherwise
    // the lists would be stored as plain indented text.
    EXPECT_TRUE(stored.contains("{\\*\\listtable")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("{\\listtext")) << stored.toStdString();
    EXPECT_EQ(listItems(*readBack()), made);

    // A fresh editor loading the stored body must rebuild the same lists and write the RTF back
    // byte for byte.
    TRichBodyEditor reopened;
    ASSERT_TRUE(reopened.LoadRtf(stored).ok());
    EXPECT_EQ(listItems(*reopened.Editor()->document()), made);
    EXPECT_EQ(reopened.Rtf(), stored);
}

} // namespace

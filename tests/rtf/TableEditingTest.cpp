#include "rtf/TableEditing.h"
#include "rtf/TextEditing.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A paragraph, a table of two rows of two cells (the first row's cells merged when asked) and a paragraph.
QTextTable* makeTable(QTextDocument& document, bool mergedFirstRow)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("до"));
    QTextTable* table = cursor.insertTable(2, 2);
    const char* texts[2][2] = {{"б", "2"}, {"а", "1"}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(QString::fromUtf8(texts[r][c]));
    }
    if (mergedFirstRow)
        table->mergeCells(0, 0, 1, 2);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("после"));
    return table;
}

// An operation the document does not allow says why and changes nothing, neither the document nor its undo steps.
TEST(TableEditingTest, ARefusedOperationSaysWhyAndChangesNothing)
{
    const struct {
        const char* what;
        bool merged;
        // Where the cursor stands: in the table's cell (row, column), or in the first paragraph (row -1).
        int row;
        std::function<vn::Status(QTextCursor&)> operation;
        const char* message;
    } cases[] = {
        {"table to text outside a table", false, -1, [](QTextCursor& c) { return rtf::tableToText(c); },
         "не в таблице"},
        {"split outside a table", false, -1, [](QTextCursor& c) { return rtf::splitTable(c); }, "не в таблице"},
        {"split at the first row", false, 0, [](QTextCursor& c) { return rtf::splitTable(c); }, "вторая таблица"},
        {"sort outside a table", false, -1, [](QTextCursor& c) { return rtf::sortTable(c); }, "не в таблице"},
        {"sort of merged cells", true, 1, [](QTextCursor& c) { return rtf::sortTable(c); }, "объединёнными"},
        {"borders outside a table", false, -1,
         [](QTextCursor& c) { return rtf::setCellBorders(c, rtf::AllSides, true); }, "не в таблице"},
        {"a table without columns", false, -1, [](QTextCursor& c) { return rtf::insertTable(c, 2, 0); },
         "хотя бы одна строка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument document;
        QTextTable* table = makeTable(document, c.merged);
        QTextCursor cursor = c.row < 0 ? QTextCursor(&document) : table->cellAt(c.row, 1).firstCursorPosition();
        const QString before = document.toHtml();
        const int undoSteps = document.availableUndoSteps();
        const vn::Status status = c.operation(cursor);
        EXPECT_FALSE(status.ok());
        EXPECT_TRUE(status.error().contains(QString::fromUtf8(c.message))) << status.error().toStdString();
        EXPECT_EQ(document.toHtml(), before);
        EXPECT_EQ(document.availableUndoSteps(), undoSteps);
    }
}

// Each operation is one undo step and leaves the cursor where typing goes on.
TEST(TableEditingTest, AnOperationIsOneUndoStepAndPlacesTheCursor)
{
    QTextDocument document;
    QTextTable* table = makeTable(document, false);
    QTextCursor cursor = table->cellAt(1, 1).firstCursorPosition();
    ASSERT_TRUE(rtf::splitTable(cursor).ok());
    ASSERT_NE(cursor.currentTable(), nullptr);
    EXPECT_NE(cursor.currentTable(), table) << "the cursor is in the new table";
    EXPECT_EQ(cursor.currentTable()->rows(), 1);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(cursor.block().text(), QStringLiteral("1")) << "in the moved row, in the column it was in";
    document.undo();
    EXPECT_EQ(table->rows(), 2) << "the split comes back in one step";

    QTextCursor text = table->cellAt(0, 0).firstCursorPosition();
    ASSERT_TRUE(rtf::tableToText(text).ok());
    EXPECT_EQ(text.currentTable(), nullptr);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("до\nб\t2\nа\t1\nпосле"));
}

} // namespace

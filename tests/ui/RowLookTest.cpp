/*
 * Tests of the row look, which adjusts a grid cell's style option. Text in marked rows turns red
 * and selected cells turn bold, and one setting decides whether the highlighted text of marked
 * rows turns red as well. The fixture builds one plain and one selected option and hands them to
 * cellOption together with a column-1 cell of a 4 by 2 model, with rows 1 and 3 marked.
 */
#include "ui/RowLook.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// Rows 1 and 3 are marked; the cells are read as the grid would draw them, plain and selected.
class RowLookTest : public ::testing::Test {
protected:
    RowLookTest()
        : model(4, 2)
    {
        plain.palette.setColor(QPalette::WindowText, Qt::darkBlue);
        plain.palette.setColor(QPalette::HighlightedText, Qt::white);
        // The selected option is a copy of the plain one with the selected state added, so that
        // flag is the only difference between them.
        selected = plain;
        selected.state |= QStyle::State_Selected;
    }

    QStyleOptionViewItem cell(const ui::RowLook& look, int row, bool isSelected) const
    {
        return look.cellOption(model.index(row, 1), isSelected ? selected : plain);
    }

    static bool marked(int row) { return row == 1 || row == 3; }

    QStandardItemModel model;
    QStyleOptionViewItem plain;
    QStyleOptionViewItem selected;
};

TEST_F(RowLookTest, MarkedRowsAreRedAndSelectedCellsBold)
{
    struct Case {
        ui::RowLook::SelectedText selectedText;
        int row;
        bool selected;
        QColor text;
        QColor highlightedText;
    };
    const QColor red(255, 0, 0);
    // In Highlight mode a marked row keeps the palette's white highlighted text; in Marked mode
    // that text turns red too. Unmarked rows keep their dark blue text.
    const Case cases[] = {
        {ui::RowLook::SelectedText::Highlight, 0, false, Qt::darkBlue, Qt::white},
        {ui::RowLook::SelectedText::Highlight, 1, false, red, Qt::white},
        {ui::RowLook::SelectedText::Highlight, 1, true, red, Qt::white},
        {ui::RowLook::SelectedText::Marked, 0, true, Qt::darkBlue, Qt::white},
        {ui::RowLook::SelectedText::Marked, 3, false, red, red},
        {ui::RowLook::SelectedText::Marked, 3, true, red, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << (c.selected ? " selected" : " plain") << ", red on the "
                                        << (c.selectedText == ui::RowLook::SelectedText::Marked ? "highlight too"
                                                                                                : "text only"));
        const ui::RowLook look(&RowLookTest::marked, c.selectedText);
        const QStyleOptionViewItem option = cell(look, c.row, c.selected);
        EXPECT_EQ(option.palette.color(QPalette::Text), c.text);
        EXPECT_EQ(option.palette.color(QPalette::HighlightedText), c.highlightedText);
        // Bold follows the selection alone, whether the row is marked or not.
        EXPECT_EQ(option.font.bold(), c.selected);
    }
}

} // namespace

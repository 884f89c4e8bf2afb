#pragma once

#include "rtf/ColorList.h"
#include "rtf/FontList.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTextFrame>

#include <functional>
#include <optional>

class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;
class QTextList;
class QTextTable;
class QTextTableCell;
class QTextTableCellFormat;

namespace rtf {

// Writes a QTextDocument as RTF in the form the reader reads back to an equal document: every paragraph
// and run with its full format, tables row by row with their merged cells and the tables nested in them,
// pictures embedded, lists as word processors write them: a list table in the header, \lsN\ilvlN paragraphs and
// the item's number or bullet as \listtext for readers that know no lists.
class DocumentWriter {
public:
    explicit DocumentWriter(const QTextDocument& document);

    QByteArray write();

    // The characters [from, to) of a block's text that a part holds.
    struct Span {
        int from = 0;
        int to = 0;
    };
    // What of a block a part holds; none leaves the block out.
    using BlockFilter = std::function<std::optional<Span>(const QTextBlock&)>;

    // Writes part of the document as paragraphs and tables to be placed in another RTF document (a page slice in a
    // text box), its fonts and colours numbered in that document's lists: the blocks the filter keeps, table rows
    // only where some cell keeps a block, columns without a fixed width shared out over textWidthTwips. List labels
    // are text (the other document has no list table). Every paragraph ends with \par, the part with a paragraph.
    QByteArray writePart(FontList& fonts, ColorList& colors, const BlockFilter& filter, int textWidthTwips);

private:
    void writeFrame(const QTextFrame* frame);
    void writePartFrame(const QTextFrame* frame);
    // Whether the filter keeps some block between the positions, or of the frame (all are kept without a filter).
    bool keepsBlocks(int first, int last) const;
    bool keepsSome(const QTextFrame* frame) const;
    bool rowKept(const QTextTable* table, int row) const;
    // level: 1 for a table in the body, one more for each table it is nested in.
    void writeTable(const QTextTable* table, int level);
    // cellBorders: some cell of the table has borders of its own.
    // firstRow: the first row written, where cells merged down from rows left out start.
    void writeRowDefinition(const QTextTable* table, int row, int firstRow, const QList<int>& boundaries,
                            bool cellBorders);
    static bool hasCellBorders(const QTextTable* table);
    void writeCellBorders(const QTextTableCellFormat& cell, double tableBorder);
    void writeCell(const QTextTableCell& cell, int level, const QByteArray& cellEnd);
    void writeCellItems(QTextFrame::iterator from, int level, const QByteArray& lastEnding);
    // level: 0 outside tables, else the level of the table whose cell holds the paragraph.
    void writeParagraph(const QTextBlock& block, int level, const char* ending);
    static QByteArray paragraphStart(int level);
    void writeParagraphFormat(const QTextBlockFormat& format, const QTextList* list);
    void writeListItem(const QTextBlock& block, const QTextList* list);
    QByteArray listTables() const;
    // The characters [from, from + length) of the fragment.
    void writeFragment(const QTextFragment& fragment, int from, int length);
    void writeCharFormat(const QTextCharFormat& format);
    QList<int> cellBoundaries(const QTextTable* table) const;

    const QTextDocument& m_document;
    FontList m_ownFonts;
    ColorList m_ownColors;
    FontList* m_fonts = &m_ownFonts;
    ColorList* m_colors = &m_ownColors;
    BlockFilter m_filter;
    int m_textWidthTwips;
    QByteArray m_body;
    QList<const QTextList*> m_lists; // in order of first use: \ls1, \ls2, ...
    QHash<const QTextList*, int> m_listNumbers;
};

} // namespace rtf

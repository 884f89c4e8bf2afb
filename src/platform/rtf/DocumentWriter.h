#pragma once

#include "rtf/ColorList.h"
#include "rtf/FontList.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTextFrame>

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

private:
    void writeFrame(const QTextFrame* frame);
    // level: 1 for a table in the body, one more for each table it is nested in.
    void writeTable(const QTextTable* table, int level);
    // cellBorders: some cell of the table has borders of its own.
    void writeRowDefinition(const QTextTable* table, int row, const QList<int>& boundaries, bool cellBorders);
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
    void writeFragment(const QTextFragment& fragment);
    void writeCharFormat(const QTextCharFormat& format);
    QList<int> cellBoundaries(const QTextTable* table) const;

    const QTextDocument& m_document;
    FontList m_fonts;
    ColorList m_colors;
    QByteArray m_body;
    QList<const QTextList*> m_lists; // in order of first use: \ls1, \ls2, ...
    QHash<const QTextList*, int> m_listNumbers;
};

} // namespace rtf

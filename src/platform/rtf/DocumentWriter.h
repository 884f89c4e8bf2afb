#pragma once

#include "rtf/ColorList.h"
#include "rtf/FontList.h"

#include <QByteArray>
#include <QList>

class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;
class QTextFrame;
class QTextTable;
class QTextTableCell;

namespace rtf {

// Writes a QTextDocument as RTF in the form the reader reads back to an equal document: every paragraph
// and run with its full format, tables row by row, pictures embedded.
class DocumentWriter {
public:
    explicit DocumentWriter(const QTextDocument& document);

    QByteArray write();

private:
    void writeFrame(const QTextFrame* frame);
    void writeTable(const QTextTable* table);
    void writeRowDefinition(const QTextTable* table, const QList<int>& boundaries);
    void writeCell(const QTextTableCell& cell);
    void writeParagraph(const QTextBlock& block, bool inTable, const char* ending);
    void writeParagraphFormat(const QTextBlockFormat& format);
    void writeFragment(const QTextFragment& fragment);
    void writeCharFormat(const QTextCharFormat& format);
    QList<int> cellBoundaries(const QTextTable* table) const;

    const QTextDocument& m_document;
    FontList m_fonts;
    ColorList m_colors;
    QByteArray m_body;
};

} // namespace rtf

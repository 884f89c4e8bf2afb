#pragma once

#include "rtf/PictureDecoder.h"
#include "rtf/State.h"
#include "rtf/TableBuilder.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <array>
#include <memory>
#include <vector>

class QTextDocument;

namespace rtf {

class ColorTable;
class FontTable;

// Writes what the parser reads into the document: runs of text in their character format, paragraphs in
// their paragraph format, table cells (tables nested in cells too) and pictures. Text is gathered until the
// format changes.
class DocumentBuilder {
public:
    DocumentBuilder(QTextDocument* document, const FontTable& fonts, const ColorTable& colors);

    void addText(const QString& text, const GroupState& state);
    void addPicture(const Picture& picture, const GroupState& state);
    void endParagraph(const ParaState& para);
    // Ends a cell or a row of the table at `level` (1 for \cell and \row, deeper for \nestcell, \nestrow).
    void endCell(const ParaState& para, int level);
    void endRow(int level);
    // The row definition in force for tables at `level`.
    RowDefinition& definition(int level);
    // Completes the last paragraph; an empty one left by a closing \par is dropped.
    void finish(const ParaState& para);

private:
    void enterParagraph(const ParaState& para);
    void closeInnermostTable();
    void flush();
    QTextCharFormat charFormat(const CharState& chars) const;
    QTextBlockFormat blockFormat(const ParaState& para) const;
    bool blockIsFreshAndEmpty() const;

    QTextDocument* m_document;
    const FontTable& m_fonts;
    const ColorTable& m_colors;
    QTextCursor m_cursor;
    std::vector<std::unique_ptr<TableBuilder>> m_tables; // the open tables, outermost first
    std::array<RowDefinition, kMaxTableLevel> m_definitions;
    QString m_pending;
    CharState m_pendingChars;
    bool m_freshBlock = false; // the cursor's block was opened by \par and has no content yet
    int m_pictureCount = 0;
};

} // namespace rtf

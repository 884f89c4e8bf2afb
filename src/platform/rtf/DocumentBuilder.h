#pragma once

#include "rtf/PictureDecoder.h"
#include "rtf/State.h"
#include "rtf/TableBuilder.h"

#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTextDocument;

namespace rtf {

class ColorTable;
class FontTable;
class ListTable;

// Writes what the parser reads into the document: runs of text in their character format, paragraphs in
// their paragraph format, table cells (tables nested in cells too), pictures and list items. Text is gathered until
// the format changes.
class DocumentBuilder {
public:
    DocumentBuilder(QTextDocument* document, const FontTable& fonts, const ColorTable& colors, const ListTable& lists);

    void addText(const QString& text, const GroupState& state);
    // A list item's label as text ({\listtext}): left out when its paragraph is a list item, else its first text.
    void addListText(const QString& text, const CharState& chars);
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
    // The list a paragraph belongs to: its format, the list (an override's \lsN; 0 for older writers' numbering)
    // and level.
    struct ListPlace {
        QTextListFormat format;
        int list = 0;
        int level = 0;
    };

    std::optional<ListPlace> listPlace(const ParaState& para) const;
    void addPendingListText(const ParaState& para);
    void setParagraphFormat(const ParaState& para);
    void joinList(const std::optional<ListPlace>& place);
    void enterParagraph(const ParaState& para);
    void closeInnermostTable();
    void flush();
    QTextCharFormat charFormat(const CharState& chars) const;
    QTextBlockFormat blockFormat(const ParaState& para, const std::optional<ListPlace>& place) const;
    bool blockIsFreshAndEmpty() const;

    QTextDocument* m_document;
    const FontTable& m_fonts;
    const ColorTable& m_colors;
    const ListTable& m_lists;
    QTextCursor m_cursor;
    std::vector<std::unique_ptr<TableBuilder>> m_tables; // the open tables, outermost first
    std::array<RowDefinition, kMaxTableLevel> m_definitions;
    QString m_pending;
    CharState m_pendingChars;
    bool m_freshBlock = false; // the cursor's block was opened by \par and has no content yet
    int m_pictureCount = 0;
    std::vector<std::pair<QString, CharState>> m_listText; // the label of the paragraph being read
    // By list and level, where the next item goes; a cell moved to its place takes its items into a list of its own.
    std::map<std::pair<int, int>, QPointer<QTextList>> m_openLists;
};

} // namespace rtf

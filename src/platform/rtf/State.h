#pragma once

#include <QString>
#include <QTextOption>

#include <vector>

namespace rtf {

// Character properties as RTF control words set them; colours are indexes into the colour table.
struct CharState {
    int font = -1; // -1: the document's default font (\deff)
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int foreground = 0; // 0: automatic
    int background = 0;
    int verticalAlignment = 0; // QTextCharFormat::VerticalAlignment
    bool overline = false;
    bool hidden = false; // \v
    QString link;        // the address of the HYPERLINK field the text is the result of

    bool operator==(const CharState&) const = default;
};

struct TabStop {
    int twips = 0;
    QTextOption::TabType type = QTextOption::LeftTab;

    bool operator==(const TabStop&) const = default;
};

// Paragraph properties; lengths in twips.
struct ParaState {
    enum class Align { Left, Center, Right, Justify };

    Align align = Align::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<TabStop> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    int tableLevel = 0; // 0: outside tables; 1: in a cell of a table in the body; 2 and more: in nested tables
};

// The deepest table nesting read; deeper levels are read into the tables at this level.
inline constexpr int kMaxTableLevel = 16;

// Where the text of a group goes.
// TableProperties: the row definition of a nested table (\nesttableprops), no text.
// FieldInstruction: the instruction of a field (\fldinst), read for the address of a hyperlink.
enum class Destination { Body, Skip, FontTable, ColorTable, Picture, Object, TableProperties, FieldInstruction };

// Everything a group inherits from its parent and loses again at its closing brace.
struct GroupState {
    CharState chars;
    ParaState para;
    int unicodeSkip = 1; // \ucN: bytes of fallback text after each \uN
    Destination destination = Destination::Body;
};

} // namespace rtf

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

// The paragraph numbering older writers give in {\*\pn ...}: a kind, the numbering and the text around the number
// (or the bullet character before it).
struct LegacyNumbering {
    enum Kind { None = 0, Body = 10, Bullet = 11, Continued = 12 }; // 1..9: outline levels (\pnlvlN)

    int kind = None;
    int numberFormat = -1; // as \levelnfc; -1: not given
    int start = 1;
    QString before;
    QString after;

    bool operator==(const LegacyNumbering&) const = default;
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
    int tableLevel = 0;   // 0: outside tables; 1: in a cell of a table in the body; 2 and more: in nested tables
    int listOverride = 0; // \lsN of a list item, 0 outside lists
    int listLevel = 0;    // \ilvlN
    LegacyNumbering numbering;
};

// The deepest table nesting read; deeper levels are read into the tables at this level.
inline constexpr int kMaxTableLevel = 16;

// Where the text of a group goes.
// TableProperties: the row definition of a nested table (\nesttableprops); text in it is body text.
// FieldInstruction: the instruction of a field (\fldinst), read for the address of a hyperlink.
// List...: the list table and its parts (\list, \listlevel, \leveltext); ListOverride...: the list override table,
// an override and its \lfolevel; Numbering...: a paragraph's or a section's {\*\pn ...}, its text before and after.
enum class Destination {
    Body,
    Skip,
    FontTable,
    ColorTable,
    Picture,
    Object,
    TableProperties,
    FieldInstruction,
    ListTable,
    List,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    OverrideLevel,
    Numbering,
    NumberingBefore,
    NumberingAfter
};

// Everything a group inherits from its parent and loses again at its closing brace.
struct GroupState {
    CharState chars;
    ParaState para;
    int unicodeSkip = 1; // \ucN: bytes of fallback text after each \uN
    Destination destination = Destination::Body;
    bool listText = false; // in {\listtext} or {\pntext}: a list item's label for readers that know no lists
};

} // namespace rtf

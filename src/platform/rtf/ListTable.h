#pragma once

#include "rtf/State.h"

#include <QString>
#include <QTextListFormat>

#include <optional>
#include <unordered_map>
#include <vector>

namespace rtf {

// The lists of a document read from its list table (\listtable) and list override table (\listoverridetable):
// what a paragraph's \lsN\ilvlN looks like as a list of the text document.
class ListTable {
public:
    void beginList();
    void listId(int id);
    void beginLevel();
    void levelNumberFormat(int nfc);
    void levelStart(int start);
    void levelText(const QString& text);
    void endList();

    void beginOverride();
    void overrideListId(int id);
    void overrideNumber(int ls);
    void beginOverrideLevel();
    void overrideStartAt();
    void overrideLevelStart(int start);

    // The format of level `level` of the list override `ls`; none for an unknown override or a level without a
    // number.
    std::optional<QTextListFormat> format(int ls, int level) const;
    // The format of a paragraph's numbering in the form older writers give; none when it is no list item.
    static std::optional<QTextListFormat> legacyFormat(const LegacyNumbering& numbering);

private:
    struct Level {
        int numberFormat = 0;
        int start = 1;
        QString text; // \leveltext: the length, the text, level numbers as characters 0..8
    };
    struct List {
        int id = 0;
        std::vector<Level> levels;
    };
    struct Override {
        int listId = 0;
        int number = 0;
        std::vector<std::optional<int>> starts; // \lfolevel by level: a start of their own
        bool startAt = false;                   // the \lfolevel read sets its start
    };

    static constexpr size_t kMaxLists = 4096;

    std::vector<List> m_lists;
    std::vector<Override> m_overrides;
    std::unordered_map<int, size_t> m_listById;         // the first list of an id
    std::unordered_map<int, size_t> m_overrideByNumber; // the first override of a number
    bool m_inList = false;
    bool m_inOverride = false;
};

} // namespace rtf

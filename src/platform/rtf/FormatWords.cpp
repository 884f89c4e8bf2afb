/*
 * Maps RTF control words to handlers that change a group's character or paragraph state. apply
 * looks the word up in one table, which is built on first use, and runs the handler with the
 * word's parameter. Sizes, indents, tab counts, table levels, list levels and Unicode skip counts
 * from the document are clamped, so extreme parameters cannot push them past fixed bounds.
 */
#include "rtf/FormatWords.h"

#include <QTextCharFormat>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace rtf {

namespace {

constexpr int kMaxHalfPoints = 3276;   // the largest size word processors offer, 1638 pt
constexpr int kMaxIndentTwips = 31680; // 22 inches
constexpr int kMaxUnicodeSkip = 16;
// The most tab stops a paragraph keeps; later \tx words add none.
constexpr size_t kMaxTabStops = 64;

// A control word's parameter together with whether the document gave one at all.
struct Word {
    int param;
    bool hasParam;
    // A toggle word without parameter, or with one other than 0, switches on.
    bool on() const { return !hasParam || param != 0; }
    // Lengths in twips are clamped to plus or minus 22 inches, so \li40000 becomes 31680.
    int length() const { return std::clamp(param, -kMaxIndentTwips, kMaxIndentTwips); }
};

using Handler = void (*)(GroupState&, const Word&);

// \tx places a stop with the type that a preceding \tqr, \tqc or \tqdec chose. The type then goes
// back to left for the next stop, even when the stop limit drops this one.
void addTab(GroupState& s, const Word& w)
{
    if (s.para.tabs.size() < kMaxTabStops)
        s.para.tabs.push_back({std::clamp(w.param, 0, kMaxIndentTwips), s.para.nextTabType});
    s.para.nextTabType = QTextOption::LeftTab;
}

const std::unordered_map<std::string_view, Handler>& handlers()
{
    using P = ParaState::Align;
    static const std::unordered_map<std::string_view, Handler> table = {
        {"plain",
         [](GroupState& s, const Word&) {
             // The link is moved out before CharState() replaces all character properties, then
             // moved back into the fresh state.
             QString link = std::move(s.chars.link); // \plain resets the look, the text stays a link's
             s.chars = CharState();
             s.chars.link = std::move(link);
         }},
        {"f", [](GroupState& s, const Word& w) { s.chars.font = w.hasParam ? std::max(w.param, 0) : -1; }},
        {"fs",
         [](GroupState& s, const Word& w) {
             // A zero, negative or missing \fs parameter keeps the current size; larger values are
             // capped at kMaxHalfPoints.
             if (w.param > 0)
                 s.chars.halfPoints = std::min(w.param, kMaxHalfPoints);
         }},
        {"b", [](GroupState& s, const Word& w) { s.chars.bold = w.on(); }},
        {"i", [](GroupState& s, const Word& w) { s.chars.italic = w.on(); }},
        {"ul", [](GroupState& s, const Word& w) { s.chars.underline = w.on(); }},
        {"uld", [](GroupState& s, const Word& w) { s.chars.underline = w.on(); }},
        {"uldb", [](GroupState& s, const Word& w) { s.chars.underline = w.on(); }},
        {"uldash", [](GroupState& s, const Word& w) { s.chars.underline = w.on(); }},
        {"ulth", [](GroupState& s, const Word& w) { s.chars.underline = w.on(); }},
        {"ulw", [](GroupState& s, const Word& w) { s.chars.underline = w.on(); }},
        {"ulwave", [](GroupState& s, const Word& w) { s.chars.underline = w.on(); }},
        {"ulnone", [](GroupState& s, const Word&) { s.chars.underline = false; }},
        {"strike", [](GroupState& s, const Word& w) { s.chars.strike = w.on(); }},
        {"striked", [](GroupState& s, const Word& w) { s.chars.strike = w.on(); }},
        {"ol", [](GroupState& s, const Word& w) { s.chars.overline = w.on(); }},
        {"v", [](GroupState& s, const Word& w) { s.chars.hidden = w.on(); }},
        {"cf", [](GroupState& s, const Word& w) { s.chars.foreground = w.param; }},
        {"cb", [](GroupState& s, const Word& w) { s.chars.background = w.param; }},
        {"chcbpat", [](GroupState& s, const Word& w) { s.chars.background = w.param; }},
        {"highlight", [](GroupState& s, const Word& w) { s.chars.background = w.param; }},
        {"super", [](GroupState& s, const Word&) { s.chars.verticalAlignment = QTextCharFormat::AlignSuperScript; }},
        {"sub", [](GroupState& s, const Word&) { s.chars.verticalAlignment = QTextCharFormat::AlignSubScript; }},
        {"nosupersub", [](GroupState& s, const Word&) { s.chars.verticalAlignment = QTextCharFormat::AlignNormal; }},
        {"pard", [](GroupState& s, const Word&) { s.para = ParaState(); }},
        {"ql", [](GroupState& s, const Word&) { s.para.align = P::Left; }},
        {"qc", [](GroupState& s, const Word&) { s.para.align = P::Center; }},
        {"qr", [](GroupState& s, const Word&) { s.para.align = P::Right; }},
        {"qj", [](GroupState& s, const Word&) { s.para.align = P::Justify; }},
        {"qd", [](GroupState& s, const Word&) { s.para.align = P::Justify; }},
        {"li", [](GroupState& s, const Word& w) { s.para.leftIndent = w.length(); }},
        {"lin", [](GroupState& s, const Word& w) { s.para.leftIndent = w.length(); }},
        {"ri", [](GroupState& s, const Word& w) { s.para.rightIndent = w.length(); }},
        {"rin", [](GroupState& s, const Word& w) { s.para.rightIndent = w.length(); }},
        {"fi", [](GroupState& s, const Word& w) { s.para.firstIndent = w.length(); }},
        {"sb", [](GroupState& s, const Word& w) { s.para.spaceBefore = std::max(0, w.length()); }},
        {"sa", [](GroupState& s, const Word& w) { s.para.spaceAfter = std::max(0, w.length()); }},
        {"tqr", [](GroupState& s, const Word&) { s.para.nextTabType = QTextOption::RightTab; }},
        {"tqc", [](GroupState& s, const Word&) { s.para.nextTabType = QTextOption::CenterTab; }},
        {"tqdec", [](GroupState& s, const Word&) { s.para.nextTabType = QTextOption::DelimiterTab; }},
        {"tx", addTab},
        {"intbl", [](GroupState& s, const Word&) { s.para.tableLevel = std::max(s.para.tableLevel, 1); }},
        {"itap", [](GroupState& s, const Word& w) { s.para.tableLevel = std::clamp(w.param, 0, kMaxTableLevel); }},
        {"ls", [](GroupState& s, const Word& w) { s.para.listOverride = std::max(w.param, 0); }},
        {"ilvl", [](GroupState& s, const Word& w) { s.para.listLevel = std::clamp(w.param, 0, 8); }},
        {"uc", [](GroupState& s, const Word& w) { s.unicodeSkip = std::clamp(w.param, 0, kMaxUnicodeSkip); }},
    };
    // The same table serves isKnown and apply, so every word one accepts the other can apply.
    return table;
}

} // namespace

// A lookup only: the group state is not touched.
bool FormatWords::isKnown(QByteArrayView word)
{
    // The view is built from the data pointer and the size, so the word needs no terminating null.
    return handlers().contains(std::string_view(word.data(), size_t(word.size())));
}

bool FormatWords::apply(QByteArrayView word, int param, bool hasParam, GroupState& state)
{
    const auto& table = handlers();
    const auto it = table.find(std::string_view(word.data(), size_t(word.size())));
    // An unknown word leaves the state unchanged and returns false, so the caller can treat it as
    // some other kind of word.
    if (it == table.end())
        return false;
    // Handlers that ignore the parameter, such as \pard or \super, run the same way.
    it->second(state, Word{param, hasParam});
    return true;
}

} // namespace rtf

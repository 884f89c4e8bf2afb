#include "rtf/Parser.h"

#include "rtf/Codepage.h"
#include "rtf/FormatWords.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace rtf {

namespace {

// These texts are both the report and the key by which problem() keeps each kind of problem once.
const QString kTruncated = QStringLiteral("документ обрывается, не закончившись");
const QString kTooDeep = QStringLiteral("слишком глубокая вложенность групп");
const QString kAfterEnd = QStringLiteral("после конца документа идут лишние данные");
const QString kBadHex = QStringLiteral("неверный код символа после \\'");

using WordSet = std::unordered_set<std::string_view>;

// Borrows the word's bytes without copying, for lookups in the static sets below; valid only while
// the word's data lives.
std::string_view view(QByteArrayView word)
{
    return {word.data(), size_t(word.size())};
}

// Destinations whose content is not part of the body text.
bool isSkippedDestination(QByteArrayView word)
{
    // Built once, at the first call; a word found here hides its group whether or not "\*" comes
    // before it.
    static const WordSet words = {
        "stylesheet", "info",        "header",     "headerl", "headerr",   "headerf",
        "footer",     "footerl",     "footerr",    "footerf", "footnote",  "annotation",
        "ftnsep",     "ftnsepc",     "ftncn",      "aftnsep", "aftnsepc",  "aftncn",
        "pntxta",     "pntxtb",      "nonshppict", "fldinst", "xe",        "tc",
        "txe",        "rxe",         "comment",    "revtbl",  "listtable", "listoverridetable",
        "pgdsctbl",   "template",    "datafield",  "objdata", "themedata", "colorschememapping",
        "datastore",  "latentstyles", "nonesttables"};
    return words.contains(view(word));
}

// Destinations whose text is body text, known so that "\*" before them does not hide them.
bool isBodyDestination(QByteArrayView word)
{
    static const WordSet words = {"fldrslt", "field", "shppict"};
    return words.contains(view(word));
}

// Returns a null QChar for words that name no character, and callers test for that with isNull:
// "emdash" gives U+2014, and "line" gives a line separator inside the paragraph rather than a
// paragraph end.
QChar specialCharacter(QByteArrayView word)
{
    static const std::unordered_map<std::string_view, char16_t> characters = {
        {"emdash", 0x2014},    {"endash", 0x2013},    {"emspace", 0x2003}, {"enspace", 0x2002},
        {"qmspace", 0x2005},   {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"tab", u'\t'},      {"line", QChar::LineSeparator}};
    const auto it = characters.find(view(word));
    return it == characters.end() ? QChar() : QChar(it->second);
}

// Words this reader knows to be no destination: "\*" before one does not hide its group (a character style wraps
// text as "{\*\cs7 ...}").
bool isKnownBodyWord(QByteArrayView word)
{
    static const WordSet words = {"cs", "s", "ds", "ts", "par", "sect", "page", "u"};
    // A word counts as body if it is in the set, is a formatting word FormatWords knows, or names
    // a special character.
    return words.contains(view(word)) || FormatWords::isKnown(word) || !specialCharacter(word).isNull();
}

// Body text: the body itself, and the row definition of a nested table, which writers fill with the row's text too.
bool isBodyText(Destination destination)
{
    return destination == Destination::Body || destination == Destination::TableProperties;
}

bool isControlCharacter(QChar c)
{
    // emitText removes every character this accepts, so a tab is the only control character kept
    // in the text.
    return c.unicode() < 0x20 && c != u'\t';
}

// The address of a HYPERLINK field instruction: the quoted argument (or the first word), "#" before it for a
// place in the document (\l); empty for other fields.
QString hyperlinkAddress(const QString& instruction)
{
    static const QString kHyperlink = QStringLiteral("HYPERLINK");
    // Example: " HYPERLINK \l "sec1" " leaves the rest " \l "sec1" ", the quotes give sec1, and
    // "\l" before the opening quote makes it "#sec1".
    QString rest = instruction.trimmed();
    if (!rest.startsWith(kHyperlink, Qt::CaseInsensitive))
        return {};
    rest = rest.mid(kHyperlink.size());
    const qsizetype open = rest.indexOf(u'"');
    // The closing quote is sought only after an opening one, so close > open holds only when both
    // were found; otherwise the first word not starting with a backslash is taken, which passes
    // over switches.
    const qsizetype close = open < 0 ? -1 : rest.indexOf(u'"', open + 1);
    QString address;
    if (close > open) {
        address = rest.mid(open + 1, close - open - 1);
    } else {
        for (const QString& word : rest.split(u' ', Qt::SkipEmptyParts)) {
            if (!word.startsWith(u'\\')) {
                address = word;
                break;
            }
        }
    }
    address = address.trimmed();
    // When there is a quoted argument, "\l" counts only before it; without one, any "\l" marks the
    // address as a place in the document.
    const qsizetype local = rest.indexOf(QStringLiteral("\\l"));
    if (!address.isEmpty() && local >= 0 && (open < 0 || local < open))
        address.prepend(u'#');
    return address;
}

} // namespace

// m_fonts, m_colors and m_lists are declared before m_builder, so they are built before the
// builder gets references to them; the code page is Western until a header word sets another.
Parser::Parser(QByteArrayView rtf, QTextDocument* document)
    : m_tokens(rtf)
    , m_builder(document, m_fonts, m_colors, m_lists)
    , m_ansiCodepage(Codepage::kWestern)
{
}

void Parser::run()
{
    // Stops as soon as the outermost group closes, which leaves the rest of the input for
    // checkAfterEnd.
    while (!m_ended) {
        const Token token = m_tokens.next();
        if (token.kind == Token::Kind::End)
            break;
        handle(token);
    }
    // Text at the very end is followed by no other token that would decode it, so it is flushed
    // here.
    flushBytes();
    if (m_ended) {
        checkAfterEnd();
    } else {
        problem(kTruncated);
        // Without a closing brace, the paragraph still open in the top group becomes the last one,
        // so finish still applies its format.
        m_lastPara = m_stack.top().para;
    }
    m_builder.finish(m_lastPara);
}

void Parser::handle(const Token& token)
{
    // Text and hex bytes collect together, so a word mixing literal bytes and \'xx escapes is
    // decoded as one. Any other token first decodes what is pending under the group state that is
    // still current, before that token changes the font or pops the group.
    if (token.kind != Token::Kind::Text && token.kind != Token::Kind::HexByte)
        flushBytes();
    if (m_ignoredDepth > 0) {
        skipIgnoredGroups(token);
        return;
    }
    // Group boundaries end the fallback and return false, so they still reach the normal handling
    // below.
    if (m_fallbackToSkip > 0 && skipFallback(token))
        return;
    // "\*" applies only to the control word right after it; any other token clears the mark, and
    // controlWord consumes it.
    if (token.kind != Token::Kind::ControlWord && !(token.kind == Token::Kind::ControlSymbol && token.symbol == '*'))
        m_starred = false;
    switch (token.kind) {
    case Token::Kind::GroupStart:
        beginGroup();
        break;
    case Token::Kind::GroupEnd:
        endGroup();
        break;
    case Token::Kind::ControlWord:
        controlWord(token);
        break;
    case Token::Kind::ControlSymbol:
        controlSymbol(token.symbol);
        break;
    case Token::Kind::HexByte:
        hexByte(token.byte);
        break;
    case Token::Kind::BadHex:
        problem(kBadHex);
        break;
    case Token::Kind::Text:
        textBytes(token.text);
        break;
    case Token::Kind::End:
        break;
    }
}

// After \uN the next unicodeSkip characters are the fallback for readers without Unicode; a group
// boundary ends the fallback early.
bool Parser::skipFallback(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::GroupStart:
    case Token::Kind::GroupEnd:
    case Token::Kind::End:
        m_fallbackToSkip = 0;
        return false;
    case Token::Kind::Text: {
        const qsizetype skipped = std::min<qsizetype>(m_fallbackToSkip, token.text.size());
        m_fallbackToSkip -= int(skipped);
        textBytes(token.text.sliced(skipped));
        return true;
    }
    case Token::Kind::ControlWord:
        // The raw bytes of a \bin are consumed so they are not read as tokens; the whole block
        // counts as one fallback character, as does each hex byte or other token.
        if (token.text == "bin" && token.hasParam)
            m_tokens.readBinary(token.param);
        --m_fallbackToSkip;
        return true;
    default:
        --m_fallbackToSkip;
        return true;
    }
}

void Parser::skipIgnoredGroups(const Token& token)
{
    // The group that overflowed starts the count at 1, and its own closing brace brings it back to
    // 0. That brace ends here and never reaches endGroup, which matches the push that failed.
    if (token.kind == Token::Kind::GroupStart)
        ++m_ignoredDepth;
    else if (token.kind == Token::Kind::GroupEnd)
        --m_ignoredDepth;
    else if (token.kind == Token::Kind::ControlWord && token.text == "bin" && token.hasParam)
        m_tokens.readBinary(token.param);
}

void Parser::beginGroup()
{
    m_fallbackToSkip = 0;
    // push fails past kMaxDepth levels; that group and everything inside it are skipped by
    // counting braces.
    if (!m_stack.push()) {
        ++m_ignoredDepth;
        problem(kTooDeep);
    }
}

void Parser::endGroup()
{
    // closing refers to the top state, so everything that reads it must run before the pop.
    const GroupState& closing = m_stack.top();
    // Only the outermost picture group finishes the picture; a group inside it that keeps the
    // Picture destination does not.
    if (closing.destination == Destination::Picture && m_stack.parent().destination != Destination::Picture)
        finishPicture(closing);
    if (closing.destination == Destination::FontTable)
        m_fonts.entryGroupEnd();
    // Only a group that set a destination of its own ends one; a plain group inside a destination
    // leaves it open.
    if (closing.destination != m_stack.parent().destination)
        endDestination(closing);
    if (m_stack.depth() == 1)
        m_lastPara = closing.para; // the document's closing brace ends its last paragraph
    // The field's result (the group after its instruction) is the text of the link.
    const bool instructionEnds = closing.destination == Destination::FieldInstruction &&
                                 m_stack.parent().destination != Destination::FieldInstruction;
    // The instruction is read and cleared before the pop; the link goes into the field group's
    // character state, from which the groups that follow within it take it.
    const QString link = instructionEnds ? hyperlinkAddress(std::exchange(m_fieldInstruction, {})) : QString();
    m_stack.pop();
    // If the instruction group was the outermost one, no group is left to take the link.
    if (instructionEnds && m_stack.depth() > 0)
        m_stack.top().chars.link = link;
    m_ended = m_stack.depth() == 0;
}

void Parser::controlWord(const Token& token)
{
    const QByteArrayView word = token.text;
    // \bin is handled even in skipped destinations so its raw bytes are always consumed; without a
    // parameter it reads 0 bytes.
    if (word == "bin") {
        binary(token.hasParam ? token.param : 0);
        return;
    }
    // The star is consumed whatever this word turns out to be.
    const bool starred = std::exchange(m_starred, false);
    // In a skipped group every word, destination words included, is ignored.
    if (destination() == Destination::Skip || destinationWord(word, token.param))
        return;
    if (starred && !isKnownBodyWord(word)) {
        m_stack.top().destination = Destination::Skip; // an optional destination this reader does not know
        return;
    }
    if (word == "u") {
        unicode(token.param); // font names may hold Unicode too
        return;
    }
    if (!isBodyText(destination())) {
        destinationContentWord(token);
        return;
    }
    // Formatting words are tried first, then header words, then table words; a word none of them
    // claims goes to bodyWord, which ignores it unless it ends a paragraph or names a character.
    if (!FormatWords::apply(word, token.param, token.hasParam, m_stack.top()) && !headerWord(word, token.param) &&
        !tableWord(word, token.param))
        bodyWord(word);
}

bool Parser::destinationWord(QByteArrayView word, int param)
{
    // A reference, so that assignments below change the top group's destination.
    Destination& destination = m_stack.top().destination;
    // List words come first: "listtable" and "listoverridetable" are also in the skipped set, but
    // in the body they become list destinations here, and elsewhere they are skipped.
    if (listDestinationWord(word, param))
        return true;
    if (word == "fldinst") {
        // Only fields in body text read their instruction, so only those can make a link.
        destination = isBodyText(destination) ? Destination::FieldInstruction : Destination::Skip;
        m_fieldInstruction.clear();
    } else if (isSkippedDestination(word)) {
        destination = Destination::Skip;
    } else if (word == "fonttbl") {
        destination = Destination::FontTable;
    } else if (word == "colortbl") {
        destination = Destination::ColorTable;
    } else if (word == "pict") {
        // One decoder serves every picture, so it is reset here so that nothing from the previous
        // picture carries over.
        destination = isBodyText(destination) ? Destination::Picture : Destination::Skip;
        m_picture.reset();
    } else if (word == "object") {
        // Text inside an object is dropped by textBytes until \result turns the group back into
        // body text.
        destination = Destination::Object;
    } else if (word == "nesttableprops") {
        destination = isBodyText(destination) ? Destination::TableProperties : Destination::Skip;
    } else if (word == "result") {
        if (destination == Destination::Object)
            destination = Destination::Body;
    } else {
        // Other words change no destination; true only for the body destinations, which keeps
        // "\*\fldrslt" from being skipped as an unknown optional destination.
        return isBodyDestination(word);
    }
    return true;
}

void Parser::destinationContentWord(const Token& token)
{
    const QByteArrayView word = token.text;
    switch (destination()) {
    case Destination::FontTable:
        if (word == "f")
            m_fonts.entryNumber(token.param);
        else if (word == "fcharset")
            m_fonts.entryCharset(token.param);
        else if (word == "cpg")
            m_fonts.entryCodepageWord(token.param);
        break;
    case Destination::ColorTable:
        if (word == "red" || word == "green" || word == "blue")
            m_colors.component(word[0], token.param);
        break;
    case Destination::Picture:
        m_picture.controlWord(word, token.param, token.hasParam);
        break;
    case Destination::Numbering:
        numberingWord(word, token.param);
        break;
    default:
        // The list destinations are handled here; every other destination ignores its words.
        listContentWord(word, token.param);
        break;
    }
}

// The list table, the list override table, a list item's label ({\listtext}, {\pntext}) and the numbering of
// older writers ({\*\pn}, {\*\pnseclvlN}). The label is body text, kept apart until its paragraph shows
// whether it is a list item.
bool Parser::listDestinationWord(QByteArrayView word, int param)
{
    GroupState& state = m_stack.top();
    Destination& destination = state.destination;
    const auto to = [&destination](Destination next) {
        destination = next;
        return true;
    };
    // Each list destination opens only from its parent (for example Body, ListTable, List,
    // ListLevel, LevelText), so a "\listlevel" outside a "\list" group opens nothing.
    switch (destination) {
    case Destination::Body:
        if (word == "listtext" || word == "pntext") {
            // The destination stays Body; only the flag sends the group's text to the builder as a
            // list label.
            state.listText = true;
            return true;
        }
        if (word == "listtable")
            return to(Destination::ListTable);
        if (word == "listoverridetable")
            return to(Destination::ListOverrideTable);
        if (word == "pn" || word == "pnseclvl") {
            m_numbering = LegacyNumbering();
            // \pn is the paragraph's own, level 0; \pnseclvlN is clamped to 1..9, so "\pnseclvl12"
            // fills level 9 and "\pnseclvl0" fills level 1.
            m_numberingLevel = word == "pn" ? 0 : std::clamp(param, 1, int(m_sectionNumbering.size()));
            return to(Destination::Numbering);
        }
        return false;
    case Destination::ListTable:
        if (word != "list")
            return false;
        m_lists.beginList();
        return to(Destination::List);
    case Destination::List:
        if (word != "listlevel")
            return false;
        m_lists.beginLevel();
        return to(Destination::ListLevel);
    case Destination::ListLevel:
        // Only "leveltext" moves on; any other word returns false without changing the
        // destination.
        return word == "leveltext" && to(Destination::LevelText);
    case Destination::ListOverrideTable:
        if (word != "listoverride")
            return false;
        m_lists.beginOverride();
        return to(Destination::ListOverride);
    case Destination::ListOverride:
        if (word != "lfolevel")
            return false;
        m_lists.beginOverrideLevel();
        return to(Destination::OverrideLevel);
    case Destination::Numbering:
        if (word == "pntxtb")
            return to(Destination::NumberingBefore);
        if (word == "pntxta")
            return to(Destination::NumberingAfter);
        return false;
    default:
        return false;
    }
}

void Parser::listContentWord(QByteArrayView word, int param)
{
    switch (destination()) {
    case Destination::List:
        if (word == "listid")
            m_lists.listId(param);
        break;
    case Destination::ListLevel:
        if (word == "levelnfc" || word == "levelnfcn")
            m_lists.levelNumberFormat(param);
        else if (word == "levelstartat")
            m_lists.levelStart(param);
        break;
    case Destination::ListOverride:
        if (word == "listid")
            m_lists.overrideListId(param);
        else if (word == "ls")
            m_lists.overrideNumber(param);
        break;
    case Destination::OverrideLevel:
        if (word == "listoverridestartat")
            m_lists.overrideStartAt();
        else if (word == "levelstartat")
            m_lists.overrideLevelStart(param);
        break;
    default:
        break;
    }
}

void Parser::numberingWord(QByteArrayView word, int param)
{
    // Decimal is 0, upper and lower roman are 1 and 2, upper and lower letters are 3 and 4;
    // ordinal and cardinal forms are read as decimal.
    static const std::unordered_map<std::string_view, int> formats = {{"pndec", 0},   {"pnucrm", 1},  {"pnlcrm", 2},
                                                                      {"pnucltr", 3}, {"pnlcltr", 4}, {"pnord", 0},
                                                                      {"pncard", 0},  {"pnordt", 0},  {"pncardt", 0}};
    LegacyNumbering& numbering = m_numbering;
    if (const auto format = formats.find(view(word)); format != formats.end())
        numbering.numberFormat = format->second;
    else if (word == "pnlvl")
        numbering.kind = std::clamp(param, 1, 9);
    else if (word == "pnlvlbody")
        numbering.kind = LegacyNumbering::Body;
    else if (word == "pnlvlblt")
        numbering.kind = LegacyNumbering::Bullet;
    else if (word == "pnlvlcont")
        numbering.kind = LegacyNumbering::Continued;
    else if (word == "pnstart")
        numbering.start = param;
}

// A paragraph's numbering goes to the paragraph that holds it; an outline level's takes what it leaves out from
// the section's numbering of that level.
void Parser::endDestination(const GroupState& closing)
{
    // Runs once, for the group that set the destination, when it closes.
    switch (closing.destination) {
    case Destination::List:
        m_lists.endList();
        break;
    case Destination::Numbering:
        if (m_numberingLevel > 0) {
            // Example: "{\*\pnseclvl3 ...}" stores its numbering at index 2.
            m_sectionNumbering[size_t(m_numberingLevel - 1)] = m_numbering;
            break;
        }
        // A paragraph's \pn with \pnlvlN takes what it leaves unset from the section's level N: a
        // negative format counts as unset, and the texts before and after are taken only when both
        // are empty.
        if (m_numbering.kind >= 1 && m_numbering.kind <= 9) {
            const LegacyNumbering& section = m_sectionNumbering[size_t(m_numbering.kind - 1)];
            if (m_numbering.numberFormat < 0)
                m_numbering.numberFormat = section.numberFormat;
            if (m_numbering.before.isEmpty() && m_numbering.after.isEmpty()) {
                m_numbering.before = section.before;
                m_numbering.after = section.after;
            }
        }
        // The closing group is the {\*\pn} group itself, so the numbering goes to the paragraph
        // state of the group around it.
        m_stack.parent().para.numbering = m_numbering;
        break;
    default:
        break;
    }
}

bool Parser::headerWord(QByteArrayView word, int param)
{
    // \mac, \pc and \pca stand for code pages 10000, 437 and 850; an \ansicpg value of 0 or less,
    // or of 100000 or more, keeps the code page in use.
    if (word == "ansi")
        m_ansiCodepage = Codepage::kWestern;
    else if (word == "mac")
        m_ansiCodepage = 10000;
    else if (word == "pc")
        m_ansiCodepage = 437;
    else if (word == "pca")
        m_ansiCodepage = 850;
    else if (word == "ansicpg")
        m_ansiCodepage = param > 0 && param < 100000 ? param : m_ansiCodepage;
    else if (word == "deff")
        m_fonts.setDefaultFont(param);
    else
        return false;
    return true;
}

bool Parser::tableWord(QByteArrayView word, int param)
{
    const ParaState& para = m_stack.top().para;
    // A paragraph whose table level is below 2 still counts as level 2 for the nested-table words.
    const int nestedLevel = std::max(2, para.tableLevel);
    // Row definitions outside \nesttableprops are those of the table in the body.
    RowDefinition& row = m_builder.definition(destination() == Destination::TableProperties ? nestedLevel : 1);
    if (word == "trowd")
        row.start();
    else if (word == "cellx")
        row.addCellBoundary(param);
    else if (word == "trgaph")
        row.setCellGap(param);
    else if (word == "trpaddl" || word == "clpadl")
        row.setCellPadding(param);
    else if (word == "trleft")
        row.setLeft(param);
    else if (word == "clmgf")
        row.merge(RowDefinition::MergeFirst);
    else if (word == "clmrg")
        row.merge(RowDefinition::MergeNext);
    else if (word == "clvmgf")
        row.merge(RowDefinition::VMergeFirst);
    else if (word == "clvmrg")
        row.merge(RowDefinition::VMergeNext);
    else if (word == "clbrdrl")
        row.cellBorderSide(RowDefinition::Left);
    else if (word == "clbrdrt")
        row.cellBorderSide(RowDefinition::Top);
    else if (word == "clbrdrr")
        row.cellBorderSide(RowDefinition::Right);
    else if (word == "clbrdrb")
        row.cellBorderSide(RowDefinition::Bottom);
    else if (word == "trbrdrt" || word == "trbrdrl" || word == "trbrdrb" || word == "trbrdrr")
        row.rowBorderSide();
    else if (word == "brdrt" || word == "brdrl" || word == "brdrb" || word == "brdrr" || word == "box")
        row.otherBorderSide();
    else if (word == "brdrw")
        row.borderWidth(param);
    else if (word == "brdrnone" || word == "brdrnil")
        row.noBorder();
    else if (word == "cell")
        m_builder.endCell(para, 1);
    else if (word == "nestcell")
        m_builder.endCell(para, nestedLevel);
    else if (word == "row")
        m_builder.endRow(1);
    else if (word == "nestrow")
        m_builder.endRow(nestedLevel);
    else
        return false;
    return true;
}

void Parser::bodyWord(QByteArrayView word)
{
    // \sect and \page only end the paragraph; no section or page break is made.
    if (word == "par" || word == "sect" || word == "page") {
        m_builder.endParagraph(m_stack.top().para);
        return;
    }
    const QChar special = specialCharacter(word);
    if (!special.isNull())
        emitText(QString(special));
}

void Parser::controlSymbol(char symbol)
{
    switch (symbol) {
    case '*':
        m_starred = true;
        break;
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are literal bytes and are decoded together with the text
        // around them.
        textBytes(QByteArrayView(&symbol, 1));
        break;
    case '~':
        // "\~" gives a no-break space, "\-" a soft hyphen and "\_" a non-breaking hyphen.
        emitText(QString(QChar(0x00A0)));
        break;
    case '-':
        emitText(QString(QChar(0x00AD)));
        break;
    case '_':
        emitText(QString(QChar(0x2011)));
        break;
    case '\n':
    case '\r':
        // A backslash before a raw line break ends a paragraph, but only in body text.
        if (isBodyText(destination()))
            m_builder.endParagraph(m_stack.top().para);
        break;
    default:
        break;
    }
}

void Parser::binary(int count)
{
    const QByteArrayView bytes = m_tokens.readBinary(count);
    // readBinary gives fewer bytes when the input ends inside the block.
    if (bytes.size() < count)
        problem(kTruncated);
    // Binary data outside a picture is consumed and dropped.
    if (destination() == Destination::Picture)
        m_picture.binary(bytes);
}

void Parser::unicode(int code)
{
    const int unit = code < 0 ? code + 0x10000 : code;
    if (unit > 0 && unit <= 0xFFFF)
        emitText(QString(QChar(char16_t(unit))));
    m_fallbackToSkip = m_stack.top().unicodeSkip;
}

void Parser::textBytes(QByteArrayView bytes)
{
    // Picture text goes to the hex decoder instead of the byte buffer, skipped and object text is
    // dropped, and every other destination buffers its bytes for decoding.
    switch (destination()) {
    case Destination::Picture:
        m_picture.hexText(bytes);
        break;
    case Destination::Skip:
    case Destination::Object:
        break;
    default:
        m_bytes.append(bytes);
        break;
    }
}

void Parser::hexByte(unsigned char byte)
{
    // Inside a picture the hex digits come as plain text, so \'xx escapes there are dropped.
    if (destination() != Destination::Picture)
        textBytes(QByteArrayView(reinterpret_cast<const char*>(&byte), 1));
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // The code page comes from the top group at the time of the flush, which is why handle flushes
    // before a token changes the state.
    const QString text = m_decoder.decode(m_bytes, textCodepage());
    m_bytes.clear();
    emitText(text);
}

void Parser::emitText(QString text)
{
    if (destination() == Destination::LevelText) {
        // Level text is stored before control characters are removed, because its level
        // placeholders are such characters.
        m_lists.levelText(text); // level numbers are written as the characters 0..8
        return;
    }
    text.removeIf(isControlCharacter);
    switch (destination()) {
    case Destination::Body:
    case Destination::TableProperties:
        if (m_stack.top().listText)
            m_builder.addListText(text, m_stack.top().chars);
        else
            m_builder.addText(text, m_stack.top());
        break;
    case Destination::NumberingBefore:
        // Once 100 characters are reached nothing more is added, so a single long run can still
        // pass the limit.
        if (m_numbering.before.size() < 100)
            m_numbering.before += text;
        break;
    case Destination::NumberingAfter:
        if (m_numbering.after.size() < 100)
            m_numbering.after += text;
        break;
    case Destination::FontTable:
        m_fonts.entryText(text);
        break;
    case Destination::ColorTable:
        m_colors.entryText(text);
        break;
    case Destination::FieldInstruction:
        if (m_fieldInstruction.size() < kMaxFieldInstruction)
            m_fieldInstruction += text;
        break;
    default:
        break;
    }
}

void Parser::finishPicture(const GroupState& state)
{
    const vn::Result<Picture> picture = m_picture.finish();
    // The decoder is finished even for a picture bullet, which is then dropped without any problem
    // being reported.
    if (state.listText)
        return; // a picture bullet
    if (!picture)
        problem(picture.error());
    else if (!picture->data.isEmpty())
        m_builder.addPicture(*picture, state);
}

void Parser::checkAfterEnd()
{
    // After the closing brace only text of spaces, tabs and NUL bytes may follow; anything else
    // reports one problem and stops the check.
    for (Token token = m_tokens.next(); token.kind != Token::Kind::End; token = m_tokens.next()) {
        const bool blank =
            token.kind == Token::Kind::Text && std::all_of(token.text.begin(), token.text.end(),
                                                           [](char c) { return c == ' ' || c == '\t' || c == '\0'; });
        if (!blank) {
            problem(kAfterEnd);
            return;
        }
    }
}

void Parser::problem(const QString& what)
{
    // Duplicates are dropped, so the list keeps each kind of problem once, in the order of its
    // first appearance.
    if (!m_problems.contains(what))
        m_problems.append(what);
}

int Parser::textCodepage() const
{
    // Font names are decoded with the character set of the entry being read; other text with the
    // current font's code page, or the ANSI one.
    if (destination() == Destination::FontTable)
        return m_fonts.entryTextCodepage(m_ansiCodepage);
    return m_fonts.codepage(m_stack.top().chars.font, m_ansiCodepage);
}

} // namespace rtf

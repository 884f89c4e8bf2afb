/*
 * Gathers the RTF list table and list override table as they are parsed. Each begin call opens a
 * list, level or override that the following calls fill. A call is ignored when nothing is open or
 * a cap on lists, levels or text is reached. format resolves an \lsN through its override to the
 * list with the override's id, builds the format from that level's \levelnfc, \leveltext and
 * start, and lets an override's own start win. legacyFormat builds a format from a paragraph's
 * old-style numbering.
 */
#include "rtf/ListTable.h"

#include "rtf/ListStyles.h"

#include <algorithm>

namespace rtf {

namespace {

constexpr int kMaxStart = 32767;

// In \leveltext, a character whose code is below 9 stands for the number of the level with that
// code.
bool isLevelNumber(QChar c)
{
    return c.unicode() < lists::kLevels;
}

// The label of a level from its \leveltext: the bullet character, or the text before and after the level's own
// number. Numbers of the levels above ("1.2.") are left out: a list shows its own number only.
void applyLevelText(QTextListFormat& format, const QString& levelText, int level)
{
    if (levelText.isEmpty())
        return;
    // A leading character below 0x20 gives the text's length. For example, "\3(\0)" at level 0
    // yields "(\0)": the own number is at index 1, the prefix is "(" and the suffix is ")", so the
    // label is "(1)".
    const int length = levelText[0].unicode();
    // Without its length character the text ends at the ";".
    const QString text = length < 0x20 ? levelText.mid(1, length) : levelText.section(u';', 0, 0);
    // For bullets, the first character that is neither a placeholder nor a space decides the
    // shape; otherwise the style stays as it was.
    if (lists::isBullet(format.style())) {
        for (const QChar c : std::as_const(text)) {
            if (!isLevelNumber(c) && !c.isSpace()) {
                format.setStyle(lists::styleOfBullet(c));
                break;
            }
        }
        return;
    }
    const qsizetype own = text.indexOf(QChar(char16_t(level)));
    // Without its own placeholder, the level keeps the default prefix and suffix.
    if (own < 0)
        return;
    // For "\0.\1." at level 1 a number stands before the level's own one, so the prefix stays
    // empty. The suffix is ".", and the label shows only the level's own number, as in "2.".
    const bool numbersBefore = std::any_of(text.begin(), text.begin() + own, isLevelNumber);
    const QString prefix = numbersBefore ? QString() : text.left(own);
    QString suffix = text.mid(own + 1);
    // The suffix ends at the next placeholder, so a following level's number never becomes part of
    // it.
    suffix.truncate(std::find_if(suffix.begin(), suffix.end(), isLevelNumber) - suffix.begin());
    if (!prefix.isEmpty())
        format.setNumberPrefix(prefix);
    // "." is already the suffix a format reads without one, so it is not stored.
    if (suffix != QStringLiteral("."))
        format.setNumberSuffix(suffix);
}

} // namespace

void ListTable::beginList()
{
    // Once kMaxLists lists are held, a further list stays closed and every word inside it is
    // ignored.
    m_inList = m_lists.size() < kMaxLists;
    if (m_inList)
        m_lists.emplace_back();
}

void ListTable::listId(int id)
{
    if (m_inList) {
        m_lists.back().id = id;
        m_listById.emplace(id, m_lists.size() - 1);
    }
}

void ListTable::beginLevel()
{
    // A list keeps at most nine levels, one for each \ilvl; further levels are dropped and their
    // words go to the last kept level.
    if (m_inList && m_lists.back().levels.size() < size_t(lists::kLevels))
        m_lists.back().levels.emplace_back();
}

void ListTable::levelNumberFormat(int nfc)
{
    if (m_inList && !m_lists.back().levels.empty())
        m_lists.back().levels.back().numberFormat = nfc;
}

void ListTable::levelStart(int start)
{
    if (m_inList && !m_lists.back().levels.empty())
        m_lists.back().levels.back().start = std::clamp(start, 0, kMaxStart);
}

void ListTable::levelText(const QString& text)
{
    // Appending stops once the text holds 256 characters, though the last piece added may carry it
    // past that.
    if (m_inList && !m_lists.back().levels.empty() && m_lists.back().levels.back().text.size() < 256)
        m_lists.back().levels.back().text += text;
}

void ListTable::endList()
{
    m_inList = false;
}

void ListTable::beginOverride()
{
    m_inOverride = m_overrides.size() < kMaxLists;
    if (m_inOverride)
        m_overrides.emplace_back();
}

void ListTable::overrideListId(int id)
{
    if (m_inOverride)
        m_overrides.back().listId = id;
}

void ListTable::overrideNumber(int ls)
{
    if (m_inOverride) {
        m_overrides.back().number = ls;
        m_overrideByNumber.emplace(ls, m_overrides.size() - 1);
    }
}

void ListTable::beginOverrideLevel()
{
    if (m_inOverride && m_overrides.back().starts.size() < size_t(lists::kLevels)) {
        m_overrides.back().starts.emplace_back();
        // Clearing startAt for each new level means a \levelstartat counts only for the level it
        // appears in.
        m_overrides.back().startAt = false;
    }
}

void ListTable::overrideStartAt()
{
    if (m_inOverride)
        m_overrides.back().startAt = true;
}

void ListTable::overrideLevelStart(int start)
{
    // A start is taken only after \levelstartat in the current override level, and only when such
    // a level exists.
    if (m_inOverride && m_overrides.back().startAt && !m_overrides.back().starts.empty())
        m_overrides.back().starts.back() = std::clamp(start, 0, kMaxStart);
}

std::optional<QTextListFormat> ListTable::format(int ls, int level) const
{
    // Each missing link, whether the \ls, the list id or any level at all, yields no format.
    const auto overrideAt = m_overrideByNumber.find(ls);
    if (overrideAt == m_overrideByNumber.end())
        return std::nullopt;
    const Override* override = &m_overrides[overrideAt->second];
    const auto listAt = m_listById.find(override->listId);
    if (listAt == m_listById.end())
        return std::nullopt;
    const List* list = &m_lists[listAt->second];
    if (list->levels.empty())
        return std::nullopt;
    level = std::clamp(level, 0, lists::kLevels - 1);
    // A level past the ones the list defines uses its last level while keeping its own indent. A
    // list with three levels asked for level 5 uses levels[2] with indent 6.
    const Level& definition = list->levels[std::min(size_t(level), list->levels.size() - 1)];
    QTextListFormat format;
    format.setStyle(lists::styleOfNumberFormat(definition.numberFormat));
    // A level with no number (255) makes the paragraph no list item.
    if (format.style() == QTextListFormat::ListStyleUndefined)
        return std::nullopt;
    format.setIndent(level + 1);
    applyLevelText(format, definition.text, level);
    // A start the override sets for this level wins over the list level's own start.
    const auto ownStart = size_t(level) < override->starts.size() ? override->starts[size_t(level)] : std::nullopt;
    lists::setStart(format, ownStart.value_or(definition.start));
    return format;
}

std::optional<QTextListFormat> ListTable::legacyFormat(const LegacyNumbering& numbering)
{
    // None and Continued give no new format.
    if (numbering.kind == LegacyNumbering::None || numbering.kind == LegacyNumbering::Continued)
        return std::nullopt;
    QTextListFormat format;
    // Kinds ordered before Body give the indent by their own value; every other kind is indented
    // one level.
    const bool outline = numbering.kind < LegacyNumbering::Body;
    format.setIndent(outline ? numbering.kind : 1);
    if (numbering.kind == LegacyNumbering::Bullet) {
        const QString bullet = numbering.before.trimmed();
        // The bullet shape comes from the first character of the trimmed text before the number,
        // and is a disc when that text is empty.
        format.setStyle(bullet.isEmpty() ? QTextListFormat::ListDisc : lists::styleOfBullet(bullet[0]));
        return format;
    }
    format.setStyle(lists::styleOfNumberFormat(std::max(numbering.numberFormat, 0)));
    // A legacy number is never a bullet or undefined here; both fall back to decimal.
    if (format.style() == QTextListFormat::ListStyleUndefined || lists::isBullet(format.style()))
        format.setStyle(QTextListFormat::ListDecimal);
    // The prefix and suffix are each cut to 100 characters.
    if (!numbering.before.isEmpty())
        format.setNumberPrefix(numbering.before.left(100));
    if (numbering.after != QStringLiteral("."))
        format.setNumberSuffix(numbering.after.left(100));
    lists::setStart(format, std::clamp(numbering.start, 0, kMaxStart));
    return format;
}

} // namespace rtf

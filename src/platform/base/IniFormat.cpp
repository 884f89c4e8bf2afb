/*
 * Converts a SettingsTable to and from the text of the settings file. write() puts the fixed
 * header first, then passes every section name, entry name and value through escape(). read()
 * decodes UTF-8 and rejects NUL characters, then hands the text to Reader. Reader takes the text
 * line by line and remembers the current section. It splits each entry at its first unescaped '='
 * and passes both parts through unescape(). The first bad line aborts the whole read, so no
 * half-read table is ever returned.
 */
#include "IniFormat.h"

#include <QStringDecoder>

namespace vn {

namespace {

// write() puts this first; read() skips it like any other line that starts with ';'.
const QString kHeader = QStringLiteral("; VarnelTS settings, written by the program at exit.\n"
                                       "; Escapes: \\\\ \\n \\r \\t \\s (blank) \\= \\[ \\] \\; \\# \\xHH \\uHHHH\n");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only space and tab are trimmed; an all-blank text gives an empty view.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Example: kind 'x', code 0x01 and width 2 give \x01. The digits are zero-padded and upper-cased,
// and readHexEscape reads them back with base 16.
QString hexEscape(char kind, char16_t code, int width)
{
    return QStringLiteral("\\") + QLatin1Char(kind) +
           QStringLiteral("%1").arg(static_cast<uint>(code), width, 16, QLatin1Char('0')).toUpper();
}

// Only characters that Reader would misread need this. In a section, a bracket could end the
// header early. In a name, '=' would split the line, and a leading '[', ';' or '#' would turn it
// into a header or a comment. Values need nothing: the split happens at the first unescaped '=',
// and comments are recognised only at the start of a line.
bool needsEscapeInPart(QChar c, qsizetype index, IniFormat::Part part)
{
    switch (part) {
    case IniFormat::Part::Section:
        return c == u']' || c == u'[';
    case IniFormat::Part::Name:
        return c == u'=' || (index == 0 && (c == u'[' || c == u';' || c == u'#'));
    case IniFormat::Part::Value:
        return false;
    }
    return false;
}

bool isUnpairedSurrogate(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

// Reads \xHH or \uHHHH at text[i] (the letter); advances i past the digits.
Result<QChar> readHexEscape(QStringView text, qsizetype& i, int width)
{
    // The digits sit at i+1 to i+width, so the last one needs i+width < size. For a text ending in
    // "\x4", i+2 reaches size and this fails.
    if (i + width >= text.size())
        return Result<QChar>::fail(QStringLiteral("short \\%1 escape").arg(text[i]));
    bool ok = false;
    const uint code = text.mid(i + 1, width).toString().toUInt(&ok, 16);
    if (!ok)
        return Result<QChar>::fail(QStringLiteral("bad \\%1 escape").arg(text[i]));
    // i is left on the last digit, and the caller's loop step moves past it.
    i += width;
    return QChar(static_cast<char16_t>(code));
}

Result<QChar> readEscape(QStringView text, qsizetype& i)
{
    // \\, \=, \[, \], \; and \# stand for themselves. Any other letter after a backslash is an
    // error, not kept as it is.
    switch (text[i].unicode()) {
    case u'n':
        return QChar(u'\n');
    case u'r':
        return QChar(u'\r');
    case u't':
        return QChar(u'\t');
    case u's':
        return QChar(u' ');
    case u'\\':
    case u'=':
    case u'[':
    case u']':
    case u';':
    case u'#':
        return text[i];
    case u'x':
        return readHexEscape(text, i, 2);
    case u'u':
        return readHexEscape(text, i, 4);
    default:
        return Result<QChar>::fail(QStringLiteral("unknown escape \\%1").arg(text[i]));
    }
}

// Index of the first `c` that is not escaped by a backslash, or -1.
qsizetype findUnescaped(QStringView line, QChar c)
{
    // The character after a backslash is skipped, so for a\=b=c the result is 4, not 2.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == c)
            return i;
    }
    return -1;
}

class Reader {
public:
    Result<SettingsTable> read(const QString& text)
    {
        // Splitting on \n and dropping one trailing \r reads both Unix and Windows line ends; the
        // error counts lines from 1.
        const QList<QStringView> lines = QStringView(text).split(u'\n');
        for (qsizetype n = 0; n < lines.size(); ++n) {
            QStringView line = lines[n];
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (const Status status = readLine(trimBlanks(line)); !status)
                return Result<SettingsTable>::fail(QStringLiteral("line %1: %2").arg(n + 1).arg(status.error()));
        }
        return m_table;
    }

private:
    Status readLine(QStringView line)
    {
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            return {};
        if (line.startsWith(u'['))
            return readHeader(line);
        // m_section stays empty until the first header, so an entry above it has no section to go
        // in.
        if (!m_section)
            return Status::fail(QStringLiteral("a value before the first [section]"));
        const qsizetype separator = findUnescaped(line, u'=');
        if (separator < 0)
            return Status::fail(QStringLiteral("neither [section] nor name=value"));
        // Blanks are trimmed before unescaping, so an escaped \s at either end survives, while
        // hand-typed spaces around '=' do not. An empty name, as in "=x", is accepted.
        auto name = IniFormat::unescape(trimBlanks(line.left(separator)));
        auto value = IniFormat::unescape(trimBlanks(line.mid(separator + 1)));
        if (!name)
            return name.failure();
        if (!value)
            return value.failure();
        m_table.setValue(*m_section, *name, *value);
        return {};
    }

    Status readHeader(QStringView line)
    {
        // The line is already trimmed, so its last character must be the first unescaped ']'.
        // "[a]b" fails (] at 2, size 4), while "[a\]]" passes and names the section a]. A lone "["
        // gives -1 and also fails.
        if (findUnescaped(line, u']') != line.size() - 1)
            return Status::fail(QStringLiteral("a [section] line must end at its first unescaped ]"));
        auto name = IniFormat::unescape(trimBlanks(line.mid(1, line.size() - 2)));
        if (!name)
            return name.failure();
        m_table.addSection(*name);
        m_section = *name;
        return {};
    }

    SettingsTable m_table;
    std::optional<QString> m_section;
};

} // namespace

QString IniFormat::escape(QStringView text, Part part)
{
    // Only spaces at the two ends become \s; tabs are always written as \t anyway. For "  a b "
    // the output is \s\sa b\s. In an all-space text leading equals size, so every space is
    // escaped.
    qsizetype leading = 0;
    while (leading < text.size() && text[leading] == u' ')
        ++leading;
    qsizetype trailing = text.size();
    while (trailing > leading && text[trailing - 1] == u' ')
        --trailing;

    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The order of the tests matters. Blank ends, the backslash and the named controls come
        // first, then other control characters, then unpaired surrogates, then the characters of
        // the part. Other controls become \xHH, and NUL becomes \x00, so read()'s binary check
        // never rejects a file that write() produced.
        if (c == u' ' && (i < leading || i >= trailing))
            out += QStringLiteral("\\s");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += hexEscape('x', c.unicode(), 2);
        else if (isUnpairedSurrogate(text, i))
            out += hexEscape('u', c.unicode(), 4);
        else if (needsEscapeInPart(c, i, part))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

Result<QString> IniFormat::unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has no letter after it, as in "abc\".
        if (++i >= text.size())
            return Result<QString>::fail(QStringLiteral("a lone \\ at the end"));
        const Result<QChar> c = readEscape(text, i);
        if (!c)
            return c.failure();
        out += *c;
    }
    return out;
}

QByteArray IniFormat::write(const SettingsTable& table)
{
    // A blank line goes before each section header, then one name=value line for each entry, in
    // the table's order.
    QString text = kHeader;
    for (const SettingsTable::Section& section : table.sections()) {
        text += QStringLiteral("\n[") + escape(section.name, Part::Section) + QStringLiteral("]\n");
        for (const SettingsTable::Entry& entry : section.entries)
            text += escape(entry.name, Part::Name) + QLatin1Char('=') + escape(entry.value, Part::Value) +
                    QLatin1Char('\n');
    }
    return text.toUtf8();
}

Result<SettingsTable> IniFormat::read(const QByteArray& bytes)
{
    // The whole buffer is decoded at once; any invalid UTF-8 sequence fails the read instead of
    // being replaced.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Result<SettingsTable>::fail(QStringLiteral("not UTF-8 text"));
    // write() never produces a raw NUL, since it escapes it as \x00, so one here means the data is
    // not a settings file.
    if (text.contains(QChar(u'\0')))
        return Result<SettingsTable>::fail(QStringLiteral("binary data"));
    return Reader().read(text);
}

} // namespace vn

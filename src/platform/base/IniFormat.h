#pragma once

#include "base/Result.h"
#include "base/SettingsTable.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vn {

// The settings file: UTF-8 text, "[section]" headers followed by "name=value" lines; blank lines and lines starting
// with ";" or "#" are ignored, unescaped blanks around names and values are dropped (so a hand-edited "a = b" reads).
//
// Everything that would otherwise be lost or misread is escaped with a backslash: "\\" itself, "\n", "\r", "\t",
// other control characters as "\xHH", unpaired UTF-16 halves as "\uHHHH", leading and trailing blanks as "\s",
// "=" in names, "]" and "[" in section names, and a ";", "#" or "[" that starts a name. Any text therefore comes
// back exactly; a line that does not fit the format makes the whole file unreadable rather than half-read.
class IniFormat {
public:
    enum class Part { Section, Name, Value };

    static QByteArray write(const SettingsTable& table);
    [[nodiscard]] static Result<SettingsTable> read(const QByteArray& bytes);

    static QString escape(QStringView text, Part part);
    // The text, or a failure naming what is wrong with the escape sequences.
    [[nodiscard]] static Result<QString> unescape(QStringView text);
};

} // namespace vn

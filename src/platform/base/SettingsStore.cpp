/*
 * Builds typed access on top of the abstract value and setValue pair. Integers and Booleans are
 * read by parsing the stored text and written by formatting it. A text that does not parse reads
 * as missing, and the defaulted overloads then fall back to their default.
 */
#include "SettingsStore.h"

namespace vn {

bool SettingsStore::contains(const QString& section, const QString& name) const
{
    return value(section, name).has_value();
}

QString SettingsStore::text(const QString& section, const QString& name, const QString& defaultValue) const
{
    return value(section, name).value_or(defaultValue);
}

std::optional<int> SettingsStore::integer(const QString& section, const QString& name) const
{
    const auto stored = value(section, name);
    return stored ? parseInteger(*stored) : std::nullopt;
}

int SettingsStore::integer(const QString& section, const QString& name, int defaultValue) const
{
    return integer(section, name).value_or(defaultValue);
}

void SettingsStore::setInteger(const QString& section, const QString& name, int value)
{
    setValue(section, name, QString::number(value));
}

std::optional<bool> SettingsStore::boolean(const QString& section, const QString& name) const
{
    const auto stored = value(section, name);
    return stored ? parseBoolean(*stored) : std::nullopt;
}

bool SettingsStore::boolean(const QString& section, const QString& name, bool defaultValue) const
{
    return boolean(section, name).value_or(defaultValue);
}

void SettingsStore::setBoolean(const QString& section, const QString& name, bool value, BoolText form)
{
    setValue(section, name, booleanText(value, form));
}

std::optional<int> SettingsStore::parseInteger(const QString& text)
{
    bool ok = false;
    // Base 10 after trimming, so " 42 " reads as 42, while "0x2A" or a number beyond the int range
    // reads as nothing.
    const int number = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<bool> SettingsStore::parseBoolean(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Words are tried first and matched ignoring case: "TRUE" and "false" both read.
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text that is an integer decides by zero: "2" is true, "0" is false, and "yes" is
    // nothing.
    if (const auto number = parseInteger(trimmed))
        return *number != 0;
    return std::nullopt;
}

QString SettingsStore::booleanText(bool value, BoolText form)
{
    if (form == BoolText::Word)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    // Any form other than Word writes a digit.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace vn

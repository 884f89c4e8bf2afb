#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vn {

// How a Boolean is written: "0"/"1" (connection and folder settings) or "True"/"False" (the modules' own values).
enum class BoolText { Digit, Word };

// The per-user settings: named sections of name=value texts. Section and value names are compared without regard
// to case and keep the spelling they were first written with; names keep the order they were added in. A value may
// be empty, which is not the same as missing.
//
// The program loads the store once at start and saves it once at exit; in between everything works on the copy
// in memory.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    [[nodiscard]] virtual Status load() = 0;
    [[nodiscard]] virtual Status save() = 0;

    virtual std::optional<QString> value(const QString& section, const QString& name) const = 0;
    virtual void setValue(const QString& section, const QString& name, const QString& value) = 0;
    virtual QStringList names(const QString& section) const = 0;
    virtual QStringList sections() const = 0;
    virtual void erase(const QString& section, const QString& name) = 0;
    virtual void eraseSection(const QString& section) = 0;

    bool contains(const QString& section, const QString& name) const;

    // The stored text, or `defaultValue` when the name is missing (an empty stored text is returned as it is).
    QString text(const QString& section, const QString& name, const QString& defaultValue = {}) const;

    // A decimal 32-bit integer, or nothing when the name is missing or its text is not one.
    std::optional<int> integer(const QString& section, const QString& name) const;
    int integer(const QString& section, const QString& name, int defaultValue) const;
    void setInteger(const QString& section, const QString& name, int value);

    // "True"/"False" in any case, or an integer (0 is false, any other true); nothing when missing or unreadable.
    std::optional<bool> boolean(const QString& section, const QString& name) const;
    bool boolean(const QString& section, const QString& name, bool defaultValue) const;
    void setBoolean(const QString& section, const QString& name, bool value, BoolText form);

    static std::optional<int> parseInteger(const QString& text);
    static std::optional<bool> parseBoolean(const QString& text);
    static QString booleanText(bool value, BoolText form);
};

} // namespace vn

#pragma once

#include "base/MemorySettingsStore.h"

#include <QString>

namespace vn {

// The settings store of a user: an INI file (by default ~/.config/VarnelTS/VarnelTS.ini) in the format of
// IniFormat. load() replaces the contents in memory by the file; save() replaces the file by the contents in memory,
// atomically, so a crash or a full disk never leaves half a file.
//
// A missing file is a first run: the store is empty and load() succeeds. An unreadable or corrupt file also leaves
// the store empty but load() fails; the next save() moves the old file aside to "<name>.bad" (or, when that is
// taken by an earlier damaged file, "<name>.bad.2", "<name>.bad.3" and so on), so the user's settings are never
// silently thrown away.
class IniSettingsStore : public MemorySettingsStore {
public:
    explicit IniSettingsStore(QString filePath = defaultFilePath());

    static QString defaultFilePath();
    const QString& filePath() const { return m_filePath; }

    [[nodiscard]] Status load() override;
    [[nodiscard]] Status save() override;

private:
    // How many damaged copies are kept side by side before a save gives up.
    static constexpr int kMaxBadCopies = 1000;

    Status keepBadCopy();

    QString m_filePath;
    bool m_fileIsBad = false;
};

} // namespace vn

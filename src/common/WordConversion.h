#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace common {

// How word-processor documents are turned into RTF: LibreOffice run headless as a separate process.
struct RtfConversionSettings {
    // The LibreOffice program, looked up in PATH unless a full path is given.
    QString officeProgram = QStringLiteral("soffice");
    // A conversion still running after this long is stopped and reported.
    std::chrono::milliseconds timeout = std::chrono::seconds(120);
};

// The document fileName (.doc, .docx, .odt, ...) converted to RTF; the RTF text itself, beginning with "{\rtf".
// The work happens on a copy in a private temporary folder with LibreOffice's own throw-away profile, so the user's
// folder gets no stray files and an office the user has open is not disturbed; everything is deleted on return.
// The window keeps painting while LibreOffice runs (user input waits). A missing file, a missing LibreOffice, a
// failed conversion or one that takes too long is a failure with a message for the user.
[[nodiscard]] vn::Result<QByteArray> ConvertToRtfWithWord(const QString& fileName,
                                                          const RtfConversionSettings& settings = {});

} // namespace common

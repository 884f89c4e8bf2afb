#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>
#include <system_error>

namespace projdoc {

// Between Qt paths and std::filesystem paths in the file system's own encoding, so that any folder name survives.
inline std::filesystem::path toFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline QString fromFsPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The system's text for a failed file operation, for the messages the user reads.
inline QString fsErrorText(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

} // namespace projdoc

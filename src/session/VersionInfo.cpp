/*
 * Fills version fields for a file name. They are set from compiled-in constants only when the name
 * resolves to the running executable; any other file leaves the zero and empty defaults. The
 * constructor calls Refresh once, so the values are ready as soon as the object exists.
 */
#include "session/VersionInfo.h"

#include "session/Version.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace session {

TFileVersionInfo::TFileVersionInfo(QString fileName)
    : m_fileName(std::move(fileName))
{
    Refresh();
}

void TFileVersionInfo::Refresh()
{
    // Like a file without a version resource, anything but the program keeps what was read before.
    if (isProgramFile())
        readProgramVersion();
}

bool TFileVersionInfo::isProgramFile() const
{
    const QFileInfo file(m_fileName);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Canonical paths resolve links and relative names, so a link to the program counts as the
    // program. A missing file fails the exists check before the paths are compared.
    return file.exists() && file.canonicalFilePath() == program.canonicalFilePath();
}

void TFileVersionInfo::readProgramVersion()
{
    m_major = static_cast<quint16>(kVersionMajor);
    m_minor = static_cast<quint16>(kVersionMinor);
    m_release = static_cast<quint16>(kVersionRelease);
    m_build = static_cast<quint16>(kVersionBuild);
#ifdef QT_DEBUG
    // Only debug builds set the flag; otherwise it keeps its false default.
    m_debug = true;
#endif
    m_companyName = QString::fromUtf8(kCompanyName);
    m_productName = QString::fromUtf8(kProductName);
    m_fileDescription = m_productName;
    m_productVersion = QString::fromUtf8(kVersionText);
    m_fileVersion = QString::fromUtf8(kFileVersion);
    m_internalName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    m_originalFilename = QStringLiteral("varnel");
}

} // namespace session

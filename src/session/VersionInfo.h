#pragma once

#include <QString>
#include <QtGlobal>

namespace session {

// The version information of a file. Linux executables carry no version resource: the program's own file answers
// with the constants CMake generates from the project version; any other file has none, which gives zero numbers,
// false flags and empty texts.
class TFileVersionInfo {
public:
    explicit TFileVersionInfo(QString fileName);

    // Reads the information again.
    void Refresh();

    const QString& FileName() const { return m_fileName; }
    quint16 MajorVersion() const { return m_major; }
    quint16 MinorVersion() const { return m_minor; }
    quint16 Release() const { return m_release; }
    quint16 Build() const { return m_build; }
    bool IsDebug() const { return m_debug; }
    bool IsPrerelease() const { return false; }
    bool IsPatched() const { return false; }
    bool IsPrivateBuild() const { return false; }
    bool IsSpecialBuild() const { return false; }

    const QString& CompanyName() const { return m_companyName; }
    const QString& FileDescription() const { return m_fileDescription; }
    const QString& FileVersion() const { return m_fileVersion; }
    const QString& InternalName() const { return m_internalName; }
    const QString& LegalCopyright() const { return m_legalCopyright; }
    const QString& LegalTrademarks() const { return m_legalTrademarks; }
    const QString& OriginalFilename() const { return m_originalFilename; }
    const QString& ProductName() const { return m_productName; }
    const QString& ProductVersion() const { return m_productVersion; }
    const QString& Comments() const { return m_comments; }
    const QString& PrivateBuild() const { return m_privateBuild; }
    const QString& SpecialBuild() const { return m_specialBuild; }

private:
    bool isProgramFile() const;
    void readProgramVersion();

    QString m_fileName;
    quint16 m_major = 0;
    quint16 m_minor = 0;
    quint16 m_release = 0;
    quint16 m_build = 0;
    bool m_debug = false;
    QString m_companyName;
    QString m_fileDescription;
    QString m_fileVersion;
    QString m_internalName;
    QString m_legalCopyright;
    QString m_legalTrademarks;
    QString m_originalFilename;
    QString m_productName;
    QString m_productVersion;
    QString m_comments;
    QString m_privateBuild;
    QString m_specialBuild;
};

} // namespace session

#include "session/VersionInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(VersionInfoTest, TheProgramFileAnswersWithTheBuildsVersion)
{
    const session::TFileVersionInfo info(QCoreApplication::applicationFilePath());
    EXPECT_EQ(info.MajorVersion(), 2);
    EXPECT_EQ(info.MinorVersion(), 3);
    EXPECT_EQ(info.Release(), 2);
    EXPECT_EQ(info.Build(), 9);
    EXPECT_EQ(info.ProductName(), QStringLiteral("VARNEL Tessan"));
    EXPECT_EQ(info.ProductVersion(), QStringLiteral("2.3.02.09 Tessan"));
    EXPECT_EQ(info.FileVersion(), QStringLiteral("2.3.02.09"));
    EXPECT_FALSE(info.IsPrerelease());
}

TEST(VersionInfoTest, FileWithoutVersionInformationGivesZerosAndEmptyTexts)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("other.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only two bytes are written, so the file has no version data to read.
    file.write("MZ");
    file.close();
    for (const QString& name : {file.fileName(), dir.filePath(QStringLiteral("missing.exe"))}) {
        SCOPED_TRACE(name.toStdString());
        session::TFileVersionInfo info(name);
        // Refresh reads the file again, and a second read must also give zeros and empty texts.
        info.Refresh();
        EXPECT_EQ(info.FileName(), name);
        EXPECT_EQ(info.MajorVersion() + info.MinorVersion() + info.Release() + info.Build(), 0);
        EXPECT_FALSE(info.IsDebug() || info.IsPatched() || info.IsPrivateBuild() || info.IsSpecialBuild());
        EXPECT_TRUE(info.ProductName().isEmpty() && info.ProductVersion().isEmpty() && info.CompanyName().isEmpty());
    }
}

} // namespace

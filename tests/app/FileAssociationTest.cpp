#include "app/FileAssociation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileAssociation, WritesTheTypesAndTheDesktopEntryForTheUser)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const FileAssociationResult result = claimFileExtension(QStringLiteral("/opt/orbika/bin/orbika"), home.path(), false);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_EQ(result.mimePackagePath, home.filePath("mime/packages/orbika.xml"));
    EXPECT_EQ(result.desktopFilePath, home.filePath("applications/orbika.desktop"));
    const QByteArray types = readAll(result.mimePackagePath);
    EXPECT_TRUE(types.contains("<glob pattern=\"*.eod\"/>"));
    EXPECT_TRUE(types.contains("<comment>Orbika Encrypted Database</comment>"));
    EXPECT_TRUE(types.contains("<glob pattern=\"*.orb\"/>"));
    const QByteArray entry = readAll(result.desktopFilePath);
    EXPECT_TRUE(entry.contains("Exec=\"/opt/orbika/bin/orbika\" %f\n"));
    EXPECT_TRUE(entry.contains("MimeType=application/x-orbika-eod;application/x-orbika-orb;\n"));
    // Nothing in the working folder: nothing there to clean up at exit.
    EXPECT_FALSE(QFile::exists(QStringLiteral("eod.reg")));
}

// The program's path goes into a command line the desktop runs: every character it gives meaning to is escaped.
TEST(FileAssociation, ExecLineQuotesThePath)
{
    const struct
    {
        const char *path;
        const char *exec;
    } cases[] = {
        {"/home/a b/orbika", "Exec=\"/home/a b/orbika\" %f"},
        {"/home/$HOME/orbika", "Exec=\"/home/\\\\$HOME/orbika\" %f"},
        {"/home/x\"y/orbika", "Exec=\"/home/x\\\\\"y/orbika\" %f"},
        {"/home/`id`/orbika", "Exec=\"/home/\\\\`id\\\\`/orbika\" %f"},
        {"/home/100%/orbika", "Exec=\"/home/100%%/orbika\" %f"},
        {"/home/back\\slash/orbika", "Exec=\"/home/back\\\\\\\\slash/orbika\" %f"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(desktopEntry(QString::fromUtf8(c.path)).contains(QByteArray(c.exec) + '\n')) << c.path;
}

TEST(FileAssociation, UnwritableDataFolderIsReported)
{
    const FileAssociationResult result = claimFileExtension(QStringLiteral("/usr/bin/orbika"),
                                                            QStringLiteral("/proc/orbika-cannot-be-here"), false);
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.isEmpty());
}

} // namespace

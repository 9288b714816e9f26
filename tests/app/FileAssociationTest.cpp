/*
 * Checks that claiming file extensions writes a MIME package and a desktop entry under a given
 * data folder, and that the entry's command line survives unusual program paths. Tests that write
 * files pass a temporary directory as the data folder, then read back the paths in the returned
 * result. Escaping is checked on the text from desktopEntry alone, without touching the disk.
 * Another test runs the desktop's own command-line tools over the written files, and the last one
 * covers the failure result.
 */
#include "app/FileAssociation.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

// A file that can't be opened gives an empty array, so a missing file fails the caller's
// contains() checks instead of crashing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileAssociation, WritesTheTypesAndTheDesktopEntryForTheUser)
{
    // The folder is deleted when this object goes out of scope, so it must outlive every read
    // below.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const FileAssociationResult result =
        claimFileExtension(QStringLiteral("/opt/orbika/bin/orbika"), home.path(), false);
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
        // Two layers of escaping apply: Exec quoting puts a backslash before the character, then
        // the desktop entry's string rules double each backslash. So $ becomes \\$ in the file,
        // and a single backslash becomes four. A percent sign is doubled instead, because % starts
        // a field code such as %f.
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

// The files written for the user are ones the desktop's own tools accept: a valid entry whatever the program's
// path holds, and types that map both extensions.
TEST(FileAssociation, DesktopToolsAcceptTheUsersFiles)
{
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString updateMime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (validate.isEmpty() || updateMime.isEmpty())
        GTEST_SKIP() << "needs desktop-file-validate (desktop-file-utils) and update-mime-database (shared-mime-info)";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const FileAssociationResult result =
        claimFileExtension(QStringLiteral("/home/a b/$HOME/100%/x\"y/orbika"), home.path(), false);
    ASSERT_TRUE(result.written) << result.error.toStdString();

    QProcess check;
    // Merging stderr into stdout lets the empty-output check below also catch messages printed
    // with exit code 0.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validate, {result.desktopFilePath});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0);
    EXPECT_EQ(check.readAll(), QByteArray()) << "desktop-file-validate found faults";

    QProcess update;
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(updateMime, {home.filePath(QStringLiteral("mime"))});
    ASSERT_TRUE(update.waitForFinished(30000));
    ASSERT_EQ(update.exitCode(), 0) << update.readAll().toStdString();
    // Lines in globs2 read weight:type:glob; matching from the first colon leaves the weight open.
    const QByteArray globs = readAll(home.filePath(QStringLiteral("mime/globs2")));
    EXPECT_TRUE(globs.contains(":application/x-orbika-eod:*.eod\n")) << globs.toStdString();
    EXPECT_TRUE(globs.contains(":application/x-orbika-orb:*.orb\n")) << globs.toStdString();
}

TEST(FileAssociation, UnwritableDataFolderIsReported)
{
    // /proc is served by the kernel and refuses new folders even to root, so the write fails
    // whoever runs the test.
    const FileAssociationResult result =
        claimFileExtension(QStringLiteral("/usr/bin/orbika"), QStringLiteral("/proc/orbika-cannot-be-here"), false);
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.isEmpty());
}

} // namespace

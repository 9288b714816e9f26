#include "FileAssociation.h"

#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace orbika {

namespace {

bool writeFile(const QString &path, const QByteArray &content, QString &error)
{
    if (const QString reason = replaceFileWhole(path, content); !reason.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}

// Desktop entries quote arguments with double quotes and escape \, ", ` and $ inside them.
QString quotedExec(const QString &path)
{
    QString escaped;
    for (const QChar c : path) {
        if (c == u'\\' || c == u'"' || c == u'`' || c == u'$')
            escaped += u'\\';
        escaped += c;
    }
    // The desktop-entry layer unescapes backslashes once more, so double them.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("%"), QLatin1String("%%")); // field codes start with %
    return u'"' + escaped + u'"';
}

// The installed copies of the files (src/resources) are the same text, built into the program.
QByteArray resourceBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void startIfPresent(const QString &program, const QStringList &arguments)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty())
        QProcess::startDetached(found, arguments);
}

} // namespace

QByteArray mimePackageXml()
{
    return resourceBytes(QStringLiteral(":/desktop/orbika.xml"));
}

QByteArray desktopEntry(const QString &executable)
{
    // The installed entry starts `orbika` from the PATH; the user's own entry names this very program.
    QByteArray entry = resourceBytes(QStringLiteral(":/desktop/orbika.desktop"));
    const QByteArray key = "\nExec=";
    const qsizetype start = entry.indexOf(key);
    if (start < 0)
        return entry;
    const qsizetype end = entry.indexOf('\n', start + key.size());
    return entry.replace(start + key.size(), end - start - key.size(),
                         QString(quotedExec(executable) + QLatin1String(" %f")).toUtf8());
}

FileAssociationResult claimFileExtension(const QString &executable, const QString &dataHome, bool runDesktopTools)
{
    FileAssociationResult result;
    const QString home =
        dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataHome;
    const QDir root(home);
    const QString mimeRoot = root.filePath(QStringLiteral("mime"));
    const QString packages = QDir(mimeRoot).filePath(QStringLiteral("packages"));
    const QString applications = root.filePath(QStringLiteral("applications"));
    if (!QDir().mkpath(packages) || !QDir().mkpath(applications)) {
        result.error = QStringLiteral("%1: cannot create the folders").arg(QDir::toNativeSeparators(home));
        return result;
    }
    result.mimePackagePath = QDir(packages).filePath(QStringLiteral("orbika.xml"));
    result.desktopFilePath = QDir(applications).filePath(QStringLiteral("orbika.desktop"));
    const QByteArray types = mimePackageXml();
    const QByteArray entry = desktopEntry(executable);
    if (types.isEmpty() || entry.isEmpty()) {
        result.error = QStringLiteral("The program was built without its file type definitions.");
        return result;
    }
    if (!writeFile(result.mimePackagePath, types, result.error)
        || !writeFile(result.desktopFilePath, entry, result.error))
        return result;
    result.written = true;
    if (!runDesktopTools)
        return result;

    startIfPresent(QStringLiteral("update-mime-database"), {mimeRoot});
    startIfPresent(QStringLiteral("update-desktop-database"), {applications});
    startIfPresent(QStringLiteral("xdg-mime"),
                   {QStringLiteral("default"), QStringLiteral("orbika.desktop"),
                    QString::fromLatin1(EncryptedDatabaseType), QString::fromLatin1(PlainDatabaseType)});
    return result;
}

} // namespace orbika

#include "FileAssociation.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace orbika {

namespace {

bool writeFile(const QString &path, const QByteArray &content, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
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

void startIfPresent(const QString &program, const QStringList &arguments)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty())
        QProcess::startDetached(found, arguments);
}

} // namespace

QByteArray mimePackageXml()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-orbika-eod\">\n"
        "    <comment>Orbika Encrypted Database</comment>\n"
        "    <glob pattern=\"*.eod\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"application/x-orbika-orb\">\n"
        "    <comment>Orbika Database</comment>\n"
        "    <glob pattern=\"*.orb\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

QByteArray desktopEntry(const QString &executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Orbika\n"
                          "Comment=Mediastinal staging of lung cancer\n"
                          "Exec=%1 %f\n"
                          "MimeType=application/x-orbika-eod;application/x-orbika-orb;\n"
                          "Categories=Science;MedicalSoftware;\n"
                          "Terminal=false\n")
        .arg(quotedExec(executable))
        .toUtf8();
}

FileAssociationResult claimFileExtension(const QString &executable, const QString &dataHome, bool runDesktopTools)
{
    FileAssociationResult result;
    const QString home = dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                            : dataHome;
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
    if (!writeFile(result.mimePackagePath, mimePackageXml(), result.error)
        || !writeFile(result.desktopFilePath, desktopEntry(executable), result.error))
        return result;
    result.written = true;
    if (!runDesktopTools)
        return result;

    startIfPresent(QStringLiteral("update-mime-database"), {mimeRoot});
    startIfPresent(QStringLiteral("update-desktop-database"), {applications});
    startIfPresent(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("orbika.desktop"),
                                                QString::fromLatin1(EncryptedDatabaseType),
                                                QString::fromLatin1(PlainDatabaseType)});
    return result;
}

} // namespace orbika

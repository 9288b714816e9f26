#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace orbika {

bool isInstalledProgramFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // /bin is /usr/bin on a merged system: compare the real folders.
    const auto real = [](const QString &path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString program = real(folder);
    for (const char *system : {"/usr/bin", "/usr/local/bin", "/bin", "/usr/sbin", "/usr/local/sbin", "/sbin",
                               "/usr/games", "/usr/local/games"}) {
        if (program == real(QString::fromLatin1(system)))
            return true;
    }
    return QFileInfo(QDir(program).filePath(QStringLiteral("../share/applications/orbika.desktop"))).isFile();
}

} // namespace orbika

#include "ProgramArguments.h"

#include <QDir>
#include <QUrl>

namespace orbika {

ProgramArguments parseProgramArguments(const QStringList &arguments, const QString &currentFolder)
{
    ProgramArguments result;
    const QStringList given = arguments.mid(1);
    if (given.isEmpty())
        return result;
    if (given.size() > 1) {
        result.error = QStringLiteral("orbika opens one database at a time; %1 arguments were given").arg(given.size());
        return result;
    }
    const QString &argument = given.first();
    if (argument.isEmpty()) {
        result.error = QStringLiteral("the database's name is empty");
        return result;
    }
    if (argument.startsWith(u'-')) {
        // A file whose name starts with '-' is given as ./-name.
        result.error = QStringLiteral("unknown option '%1'").arg(argument);
        return result;
    }
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        const QString host = url.host();
        if (!url.isValid() || url.path().isEmpty() || (!host.isEmpty() && host != QLatin1String("localhost"))) {
            result.error = QStringLiteral("'%1' is not the address of a file on this computer").arg(argument);
            return result;
        }
        path = url.path(QUrl::FullyDecoded);
    }
    result.databaseFile = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
    return result;
}

} // namespace orbika

#include "Installation.h"

#include <QDir>

namespace orbika {

Installation loadInstallation(const QStringList &folders)
{
    Installation installation;
    installation.configPath = findInstallationConfig(folders);
    if (installation.configPath.isEmpty()) {
        QStringList places;
        for (const QString &folder : folders)
            places << QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLatin1(InstallationConfigFileName)));
        installation.problem = QStringLiteral("No installation configuration was found (looked for %1). Orbika runs "
                                              "as a calculator for guests only.")
                                   .arg(places.join(QStringLiteral(", ")));
        return installation;
    }
    InstallationConfig config;
    const ConfigReadResult read = readInstallationConfig(installation.configPath, config);
    if (!read.ok()) {
        installation.problem = read.message + QStringLiteral("\nOrbika runs as a calculator for guests only.");
        return installation;
    }
    installation.config = config;
    AccountTable accounts;
    const ConfigReadResult accountsRead = readAccounts(accountsFilePath(installation.configPath), accounts);
    if (!accountsRead.ok()) {
        installation.problem = accountsRead.message + QStringLiteral("\nNobody can sign in until it is mended.");
        return installation;
    }
    installation.accounts = std::move(accounts);
    return installation;
}

} // namespace orbika

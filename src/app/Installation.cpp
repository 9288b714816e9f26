#include "Installation.h"

#include <QDir>

namespace orbika {

QString Installation::problem(Language language) const
{
    return hasProblem() ? UiTexts::text(language, problemKey).arg(problemDetail) : QString();
}

Installation loadInstallation(const QStringList &folders)
{
    Installation installation;
    installation.configPath = findInstallationConfig(folders);
    if (installation.configPath.isEmpty()) {
        QStringList places;
        for (const QString &folder : folders)
            places << QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLatin1(InstallationConfigFileName)));
        installation.problemKey = QT_TRID_NOOP("txt_no_installation_config");
        installation.problemDetail = places.join(QStringLiteral(", "));
        return installation;
    }
    InstallationConfig config;
    const ConfigReadResult read = readInstallationConfig(installation.configPath, config);
    if (!read.ok()) {
        installation.problemKey = QT_TRID_NOOP("txt_installation_config_error");
        installation.problemDetail = read.message;
        return installation;
    }
    installation.config = config;
    AccountTable accounts;
    const QString accountsPath = accountsFilePath(installation.configPath);
    const ConfigReadResult accountsRead = readAccounts(accountsPath, accounts);
    if (accountsRead.status == ConfigReadResult::Status::Missing) {
        installation.problemKey = QT_TRID_NOOP("txt_accounts_missing");
        installation.problemDetail = QDir::toNativeSeparators(accountsPath);
        return installation;
    }
    if (!accountsRead.ok()) {
        installation.problemKey = QT_TRID_NOOP("txt_accounts_error");
        installation.problemDetail = accountsRead.message;
        return installation;
    }
    installation.accounts = std::move(accounts);
    return installation;
}

} // namespace orbika

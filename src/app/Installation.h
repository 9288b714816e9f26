#pragma once

#include "app/Accounts.h"
#include "app/InstallationConfig.h"

#include <QString>
#include <QStringList>

namespace orbika {

// What the program knows of its installation: the configuration, the accounts, and what went wrong finding or
// reading them. Whatever goes wrong, the program still runs as a guest calculator.
struct Installation
{
    InstallationConfig config;
    AccountTable accounts;
    QString configPath; // the orbika.ini read; empty when none was found
    QString problem;    // a message for the user; empty when all was read
};

Installation loadInstallation(const QStringList &folders = installationConfigFolders());

} // namespace orbika

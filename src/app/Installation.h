#pragma once

#include "app/Accounts.h"
#include "app/InstallationConfig.h"
#include "base/UiTexts.h"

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
    // What went wrong, for the user: a text key whose %1 is `problemDetail`; none when all was read.
    const char *problemKey = nullptr;
    QString problemDetail;

    bool hasProblem() const { return problemKey != nullptr; }
    QString problem(Language language) const;
};

Installation loadInstallation(const QStringList &folders = installationConfigFolders());

} // namespace orbika

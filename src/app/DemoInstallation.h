#pragma once

#include <QString>

namespace orbika {

// A local installation to try the program with: a random scrambler key, the 42 accounts (Admin, Zolvek,
// User1 to User40) each with its own random password, and server values on this machine. The passwords are
// written to a file only the user can read; the accounts file holds only their hashes.
struct DemoInstallationResult
{
    bool ok = false;
    QString configPath;
    QString accountsPath;
    QString passwordsPath;
    QString error;
};

inline constexpr char DemoPasswordsFileName[] = "demo-passwords.txt";

// Writes orbika.ini, accounts and the passwords file into `folder`. Refuses to replace any of them.
DemoInstallationResult makeDemoInstallation(const QString &folder);

} // namespace orbika

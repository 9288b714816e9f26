#include "DemoInstallation.h"

#include "app/Accounts.h"
#include "app/InstallationConfig.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sodium.h>

#include <vector>

namespace orbika {

namespace {

constexpr char Alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

QByteArray randomScramblerKey()
{
    QByteArray pool(Alphabet);
    // Fisher-Yates with an unbiased generator; the first 16 characters are distinct by construction.
    for (int i = pool.size() - 1; i > 0; --i)
        std::swap(pool[i], pool[int(randombytes_uniform(uint32_t(i + 1)))]);
    return pool.left(16);
}

QByteArray randomPassword()
{
    // No look-alike characters: the passwords are read off a file and typed.
    static const char letters[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QByteArray password;
    for (int i = 0; i < 12; ++i)
        password += letters[randombytes_uniform(sizeof letters - 1)];
    return password;
}

bool writeNew(const QString &path, const QByteArray &content, QFile::Permissions permissions, QString &error)
{
    if (const QString reason = createFileWhole(path, content, permissions); !reason.isEmpty()) {
        error = QStringLiteral("%1: %2; nothing was written").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}

} // namespace

DemoInstallationResult makeDemoInstallation(const QString &folder)
{
    DemoInstallationResult result;
    if (sodium_init() < 0) {
        result.error = QStringLiteral("the cryptography library could not start");
        return result;
    }
    const QDir dir(folder);
    result.configPath = dir.filePath(QString::fromLatin1(InstallationConfigFileName));
    result.accountsPath = dir.filePath(QString::fromLatin1(AccountsFileName));
    result.passwordsPath = dir.filePath(QString::fromLatin1(DemoPasswordsFileName));
    for (const QString &path : {result.configPath, result.accountsPath, result.passwordsPath}) {
        // A symbolic link that points nowhere does not "exist", but writing through it would create its target.
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            result.error = QStringLiteral("%1 exists already%2; nothing was written")
                               .arg(QDir::toNativeSeparators(path),
                                    info.isSymLink() ? QStringLiteral(" (a symbolic link)") : QString());
            return result;
        }
    }
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("%1: cannot create the folder").arg(QDir::toNativeSeparators(folder));
        return result;
    }

    const QByteArray ini =
        QByteArrayLiteral("# A demo installation on this machine, made by orbika-cli make-demo-config.\n"
                          "[server]\n"
                          "ftpHost = 127.0.0.1\n"
                          "ftpPort = 2121\n"
                          "ftpUser = orbika\n"
                          "ftpPassword = ")
        + randomPassword()
        + QByteArrayLiteral("\n"
                            "dbRoot = /orbika\n"
                            "# The demo server speaks plain FTP; for a real server leave TLS on.\n"
                            "ftpTls = off\n"
                            "siteUrl = http://127.0.0.1/\n"
                            "developerSiteUrl = http://127.0.0.1/\n"
                            "publicProbeHost = 127.0.0.1\n"
                            "siteProbeHost = 127.0.0.1\n"
                            "dbProbeHost = 127.0.0.1\n"
                            "probePort = 80\n"
                            "\n"
                            "[scrambler]\n"
                            "key = ")
        + randomScramblerKey() + '\n';

    struct Demo
    {
        QByteArray name;
        const char *role;
        const char *email;
        bool verbose;
    };
    std::vector<Demo> demo = {{"Admin", "admin", "admin@localhost", true},
                              {"Zolvek", "admin", "zolvek@localhost", false}};
    for (int i = 1; i <= 40; ++i)
        demo.push_back({"User" + QByteArray::number(i), "user", "", false});

    QByteArray accounts = "# name:role:email:verbose:passwordHash\n";
    QByteArray passwords = "# Demo passwords, one account a line. Keep this file to yourself.\n";
    for (const Demo &d : demo) {
        QByteArray password = randomPassword();
        const QByteArray hash = hashPassword(password);
        if (hash.isEmpty()) {
            result.error = QStringLiteral("a password could not be hashed (out of memory?)");
            return result;
        }
        accounts += d.name + ':' + d.role + ':' + d.email + ':' + (d.verbose ? "1" : "0") + ':' + hash + '\n';
        passwords += d.name + ": " + password + '\n';
        sodium_memzero(password.data(), size_t(password.size()));
    }

    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    // Each file is created only where nothing is, so something that appeared since the check above (a symbolic
    // link planted meanwhile) stops the writing; the files written before it are taken away again.
    const std::pair<const QString &, const QByteArray &> files[] = {{result.passwordsPath, passwords},
                                                                    {result.configPath, ini},
                                                                    {result.accountsPath, accounts}};
    QStringList written;
    for (const auto &[path, content] : files) {
        const QFile::Permissions permissions =
            &path == &result.accountsPath ? own | QFile::ReadGroup | QFile::ReadOther : own;
        if (!writeNew(path, content, permissions, result.error)) {
            for (const QString &done : std::as_const(written))
                QFile::remove(done);
            sodium_memzero(passwords.data(), size_t(passwords.size()));
            return result;
        }
        written << path;
    }
    sodium_memzero(passwords.data(), size_t(passwords.size()));
    result.ok = true;
    return result;
}

} // namespace orbika

#pragma once

#include "app/InstallationConfig.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

class QIODevice;

namespace orbika {

enum class UserRole { Guest, User, Admin };

// One sign-in account. The password itself is stored nowhere: only its salted Argon2id hash.
struct Account
{
    QString name;
    UserRole role = UserRole::User;
    QString email;
    bool verboseSwitch = false;
    QByteArray passwordHash; // "$argon2id$v=19$m=...,t=...,p=...$salt$hash"

    bool operator==(const Account &) const = default;
};

// The accounts in checking order: the first whose password matches signs in.
using AccountTable = std::vector<Account>;

inline constexpr char AccountsFileName[] = "accounts";

// The `accounts` file, beside `orbika.ini`: one account a line, `name:role:email:verbose:passwordHash`, with role
// `admin` or `user`, verbose 0 or 1 and an email that may be empty. Lines starting with `#` are comments, blank
// lines are ignored. Only the first four ':' split a line. `fileName` is only used in the messages.
ConfigReadResult readAccounts(QIODevice &device, const QString &fileName, AccountTable &accounts);
ConfigReadResult readAccounts(const QString &path, AccountTable &accounts);

// The `accounts` file that belongs with the `orbika.ini` at `configPath`.
QString accountsFilePath(const QString &configPath);

// The Argon2id hash string of `password` with a fresh salt. The defaults, 3 passes over 12 MiB, are one of
// OWASP's equally strong minimum settings; it is the one that lets a full table of 42 accounts answer a sign-in
// within a second on two cores (2 passes over 19 MiB took about as long as that). Tests pass cheaper costs.
// Empty when hashing fails (out of memory).
QByteArray hashPassword(const QByteArray &password, unsigned long long opsLimit = 3,
                        std::size_t memLimit = 12 * 1024 * 1024);

// Overwrites the bytes of a password copy before it is released.
void wipeSecret(QByteArray &secret);

// Whether `password` is the one `hash` was made from. A malformed hash matches nothing.
bool verifyPassword(const QByteArray &hash, const QByteArray &password);

// The index of the first account, in table order, whose hash `password` matches; -1 for none and for the empty
// password. The hashes are checked on all cores, as sign-in must answer within a second for a full table.
int findMatchingAccount(const AccountTable &accounts, const QByteArray &password);

} // namespace orbika

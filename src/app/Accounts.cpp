#include "Accounts.h"

#include "app/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace orbika {

namespace {

using Status = ConfigReadResult::Status;
using configfile::failure;

constexpr char Argon2idPrefix[] = "$argon2id$";

// Thread-safe once: a function-local static.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isHashText(const QString &text)
{
    return text.size() < qsizetype(crypto_pwhash_STRBYTES)
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 32 && c.unicode() < 127; });
}

// Splits on the first four ':' only; the last field keeps any further ':'.
QStringList accountFields(const QString &line)
{
    QStringList fields;
    qsizetype start = 0;
    while (fields.size() < 4) {
        const qsizetype colon = line.indexOf(u':', start);
        if (colon < 0)
            break;
        fields << line.mid(start, colon - start);
        start = colon + 1;
    }
    fields << line.mid(start);
    return fields;
}

// How a message names the line's account. A name is quoted only when it cannot be a hash that slid into the
// first field; a name with control characters is not quoted either.
QString accountLabel(const QString &name)
{
    constexpr qsizetype MaxQuoted = 40;
    const bool plain = name.size() <= MaxQuoted
        && std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isPrint() && c != u'$'; });
    return plain ? QStringLiteral("account '%1'").arg(name) : QStringLiteral("the account of this line");
}

// "has role 'guest'; it takes admin or user", or without the value when it may be a hash or a password that
// slid into the wrong field.
QString badChoice(const QString &field, const QString &value, const QString &choices)
{
    if (const QString quoted = configfile::quotedWord(value); !quoted.isEmpty())
        return QStringLiteral("has %1 %2; it takes %3").arg(field, quoted, choices);
    return QStringLiteral("has a %1 other than %2").arg(field, choices);
}

} // namespace

ConfigReadResult readAccounts(QIODevice &device, const QString &fileName, AccountTable &accounts)
{
    QList<configfile::Line> lines;
    if (ConfigReadResult read = configfile::readLines(device, fileName, lines); !read.ok())
        return read;

    AccountTable table;
    QHash<QString, int> nameLines; // folded name -> its line
    for (const configfile::Line &line : std::as_const(lines)) {
        const QString text = line.text.trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        const QStringList fields = accountFields(text);
        if (fields.size() < 5)
            return failure(Status::Malformed, fileName, line.number, {},
                           QStringLiteral("has %1 fields; an account line is name:role:email:verbose:passwordHash")
                               .arg(fields.size()));

        Account account;
        account.name = fields.at(0).trimmed();
        if (account.name.isEmpty())
            return failure(Status::MissingValue, fileName, line.number, QStringLiteral("name"),
                           QStringLiteral("the account name is empty"));
        // Account names become folder names on the server in upper case, so "user1" and "User1" would share one.
        const QString folded = account.name.toUpper();
        if (const int first = nameLines.value(folded); first > 0)
            return failure(
                Status::Duplicate, fileName, line.number, QStringLiteral("name"),
                QStringLiteral("%1 is given again (first on line %2)").arg(accountLabel(account.name)).arg(first));
        nameLines.insert(folded, line.number);

        const QString role = fields.at(1).trimmed();
        if (role == QLatin1String("admin"))
            account.role = UserRole::Admin;
        else if (role == QLatin1String("user"))
            account.role = UserRole::User;
        else
            return failure(
                Status::BadValue, fileName, line.number, QStringLiteral("role"),
                QStringLiteral("%1 %2").arg(accountLabel(account.name),
                                            badChoice(QStringLiteral("role"), role, QStringLiteral("admin or user"))));

        account.email = fields.at(2).trimmed();

        const QString verbose = fields.at(3).trimmed();
        if (verbose != QLatin1String("0") && verbose != QLatin1String("1"))
            return failure(
                Status::BadValue, fileName, line.number, QStringLiteral("verbose"),
                QStringLiteral("%1 %2").arg(accountLabel(account.name),
                                            badChoice(QStringLiteral("verbose"), verbose, QStringLiteral("0 or 1"))));
        account.verboseSwitch = verbose == QLatin1String("1");

        // The hash is never quoted back: it would help an offline guess.
        const QString hash = fields.at(4).trimmed();
        if (!hash.startsWith(QLatin1String(Argon2idPrefix)) || !isHashText(hash))
            return failure(Status::BadValue, fileName, line.number, QStringLiteral("passwordHash"),
                           QStringLiteral("the password hash of %1 is not an Argon2id string "
                                          "($argon2id$...); make one with 'orbika-cli hash-password'")
                               .arg(accountLabel(account.name)));
        account.passwordHash = hash.toLatin1();
        // Decodes the parameters, salt and hash: a damaged string would otherwise just never match.
        if (!sodiumReady()
            || crypto_pwhash_str_needs_rehash(account.passwordHash.constData(), crypto_pwhash_OPSLIMIT_MIN,
                                              crypto_pwhash_MEMLIMIT_MIN)
                < 0)
            return failure(Status::BadValue, fileName, line.number, QStringLiteral("passwordHash"),
                           QStringLiteral("the password hash of %1 is damaged").arg(accountLabel(account.name)));

        table.push_back(std::move(account));
    }

    accounts = std::move(table);
    return {};
}

ConfigReadResult readAccounts(const QString &path, AccountTable &accounts)
{
    QFile file(path);
    if (ConfigReadResult opened = configfile::open(file); !opened.ok())
        return opened;
    return readAccounts(file, path, accounts);
}

QString accountsFilePath(const QString &configPath)
{
    return QFileInfo(configPath).dir().filePath(QLatin1String(AccountsFileName));
}

QByteArray hashPassword(const QByteArray &password, unsigned long long opsLimit, std::size_t memLimit)
{
    if (!sodiumReady())
        return {};
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.constData(), static_cast<unsigned long long>(password.size()), opsLimit,
                              memLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return QByteArray(hash);
}

void wipeSecret(QByteArray &secret)
{
    // A shared copy is only let go: writing to it would first make yet another copy.
    if (!secret.isEmpty() && secret.isDetached())
        sodium_memzero(secret.data(), std::size_t(secret.size()));
    secret.clear();
}

bool verifyPassword(const QByteArray &hash, const QByteArray &password)
{
    // libsodium reads the hash up to its terminating zero, which QByteArray always keeps.
    return sodiumReady() && hash.startsWith(Argon2idPrefix) && hash.size() < qsizetype(crypto_pwhash_STRBYTES)
        && !hash.contains('\0')
        && crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size()))
        == 0;
}

int findMatchingAccount(const AccountTable &accounts, const QByteArray &password)
{
    const int count = int(accounts.size());
    if (password.isEmpty() || count == 0)
        return -1;

    // Workers take the accounts in table order. A match at `best` ends the search for every index above it, but
    // the indices below it still run to the end: one of them may match too, and the first in order wins.
    std::atomic<int> next{0};
    std::atomic<int> best{count};
    const auto work = [&] {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= count || i > best.load())
                return;
            if (verifyPassword(accounts[std::size_t(i)].passwordHash, password)) {
                int current = best.load();
                while (i < current && !best.compare_exchange_weak(current, i)) { }
                return;
            }
        }
    };

    // Each check holds its own 12 MiB (by default) while it runs: a big machine gets a few workers, not one per core.
    constexpr int MaxWorkers = 8;
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(count, MaxWorkers));
    std::vector<std::jthread> helpers;
    for (int w = 1; w < workers; ++w) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // fewer helpers: this thread still checks every account left
        }
    }
    work();
    helpers.clear(); // joins
    const int found = best.load();
    return found < count ? found : -1;
}

} // namespace orbika

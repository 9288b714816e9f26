#include "app/Accounts.h"

#include <QBuffer>

#include <sodium.h>

#include <gtest/gtest.h>

using namespace orbika;
using Status = ConfigReadResult::Status;

namespace {

// Hashes cheap enough to make by the dozen; the verifier reads the cost from the string.
QByteArray cheapHash(const QByteArray &password)
{
    const QByteArray hash = hashPassword(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    return hash;
}

ConfigReadResult read(const QByteArray &bytes, AccountTable &accounts)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readAccounts(buffer, QStringLiteral("accounts"), accounts);
}

// The table every installation has: two administrators, then forty plain accounts.
QStringList accountNames()
{
    QStringList names{"Admin", "Zolvek"};
    for (int i = 1; i <= 40; ++i)
        names << QStringLiteral("User%1").arg(i);
    return names;
}

AccountTable tableWithPasswords(const QList<QByteArray> &passwords)
{
    const QStringList names = accountNames();
    AccountTable table;
    for (qsizetype i = 0; i < passwords.size(); ++i)
        table.push_back({names.at(i), i < 2 ? UserRole::Admin : UserRole::User, {}, false, cheapHash(passwords.at(i))});
    return table;
}

QByteArray ownPassword(const QString &name)
{
    return "pw of " + name.toUtf8();
}

} // namespace

TEST(AccountsFile, ReadsTheExampleInstallation)
{
    AccountTable accounts;
    const QString path = accountsFilePath(QStringLiteral(ORBIKA_TEST_DATA "/installation/orbika.ini"));
    EXPECT_EQ(path, QStringLiteral(ORBIKA_TEST_DATA "/installation/accounts"));
    const ConfigReadResult r = readAccounts(path, accounts);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_EQ(accounts.size(), 3u);

    EXPECT_EQ(accounts[0].name, "Admin");
    EXPECT_EQ(accounts[0].role, UserRole::Admin);
    EXPECT_EQ(accounts[0].email, "admin@example.org");
    EXPECT_TRUE(accounts[0].verboseSwitch);
    EXPECT_EQ(accounts[1].name, "Zolvek");
    EXPECT_FALSE(accounts[1].verboseSwitch);
    EXPECT_EQ(accounts[2].name, "User1");
    EXPECT_EQ(accounts[2].role, UserRole::User);
    EXPECT_TRUE(accounts[2].email.isEmpty());

    // Hashes made by the command-line tool at the full cost, as an installation provisions them.
    EXPECT_EQ(findMatchingAccount(accounts, "second-admin"), 1);
    EXPECT_EQ(findMatchingAccount(accounts, "user-one"), 2);
    EXPECT_EQ(findMatchingAccount(accounts, "User1"), -1);
}

TEST(AccountsFile, TrimsFieldsAndAcceptsCrLf)
{
    const QByteArray hash = cheapHash("x");
    AccountTable accounts;
    const ConfigReadResult r =
        read("\xEF\xBB\xBF# header\r\n\r\n  Admin : admin : a@b.org : 1 : " + hash + "  \r\n", accounts);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0], (Account{"Admin", UserRole::Admin, "a@b.org", true, hash}));

    accounts.push_back(accounts[0]);
    ASSERT_TRUE(read("# no accounts at all\n", accounts).ok());
    EXPECT_TRUE(accounts.empty());
}

TEST(AccountsFile, RefusesBadLinesNamingTheLine)
{
    const QByteArray hash = cheapHash("x");
    const QByteArray good = "Admin:admin:a@b.org:1:" + hash + "\n";
    QByteArray damaged = hash;
    damaged.chop(10);
    const struct
    {
        const char *name;
        QByteArray text;
        Status status;
        int line;
        const char *key;
        const char *message;
    } cases[] = {
        {"four fields", good + "# comment\n\nUser1:user::0\n", Status::Malformed, 4, "",
         "accounts, line 4: has 4 fields; an account line is name:role:email:verbose:passwordHash"},
        {"one field", "User1\n", Status::Malformed, 1, "", "has 1 fields"},
        {"empty name", good + " :user::0:" + hash + "\n", Status::MissingValue, 2, "name",
         "line 2: the account name is empty"},
        {"guest is no account role", good + "User1:guest::0:" + hash + "\n", Status::BadValue, 2, "role",
         "line 2: account 'User1' has role 'guest'; it takes admin or user"},
        {"role in capitals", "Admin:Admin::0:" + hash + "\n", Status::BadValue, 1, "role", "role 'Admin'"},
        {"verbose as a word", "User1:user::yes:" + hash + "\n", Status::BadValue, 1, "verbose",
         "account 'User1' has verbose 'yes'; it takes 0 or 1"},
        {"verbose empty", "User1:user:::" + hash + "\n", Status::BadValue, 1, "verbose", "verbose ''"},
        {"verbose 2", "User1:user::2:" + hash + "\n", Status::BadValue, 1, "verbose", "verbose '2'"},
        {"Argon2i, not Argon2id", "User1:user::0:$argon2i$v=19$m=8,t=1,p=1$c2FsdHNhbHQ$aGFzaA\n", Status::BadValue, 1,
         "passwordHash", "the password hash of account 'User1' is not an Argon2id string"},
        {"empty hash", "User1:user::0:\n", Status::BadValue, 1, "passwordHash", "not an Argon2id string"},
        {"truncated hash", good + "User1:user::0:" + damaged + "\n", Status::BadValue, 2, "passwordHash",
         "the password hash of account 'User1' is damaged"},
        {"a fifth ':' belongs to the hash", "User1:user::0:" + hash + ":extra\n", Status::BadValue, 1, "passwordHash",
         "is damaged"},
        {"same name twice", good + "User1:user::0:" + hash + "\nAdmin:user::0:" + hash + "\n", Status::Duplicate, 3,
         "name", "line 3: account 'Admin' is given again (first on line 1)"},
        {"names differing in case only", "user1:user::0:" + hash + "\nUSER1:user::0:" + hash + "\n", Status::Duplicate,
         2, "name", "account 'USER1' is given again (first on line 1)"},
    };
    for (const auto &c : cases) {
        AccountTable accounts{{"Kept", UserRole::User, {}, false, hash}};
        const ConfigReadResult r = read(c.text, accounts);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name;
        EXPECT_EQ(r.key, QString::fromLatin1(c.key)) << c.name;
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.message))) << c.name << ": " << r.message.toStdString();
        EXPECT_FALSE(r.message.contains(QLatin1String(hash.mid(30)))) << c.name << ": the hash was quoted";
        ASSERT_EQ(accounts.size(), 1u) << c.name << ": a failed read changed the table";
        EXPECT_EQ(accounts[0].name, "Kept");
    }
}

TEST(AccountsFile, NeitherAHashNorAPasswordInTheWrongFieldIsQuoted)
{
    const QByteArray hash = cheapHash("x");
    const QByteArray hashTail = hash.mid(30);
    const struct
    {
        const char *name;
        QByteArray text;
        QByteArray secret;
        const char *message;
    } cases[] = {
        {"a password in place of its hash", "User1:user::0:hunter2\n", "hunter2", "orbika-cli hash-password"},
        {"the email left out: the hash as verbose", "User1:user:0:" + hash + ":\n", hashTail,
         "account 'User1' has a verbose other than 0 or 1"},
        {"the hash as role", "User1:" + hash + "::0:x\n", hashTail, "account 'User1' has a role other than admin"},
        {"the hash first", hash + ":user::0:\n", hashTail, "the password hash of the account of this line is not"},
        {"the hash first, given twice", hash + ":user::0:" + hash + "\n" + hash + ":user::0:" + hash + "\n", hashTail,
         "line 2: the account of this line is given again (first on line 1)"},
        {"a long password as role", "User1:hunter2hunter2::0:" + hash + "\n", "hunter2", "has a role other than"},
        {"a password with signs as verbose", "User1:user::hunter2!:" + hash + "\n", "hunter2",
         "has a verbose other than"},
    };
    for (const auto &c : cases) {
        AccountTable accounts;
        const ConfigReadResult r = read(c.text, accounts);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_FALSE(r.message.contains(QLatin1String(c.secret))) << c.name << ": " << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QLatin1String(c.message))) << c.name << ": " << r.message.toStdString();
    }
}

TEST(AccountsFile, PathReaderNamesTheFile)
{
    AccountTable accounts;
    const QString path = QStringLiteral(ORBIKA_TEST_DATA "/DuplicateAccountName.accounts");
    ConfigReadResult r = readAccounts(path, accounts);
    EXPECT_EQ(r.status, Status::Duplicate);
    EXPECT_EQ(r.message, path + ", line 3: account 'user1' is given again (first on line 2)");
    EXPECT_TRUE(accounts.empty());

    r = readAccounts(QStringLiteral(ORBIKA_TEST_DATA "/no-such-folder/accounts"), accounts);
    EXPECT_EQ(r.status, Status::Missing);
    EXPECT_EQ(accountsFilePath("/etc/orbika/orbika.ini"), "/etc/orbika/accounts");
}

TEST(PasswordHash, DefaultCostAndFreshSalt)
{
    const QByteArray first = hashPassword("correct horse");
    const QByteArray second = hashPassword("correct horse");
    EXPECT_TRUE(first.startsWith("$argon2id$v=19$m=12288,t=3,p=1$")) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(verifyPassword(first, "correct horse"));
    EXPECT_TRUE(verifyPassword(second, "correct horse"));
    EXPECT_FALSE(verifyPassword(first, "correct horse "));
    EXPECT_FALSE(verifyPassword(first, "Correct horse"));

    EXPECT_TRUE(hashPassword("x", 0, crypto_pwhash_MEMLIMIT_MIN).isEmpty()); // below the minimum cost
    EXPECT_FALSE(verifyPassword("not a hash", "x"));
    EXPECT_FALSE(verifyPassword({}, {}));
}

TEST(PasswordHash, WipeSecretLeavesOtherHoldersAlone)
{
    QByteArray secret("password");
    wipeSecret(secret);
    EXPECT_TRUE(secret.isEmpty());

    QByteArray original("shared");
    QByteArray copy = original;
    wipeSecret(copy);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(original, "shared"); // the other holder keeps its value
}

TEST(SignIn, EveryAccountByItsOwnPasswordAndNobodyElse)
{
    QList<QByteArray> passwords;
    for (const QString &name : accountNames())
        passwords << ownPassword(name);
    const AccountTable table = tableWithPasswords(passwords);
    ASSERT_EQ(table.size(), 42u);

    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(findMatchingAccount(table, ownPassword(table[i].name)), int(i)) << table[i].name.toStdString();

    const QByteArray wrong[] = {"wrong", "pw of user1", "pw of User41", "pw of User1 ", " pw of Admin", "Admin"};
    for (const QByteArray &password : wrong)
        EXPECT_EQ(findMatchingAccount(table, password), -1) << password.toStdString();
}

TEST(SignIn, EmptyPasswordSignsNobodyIn)
{
    // Even an account whose hash was made from the empty text: the prompt's Cancel gives that text.
    const AccountTable table = tableWithPasswords({"admin", "", "user"});
    EXPECT_EQ(findMatchingAccount(table, ""), -1);
    EXPECT_EQ(findMatchingAccount(table, QByteArray()), -1);
    EXPECT_EQ(findMatchingAccount({}, "admin"), -1);
}

TEST(SignIn, FirstAccountInTableOrderWinsASharedPassword)
{
    QList<QByteArray> passwords;
    for (const QString &name : accountNames())
        passwords << ownPassword(name);
    passwords[0] = passwords[1] = "shared by the admins"; // checked side by side by two workers
    passwords[5] = passwords[30] = passwords[41] = "shared by three users";
    const AccountTable table = tableWithPasswords(passwords);

    for (int round = 0; round < 25; ++round) {
        ASSERT_EQ(findMatchingAccount(table, "shared by the admins"), 0) << "round " << round;
        ASSERT_EQ(findMatchingAccount(table, "shared by three users"), 5) << "round " << round;
    }
}

TEST(SignIn, FirstInOrderWinsWhicheverCheckEndsFirst)
{
    // One hash at the full cost beside a cheap one: on two cores both are checked at once and the cheap one ends
    // first, whether it comes first in the table or second.
    const QByteArray shared = "shared";
    const QByteArray slow = hashPassword(shared);
    const QByteArray fast = cheapHash(shared);
    const struct
    {
        QByteArray first;
        QByteArray second;
    } orders[] = {{slow, fast}, {fast, slow}};
    for (const auto &order : orders) {
        const AccountTable table{{"Admin", UserRole::Admin, {}, true, order.first},
                                 {"Zolvek", UserRole::Admin, {}, false, order.second},
                                 {"User1", UserRole::User, {}, false, cheapHash("other")}};
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(findMatchingAccount(table, shared), 0) << (order.first == slow ? "slow first" : "fast first");
    }
}

TEST(SignIn, ADamagedHashMatchesNothingAndStopsNothing)
{
    AccountTable table = tableWithPasswords({"a", "b", "c"});
    table[0].passwordHash = "$argon2id$v=19$m=8,t=1,p=1$garbage";
    table[1].passwordHash.clear();
    EXPECT_EQ(findMatchingAccount(table, "a"), -1);
    EXPECT_EQ(findMatchingAccount(table, "c"), 2);
}

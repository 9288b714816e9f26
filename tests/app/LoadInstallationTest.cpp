#include "app/DemoInstallation.h"
#include "app/Installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

// ASSERT_TRUE needs a void function and leaves just this helper: a failed open marks the test as
// failed, but its body goes on. The file is closed on return, so the caller can load it straight
// away.
void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Whatever is wrong with the installation, the program learns why and goes on as a guest calculator. The message
// comes in either language and names what was looked for.
TEST(LoadInstallation, ProblemsLeaveAGuestCalculator)
{
    QTemporaryDir empty, broken, noAccounts;
    ASSERT_TRUE(empty.isValid() && broken.isValid() && noAccounts.isValid());
    write(broken.filePath("orbika.ini"), "[scrambler]\nkey = 0123456789abcdef\nmystery = 1\n");
    write(noAccounts.filePath("orbika.ini"), "[scrambler]\nkey = 0123456789abcdef\n");

    const Installation none = loadInstallation({empty.path()});
    EXPECT_TRUE(none.configPath.isEmpty());
    EXPECT_TRUE(none.accounts.empty());
    const Installation bad = loadInstallation({empty.path(), broken.path()});
    EXPECT_EQ(bad.configPath, broken.filePath("orbika.ini"));
    EXPECT_TRUE(bad.config.scramblerKey.isEmpty());
    const Installation alone = loadInstallation({noAccounts.path()});
    EXPECT_EQ(alone.config.scramblerKey, "0123456789abcdef");
    EXPECT_TRUE(alone.accounts.empty());

    const struct
    {
        const Installation &installation;
        QStringList named;
        const char *italian; // the start of the Italian message
    } cases[] = {
        {none, {empty.filePath("orbika.ini")}, "Non è stata trovata la configurazione dell'installazione"},
        {bad, {"orbika.ini", "3", "[scrambler]"}, "La configurazione dell'installazione non è utilizzabile"},
        {alone, {noAccounts.filePath("accounts")}, "Il file degli account"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(c.installation.hasProblem());
        for (Language language : {Language::English, Language::Italian}) {
            const QString problem = c.installation.problem(language);
            for (const QString &named : c.named)
                EXPECT_TRUE(problem.contains(named)) << problem.toStdString();
        }
        EXPECT_TRUE(c.installation.problem(Language::Italian).startsWith(QString::fromUtf8(c.italian)))
            << c.installation.problem(Language::Italian).toStdString();
    }
}

// The demo installation: a working configuration, 42 accounts whose passwords sit in a file only the user reads.
TEST(LoadInstallation, DemoInstallationSignsInEveryAccount)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const DemoInstallationResult demo = makeDemoInstallation(folder.path());
    ASSERT_TRUE(demo.ok) << demo.error.toStdString();
    EXPECT_EQ(QFile::permissions(demo.passwordsPath)
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    const Installation installation = loadInstallation({folder.path()});
    ASSERT_FALSE(installation.hasProblem()) << installation.problem(Language::English).toStdString();
    ASSERT_EQ(installation.accounts.size(), 42u);
    EXPECT_EQ(installation.accounts[0].name, "Admin");
    EXPECT_EQ(installation.accounts[0].role, UserRole::Admin);
    EXPECT_TRUE(installation.accounts[0].verboseSwitch);
    EXPECT_EQ(installation.accounts[1].name, "Zolvek");
    EXPECT_EQ(installation.accounts[41].name, "User40");
    EXPECT_EQ(installation.config.server.ftpHost, "127.0.0.1");
    // The demo server has no TLS, which the default would require.
    EXPECT_EQ(installation.config.server.ftpTls, FtpTls::Off);

    // Spot checks: hashing is slow on purpose.
    QFile passwords(demo.passwordsPath);
    ASSERT_TRUE(passwords.open(QIODevice::ReadOnly));
    QMap<QByteArray, QByteArray> byName;
    // Splits at the first ': ', so a password may contain that pair itself. For 'Zolvek: abc' the
    // colon is at 6, the name is the first 6 bytes and the password starts at 8. Lines starting
    // with '#' and lines without a name are skipped.
    for (const QByteArray &line : passwords.readAll().split('\n')) {
        const int colon = line.indexOf(": ");
        if (!line.startsWith('#') && colon > 0)
            byName[line.left(colon)] = line.mid(colon + 2);
    }
    ASSERT_EQ(byName.size(), 42);
    // The password alone finds the account, and the result is its index in the list.
    EXPECT_EQ(findMatchingAccount(installation.accounts, byName["Zolvek"]), 1);
    EXPECT_EQ(findMatchingAccount(installation.accounts, byName["User40"]), 41);

    // A second run replaces nothing.
    const DemoInstallationResult again = makeDemoInstallation(folder.path());
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.error.contains("exists")) << again.error.toStdString();
}

// "Replaces nothing" holds for symbolic links too: one that points nowhere would otherwise be followed, and the file
// created wherever it points.
TEST(LoadInstallation, DemoInstallationRefusesSymbolicLinks)
{
    for (const char *name : {"orbika.ini", "accounts", "demo-passwords.txt"}) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(folder.isValid() && elsewhere.isValid());
        // The target does not exist, and QFile::exists answers false for such a link, so a plain
        // existence check would miss it.
        const QString target = elsewhere.filePath(QStringLiteral("planted"));
        ASSERT_TRUE(QFile::link(target, folder.filePath(QLatin1String(name))));

        const DemoInstallationResult demo = makeDemoInstallation(folder.path());
        EXPECT_FALSE(demo.ok);
        EXPECT_TRUE(demo.error.contains(folder.filePath(QLatin1String(name)))) << demo.error.toStdString();
        EXPECT_TRUE(demo.error.contains("symbolic link")) << demo.error.toStdString();
        EXPECT_FALSE(QFile::exists(target));
        // Only the link may remain, whichever of the three names it takes, so no other demo file
        // is left behind. QDir::System is needed for Qt to list a link that points nowhere.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QLatin1String(name)});
    }
}

} // namespace

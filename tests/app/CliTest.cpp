#include "app/Cli.h"

#include <QBuffer>
#include <QDirIterator>
#include <QTemporaryDir>

#include <sodium.h>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

struct CliRun
{
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args, const QByteArray &input = {})
{
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    const int code = runCli(args, in, out, err);
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

} // namespace

TEST(CliEstimate, WorkedCaseEndToEnd)
{
    const QString report = "<c01_>2<c02_>3<c04_>2<c05_>3<c07_>2<c08_>2<c10_>3<end!>";
    const CliRun run = cli({"estimate", report});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString expected = "Base: 2\n"
                             "Dimensioni: 2 -> 25\n"
                             "Centrale: 25 -> 50\n"
                             "Contatto pleurico: 50 -> 50\n"
                             "CEA: 50 -> 50\n"
                             "N1: 50 -> 50\n"
                             "Regole personalizzate: 50 -> 50\n"
                             "TC: 50 -> 74.3240814440137\n"
                             "PET-TC: 74.3240814440137 -> 92.5195527800566\n"
                             "TBNA: 92.5195527800566 -> 92.5195527800566\n"
                             "EBUS: 92.5195527800566 -> 52.9249602452283\n"
                             "--------------------------------------\n"
                             "Finale: 52.9249602452283\n"
                             "Result: 52%\n"
                             "Colour: red\n"
                             "Title: Surgery threshold not reached with negative citology\n"
                             "Comment: Confirmation suggested by means of stadiative surgery\n";
    EXPECT_EQ(run.out, expected);
}

TEST(CliEstimate, ReadsStandardInputVerboseAndItalian)
{
    const CliRun run = cli({"estimate", "--verbose", "--lang", "it", "-"}, "<c07_>3<c08_>3<c14_>3<end!>\n");
    ASSERT_EQ(run.code, 0);
    const QStringList lines = run.out.split('\n');
    EXPECT_EQ(lines.at(7), "ln: 0.5556");
    EXPECT_EQ(lines.at(8), "TC: 4 -> 2.26262033914871");
    EXPECT_EQ(lines.at(9), "ln: 0.2688");
    EXPECT_TRUE(run.out.contains("Result: 1%\nColour: lime\nTitle: Mediastinoscopia/VATS\n"
                                 "Comment: Dopo verifica chirurgica, paziente candidabile a chirurgia.\n"));
}

TEST(CliEstimate, EmptyReportGivesTheDefaultsAndEmptyComment)
{
    const CliRun run = cli({"estimate"}, "");
    ASSERT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.endsWith("Finale: 4\nResult: 4%\nColour: lime\nTitle: Surgery threshold satisfied\n"
                                 "Comment: Estimated risk of mediastinal nodal metastases <8%, acceptable indication "
                                 "for surgery\n"));
    const CliRun eight = cli({"estimate", "<c07_>2<end!>"});
    EXPECT_TRUE(eight.out.contains("Colour: yellow\nTitle: Surgery threshold not reached\nComment: \n"));
}

TEST(CliEstimate, SettingsFileReplacesTheAccuracies)
{
    const CliRun run = cli({"estimate", "--verbose", "--settings", ORBIKA_TEST_DATA "/CustomSettings.nfo", "<c07_>2<end!>"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("lp: 3\n")); // 60 / (100 - 80)
}

TEST(CliEstimate, SealedPasswordNeedsNoKey)
{
    // A settings file from another user: the accuracies are all the command needs, and it must leave no key behind
    // in the configuration of whoever runs it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const CliRun run =
        cli({"estimate", "--verbose", "--settings", ORBIKA_TEST_DATA "/LostKeySettings.nfo", "<c07_>2<end!>"});
    qputenv("HOME", previousHome);
    if (previousConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previousConfig);

    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("lp: 3\n")); // 60 / (100 - 80)
    QDirIterator left(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    EXPECT_FALSE(left.hasNext()) << left.next().toStdString();
}

TEST(CliEstimate, BadUsageAndBadSettingsExitTwo)
{
    const struct
    {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"estimate", "--colour"}, "unknown option '--colour'"},
        {{"estimate", "--lang", "fr"}, "--lang takes en or it"},
        {{"estimate", "--settings"}, "--settings needs a value"},
        {{"estimate", "a", "b"}, "only one report"},
        {{"frobnicate"}, "unknown command"},
        {{}, "no command"},
        {{"estimate", "--settings", ORBIKA_TEST_DATA "/TruncatedSettings.nfo"}, "TruncatedSettings.nfo: has 17 lines"},
        {{"estimate", "--settings", ORBIKA_TEST_DATA "/NonNumberSettings.nfo"},
         "NonNumberSettings.nfo, line 7: 'abc' is not a whole number"},
        {{"estimate", "--settings", ORBIKA_TEST_DATA "/Absent.nfo"}, "Absent.nfo: no such file"},
    };
    for (const auto &c : cases) {
        const CliRun run = cli(c.args, "<end!>");
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(CliHashPassword, PrintsAHashThatVerifiesTheLineWithoutItsBreak)
{
    ASSERT_GE(sodium_init(), 0);
    const struct
    {
        QByteArray input;
        QByteArray password;
    } cases[] = {
        {"correct horse\n", "correct horse"},
        {"correct horse\r\n", "correct horse"},
        {"correct horse", "correct horse"},
        {"  blanks kept \t\n", "  blanks kept \t"},
        {"caf\xC3\xA9\n", "caf\xC3\xA9"},
    };
    for (const auto &c : cases) {
        const CliRun run = cli({"hash-password"}, c.input);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty());
        ASSERT_TRUE(run.out.endsWith('\n'));
        const QByteArray hash = run.out.chopped(1).toLatin1();
        EXPECT_TRUE(hash.startsWith("$argon2id$v=19$m=12288,t=3,p=1$")) << hash.toStdString();
        EXPECT_FALSE(hash.contains('\n'));
        EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), c.password.constData(), c.password.size()), 0)
            << c.input.toStdString();
        const QByteArray withBreak = c.password + '\n';
        EXPECT_NE(crypto_pwhash_str_verify(hash.constData(), withBreak.constData(), withBreak.size()), 0);
    }
}

TEST(CliHashPassword, RefusesEmptyAndMultiLinePasswordsAndArguments)
{
    const struct
    {
        QStringList args;
        QByteArray input;
        const char *message;
    } cases[] = {
        {{"hash-password"}, "", "orbika-cli: the password is empty"},
        {{"hash-password"}, "\n", "orbika-cli: the password is empty"},
        {{"hash-password"}, "\r\n", "orbika-cli: the password is empty"},
        {{"hash-password"}, "first\nsecond\n", "orbika-cli: the password must be a single line"},
        {{"hash-password"}, "first\n\n", "orbika-cli: the password must be a single line"},
        {{"hash-password", "secret"}, "", "hash-password takes no arguments"},
    };
    for (const auto &c : cases) {
        const CliRun run = cli(c.args, c.input);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.contains("first") || run.err.contains("secret")) << run.err.toStdString();
    }
    EXPECT_TRUE(cli({"help"}).out.contains("hash-password"));
}

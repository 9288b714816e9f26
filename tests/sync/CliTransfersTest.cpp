#include "DatabaseTextReference.h"
#include "app/Accounts.h"
#include "app/cli/Cli.h"
#include "app/cli/CliTransfers.h"
#include "reports/DatabaseFile.h"
#include "sync/ServerTransfers.h"

#include "LocalServers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace orbika;
using namespace orbika::testsupport;

namespace {

const QByteArray kKey = "k3x9qa0w7zmb5t2r";

struct CliRun
{
    int code;
    QString out;
    QString err;
};

// The server commands of orbika-cli against a real local server, with an installation of two accounts.
class CliTransfersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        if (const QString reason = FtpServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        m_server = std::make_unique<FtpServer>();
        ASSERT_GT(m_server->port(), 0) << m_server->failure().toStdString();
        for (const QString &folder : consolidationFolders() + QStringList{QStringLiteral("ADMIN")})
            ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/") + folder));
        writeInstallation(m_server->port());
    }

    void writeInstallation(int port)
    {
        QFile ini(m_config);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[server]\nftpHost = 127.0.0.1\nftpPort = " + QByteArray::number(port)
                  + "\nftpUser = " + m_server->user().toUtf8() + "\nftpPassword = " + m_server->password().toUtf8()
                  + "\ndbRoot = /DB/\nftpTls = off\n[scrambler]\nkey = " + kKey + "\n");
        ini.close();
        QFile accounts(m_folder.filePath(QStringLiteral("accounts")));
        ASSERT_TRUE(accounts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        accounts.write("Admin:admin:admin@example.org:1:" + hashPassword("admin-pw", 1, 8192) + "\n");
        accounts.write("User7:user::0:" + hashPassword("user7-pw", 1, 8192) + "\n");
    }

    CliRun cli(const QStringList &args, const QByteArray &password)
    {
        QBuffer in;
        in.setData(password + "\n");
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QBuffer err;
        err.open(QIODevice::WriteOnly);
        const int code = runCli(args, in, out, err, {},
                                CliTransfers{[](const QString &name, QString &) { return transferCommand(name); }});
        return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
    }

    QString file(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    void putDatabase(const QString &folder, const QString &name, const QList<QByteArray> &entries)
    {
        ASSERT_TRUE(
            m_server->write(QStringLiteral("DB/%1/%2").arg(folder, name), scrambledDatabaseText(entries, kKey)));
    }

    QTemporaryDir m_folder;
    QString m_config = m_folder.filePath(QStringLiteral("orbika.ini"));
    std::unique_ptr<FtpServer> m_server;
};

TEST_F(CliTransfersTest, UploadThenDownloadAndConsolidate)
{
    const QList<QByteArray> entries{"<id_>a1<user>user7<c01_>2", "<id_>a2<user>user7<c01_>1"};
    ASSERT_TRUE(saveFileWhole(file("mine.orb"), databaseText(entries)).ok);

    const CliRun upload = cli({"upload", "--config", m_config, "--account", "user7", file("mine.orb")}, "user7-pw");
    ASSERT_EQ(upload.code, 0) << upload.err.toStdString();
    const QString remote = upload.out.trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^USER7_\\d{8}_\\d{6}\\.EOD$")).match(remote).hasMatch())
        << remote.toStdString();
    EXPECT_TRUE(QFile::exists(m_server->path(QStringLiteral("DB/USER7/") + remote)));
    EXPECT_TRUE(upload.err.contains(QLatin1String("Uploaded successfully!"))) << upload.err.toStdString();

    const CliRun download = cli({"download", "--config", m_config, "--account", "User7", file("back.eod")}, "user7-pw");
    ASSERT_EQ(download.code, 0) << download.err.toStdString();
    EXPECT_EQ(loadDatabaseFile(file("back.eod"), kKey).entries, entries);

    const CliRun merged = cli({"consolidate", "--config", m_config, "--account", "Admin", file("all.orb")}, "admin-pw");
    ASSERT_EQ(merged.code, 0) << merged.err.toStdString();
    EXPECT_EQ(loadDatabaseFile(file("all.orb"), {}).entries, entries);
}

TEST_F(CliTransfersTest, RefusalsAndFailuresSendNothingAndWriteNothing)
{
    const struct
    {
        const char *name;
        QStringList args;
        QByteArray password;
        int code;
        const char *message;
        bool reachesServer;
    } cases[] = {
        {"wrong password", {"download", "--account", "User7", "out.eod"}, "nope", 2, "wrong password", false},
        {"unknown account", {"download", "--account", "User99", "out.eod"}, "user7-pw", 2, "unknown account", false},
        {"endless password line",
         {"download", "--account", "User7", "out.eod"},
         QByteArray(1 << 20, '\0'),
         2,
         "longer than 4096 bytes",
         false},
        {"user consolidating",
         {"consolidate", "--account", "User7", "out.eod"},
         "user7-pw",
         2,
         "administrators",
         false},
        {"no file form", {"download", "--account", "User7", "out.txt"}, "user7-pw", 2, ".eod", false},
        {"empty folder", {"download", "--account", "User7", "out.eod"}, "user7-pw", 3, "no database", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args = c.args;
        args.last() = file(args.last().toLatin1().constData());
        args.insert(1, QStringLiteral("--config"));
        args.insert(2, m_config);
        const int logins = int(m_server->log().count(QLatin1String("<- USER ")));
        const CliRun run = cli(args, c.password);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(args.last()));
        if (!c.reachesServer) {
            EXPECT_EQ(m_server->log().count(QLatin1String("<- USER ")), logins) << "the server was contacted";
        }
    }
}

// Success is said only once the output file is written whole; an output that cannot be written gives one error
// line and exit 1, after a transfer that went well.
TEST_F(CliTransfersTest, AnOutputThatCannotBeWrittenIsOneErrorLineAndNoSuccess)
{
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20210101_000000.EOD"), {"<id_>a1<user>user7"});
    for (const char *command : {"download", "consolidate"}) {
        SCOPED_TRACE(command);
        const QString output = file("no-such-folder/out.eod");
        const CliRun run = cli({command, "--config", m_config, "--account",
                                command == QLatin1String("download") ? "User7" : "Admin", output},
                               command == QLatin1String("download") ? "user7-pw" : "admin-pw");
        EXPECT_EQ(run.code, 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_FALSE(run.err.contains(QLatin1String("successfully"))) << run.err.toStdString();
        const QStringList errors =
            run.err.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^orbika-cli: ")));
        ASSERT_EQ(errors.size(), 1) << run.err.toStdString();
        EXPECT_TRUE(errors.first().contains(output)) << errors.first().toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
}

// A consolidation that left folders out writes what it merged and exits 4, naming them.
TEST_F(CliTransfersTest, ConsolidationThatSkippedAFolderWritesTheRestAndExitsFour)
{
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), {"<id_>a3<user>user3"});
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER5/USER5_20210101_000000.EOD"), "kq3"));
    const CliRun run = cli({"consolidate", "--config", m_config, "--account", "Admin", file("all.orb")}, "admin-pw");
    EXPECT_EQ(run.code, 4) << run.err.toStdString();
    EXPECT_EQ(loadDatabaseFile(file("all.orb"), {}).entries, QList<QByteArray>{"<id_>a3<user>user3"});
    EXPECT_TRUE(run.err.contains(QLatin1String("Skipped USER5: USER5_20210101_000000.EOD"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.trimmed().endsWith(QLatin1String("without USER5, whose newest database could not be read")))
        << run.err.toStdString();
}

// The same case entered by two centres is named in the log, a line with its accounts; the merge keeps every report,
// and an ID repeated within one account is no such case.
TEST_F(CliTransfersTest, ConsolidationNamesTheIdsHeldAcrossAccountsAndMergesAsBefore)
{
    const QList<QByteArray> user3{"<id_>caso 9<user>user3<end!>", "<id_>solo<user>user3<end!>",
                                  "<id_>solo<user>user3<end!>"};
    const QList<QByteArray> user7{"<id_>Caso 9<user>user7<end!>", "<id_>caso 9<user>user7<end!>"};
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), user3);
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20210101_000000.EOD"), user7);
    const CliRun run = cli({"consolidate", "--config", m_config, "--account", "Admin", file("all.orb")}, "admin-pw");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(loadDatabaseFile(file("all.orb"), {}).entries, user3 + user7);
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter(QLatin1String("Duplicate ID")),
              QStringList{"[100%] Duplicate ID caso 9 in the reports of: user3, user7"});
    EXPECT_TRUE(lines.last().endsWith(QLatin1String("Duplicate ID caso 9 in the reports of: user3, user7")));
}

// Names from the server reach the terminal without their control characters; the file is still retrieved by its
// real name.
TEST_F(CliTransfersTest, ServerNamesArePrintedWithoutControlCharacters)
{
    // A C1 CSI and DEL in the name of the database; an escape sequence in a part of a name split at a line feed.
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20300101_000000\u009b2J\u009b]0;owned\x7f.EOD"),
                {"<id_>a1<user>user7"});
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER7/USER7_2099\nX\x1b[31m.EOD"), "split"));
    const CliRun run = cli({"download", "--config", m_config, "--account", "User7", file("out.eod")}, "user7-pw");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("USER7_20300101_0000002J]0;owned.EOD\n"));
    EXPECT_EQ(loadDatabaseFile(file("out.eod"), kKey).entries, QList<QByteArray>{"<id_>a1<user>user7"});
    for (const QChar control : {QChar(0x1b), QChar(0x7f), QChar(0x9b)})
        EXPECT_FALSE(run.err.contains(control)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("X[31m.EOD cannot be retrieved ("))) << run.err.toStdString();
}

// An upload whose name is taken in the server folder prints the name it stored, and replaces nothing.
TEST_F(CliTransfersTest, UploadPrintsTheSuffixedNameItStored)
{
    const QList<QByteArray> entries{"<id_>a1<user>user7<c01_>2"};
    ASSERT_TRUE(saveFileWhole(file("mine.orb"), databaseText(entries)).ok);
    // Every second the upload may fall in is taken.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int second = 0; second < 5; ++second) {
        taken << buildUploadName(QStringLiteral("User7"), now.addSecs(second)) + QStringLiteral(".EOD");
        ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER7/") + taken.last(), "earlier"));
    }
    const CliRun upload = cli({"upload", "--config", m_config, "--account", "User7", file("mine.orb")}, "user7-pw");
    ASSERT_EQ(upload.code, 0) << upload.err.toStdString();
    const QString stored = upload.out.trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^USER7_\\d{8}_\\d{6}_02\\.EOD$")).match(stored).hasMatch())
        << stored.toStdString();
    EXPECT_TRUE(taken.contains(stored.left(stored.size() - 7) + QStringLiteral(".EOD"))) << stored.toStdString();
    EXPECT_TRUE(upload.err.contains(QStringLiteral("Uploaded successfully! Stored as %1").arg(stored)))
        << upload.err.toStdString();
    for (const QString &name : taken)
        EXPECT_EQ(m_server->read(QStringLiteral("DB/USER7/") + name), "earlier") << name.toStdString();
    EXPECT_EQ(loadDatabaseFile(m_server->path(QStringLiteral("DB/USER7/") + stored), kKey).entries, entries);
}

// orbika-cli ended by SIGTERM or SIGINT in the middle of a transfer, with a database file in its temporary folder:
// the folder goes, and the command still ends by that signal.
TEST_F(CliTransfersTest, ASignalInTheMiddleOfATransferLeavesNoTemporaryFile)
{
    const struct
    {
        const char *name;
        int signal;
        const char *command;
        const char *account;
        const char *password;
        const char *delayed; // the command the server is slow to answer, with the file in the folder
        const char *file;
    } cases[] = {
        {"download, SIGTERM", SIGTERM, "download", "User7", "user7-pw", "RETR", DownloadFileName},
        {"upload, SIGINT", SIGINT, "upload", "User7", "user7-pw", "STOR", UploadFileName},
        {"consolidation, SIGTERM", SIGTERM, "consolidate", "Admin", "admin-pw", "RETR", DownloadFileName},
    };
    ASSERT_TRUE(saveFileWhole(file("mine.orb"), databaseText({"<id_>a1<user>user7"})).ok);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer::Options options;
        options.delayCommand = QString::fromLatin1(c.delayed);
        options.delayMs = 60000;
        m_server = std::make_unique<FtpServer>(options);
        ASSERT_GT(m_server->port(), 0) << m_server->failure().toStdString();
        for (const QString &folder : consolidationFolders())
            ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/") + folder));
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20210101_000000.EOD"), {"<id_>a1<user>user7"});
        writeInstallation(m_server->port());
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        const QString output = file(c.command == QLatin1String("upload") ? "mine.orb" : "out.eod");

        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(ORBIKA_CLI_PROGRAM),
                  {QLatin1String(c.command), "--config", m_config, "--account", QLatin1String(c.account), output});
        ASSERT_TRUE(cli.waitForStarted());
        cli.write(QByteArray(c.password) + "\n");
        cli.waitForBytesWritten();
        cli.closeWriteChannel();
        ASSERT_TRUE(m_server->log(QStringLiteral("delayed by the test")).contains(QLatin1String("delayed by the test")))
            << m_server->log().toStdString() << cli.readAllStandardError().toStdString();
        QStringList files;
        QDirIterator it(runtime.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(runtime.path()).relativeFilePath(it.next());
        ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
        // The consolidation's sessions each retrieve into a file of their own, "2load-N.$$$" beside the first's.
        QString name = QRegularExpression::escape(QLatin1String(c.file));
        if (c.command == QLatin1String("consolidate"))
            name.replace(QLatin1String("2load"), QLatin1String("2load(-[0-9]+)?"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^orbika-%1-\\w{6}/%2$").arg(cli.processId()).arg(name))
                        .match(files.first())
                        .hasMatch())
            << files.first().toStdString();

        ASSERT_EQ(::kill(pid_t(cli.processId()), c.signal), 0);
        ASSERT_TRUE(cli.waitForFinished(10000));
        EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << cli.readAllStandardError().toStdString();
        EXPECT_EQ(cli.exitCode(), c.signal);
        EXPECT_TRUE(QDir(runtime.path()).isEmpty())
            << QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
        if (c.command != QLatin1String("upload")) {
            EXPECT_FALSE(QFile::exists(output));
        }
    }
}

TEST_F(CliTransfersTest, ATransferErrorExitsOneWithItsText)
{
    writeInstallation(closedPort());
    const CliRun run = cli({"download", "--config", m_config, "--account", "User7", file("out.eod")}, "user7-pw");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("orbika-cli: "))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(file("out.eod")));
}

} // namespace

// A value of --settings out of its range is read as the settings window reads it, and said on standard error: a
// port of 70000 is 9999, which is no proxy the user meant.
TEST_F(CliTransfersTest, SettingsValuesOutOfRangeAreNoted)
{
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20210101_000000.EOD"), {"<id_>a1<user>user7"});
    const QString settings = file("settaggi.nfo");
    ASSERT_TRUE(saveFileWhole(settings,
                              "------------------------------\r\n Settaggi locali per Orbika   \r\n"
                              "------------------------------\r\n55\r\n81\r\n78\r\n99\r\n91\r\n99\r\n"
                              "75\r\n93\r\n94\r\n150\r\n0\r\nproxy.invalid\r\n70000\r\n\r\n\r\n")
                    .ok);
    const CliRun run = cli(
        {"download", "--config", m_config, "--account", "User7", "--settings", settings, file("out.orb")}, "user7-pw");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList notes = run.err.split(u'\n').filter(QRegularExpression(QStringLiteral("^orbika-cli: ")));
    EXPECT_EQ(
        notes,
        (QStringList{"orbika-cli: note: " + settings + ", line 13: 150 is outside 1-99 and was read as 99",
                     "orbika-cli: note: " + settings + ", line 16: 70000 is outside 1-9999 and was read as 9999"}));
}

// A database downloaded over the settings or the installation's configuration would replace them: refused before
// anything is sent, by any name that reaches the file.
TEST_F(CliTransfersTest, AnOutputThatIsAnInputIsRefusedAndNothingIsSent)
{
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20210101_000000.EOD"), {"<id_>a1<user>user7"});
    const QString settings = file("settaggi.nfo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo"), settings));
    const QString settingsLink = file("settings.orb");
    const QString configLink = file("config.eod");
    ASSERT_EQ(::link(QFile::encodeName(settings).constData(), QFile::encodeName(settingsLink).constData()), 0);
    ASSERT_TRUE(QFile::link(m_config, configLink));
    const auto contents = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray settingsBytes = contents(settings);
    const QByteArray configBytes = contents(m_config);
    const struct
    {
        QStringList args;
        QByteArray password;
        QString message;
    } cases[] = {
        {{"download", "--config", m_config, "--account", "User7", "--settings", settings, settingsLink},
         "user7-pw",
         settingsLink + " is the settings file: the database would replace the settings"},
        {{"consolidate", "--config", m_config, "--account", "Admin", configLink},
         "admin-pw",
         configLink + " is the installation configuration: the database would replace the configuration"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = cli(c.args, c.password);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "orbika-cli: " + c.message + "\n");
        EXPECT_FALSE(m_server->log().contains(QLatin1String("<- USER "))) << "the server was contacted";
    }
    EXPECT_EQ(contents(settings), settingsBytes);
    EXPECT_EQ(contents(m_config), configBytes);
}

#include "app/InstallationConfig.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orbika;
using Status = ConfigReadResult::Status;

namespace {

const QByteArray goodKey = "k3x9q1m7v0b5t2wz";

ConfigReadResult read(const QByteArray &bytes, InstallationConfig &config)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readInstallationConfig(buffer, QStringLiteral("orbika.ini"), config);
}

InstallationConfig sentinel()
{
    InstallationConfig config;
    config.server.ftpHost = QStringLiteral("unchanged");
    config.scramblerKey = "unchanged";
    return config;
}

} // namespace

TEST(InstallationConfigFile, ReadsEveryKeyOfTheExampleInstallation)
{
    InstallationConfig config;
    const QString path = QStringLiteral(ORBIKA_TEST_DATA "/installation/orbika.ini");
    const ConfigReadResult r = readInstallationConfig(path, config);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();

    ServerSettings expected;
    expected.ftpHost = "ftp.example.org";
    expected.ftpPort = 2121;
    expected.ftpUser = "orbika";
    expected.ftpPassword = "  pass word; with # and = ";
    expected.dbRoot = "/DB";
    expected.ftpTls = FtpTls::Require;
    // Relative to the configuration's folder, wherever the program runs from.
    expected.ftpCaFile = QStringLiteral(ORBIKA_TEST_DATA "/installation/server-ca.pem");
    expected.maxDatabaseMiB = 512;
    expected.ftpConnections = 4;
    expected.siteUrl = "https://www.example.org/orbika/";
    expected.developerSiteUrl = "https://dev.example.org/";
    expected.publicProbeHost = "www.example.com";
    expected.siteProbeHost = "www.example.org";
    expected.dbProbeHost = "ftp.example.org";
    expected.probePort = 8080;
    EXPECT_EQ(config.server, expected);
    EXPECT_EQ(config.scramblerKey, goodKey);
}

TEST(InstallationConfigFile, AcceptsTheLayoutsPeopleWrite)
{
    const struct
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"scrambler key alone", "[scrambler]\nkey=" + goodKey + "\n"},
        {"CR LF, byte order mark, no final break", "\xEF\xBB\xBF[scrambler]\r\nkey = " + goodKey},
        {"comments, blanks, indented lines",
         "# installation\n\n  ; old key below\n  [ scrambler ]  \n\tkey\t=\t" + goodKey + "  \n[server]\n"},
        {"empty server values keep the defaults",
         "[server]\nftpPort =\nprobePort=\nftpTls=\nmaxDatabaseMiB=\nftpConnections=\n[scrambler]\nkey=" + goodKey
             + "\n"},
    };
    for (const auto &c : cases) {
        InstallationConfig config;
        const ConfigReadResult r = read(c.text, config);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.message.toStdString();
        EXPECT_EQ(config.scramblerKey, goodKey) << c.name;
        EXPECT_EQ(config.server, ServerSettings()) << c.name;
        EXPECT_EQ(config.server.ftpPort, 21);
        EXPECT_EQ(config.server.probePort, 80);
        EXPECT_EQ(config.server.maxDatabaseMiB, 4096);
        EXPECT_EQ(config.server.ftpConnections, 8);
        // No password in clear unless the installation says so.
        EXPECT_EQ(config.server.ftpTls, FtpTls::Require);
    }

    const std::pair<const char *, FtpTls> tls[] = {{"off", FtpTls::Off},
                                                   {"try", FtpTls::Try},
                                                   {"require", FtpTls::Require}};
    for (const auto &[word, mode] : tls) {
        InstallationConfig config;
        ASSERT_TRUE(read("[server]\nftpTls = " + QByteArray(word) + "\n[scrambler]\nkey = " + goodKey, config).ok());
        EXPECT_EQ(config.server.ftpTls, mode) << word;
    }
}

TEST(InstallationConfigFile, RefusesBadFilesNamingLineAndKey)
{
    const QByteArray key = "[scrambler]\nkey = " + goodKey + "\n";
    const struct
    {
        const char *name;
        QByteArray text;
        Status status;
        int line;
        const char *key;
        const char *message;
    } cases[] = {
        {"no scrambler key", "[server]\nftpPort = 21\n", Status::MissingValue, 0, "key",
         "orbika.ini: [scrambler] key is missing"},
        {"empty scrambler key", "[scrambler]\nkey =\n", Status::MissingValue, 2, "key",
         "orbika.ini, line 2: [scrambler] key is empty"},
        {"port not a number", "[server]\nftpPort = 21a\n" + key, Status::BadValue, 2, "ftpPort",
         "line 2: [server] ftpPort: '21a' is not a whole number"},
        {"port zero", "[server]\nftpPort = 0\n" + key, Status::BadValue, 2, "ftpPort",
         "line 2: [server] ftpPort: port 0 is outside 1 to 65535"},
        {"port above 65535", key + "[server]\nprobePort = 65536\n", Status::BadValue, 4, "probePort",
         "line 4: [server] probePort: port 65536 is outside 1 to 65535"},
        {"database size not a number", "[server]\nmaxDatabaseMiB = 4G\n" + key, Status::BadValue, 2, "maxDatabaseMiB",
         "line 2: [server] maxDatabaseMiB: '4G' is not a whole number"},
        {"database size zero", "[server]\nmaxDatabaseMiB = 0\n" + key, Status::BadValue, 2, "maxDatabaseMiB",
         "line 2: [server] maxDatabaseMiB: 0 is outside 1 to 1048576"},
        {"connections not a number", "[server]\nftpConnections = many\n" + key, Status::BadValue, 2, "ftpConnections",
         "line 2: [server] ftpConnections: 'many' is not a whole number"},
        {"no connection", "[server]\nftpConnections = 0\n" + key, Status::BadValue, 2, "ftpConnections",
         "line 2: [server] ftpConnections: 0 is outside 1 to 16"},
        {"connections above 16", "[server]\nftpConnections = 17\n" + key, Status::BadValue, 2, "ftpConnections",
         "line 2: [server] ftpConnections: 17 is outside 1 to 16"},
        {"unknown tls mode", "[server]\n\nftpTls = yes\n" + key, Status::BadValue, 3, "ftpTls",
         "line 3: [server] ftpTls is 'yes'; it takes off, try or require"},
        {"tls mode in capitals", "[server]\nftpTls = Require\n" + key, Status::BadValue, 2, "ftpTls", "takes off, try"},
        {"key of 15 characters", "[scrambler]\nkey = k3x9q1m7v0b5t2w\n", Status::BadValue, 2, "key",
         "line 2: [scrambler] key has 15 characters, at least 16 are needed"},
        {"key with a repeat", "[scrambler]\nkey = k3x9q1m7v0b5t2wk\n", Status::BadValue, 2, "key",
         "[scrambler] key repeats character 1 as character 16"},
        {"key with a capital", "[scrambler]\nkey = k3X9q1m7v0b5t2wz\n", Status::BadValue, 2, "key",
         "[scrambler] key has a character other than 0-9 and a-z at position 3"},
        {"line without '='", "[server]\nftpHost ftp.example.org\n" + key, Status::Malformed, 2, "",
         "line 2: is not a [section], a key = value line or a comment"},
        {"unclosed section", "[server\n" + key, Status::Malformed, 1, "", "a section line must end with ']'"},
        {"unknown section", key + "[proxy]\n", Status::Malformed, 3, "",
         "line 3: unknown section; the sections are [server] and [scrambler]"},
        {"misspelt key", "[server]\nftpPrt = 2121\n" + key, Status::Malformed, 2, "",
         "line 2: unknown key in [server] (its name is not shown"},
        {"key in the wrong section", "[scrambler]\nftpHost = x\nkey = " + goodKey, Status::Malformed, 2, "ftpHost",
         "line 2: ftpHost is not a key of [scrambler]; it belongs in [server]"},
        {"unknown key not quoted back", "[scrambler]\nftp Password = x\nkey = " + goodKey, Status::Malformed, 2, "",
         "line 2: unknown key in [scrambler]"},
        {"key before any section", "key = " + goodKey + "\n", Status::Malformed, 1, "key",
         "line 1: key comes before any [section]; it belongs in [scrambler]"},
        {"unknown key before any section", "ftpPrt = 21\n" + key, Status::Malformed, 1, "",
         "line 1: a key comes before any [section] (its name is not shown"},
        {"value without key", "[server]\n= x\n" + key, Status::Malformed, 2, "", "has a value but no key"},
        {"key given twice", "[server]\nftpHost = a\nftpUser = u\nftpHost = b\n" + key, Status::Duplicate, 4, "ftpHost",
         "line 4: [server] ftpHost is given again (first on line 2)"},
        {"server without user", "[server]\nftpHost = ftp.example.org\ndbRoot = /DB\n" + key, Status::MissingValue, 0,
         "ftpUser", "orbika.ini: [server] ftpUser is missing; it is needed with ftpHost (line 2)"},
        {"server without folder", "[server]\nftpUser = u\nftpHost = h\n" + key, Status::MissingValue, 0, "dbRoot",
         "[server] dbRoot is missing; it is needed with ftpHost (line 3)"},
        {"not UTF-8", "[server]\nsiteUrl = caf\xE9\n" + key, Status::Malformed, 2, "", "line 2: is not UTF-8 text"},
    };
    for (const auto &c : cases) {
        InstallationConfig config = sentinel();
        const ConfigReadResult r = read(c.text, config);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name;
        EXPECT_EQ(r.key, QString::fromLatin1(c.key)) << c.name;
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.message))) << c.name << ": " << r.message.toStdString();
        EXPECT_EQ(config, sentinel()) << c.name << ": a failed read changed the configuration";
    }
}

TEST(InstallationConfigFile, MessagesNeverQuoteSecrets)
{
    const QByteArray key = "[scrambler]\nkey = " + goodKey + "\n";
    // Each is an edit that puts a secret where the reader looks for a key, a section or another value.
    const QByteArray texts[] = {
        "[server]\nftpPassword s3cretpw\n" + key, // the '=' forgotten
        "[server]\nftpPassword: s3cretpw = x\n" + key, // a ':' instead of '='
        "[server]\nftpPasword = s3cretpw\n" + key, // misspelt key
        "ftpPassword = s3cretpw\n" + key, // before any section
        "[scrambler]\nkey = s3cretpwabcdefghij\n", // repeated characters
        "[scrambler]\nkey = s3cretpw\n", // too short
        "[scrambler]\ns3cretk9124cbwue = \n", // the key's value on the left of '='
        "[scrambler]\ns3cretk9124cbwue\n", // the key's value alone on its line
        "s3cretk9124cbwue = \n" + key, // the same before any section
        "[server]\ns3cretpw = \n" + key, // the password on the left of '='
        "[server]\ns3cretpw = x\n" + key,
        "[server]\n\"ftpPassword\" = s3cretpw\n" + key, // a quoted key is no key
        "[server]\n[s3cretpw]\n" + key, // the password in brackets
        "[server]\nftpPort = 21 ftpPassword = s3cretpw\n" + key, // two lines run together
        "[server]\nftpTls = off ftpPassword = s3cretpw\n" + key,
        "[server]\nftpPort = s3cretpwlong\n" + key, // a password in the wrong line
        "[server]\nftpConnections = 8ftpPassword=s3cretpw\n" + key, // the same in a number of connections
        "[server]\nmaxDatabaseMiB = 64 s3cretpw\n" + key, // and in a size
    };
    for (const QByteArray &text : texts) {
        InstallationConfig config;
        const ConfigReadResult r = read(text, config);
        EXPECT_FALSE(r.ok()) << text.toStdString();
        EXPECT_FALSE(r.message.contains(QLatin1String("s3cret"))) << r.message.toStdString();
        EXPECT_FALSE(r.key.contains(QLatin1String("s3cret"))) << r.key.toStdString();
    }
}

TEST(InstallationConfigFile, PathReaderNamesTheFileAndReportsMissingOrUnreadable)
{
    InstallationConfig config = sentinel();
    const QString path = QStringLiteral(ORBIKA_TEST_DATA "/PortOutOfRange.ini");
    ConfigReadResult r = readInstallationConfig(path, config);
    EXPECT_EQ(r.status, Status::BadValue);
    EXPECT_EQ(r.message, path + ", line 4: [server] ftpPort: port 70000 is outside 1 to 65535");
    EXPECT_EQ(config, sentinel());

    r = readInstallationConfig(QStringLiteral(ORBIKA_TEST_DATA "/Absent.ini"), config);
    EXPECT_EQ(r.status, Status::Missing);
    EXPECT_TRUE(r.message.endsWith("Absent.ini: no such file")) << r.message.toStdString();

    r = readInstallationConfig(QStringLiteral(ORBIKA_TEST_DATA), config); // a folder, not a file
    EXPECT_EQ(r.status, Status::Unreadable) << r.message.toStdString();

    QBuffer writeOnly;
    writeOnly.open(QIODevice::WriteOnly);
    r = readInstallationConfig(writeOnly, QStringLiteral("orbika.ini"), config);
    EXPECT_EQ(r.status, Status::Unreadable);
    EXPECT_TRUE(r.message.startsWith("orbika.ini: cannot be read")) << r.message.toStdString();
    EXPECT_EQ(config, sentinel());
}

TEST(InstallationConfigFile, CertificateFileIsTakenFromTheConfigurationsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("etc"));
    const struct
    {
        QByteArray value;
        QString expected;
    } cases[] = {
        {"server.pem", dir.filePath("etc/server.pem")},
        {"./certs/../ca.pem", dir.filePath("etc/ca.pem")},
        {"\"../clinic certs/ca.pem\"", dir.filePath("clinic certs/ca.pem")},
        {"/etc/ssl/clinic.pem", "/etc/ssl/clinic.pem"},
        {"", ""},
    };
    for (const auto &c : cases) {
        QFile ini(dir.filePath("etc/orbika.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[server]\nftpCaFile = " + c.value + "\n[scrambler]\nkey = " + goodKey + "\n");
        ini.close();
        InstallationConfig config;
        const ConfigReadResult r = readInstallationConfig(ini.fileName(), config);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(config.server.ftpCaFile, c.expected) << c.value.constData();
    }
    // From a device there is no folder: the value stays as written.
    InstallationConfig config;
    ASSERT_TRUE(read("[server]\nftpCaFile = server.pem\n[scrambler]\nkey = " + goodKey, config).ok());
    EXPECT_EQ(config.server.ftpCaFile, "server.pem");
}

TEST(InstallationConfigLookup, FirstFolderHoldingTheFileWins)
{
    QTemporaryDir beside;
    QTemporaryDir etc;
    ASSERT_TRUE(beside.isValid() && etc.isValid());
    const auto place = [](const QTemporaryDir &dir) {
        QFile file(dir.filePath("orbika.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    };
    const QStringList folders{beside.path(), etc.path()};

    EXPECT_EQ(findInstallationConfig(folders), QString());
    ASSERT_TRUE(QDir(beside.path()).mkdir("orbika.ini")); // a folder of that name is not the file
    const QString inEtc = place(etc);
    EXPECT_EQ(findInstallationConfig(folders), inEtc);
    ASSERT_TRUE(QDir(beside.path()).rmdir("orbika.ini"));
    const QString inBeside = place(beside);
    EXPECT_EQ(findInstallationConfig(folders), inBeside);
}

// An installed program (a system folder of programs, or the bin folder of a tree with the installed desktop entry)
// reads its configuration from /etc/orbika alone; a copy in a folder of its own reads the one beside it first.
TEST(InstallationConfigLookup, InstalledProgramsReadOnlyEtc)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    for (const char *folder :
         {"build/src", "prefix/bin", "prefix/share/applications", "bare/bin", "bare/share/applications"})
        ASSERT_TRUE(top.mkpath(QLatin1String(folder)));
    QFile entry(top.filePath(QStringLiteral("prefix/share/applications/orbika.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    const QString linked = top.filePath(QStringLiteral("linked-bin"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin"), linked));

    const struct
    {
        QString folder;
        bool installed;
    } cases[] = {
        {top.filePath(QStringLiteral("build/src")), false},
        {top.filePath(QStringLiteral("prefix/bin")), true},
        {top.filePath(QStringLiteral("prefix/share/../bin")), true},
        {top.filePath(QStringLiteral("bare/bin")), false}, // no orbika.desktop beside it: not an installed tree
        {QStringLiteral("/usr/bin"), true},
        {QStringLiteral("/usr/local/bin"), true},
        {QStringLiteral("/bin"), true},
        {QStringLiteral("/usr/bin/"), true},
        {linked, true},
        {QStringLiteral("/usr"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(isInstalledProgramFolder(c.folder), c.installed);
        const QStringList expected = c.installed ? QStringList{"/etc/orbika"} : QStringList{c.folder, "/etc/orbika"};
        EXPECT_EQ(installationConfigFolders(c.folder), expected);
    }
    EXPECT_FALSE(isInstalledProgramFolder(QString()));
    EXPECT_EQ(installationConfigFolders(QString()), QStringList{"/etc/orbika"});
}

TEST(InstallationConfigLookup, BesideTheExecutableThenEtc)
{
    EXPECT_EQ(installationConfigFolders(), QStringList{"/etc/orbika"}); // no application object yet

    int argc = 1;
    char name[] = "/opt/orbika/bin/orbika";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QStringList folders = installationConfigFolders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.at(0), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(folders.at(0).isEmpty());
    EXPECT_EQ(folders.at(1), "/etc/orbika");
}

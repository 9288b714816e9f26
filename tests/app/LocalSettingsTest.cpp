#include "app/LocalSettings.h"
#include "app/ProxyPasswordProtection.h"

#include "AddressSpaceLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace orbika;
using orbika::testsupport::AddressSpaceLimit;

namespace {

// Builds a settings file from its values: the three heading lines always end in CR LF, and the
// line end passed in follows each value, the last included. With fifteen values that makes the 18
// lines a complete file needs.
QByteArray settingsText(const QStringList &values, const char *lineEnd = "\r\n")
{
    QByteArray text = "------------------------------\r\n Settaggi locali per Orbika   \r\n"
                      "------------------------------\r\n";
    for (const QString &value : values)
        text += value.toLatin1() + lineEnd;
    return text;
}

SettingsReadResult read(const QByteArray &bytes, LocalSettings &settings)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readLocalSettings(buffer, settings);
}

// The position is the meaning: 0 to 9 are five pairs of accuracies, 10 the proxy switch, 11 host,
// 12 port, 13 user and 14 password. Entry i is line i + 3 counted from 0, as
// SettingsReadResult::line does, and line i + 4 as the messages count. The port, entry 12, is
// therefore 15 in one and 16 in the other.
const QStringList defaults{"55", "81", "78", "99", "91", "99", "75", "93", "94", "78", "0", "", "21", "", ""};

const QByteArray header = "------------------------------\r\n"
                          " Settaggi locali per Orbika   \r\n"
                          "------------------------------\r\n";

// A file that cannot be opened gives empty bytes, just as an empty file does.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every field away from its default, so that a value read from the wrong line shows.
LocalSettings customSettings()
{
    LocalSettings s;
    s.accuracies.ct = {60, 80};
    s.accuracies.tbna = {70, 97};
    s.accuracies.ebus = {88, 96};
    s.accuracies.petSmall = {71, 92};
    s.accuracies.petLarge = {93, 77};
    s.proxy.enabled = true;
    s.proxy.host = QStringLiteral("proxy.local");
    s.proxy.port = 3128;
    s.proxy.user = QString::fromLatin1("infermi\xE8re");
    return s;
}

QStringList fileLines(const QByteArray &bytes)
{
    // The break after the last line leaves an empty piece behind it, which is dropped: 18 lines
    // split into 19 pieces. Empty input gives an empty list.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// Permissions do not stop root, so tests of unwritable folders cannot run as root.
bool permissionsBite()
{
    return ::geteuid() != 0;
}

} // namespace

TEST(LocalSettingsFile, ReadsEveryValue)
{
    LocalSettings s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo"), s);
    ASSERT_EQ(r.status, SettingsReadResult::Status::Loaded);
    EXPECT_EQ(s.accuracies.ct, (TestAccuracy{60, 80}));
    EXPECT_EQ(s.accuracies.petLarge, (TestAccuracy{94, 78}));
    EXPECT_TRUE(s.proxy.enabled);
    EXPECT_EQ(s.proxy.host, "proxy.local");
    EXPECT_EQ(s.proxy.port, 3128);
    EXPECT_EQ(s.proxy.user, "nurse");
}

TEST(LocalSettingsFile, ClampsTruthValuesAndLineBreaks)
{
    QStringList values = defaults;
    values[0] = "0";
    values[1] = "150";
    values[10] = "TRUE";
    values[12] = "70000";
    for (const char *lineEnd : {"\r\n", "\n", "\r"}) {
        LocalSettings s;
        ASSERT_TRUE(read(settingsText(values, lineEnd), s).ok()) << lineEnd;
        EXPECT_EQ(s.accuracies.ct, (TestAccuracy{1, 99}));
        EXPECT_TRUE(s.proxy.enabled);
        EXPECT_EQ(s.proxy.port, 9999);
    }
    values[10] = "false";
    LocalSettings s;
    ASSERT_TRUE(read(settingsText(values), s).ok());
    EXPECT_FALSE(s.proxy.enabled);
}

TEST(LocalSettingsFile, ShortFileChangesNothing)
{
    LocalSettings s;
    s.proxy.enabled = true;
    const LocalSettings before = s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/TruncatedSettings.nfo"), s);
    EXPECT_EQ(r.status, SettingsReadResult::Status::TooShort);
    EXPECT_EQ(s, before);
    EXPECT_TRUE(r.message("settaggi.nfo").contains("17 lines"));
}

// A settings file is a few hundred bytes: a larger one is refused whole, before it is read into memory, however large
// (the gigabyte is a file without a byte on the disk), and the values stay as they were. One of the limit still reads.
TEST(LocalSettingsFile, FileLargerThanASettingsFileIsNotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("settaggi.nfo");
    const QByteArray valid = settingsText(
        {"60", "80", "78", "99", "91", "99", "75", "93", "94", "78", "-1", "host", "3128", "user", "pass"});
    for (const qint64 size : {MaxSettingsFileSize, MaxSettingsFileSize + 1, qint64(1) << 30}) {
        SCOPED_TRACE(size);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(valid);
            ASSERT_TRUE(file.resize(size)); // the lines after the eighteenth are not read
        }
        LocalSettings s;
        const LocalSettings before = s;
        SettingsReadResult r;
        {
            const AddressSpaceLimit limit(256 << 20);
            r = readLocalSettings(path, s);
        }
        if (size == MaxSettingsFileSize) {
            EXPECT_EQ(r.status, SettingsReadResult::Status::Loaded);
            EXPECT_EQ(s.proxy.port, 3128);
            continue;
        }
        EXPECT_EQ(r.status, SettingsReadResult::Status::TooLarge);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(s, before);
        EXPECT_EQ(r.message("settaggi.nfo"),
                  "settaggi.nfo: not read, it holds more than 64 KiB, more than a settings file can");
    }
}

TEST(LocalSettingsFile, BadLineStopsTheReadKeepingEarlierValues)
{
    LocalSettings s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/NonNumberSettings.nfo"), s);
    EXPECT_EQ(r.status, SettingsReadResult::Status::BadValue);
    EXPECT_EQ(r.line, 6);
    EXPECT_EQ(s.accuracies.ct, (TestAccuracy{60, 80})); // applied before the bad line
    EXPECT_EQ(s.accuracies.tbna, (TestAccuracy{78, 99})); // the bad line and later keep their values
    EXPECT_EQ(r.message("x.nfo"), "x.nfo, line 7: 'abc' is not a whole number");

    QStringList values = defaults;
    values[10] = "abc";
    values[0] = "33";
    LocalSettings t;
    const SettingsReadResult truth = read(settingsText(values), t);
    EXPECT_EQ(truth.line, 13);
    EXPECT_EQ(t.accuracies.ct.sensitivity, 33);
}

// Having no file is a normal state: ok() is true although the status is Missing, and the settings
// keep what they held.
TEST(LocalSettingsFile, MissingFileIsNotAnError)
{
    LocalSettings s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/NoSuchSettings.nfo"), s);
    EXPECT_EQ(r.status, SettingsReadResult::Status::Missing);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(s, LocalSettings{});
}

TEST(LocalSettingsFile, ReadsLineThirteenAsATruthValue)
{
    const struct
    {
        const char *text;
        bool on;
    } cases[] = {
        {"-1", true},     {"0", false},     {"1", true},      {"2", true},    {"True", true}, {"tRUE", true},
        {"False", false}, {"FALSE", false}, {"fAlSe", false}, {"0.0", false}, {"2.5", true},
    };
    for (const auto &c : cases) {
        QStringList values = defaults;
        values[10] = c.text;
        LocalSettings s;
        s.proxy.enabled = !c.on;
        EXPECT_TRUE(read(settingsText(values), s).ok()) << c.text;
        EXPECT_EQ(s.proxy.enabled, c.on) << c.text;
    }
    for (const char *text : {"abc", "yes", "", "nan", "inf"}) {
        QStringList values = defaults;
        values[10] = text;
        LocalSettings s;
        const SettingsReadResult r = read(settingsText(values), s);
        EXPECT_EQ(r.status, SettingsReadResult::Status::BadValue) << text;
        EXPECT_EQ(r.line, 13) << text;
    }
}

TEST(LocalSettingsFile, BringsEveryAccuracyAndThePortIntoRange)
{
    const struct
    {
        const char *text;
        int accuracy;
        int port;
    } cases[] = {
        {"0", 1, 1},    {"150", 99, 150},    {"-7", 1, 1},       {"1", 1, 1},
        {"99", 99, 99}, {"70000", 99, 9999}, {"9999", 99, 9999}, {" 42 ", 42, 42},
    };
    for (const auto &c : cases) {
        QStringList values = defaults;
        for (int i = 0; i < 10; ++i)
            values[i] = c.text;
        values[12] = c.text;
        LocalSettings s;
        ASSERT_TRUE(read(settingsText(values), s).ok()) << c.text;
        const TestAccuracy expected{c.accuracy, c.accuracy};
        const TestAccuracies &a = s.accuracies;
        EXPECT_EQ(a, (TestAccuracies{expected, expected, expected, expected, expected})) << c.text;
        EXPECT_EQ(s.proxy.port, c.port) << c.text;
    }
}

// What the load brought into range is told line by line (the command line prints it), in the order of the lines.
TEST(LocalSettingsFile, NotesEveryValueItBroughtIntoRange)
{
    QStringList values = defaults;
    values[0] = "0";
    values[5] = "1000";
    values[9] = "-3";
    values[12] = "70000";
    LocalSettings s;
    const SettingsReadResult r = read(settingsText(values), s);
    ASSERT_EQ(r.status, SettingsReadResult::Status::Loaded);
    QStringList notes;
    for (const SettingsReadResult::Clamped &clamped : r.clamped)
        notes << clamped.message("settaggi.nfo");
    EXPECT_EQ(notes,
              (QStringList{"settaggi.nfo, line 4: 0 is outside 1-99 and was read as 1",
                           "settaggi.nfo, line 9: 1000 is outside 1-99 and was read as 99",
                           "settaggi.nfo, line 13: -3 is outside 1-99 and was read as 1",
                           "settaggi.nfo, line 16: 70000 is outside 1-9999 and was read as 9999"}));
    EXPECT_EQ(s.accuracies.ct.sensitivity, 1);
    EXPECT_EQ(s.proxy.port, 9999);
    EXPECT_TRUE(read(settingsText(defaults), s).clamped.isEmpty());
}

// Qt's number conversions stop at a NUL as at the end of the text: "8<NUL>5" must not read as 8. A NUL in a number or
// in the truth value stops the load at that line like any other text that is not a number.
TEST(LocalSettingsFile, NulInsideANumberStopsTheLoad)
{
    const struct
    {
        int index; // into `defaults`, the file's line 3 onwards
        // Built with an explicit length, since a plain C string would end at the NUL. The literals
        // are split after \0 because \05 in one piece would be a single octal escape.
        QString text;
        // The message shows the NUL as a backslash and a zero, so 8, NUL, 5 appears as 8\05 and
        // the stray character can be seen.
        const char *reason;
    } cases[] = {
        {0,
         QString::fromLatin1("8\0"
                             "5",
                             3),
         "'8\\05' is not a whole number"},
        {3, QString::fromLatin1("42\0", 3), "'42\\0' is not a whole number"},
        {6,
         QString::fromLatin1("\0"
                             "42",
                             3),
         "'\\042' is not a whole number"},
        {10,
         QString::fromLatin1("1\0"
                             "0",
                             3),
         "'1\\00' is not a truth value (a number, True or False)"},
        {10, QString::fromLatin1("true\0", 5), "'true\\0' is not a truth value (a number, True or False)"},
        {12,
         QString::fromLatin1("80\0"
                             "80",
                             5),
         "'80\\080' is not a whole number"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        QStringList values = defaults;
        values[c.index] = c.text;
        LocalSettings s = customSettings();
        const SettingsReadResult r = read(settingsText(values), s);
        EXPECT_EQ(r.status, SettingsReadResult::Status::BadValue);
        EXPECT_EQ(r.line, c.index + 3);
        EXPECT_EQ(r.message("s.nfo"), QStringLiteral("s.nfo, line %1: %2").arg(c.index + 4).arg(c.reason));
    }
}

TEST(LocalSettingsFile, BadTruthValueStopsAfterTheTenAccuracies)
{
    QStringList values{"60", "80", "70",  "97",          "88",   "96",    "71",         "92",
                       "93", "77", "abc", "proxy.local", "3128", "nurse", "plainsecret"};
    LocalSettings s;
    s.proxy.host = QStringLiteral("kept.host");
    s.proxy.user = QStringLiteral("kept user");
    s.proxy.port = 8080;
    const SettingsReadResult r = read(settingsText(values), s);
    EXPECT_EQ(r.status, SettingsReadResult::Status::BadValue);
    EXPECT_EQ(r.line, 13);
    EXPECT_EQ(r.message("settaggi.nfo"), "settaggi.nfo, line 14: 'abc' is not a truth value (a number, True or False)");
    EXPECT_EQ(s.accuracies, customSettings().accuracies);
    EXPECT_FALSE(s.proxy.enabled);
    EXPECT_EQ(s.proxy.host, "kept.host");
    EXPECT_EQ(s.proxy.port, 8080);
    EXPECT_EQ(s.proxy.user, "kept user");
    EXPECT_TRUE(s.proxy.password.isEmpty());
}

TEST(LocalSettingsFile, IgnoresLinesAfterTheEighteenth)
{
    LocalSettings s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/TrailingLinesSettings.nfo"), s);
    ASSERT_EQ(r.status, SettingsReadResult::Status::Loaded);
    EXPECT_EQ(s.accuracies.ct, (TestAccuracy{60, 80}));
    EXPECT_TRUE(s.proxy.enabled);
    EXPECT_EQ(s.proxy.user, "nurse");
    EXPECT_TRUE(s.proxy.password == QStringLiteral("plainsecret"));
}

TEST(LocalSettingsWrite, WritesEighteenCrLfLinesOfLatin1)
{
    for (const bool on : {true, false}) {
        LocalSettings s = customSettings();
        s.proxy.enabled = on;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const SettingsWriteResult r = writeLocalSettings(buffer, s);
        ASSERT_TRUE(r.ok()) << r.reason.toStdString();
        const QByteArray expected = header + "60\r\n80\r\n70\r\n97\r\n88\r\n96\r\n71\r\n92\r\n93\r\n77\r\n"
            + (on ? "-1" : "0") + "\r\nproxy.local\r\n3128\r\ninfermi\xE8re\r\n\r\n";
        EXPECT_EQ(buffer.data(), expected) << "proxy " << on;
    }
}

TEST(LocalSettingsWrite, ReadingBackGivesEveryValue)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ProxyPasswordProtection protection(folder.filePath(QStringLiteral("keys")));
    const QString path = folder.filePath(QStringLiteral("settaggi.nfo"));

    LocalSettings extremes;
    extremes.accuracies = {{1, 99}, {99, 1}, {1, 1}, {99, 99}, {2, 98}};
    extremes.proxy.host = QStringLiteral("10.0.0.1");
    extremes.proxy.port = 9999;
    extremes.proxy.password = QStringLiteral("pässwörd € ; = ");
    LocalSettings custom = customSettings();
    custom.proxy.password = QStringLiteral("s3cret");
    LocalSettings lowPort = custom;
    lowPort.proxy.port = 1;
    lowPort.proxy.enabled = false;

    const struct
    {
        const char *label;
        LocalSettings settings;
    } cases[] = {{"defaults", LocalSettings{}}, {"custom", custom}, {"extremes", extremes}, {"port 1", lowPort}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const SettingsWriteResult written = writeLocalSettings(path, c.settings, &protection);
        ASSERT_TRUE(written.ok()) << written.message(path).toStdString();
        const QByteArray bytes = contentOf(path);
        EXPECT_TRUE(bytes.startsWith(header));
        EXPECT_EQ(bytes.count("\r\n"), SettingsFileLines);
        EXPECT_TRUE(bytes.endsWith("\r\n"));

        // Start from other values, so that a line left unread shows.
        LocalSettings back = customSettings();
        back.proxy.enabled = !c.settings.proxy.enabled;
        back.proxy.password = QStringLiteral("stale");
        const SettingsReadResult r = readLocalSettings(path, back, &protection);
        ASSERT_EQ(r.status, SettingsReadResult::Status::Loaded) << r.message(path).toStdString();
        EXPECT_TRUE(back == c.settings);
    }
}

// The file holds the proxy's user and password: readable by its owner alone, whatever the umask, and an earlier file
// that others could read is no longer readable by them once it is saved again.
TEST(LocalSettingsWrite, FileIsTheOwnersAloneWhateverTheUmask)
{
    const struct
    {
        mode_t umask;
        int earlierMode; // -1: no earlier file
    } cases[] = {{0, -1}, {0022, -1}, {0077, -1}, {0, 0666}, {0022, 0644}, {0, 0600}};
    for (const auto &c : cases) {
        // std::to_string prints decimal, so the octal 0022 shows as 18 and 0644 as 420 in the
        // trace.
        SCOPED_TRACE(std::to_string(c.umask) + " " + std::to_string(c.earlierMode));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("settaggi.nfo"));
        const QByteArray native = QFile::encodeName(path);
        if (c.earlierMode >= 0) {
            ASSERT_TRUE(writeLocalSettings(path, customSettings()).ok());
            // Sets the earlier mode after the save, because the save itself already makes the file
            // 0600.
            ASSERT_EQ(::chmod(native.constData(), mode_t(c.earlierMode)), 0);
        }
        // The umask belongs to the whole process, so it is put back straight after the save,
        // before an assertion can leave the test.
        const mode_t previous = ::umask(c.umask);
        const SettingsWriteResult r = writeLocalSettings(path, LocalSettings{});
        ::umask(previous);
        ASSERT_TRUE(r.ok()) << r.message(path).toStdString();
        struct stat status = {};
        ASSERT_EQ(::stat(native.constData(), &status), 0);
        // Drops the file type bits of st_mode and keeps the permissions with the set-id and sticky
        // bits.
        EXPECT_EQ(status.st_mode & 07777, 0600u);
    }
}

TEST(LocalSettingsWrite, PlainPasswordIsSealedAtTheNextSave)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ProxyPasswordProtection protection(folder.filePath(QStringLiteral("keys")));
    const QString path = folder.filePath(QStringLiteral("settaggi.nfo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo"), path));

    LocalSettings s;
    ASSERT_EQ(readLocalSettings(path, s, &protection).status, SettingsReadResult::Status::Loaded);
    EXPECT_TRUE(s.proxy.password == QStringLiteral("plainsecret"));
    // Reading a plain password needs no key.
    EXPECT_FALSE(QFile::exists(protection.keyFilePath()));

    ASSERT_TRUE(writeLocalSettings(path, s, &protection).ok());
    const QByteArray bytes = contentOf(path);
    const QStringList lines = fileLines(bytes);
    ASSERT_EQ(lines.size(), SettingsFileLines);
    EXPECT_TRUE(ProxyPasswordProtection::isProtected(lines.at(17)));
    EXPECT_FALSE(bytes.contains("plainsecret"));
    EXPECT_TRUE(QFile::exists(protection.keyFilePath()));

    LocalSettings back;
    ASSERT_EQ(readLocalSettings(path, back, &protection).status, SettingsReadResult::Status::Loaded);
    EXPECT_TRUE(back == s);
}

TEST(LocalSettingsFile, SealedPasswordWithoutItsKey)
{
    const QString path = QStringLiteral(ORBIKA_TEST_DATA "/LostKeySettings.nfo");
    const QString sealedLine = fileLines(contentOf(path)).value(17);
    ASSERT_TRUE(ProxyPasswordProtection::isProtected(sealedLine));

    // A reader that wants only the accuracies skips the password and looks for no key.
    LocalSettings plain;
    plain.proxy.password = QStringLiteral("stale");
    EXPECT_EQ(readLocalSettings(path, plain).status, SettingsReadResult::Status::Loaded);
    EXPECT_EQ(plain.accuracies.ct, (TestAccuracy{60, 80}));
    EXPECT_TRUE(plain.proxy.password.isEmpty());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ProxyPasswordProtection protection(folder.path());
    LocalSettings s;
    s.proxy.password = QStringLiteral("stale");
    const SettingsReadResult r = readLocalSettings(path, s, &protection);
    EXPECT_EQ(r.status, SettingsReadResult::Status::BadValue);
    EXPECT_EQ(r.line, 17);
    // Every other value is applied; the password is not guessed.
    EXPECT_TRUE(s.proxy.enabled);
    EXPECT_EQ(s.proxy.host, "proxy.local");
    EXPECT_EQ(s.proxy.port, 3128);
    EXPECT_EQ(s.proxy.user, "nurse");
    EXPECT_TRUE(s.proxy.password.isEmpty());
    const QString message = r.message(QStringLiteral("settaggi.nfo"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("settaggi.nfo, line 18: the saved proxy password cannot be "
                                                  "recovered")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(protection.keyFilePath())));
    EXPECT_FALSE(message.contains(sealedLine.mid(ProxyPasswordProtection::ProtectedPrefix.size(), 16)));
    EXPECT_FALSE(QFile::exists(protection.keyFilePath()));
}

TEST(LocalSettingsWrite, RefusalLeavesTheEarlierFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settaggi.nfo"));
    const QString keyFolder = folder.filePath(QStringLiteral("keys"));
    const ProxyPasswordProtection protection(keyFolder);
    const QString password = QStringLiteral("never-shown");

    ASSERT_TRUE(writeLocalSettings(path, customSettings(), &protection).ok());
    const QByteArray earlier = contentOf(path);

    // A damaged key is left for the user to fix, not replaced: other files may hold passwords sealed with it.
    ASSERT_TRUE(QDir().mkpath(keyFolder));
    QFile damaged(protection.keyFilePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("short");
    damaged.close();
    ASSERT_TRUE(damaged.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    LocalSettings withPassword = customSettings();
    withPassword.proxy.password = password;
    LocalSettings hostWithBreak = customSettings();
    hostWithBreak.proxy.host = QStringLiteral("proxy\r\n.local");
    LocalSettings userBeyondLatin1 = customSettings();
    userBeyondLatin1.proxy.user = QStringLiteral("€uro");

    const struct
    {
        const char *label;
        LocalSettings settings;
        const ProxyPasswordProtection *protection;
        SettingsWriteResult::Status status;
        QString reason;
    } cases[] = {
        {"damaged key", withPassword, &protection, SettingsWriteResult::Status::PasswordNotSealed,
         QStringLiteral("holds 5 bytes")},
        {"no protection", withPassword, nullptr, SettingsWriteResult::Status::PasswordNotSealed,
         QStringLiteral("proxy password cannot be protected")},
        {"line break in the host", hostWithBreak, &protection, SettingsWriteResult::Status::BadValue,
         QStringLiteral("proxy host")},
        {"user beyond Latin-1", userBeyondLatin1, &protection, SettingsWriteResult::Status::BadValue,
         QStringLiteral("proxy user")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const SettingsWriteResult r = writeLocalSettings(path, c.settings, c.protection);
        EXPECT_EQ(r.status, c.status);
        const QString message = r.message(path);
        EXPECT_TRUE(message.startsWith(QStringLiteral("The local settings cannot be saved to %1: ").arg(path)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_FALSE(message.contains(password));
        EXPECT_EQ(contentOf(path), earlier);
    }
    EXPECT_EQ(contentOf(protection.keyFilePath()), "short");
}

TEST(LocalSettingsWrite, UnwritablePlacesFailWithTheReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A plain file where the path needs a folder blocks the save for every user, so this test runs
    // as root too.
    QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QString path = folder.filePath(QStringLiteral("not-a-folder/settaggi.nfo"));
    const SettingsWriteResult r = writeLocalSettings(path, LocalSettings{});
    EXPECT_EQ(r.status, SettingsWriteResult::Status::Unwritable);
    EXPECT_FALSE(r.reason.isEmpty());
    EXPECT_TRUE(r.message(path).contains(path));

    // The device overload reports the same status when the device does not take writes.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    const SettingsWriteResult device = writeLocalSettings(readOnly, LocalSettings{});
    EXPECT_EQ(device.status, SettingsWriteResult::Status::Unwritable);
    EXPECT_FALSE(device.reason.isEmpty());
}

TEST(LocalSettingsWrite, ReadOnlyFolderKeepsTheEarlierFile)
{
    if (!permissionsBite())
        GTEST_SKIP() << "running as root, which folder permissions do not stop";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settaggi.nfo"));
    ASSERT_TRUE(writeLocalSettings(path, customSettings()).ok());
    const QByteArray earlier = contentOf(path);
    // The folder may be read and entered but not changed. Its mode is put back right after the
    // save, before the checks, so that the temporary folder can be removed however they end.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);

    const SettingsWriteResult r = writeLocalSettings(path, LocalSettings{});
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    EXPECT_EQ(r.status, SettingsWriteResult::Status::Unwritable);
    const QString message = r.message(path);
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    // Without its first letter the text matches with or without a capital.
    EXPECT_TRUE(message.contains(QStringLiteral("ermission denied"))) << message.toStdString();
    EXPECT_EQ(contentOf(path), earlier);
    // Also shows that the refused save leaves no temporary file beside the settings.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settaggi.nfo")});
}

TEST(LocalSettingsPlace, BesideTheProgramWhenItsFolderIsWritable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("bin"));
    const QString config = folder.filePath(QStringLiteral("config/orbika"));
    ASSERT_TRUE(QDir().mkpath(program));
    QFile file(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A writable tree made by `cmake --install`: the desktop entry beside bin/ tells it is installed.
    const QString installed = folder.filePath(QStringLiteral("prefix/bin"));
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("prefix/share/applications"))));
    QFile entry(folder.filePath(QStringLiteral("prefix/share/applications/orbika.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();

    const struct
    {
        const char *label;
        // The program's folder is chosen when it exists, is a folder, is writable and is not an
        // installed one; failing one of these, the configuration folder takes its place.
        QString programFolder;
        QString expectedFolder;
    } cases[] = {
        {"writable folder", program, program},
        {"missing folder", folder.filePath(QStringLiteral("gone")), config},
        {"a file, not a folder", file.fileName(), config},
        {"an installed tree, writable by its owner", installed, config},
        {"/usr/bin, writable by root", QStringLiteral("/usr/bin"), config},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(localSettingsPath(c.programFolder, config), QDir(c.expectedFolder).filePath("settaggi.nfo"));
    }

    // The configuration folder is made by the first save.
    const QString path = localSettingsPath(folder.filePath(QStringLiteral("gone")), config);
    ASSERT_TRUE(writeLocalSettings(path, customSettings()).ok());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(LocalSettingsPlace, ReadOnlyProgramFolderSendsItToTheConfiguration)
{
    if (!permissionsBite())
        GTEST_SKIP() << "running as root, which folder permissions do not stop";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("bin"));
    const QString config = folder.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0555), 0);
    // EXPECT and not ASSERT, so that a failure still reaches the line that makes the folder
    // writable again for its removal.
    EXPECT_EQ(localSettingsPath(program, config), QDir(config).filePath("settaggi.nfo"));
    ::chmod(QFile::encodeName(program).constData(), 0700);
}

// The proposed accuracies on another installation's file: every other line as it was, and a proxy password that the
// base held readable written sealed, or not at all.
TEST(LocalSettingsWithAccuracies, KeepsTheOtherLinesAndNeverWritesAPasswordReadable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo"); // proxy password "plainsecret"
    TestAccuracies proposed;
    proposed.ebus = {75, 97};

    const QString refused = folder.filePath(QStringLiteral("refused.nfo"));
    const SettingsWriteResult withoutProtection = writeSettingsWithAccuracies(refused, base, proposed);
    EXPECT_EQ(withoutProtection.status, SettingsWriteResult::Status::PasswordNotSealed);
    EXPECT_FALSE(QFile::exists(refused));

    const ProxyPasswordProtection protection(folder.filePath(QStringLiteral("keys")));
    const QString path = folder.filePath(QStringLiteral("proposed.nfo"));
    ASSERT_TRUE(writeSettingsWithAccuracies(path, base, proposed, &protection).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("plainsecret"));
    LocalSettings read;
    ASSERT_TRUE(readLocalSettings(path, read, &protection).ok());
    LocalSettings expected;
    ASSERT_TRUE(readLocalSettings(base, expected).ok());
    expected.accuracies = proposed;
    EXPECT_EQ(read, expected);
}

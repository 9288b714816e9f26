#include "app/LocalSettings.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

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

const QStringList defaults{"55", "81", "78", "99", "91", "99", "75", "93", "94", "78", "0", "", "21", "", ""};

} // namespace

TEST(LocalSettingsFile, ReadsEveryValue)
{
    LocalSettings s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo"), s);
    ASSERT_EQ(r.status, SettingsReadResult::Status::Loaded);
    EXPECT_EQ(s.accuracies.ct, (TestAccuracy{60, 80}));
    EXPECT_EQ(s.accuracies.petLarge, (TestAccuracy{94, 78}));
    EXPECT_TRUE(s.proxyEnabled);
    EXPECT_EQ(s.proxyHost, "proxy.local");
    EXPECT_EQ(s.proxyPort, 3128);
    EXPECT_EQ(s.proxyUser, "nurse");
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
        EXPECT_TRUE(s.proxyEnabled);
        EXPECT_EQ(s.proxyPort, 9999);
    }
    values[10] = "false";
    LocalSettings s;
    ASSERT_TRUE(read(settingsText(values), s).ok());
    EXPECT_FALSE(s.proxyEnabled);
}

TEST(LocalSettingsFile, ShortFileChangesNothing)
{
    LocalSettings s;
    s.proxyEnabled = true;
    const LocalSettings before = s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/TruncatedSettings.nfo"), s);
    EXPECT_EQ(r.status, SettingsReadResult::Status::TooShort);
    EXPECT_EQ(s, before);
    EXPECT_TRUE(r.message("settaggi.nfo").contains("17 lines"));
}

TEST(LocalSettingsFile, BadLineStopsTheReadKeepingEarlierValues)
{
    LocalSettings s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/NonNumberSettings.nfo"), s);
    EXPECT_EQ(r.status, SettingsReadResult::Status::BadValue);
    EXPECT_EQ(r.line, 6);
    EXPECT_EQ(s.accuracies.ct, (TestAccuracy{60, 80}));   // applied before the bad line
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

TEST(LocalSettingsFile, MissingFileIsNotAnError)
{
    LocalSettings s;
    const SettingsReadResult r = readLocalSettings(QStringLiteral(ORBIKA_TEST_DATA "/NoSuchSettings.nfo"), s);
    EXPECT_EQ(r.status, SettingsReadResult::Status::Missing);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(s, LocalSettings{});
}

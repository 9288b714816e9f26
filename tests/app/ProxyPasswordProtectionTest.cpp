/*
 * Exercises the sealing of proxy passwords against real key files on disk. Each test gets a fresh
 * temporary folder and a protection object over it. Sealing a non-empty password makes the
 * folder's key file if there is none, while opening a line only reads it. That file ties a line to
 * its folder: a second object over the same folder opens the line, and an object over another
 * folder must fail on it.
 */
#include "app/ProxyPasswordProtection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orbika;

// Passwords are compared with EXPECT_TRUE(a == b) so that a failure never prints one.

namespace {

// Keys must be owner-only whatever the umask of the program that makes them.
class OpenUmask
{
public:
    // With a umask of 0 a new file gets exactly the mode its maker asks for. Under a umask of 077,
    // a key requested as 0666 would still come out as 0600 and the mode check would pass wrongly.
    OpenUmask()
        : m_previous(::umask(0))
    {
    }
    ~OpenUmask() { ::umask(m_previous); }

private:
    // The umask belongs to the whole process, so the old value must be put back or later tests
    // would run with 0.
    mode_t m_previous;
};

// Gives 0 when the file cannot be examined, which equals none of the modes expected below, so a
// missing file fails the comparison.
mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// A file that cannot be opened reads as empty, just like an empty one; where that matters, the
// mode tells them apart.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here returns from this helper only, and the calling test goes on. The mode is
// set by chmod at the end, so the umask has no say in it.
void writeFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

class ProxyPasswordProtectionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QTemporaryDir folder;
    // Must stay declared after the folder: members are initialised in order of declaration, and
    // this one takes its path from it.
    ProxyPasswordProtection protection{folder.path()};
};

} // namespace

TEST_F(ProxyPasswordProtectionTest, SealsAndOpensPasswords)
{
    const struct
    {
        const char *label;
        QString password;
    } cases[] = {
        {"simple", QStringLiteral("s3cret")},
        {"blanks and punctuation", QStringLiteral(" pass; word = \"x\" ")},
        {"beyond Latin-1", QStringLiteral("pässwörd-€-日本")},
        {"long", QString(500, u'k')},
        {"looks sealed itself", QStringLiteral("orbika-secretbox-v1:AAAA")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const ProxyPasswordProtection::Result sealed = protection.protect(c.password);
        ASSERT_TRUE(sealed.ok) << sealed.error.toStdString();
        EXPECT_TRUE(sealed.error.isEmpty());
        // Another instance over the same folder, as at the next start of the program.
        const ProxyPasswordProtection::Result opened = ProxyPasswordProtection(folder.path()).unprotect(sealed.text);
        ASSERT_TRUE(opened.ok) << opened.error.toStdString();
        EXPECT_TRUE(opened.text == c.password);
    }
}

TEST_F(ProxyPasswordProtectionTest, SealedFormIsOneAsciiLineThatHidesThePassword)
{
    const QString password = QStringLiteral("hunter2-hunter2");
    const QString first = protection.protect(password).text;
    const QString second = protection.protect(password).text;

    ASSERT_TRUE(ProxyPasswordProtection::isProtected(first));
    const QString payload = first.mid(ProxyPasswordProtection::ProtectedPrefix.size());
    EXPECT_FALSE(payload.isEmpty());
    // The limit of 128 is needed because isLetterOrNumber also accepts letters such as é. Line
    // breaks are outside the allowed set, which keeps the sealed form on one line.
    for (QChar c : payload)
        EXPECT_TRUE((c.isLetterOrNumber() && c.unicode() < 128) || c == u'+' || c == u'/' || c == u'=')
            << int(c.unicode());
    EXPECT_FALSE(first.contains(password));
    // A fresh nonce every time: equal passwords do not give equal lines.
    EXPECT_NE(first, second);

    EXPECT_FALSE(ProxyPasswordProtection::isProtected(QStringLiteral("plainsecret")));
    EXPECT_FALSE(ProxyPasswordProtection::isProtected(QString()));
}

TEST_F(ProxyPasswordProtectionTest, PlainAndEmptyLinesPassThrough)
{
    // A line without the prefix comes back unchanged with ok set, so ok alone does not show that a
    // line was sealed.
    for (const QString &line : {QStringLiteral("plainsecret"), QString()}) {
        const ProxyPasswordProtection::Result opened = protection.unprotect(line);
        EXPECT_TRUE(opened.ok);
        EXPECT_TRUE(opened.text == line);
    }
    const ProxyPasswordProtection::Result empty = protection.protect(QString());
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.text.isEmpty());
    // Nothing to seal, so no key is made.
    EXPECT_FALSE(QFile::exists(protection.keyFilePath()));
}

TEST_F(ProxyPasswordProtectionTest, KeyIsMadeOnFirstNeedForItsOwnerOnly)
{
    const OpenUmask openUmask;
    // Neither level of this path exists yet, so sealing has to create the folders as well as the
    // key.
    const QString keyFolder = folder.filePath(QStringLiteral("config/orbika"));
    const ProxyPasswordProtection nested(keyFolder);
    EXPECT_EQ(nested.keyFilePath(), QDir(keyFolder).filePath(QStringLiteral("proxy.key")));
    EXPECT_FALSE(QFile::exists(nested.keyFilePath()));

    const ProxyPasswordProtection::Result sealed = nested.protect(QStringLiteral("first"));
    ASSERT_TRUE(sealed.ok) << sealed.error.toStdString();
    EXPECT_EQ(modeOf(nested.keyFilePath()), mode_t(0600));
    const QByteArray key = contentOf(nested.keyFilePath());
    EXPECT_EQ(key.size(), ProxyPasswordProtection::KeyBytes);
    // No temporary file is left beside the key.
    EXPECT_EQ(QDir(keyFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("proxy.key")});

    // Later seals reuse the key, so earlier lines stay readable.
    ASSERT_TRUE(nested.protect(QStringLiteral("second")).ok);
    EXPECT_EQ(contentOf(nested.keyFilePath()), key);
    EXPECT_TRUE(nested.unprotect(sealed.text).text == QStringLiteral("first"));
}

TEST_F(ProxyPasswordProtectionTest, OpeningNeverMakesAKey)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // Sealed under the other folder's key, so the line is genuine while the fixture's folder still
    // has no key at all.
    const QString sealed = ProxyPasswordProtection(other.path()).protect(QStringLiteral("elsewhere")).text;

    const ProxyPasswordProtection::Result opened = protection.unprotect(sealed);
    EXPECT_FALSE(opened.ok);
    EXPECT_TRUE(opened.text.isEmpty());
    EXPECT_TRUE(opened.error.contains(QDir::toNativeSeparators(protection.keyFilePath())));
    EXPECT_FALSE(QFile::exists(protection.keyFilePath()));
}

TEST_F(ProxyPasswordProtectionTest, AlteredOrForeignLinesFailWithoutEchoingThem)
{
    const QString password = QStringLiteral("tampered-secret");
    const QString sealed = protection.protect(password).text;
    const qsizetype prefix = ProxyPasswordProtection::ProtectedPrefix.size();
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString foreign = ProxyPasswordProtection(other.path()).protect(password).text;

    QString flipped = sealed;
    // Halfway into the payload, clear of any padding at its end: with 80 payload characters it is
    // the one at offset 40. Swapping A for B, and anything else for A, guarantees a real change.
    const qsizetype middle = prefix + (sealed.size() - prefix) / 2;
    flipped[middle] = flipped.at(middle) == u'A' ? u'B' : u'A';

    // Cutting 8 characters removes two whole base64 groups, so what remains still decodes and must
    // be refused for its content. Keeping 12 characters leaves only 9 bytes.
    const struct
    {
        const char *label;
        QString line;
    } cases[] = {
        {"one character changed", flipped},
        {"cut short", sealed.left(sealed.size() - 8)},
        {"shorter than a nonce", sealed.left(prefix + 12)},
        {"prefix alone", ProxyPasswordProtection::ProtectedPrefix.toString()},
        {"not base64", ProxyPasswordProtection::ProtectedPrefix.toString() + QStringLiteral("!!not*base64!!")},
        {"sealed under another key", foreign},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const ProxyPasswordProtection::Result opened = protection.unprotect(c.line);
        EXPECT_FALSE(opened.ok);
        EXPECT_TRUE(opened.text.isEmpty());
        EXPECT_FALSE(opened.error.isEmpty());
        EXPECT_FALSE(opened.error.contains(password));
        const QString payload = c.line.mid(prefix, 16);
        // The prefix alone has no payload, and contains() is true for an empty string, so the
        // check would fail there without cause.
        if (!payload.isEmpty()) {
            EXPECT_FALSE(opened.error.contains(payload));
        }
    }
}

TEST_F(ProxyPasswordProtectionTest, UnfitKeyFileIsAnErrorAndIsLeftAlone)
{
    QTemporaryDir sealer;
    ASSERT_TRUE(sealer.isValid());
    // Sealed in a separate folder so that opening gets a proper sealed line and has to consult the
    // bad key file; a plain line would pass through without failing.
    const QString sealed = ProxyPasswordProtection(sealer.path()).protect(QStringLiteral("kept")).text;

    // The wrong-mode cases hold a full 32 bytes and the wrong-size cases have mode 0600, so each
    // has a single defect, and the reason must appear in the error.
    const struct
    {
        const char *label;
        QByteArray bytes;
        mode_t mode;
        const char *reason;
    } cases[] = {
        {"one byte short", QByteArray(31, 'k'), 0600, "31 bytes"},
        {"empty", QByteArray(), 0600, "0 bytes"},
        {"readable by everyone", QByteArray(32, 'k'), 0644, "mode 0644"},
        {"readable by the group", QByteArray(32, 'k'), 0640, "mode 0640"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString key = protection.keyFilePath();
        QFile::remove(key);
        writeFile(key, c.bytes, c.mode);

        // Both calls finish before the first check, so the key is compared below after sealing and
        // opening have each met it.
        for (const ProxyPasswordProtection::Result &result :
             {protection.protect(QStringLiteral("new")), protection.unprotect(sealed)}) {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.text.isEmpty());
            EXPECT_TRUE(result.error.contains(QDir::toNativeSeparators(key))) << result.error.toStdString();
            EXPECT_TRUE(result.error.contains(QLatin1String(c.reason))) << result.error.toStdString();
        }
        // Replacing the key would make every password sealed with it unreadable.
        EXPECT_EQ(contentOf(key), c.bytes);
        // The mode must not be tightened either. In the empty case this also proves the file still
        // exists, since a missing one gives 0.
        EXPECT_EQ(modeOf(key), c.mode);
    }
}

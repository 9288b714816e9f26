#include "reports/DatabaseFile.h"

#include "DatabaseTextReference.h"
#include "FileSizeLimit.h"
#include "reports/CsvExport.h"
#include "reports/ReportText.h"
#include "reports/TextScrambler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orbika;
using orbika::testsupport::FileSizeLimit;

namespace {

// Sixteen different characters, a key that saving and loading accept; the failure tests pass other
// strings to get a refusal.
const QByteArray key = "k3x9q1m7v0b5t2wz";

// A failed open gives a marker text instead of an empty array, so a comparison cannot take an
// unreadable file for an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT_TRUE returns from this helper alone: the calling test is marked failed but runs
// on. The bytes reach the disk when the QFile is destroyed at the end of the function.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two empty entries and bytes above 0x7f are included because they are the easiest to lose. As
// database text this is 61 bytes: entries of 24, 0, 26, 0 and 1 bytes, plus a CR LF after each of
// the five.
const QList<QByteArray> someEntries{"<id_>caso 1<c01_>2<end!>", "", "<id_>perch\xe9 \xa7<c11_>\xa7<end!>", "", "x"};

} // namespace

TEST(DatabaseText, EveryEntryEndsWithCrLf)
{
    // No entries give no bytes, while one empty entry gives a CR LF; that is what keeps the two
    // apart on reading back.
    EXPECT_EQ(databaseText({}), "");
    EXPECT_EQ(databaseText({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(splitDatabaseText("a\r\n\r\nb\r\n"), (QList<QByteArray>{"a", "", "b"}));
    EXPECT_EQ(splitDatabaseText("a\rb\nc\r\nlast"), (QList<QByteArray>{"a\rb\nc", "last"})); // lone CR, LF stay
    // The break ends an entry and does not separate two, so a lone CR LF is one empty entry, not
    // two.
    EXPECT_EQ(splitDatabaseText("\r\n"), (QList<QByteArray>{""}));
    EXPECT_TRUE(splitDatabaseText("").isEmpty());
}

// The path is matched as text, without regard to case: ".orb" or ".eod" counts wherever it stands,
// and ".eod" wins when both occur, in either order. The dot is needed, so "dborb" matches nothing.
TEST(DatabaseForm, ChosenByThePathAlone)
{
    const struct
    {
        const char *path;
        DatabaseForm form;
    } cases[] = {
        {"/data/db.orb", DatabaseForm::Open},
        {"/data/DB.ORB", DatabaseForm::Open},
        {"/data/db.eod", DatabaseForm::Scrambled},
        {"C:\\data\\db.orb.eod", DatabaseForm::Scrambled}, // the later, scrambled reading decides
        {"/data/db.eod.orb", DatabaseForm::Scrambled},
        {"/my.orbs/db.txt", DatabaseForm::Open}, // anywhere in the path
        {"/data/db.txt", DatabaseForm::Unknown},
        {"/data/dborb", DatabaseForm::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(databaseFormOfPath(c.path), c.form) << c.path;
}

// Open files are read more loosely than splitDatabaseText() reads: CR LF, a lone LF and a lone CR
// each end an entry. A final break adds no empty entry, and a last line without a break still
// counts.
TEST(OpenDatabase, LineBreaksOfEveryKindGiveTheSameEntries)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        QList<QByteArray> entries;
    } cases[] = {
        {"Windows", "a\r\nb\r\n", {"a", "b"}},
        {"Unix", "a\nb\n", {"a", "b"}},
        {"old Macintosh", "a\rb\r", {"a", "b"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"empty line inside", "a\n\nb\n", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"one empty line", "\r\n", {""}},
        {"empty file", "", {}},
        {"8-bit bytes kept", "perch\xe9\xa7\n", {"perch\xe9\xa7"}},
    };
    for (const auto &c : cases) {
        const OpenDatabaseContent content = readOpenDatabase(c.bytes);
        EXPECT_EQ(content.entries, c.entries) << c.what;
        // Without a byte order mark the bytes are taken as they stand, so there is nothing to
        // replace, even for values above 0x7f.
        EXPECT_EQ(content.replacedCharacters, 0) << c.what;
    }
}

// Text behind a UTF-16 or UTF-8 mark is turned into the 8-bit form of the entries, é becoming the
// byte e9 and § the byte a7. A Greek letter has no such byte: it becomes "?" and is counted.
TEST(OpenDatabase, ByteOrderMarksAreDecoded)
{
    const QList<QByteArray> expected16{"<id_>perch\xe9<c01_>2<end!>", "<id_>\xa7 due<c11_>\xa7<end!>"};
    const struct
    {
        const char *file;
        QList<QByteArray> entries;
        qsizetype replaced;
    } cases[] = {
        {"Utf16LeMarkNoFinalBreak.orb", expected16, 0},
        {"Utf16BeMarkNoFinalBreak.orb", expected16, 0},
        {"Utf8MarkGreekId.orb", {"<id_>caso ?<c01_>2<end!>", "<id_>perch\xe9<c01_>1<end!>"}, 1},
    };
    for (const auto &c : cases) {
        const QString path = QStringLiteral(ORBIKA_TEST_DATA "/") + c.file;
        const DatabaseLoadResult result = loadDatabaseFile(path, key);
        // This ASSERT ends the whole test at the first file that does not load, since the
        // comparisons below would add nothing.
        ASSERT_TRUE(result.ok) << c.file << ": " << result.message.toStdString();
        EXPECT_EQ(result.entries, c.entries) << c.file;
        EXPECT_EQ(result.replacedCharacters, c.replaced) << c.file;
        // Replaced characters do not fail the load. The result stays ok and its message names the
        // file, so a message that names the file has to appear exactly when the count is above
        // zero.
        EXPECT_EQ(result.message.contains(c.file), c.replaced > 0) << result.message.toStdString();
    }
    // A mark alone is an empty file, and a cut-off UTF-8 sequence is replaced, not dropped.
    EXPECT_TRUE(readOpenDatabase("\xef\xbb\xbf").entries.isEmpty());
    // The literal is in two parts because a hex escape takes in all hex digits that follow: in one
    // piece, the "ab" would become part of the escape for the byte bf.
    const OpenDatabaseContent cut = readOpenDatabase("\xef\xbb\xbf"
                                                     "ab\xc3");
    // c3 opens a two-byte sequence whose second byte is not there, so it gives one "?" and a count
    // of one.
    EXPECT_EQ(cut.entries, QList<QByteArray>{"ab?"});
    EXPECT_EQ(cut.replacedCharacters, 1);
}

// The readers take a file a block at a time. Whatever the blocks, they must give what a reading of the whole text
// gives: breaks, CR LF pairs, multibyte and cut-off sequences and code units that straddle two blocks included.
TEST(ReadDatabaseEntries, AnyBlockSizeGivesTheEntriesOfTheWholeText)
{
    const QByteArray utf16le = QByteArray("\xff\xfe")
        + QByteArray::fromRawData(reinterpret_cast<const char *>(u"a\u00e9\r\n\U0001F600b\rc\nd\r\r\n\xd800x\u3042"),
                                  34);
    QByteArray utf16be = utf16le;
    for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2)
        std::swap(utf16be[i], utf16be[i + 1]);
    const QByteArray open[] = {
        "a\r\nb\nc\rd\r\n\r\n\n\re",
        "perch\xe9\xa7\r\r\n\n\r\n",
        "\r",
        "\xef\xbb\xbf\xef\xbb\xbf"
        "caf\xc3\xa9\r\n\xce\xb1\xe2\x82\r\n\xf0\x9f\x98\x80x\n\xc3",
        "\xef\xbb\xbf\xe2\x82\xac\xe2\n\xff\xfe\r",
        utf16le,
        utf16be,
        utf16le.left(utf16le.size() - 1),
        QByteArray("\xfe\xff\xff\xff\x81\x6d\x00\x0a\xff", 9), // half a unit after the last break
        "\xff\xfe",
        "\xfe",
    };
    // Entries are handed on as they come, before the end shows whether a line held a report tag.
    const auto readInBlocks = [](const QByteArray &bytes, DatabaseForm form, qsizetype blockSize, bool database) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QList<QByteArray> entries;
        const DatabaseLoadResult result = readDatabaseEntries(
            buffer, form, key, "db",
            [&](QByteArrayView entry) {
                entries.append(entry.toByteArray());
                return true;
            },
            blockSize);
        EXPECT_EQ(result.ok, database) << result.message.toStdString();
        EXPECT_EQ(result.problem,
                  database ? DatabaseLoadResult::Problem::None : DatabaseLoadResult::Problem::NotReports);
        EXPECT_TRUE(result.entries.isEmpty());
        return std::pair(entries, result.replacedCharacters);
    };
    const qsizetype blockSizes[] = {1, 2, 3, 4, 5, 7, 16, DatabaseBlockSize};
    for (const QByteArray &bytes : open) {
        const OpenDatabaseContent whole = readOpenDatabase(bytes);
        const DatabaseLoadResult stored = readDatabase(bytes, DatabaseForm::Open, key, "db");
        EXPECT_EQ(stored.ok, whole.isReportDatabase) << bytes.toHex().constData();
        if (stored.ok) {
            EXPECT_EQ(stored.entries, whole.entries) << bytes.toHex().constData();
            EXPECT_EQ(stored.entries.text(), databaseText(whole.entries)) << bytes.toHex().constData();
        }
        for (const qsizetype blockSize : blockSizes) {
            const auto [entries, replaced] = readInBlocks(bytes, DatabaseForm::Open, blockSize, whole.isReportDatabase);
            EXPECT_EQ(entries, whole.entries) << bytes.toHex().constData() << " in blocks of " << blockSize;
            EXPECT_EQ(replaced, whole.replacedCharacters) << bytes.toHex().constData() << " in blocks of " << blockSize;
        }
    }
    const QByteArray texts[] = {"a\r\nb\rc\n\r\n\r\nlast", "\r\n", "x\r", "r<\r\n<oggi>", databaseText(someEntries)};
    for (const QByteArray &text : texts) {
        const QByteArray scrambled = *scramble(text, key, 0, 3);
        for (const qsizetype blockSize : blockSizes) {
            const bool database = holdsReportTag(text);
            const auto [entries, replaced] = readInBlocks(scrambled, DatabaseForm::Scrambled, blockSize, database);
            // A refused file's last entry, which ends without a break, is never handed on.
            QList<QByteArray> expected = splitDatabaseText(text);
            if (!database && !text.endsWith("\r\n"))
                expected.removeLast();
            EXPECT_EQ(entries, expected) << text.toHex().constData() << " in blocks of " << blockSize;
        }
    }
}

// The receiver answers true for the first entry and false for the second. Reading must end there,
// with three entries of the five still to come, and report Stopped as the problem, so a caller can
// tell its own stop from a damaged file.
TEST(ReadDatabaseEntries, AReceiverThatStopsEndsTheReading)
{
    const QByteArray scrambled = scrambledDatabaseText(someEntries, key);
    for (const auto &[form, bytes] :
         {std::pair(DatabaseForm::Scrambled, scrambled), std::pair(DatabaseForm::Open, databaseText(someEntries))}) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        int taken = 0;
        // Blocks of four bytes let the stop fall well before the end of the data, with more blocks
        // left unread.
        const DatabaseLoadResult result = readDatabaseEntries(
            buffer, form, key, "db", [&](QByteArrayView) { return ++taken < 2; }, 4);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.problem, DatabaseLoadResult::Problem::Stopped);
        EXPECT_EQ(taken, 2);
    }
}

// The compact store against the list it stands for, through every change the report list makes.
TEST(ReportEntries, ChangesKeepTextAndEntriesInStep)
{
    QList<QByteArray> model;
    ReportEntries store;
    // Holds the store against the plain list in three ways, as entries, as text and as a converted
    // list. It then builds a new store from the text, so entry bounds that no longer fit the text
    // show up at the step that spoiled them.
    const auto check = [&](const char *step) {
        EXPECT_EQ(store, model) << step;
        EXPECT_EQ(store.text(), databaseText(model)) << step;
        EXPECT_EQ(store.toList(), model) << step;
        EXPECT_EQ(ReportEntries::fromDatabaseText(store.text()), splitDatabaseText(store.text())) << step;
    };
    check("empty");
    for (const QByteArray &entry : someEntries) {
        store.append(entry);
        model.append(entry);
    }
    check("appended");
    // The new entry is longer than the old one and the next replacement is empty, so the text
    // behind the changed place has to move both ways.
    store.replace(2, "longer than it was before");
    model[2] = "longer than it was before";
    store.replace(0, "");
    model[0] = "";
    store.replace(4, store.at(3)); // a view into the store itself
    model[4] = model[3];
    // An index outside the store is ignored. The model gets no matching change, so the check fails
    // if the store reacts.
    store.replace(9, "out of range");
    check("replaced");
    // The second argument is a count: entries 1 and 2 go, and three empty ones remain. The
    // removals at 5 and -1 must then leave the store alone.
    store.remove(1, 2);
    model.remove(1, 2);
    store.remove(5);
    store.remove(-1);
    check("removed");
    // The entry "y\r" ends in a CR that belongs to it, so the text holds CR CR LF there; reading
    // it back must keep the first CR with the entry.
    store.append(ReportEntries{"x", "y\r"});
    model << "x"
          << "y\r";
    check("another store appended");
    EXPECT_EQ(store.value(99), QByteArray());
    store.clear();
    model.clear();
    check("cleared");
    // Filled as a reader fills it: the pieces of a text cut anywhere, a CR LF cut in two included.
    const QByteArray text = "a\r\nb\rc\r\n\r\nlast";
    // Tries all 15 cuts of the 14 bytes. At cut 2 the first part ends in "a\r" and the LF arrives
    // with the second part, so the entry may not be settled before then.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        ReportEntries read;
        read.appendText(text.first(cut));
        read.takeCompleteEntries();
        read.appendText(text.sliced(cut));
        read.takeCompleteEntries();
        // "last" has no break after it and is not complete until the text is declared finished.
        // The store then ends it with CR LF, which is why its text is the input plus one break.
        read.finishText();
        EXPECT_EQ(read, splitDatabaseText(text)) << cut;
        EXPECT_EQ(read.text(), text + "\r\n") << cut;
    }
}

// Follows both an empty and a filled database to disk and back. A scrambled file is one filler
// character and then two symbols for each byte of text, so an empty database is a file of one
// character.
TEST(ScrambledDatabase, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("db.eod");

    ASSERT_TRUE(saveDatabaseFile(path, {}, key).ok);
    const QByteArray empty = readAll(path);
    EXPECT_EQ(empty.size(), 1);
    EXPECT_FALSE(key.contains(empty.at(0))); // the filler is never a key character
    DatabaseLoadResult loaded = loadDatabaseFile(path, key);
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.entries.isEmpty());

    // Saved twice, the files differ at most in the filler, and both load back exactly.
    const QString second = dir.filePath("DB2.EOD");
    ASSERT_TRUE(saveDatabaseFile(path, someEntries, key).ok);
    ASSERT_TRUE(saveDatabaseFile(second, someEntries, key).ok);
    const QByteArray a = readAll(path);
    const QByteArray b = readAll(second);
    // The 61 bytes of text give 2 * 61 + 1 = 123 characters.
    EXPECT_EQ(a.size(), 2 * databaseText(someEntries).size() + 1);
    EXPECT_EQ(a.mid(1), b.mid(1));
    for (const QString &p : {path, second}) {
        loaded = loadDatabaseFile(p, key);
        ASSERT_TRUE(loaded.ok) << loaded.message.toStdString();
        EXPECT_EQ(loaded.entries, someEntries);
    }
}

// The symbols may be laid out over several lines, as the reader passes over blanks and breaks
// before it pairs them.
TEST(ScrambledDatabase, LineBreaksAndBlanksInTheFileAreIgnored)
{
    const QByteArray scrambled = scrambledDatabaseText(someEntries, key);
    QByteArray spread;
    // Pieces of seven characters end in CR LF and a blank by turns, since i is 0, 7, 14 and so on.
    // The filler takes one place in the first piece, so the second ends in the middle of a pair.
    for (qsizetype i = 0; i < scrambled.size(); i += 7)
        spread += scrambled.mid(i, 7) + (i % 2 ? " " : "\r\n");
    const DatabaseLoadResult loaded = readDatabase(spread, DatabaseForm::Scrambled, key, "db.eod");
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.entries, someEntries);
}

// Saving and loading have to choose the form alike. Were the two to disagree on a path holding
// both endings, the program could not load what it had saved.
TEST(ScrambledDatabase, OrbEodPathIsReadScrambled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("x.orb.eod");
    ASSERT_TRUE(saveDatabaseFile(path, someEntries, key).ok);
    const DatabaseLoadResult loaded = loadDatabaseFile(path, key);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.entries, someEntries);
}

TEST(LoadDatabaseFile, FailuresNameTheFileAndLoadNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder has a valid ending, so the path check lets it through and the refusal has to come
    // from trying to read it.
    const QString folderNamedEod = dir.filePath("folder.eod");
    ASSERT_TRUE(QDir().mkdir(folderNamedEod));
    const QString good = dir.filePath("good.eod");
    ASSERT_TRUE(saveDatabaseFile(good, someEntries, key).ok);
    const QString plain = dir.filePath("reports.txt");
    writeAll(plain, "<id_>a<end!>\r\n");
    // A device never ends, and the opening of a pipe waits for a writer that never comes.
    const QString device = dir.filePath("zero.eod");
    // The ending belongs to the link while the endless device is what it points to, so the kind of
    // file has to be judged at the target.
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    const QString pipe = dir.filePath("pipe.orb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const struct
    {
        const char *what;
        QString path;
        QByteArray key;
        const char *reason;
    } cases[] = {
        {"odd number of symbols", ORBIKA_TEST_DATA "/OddSymbolCount.eod", key, "does not decode"},
        {"invalid key", good, "short", "key is not valid"},
        {"neither .orb nor .eod", plain, key, "*.eod"},
        {"missing file", dir.filePath("missing.orb"), key, "cannot be read"},
        {"a folder", folderNamedEod, key, "cannot be read"},
        {"a device", device, key, "cannot be read: it is not a file"},
        {"a pipe", pipe, key, "cannot be read: it is not a file"},
    };
    for (const auto &c : cases) {
        // For the pipe, a load that opened it in the ordinary way would hang here instead of
        // failing an expectation.
        const DatabaseLoadResult result = loadDatabaseFile(c.path, c.key);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_TRUE(result.entries.isEmpty()) << c.what;
        // The path is compared in the platform's own separators, the form in which the message
        // shows it.
        EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(c.path))) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(c.reason)) << c.what << ": " << result.message.toStdString();
        EXPECT_FALSE(result.message.contains(key)) << "the key must never show";
    }
}

namespace {

// A file that another program cuts to `cutAt` bytes once the reader has got that far, as a truncation during a load.
class CutFile : public QIODevice
{
public:
    // Unbuffered, so that pos() in readData() is the place the reader has really reached.
    // QIODevice's own buffer would read ahead and blur where the cut falls.
    CutFile(QByteArray content, qint64 cutAt)
        : m_content(std::move(content))
        , m_cutAt(cutAt)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Gives the full size until the cut is made and the shorter one afterwards, as a real file
    // would.
    qint64 size() const override { return m_content.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The cut is made by the first read at or past it, not by the one that reaches it. With
        // cutAt 1000, the first read gives at most 1000 bytes; the next one cuts the content,
        // finds 1000 - 1000 = 0 bytes left and returns 0. A cut at the full size changes nothing.
        if (pos() >= m_cutAt)
            m_content.truncate(m_cutAt);
        // Short reads, as from a file, none of them past the cut before it is made.
        const qint64 untilCut = pos() < m_cutAt ? m_cutAt - pos() : maxSize;
        const qint64 count = std::min({maxSize, m_content.size() - pos(), qint64(64 * 1024), untilCut});
        // The count is held at zero or above, because a position past the shortened end would make
        // the difference negative.
        std::copy_n(m_content.constData() + pos(), std::max<qint64>(count, 0), data);
        return std::max<qint64>(count, 0);
    }
    // QIODevice leaves this function pure, so it has to exist; -1 reports an error to whoever
    // writes.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Shares its bytes with the caller's array until truncate() detaches it, so one content can
    // serve several cuts.
    QByteArray m_content;
    qint64 m_cutAt;
};

// The running number makes the entries differ, so a lost, doubled or misplaced one shows in a
// comparison.
QList<QByteArray> manyEntries(int count)
{
    QList<QByteArray> entries;
    for (int i = 0; i < count; ++i)
        entries << "<id_>caso " + QByteArray::number(i) + "<c01_>2<c02_>3<c07_>2<user>user7<oggi>14/12/2018<end!>";
    return entries;
}

} // namespace

// A file cut short while it is read is an error that says so, in both forms, wherever the cut falls.
TEST(ReadDatabase, FileCutWhileReadIsAnError)
{
    const QList<QByteArray> entries = manyEntries(40000);
    const QByteArray scrambled = scrambledDatabaseText(entries, key);
    const QByteArray open = databaseText(entries);
    // Keeps the cut at one megabyte and one byte well inside the content; with less data the cut
    // would not happen.
    ASSERT_GT(scrambled.size(), 3 * 1024 * 1024);
    const struct
    {
        DatabaseForm form;
        const QByteArray &content;
    } forms[] = {{DatabaseForm::Scrambled, scrambled}, {DatabaseForm::Open, open}};
    for (const auto &f : forms) {
        // Cuts before the first byte, early on, just past a megabyte and one byte before the end.
        // The last leaves nearly all the data, so the reader has to compare sizes to notice it.
        for (const qint64 cutAt : {qint64(0), qint64(1000), qint64(1024 * 1024 + 1), f.content.size() - 1}) {
            SCOPED_TRACE(std::to_string(int(f.form)) + " cut at " + std::to_string(cutAt));
            CutFile file(f.content, cutAt);
            const DatabaseLoadResult result = readDatabase(file, f.form, key, "cut.eod");
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.entries.isEmpty());
            // The message gives the bytes read and the size at the start: an open text of 2828890
            // bytes cut at 1000 reads "1000 of 2828890 bytes".
            EXPECT_EQ(result.message,
                      QStringLiteral("cut.eod cannot be read: it got shorter while it was read (%1 of %2 bytes); "
                                     "another program is changing it")
                          .arg(cutAt)
                          .arg(f.content.size()));
        }
        // The counterpart: the same device without an effective cut, which shows that short reads
        // alone are no error.
        CutFile whole(f.content, f.content.size());
        const DatabaseLoadResult result = readDatabase(whole, f.form, key, "whole.eod");
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(result.entries, entries);
    }
}

// Another program truncates and rewrites the file over and over while it is loaded. A memory-mapped file would kill
// this program with SIGBUS at the first page past the new end; read, each load gives the file as it was read, or an
// error that names it.
TEST(LoadDatabaseFile, TruncatedMeanwhileNeverCrashes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("busy.eod");
    const QList<QByteArray> entries = manyEntries(20000);
    const QByteArray content = scrambledDatabaseText(entries, key);
    writeAll(path, content);
    const QByteArray native = QFile::encodeName(path);
    // One descriptor stays open for the whole test, so the writer changes the same file in place
    // and does not put a new one at the path.
    const int writer = ::open(native.constData(), O_WRONLY);
    ASSERT_GE(writer, 0);

    std::atomic<bool> stop{false};
    std::thread cutter([&] {
        while (!stop) {
            // Cuts the file to a third and writes it back in full from offset 0, leaving a short
            // time in which a load sees it shortened. The loop ends by itself when either call
            // fails.
            if (::ftruncate(writer, content.size() / 3) != 0
                || ::pwrite(writer, content.constData(), size_t(content.size()), 0) != content.size())
                break;
        }
    });
    int failed = 0;
    // The loop uses EXPECT because an ASSERT would return from the test while the thread is still
    // joinable, and destroying such a thread ends the program.
    for (int i = 0; i < 40; ++i) {
        const DatabaseLoadResult result = loadDatabaseFile(path, key);
        if (!result.ok) {
            ++failed;
            EXPECT_TRUE(result.message.startsWith(path + " cannot be")) << result.message.toStdString();
        } else {
            // A load may succeed on a shortened file, so fewer entries are accepted, but not more
            // than were written.
            EXPECT_LE(result.entries.size(), entries.size());
        }
    }
    stop = true;
    // The thread has to be done before the descriptor it writes to is closed.
    cutter.join();
    ::close(writer);
    // How many loads fail depends on timing, so the number is recorded and not tested.
    RecordProperty("failed loads", failed);
}

// New files for a caller that promises to replace nothing: whatever is at the path, a symbolic link that points
// nowhere included, stops the writing, and nothing is left behind.
TEST(CreateFileWhole, ReplacesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString earlier = dir.filePath("earlier");
    writeAll(earlier, "earlier");
    // Following this link would create "planted", which is why that name is looked for after the
    // attempts.
    const QString dangling = dir.filePath("dangling");
    ASSERT_TRUE(QFile::link(dir.filePath("planted"), dangling));
    const QString toEarlier = dir.filePath("to-earlier");
    ASSERT_TRUE(QFile::link(earlier, toEarlier));
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Listed before the attempts and with hidden files, so that a temporary file with a leading
    // dot would show in the comparison.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    for (const QString &path : {earlier, dangling, toEarlier, folder}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(createFileWhole(path, "new", QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                  "something is there already (a file, a folder or a symbolic link)");
    }
    // Another kind of failure, a missing parent folder: a reason has to come back, but its wording
    // is left open.
    EXPECT_FALSE(createFileWhole(dir.filePath("no-folder/new"), "new", QFileDevice::ReadOwner).isEmpty());
    EXPECT_EQ(readAll(earlier), "earlier");
    EXPECT_FALSE(QFile::exists(dir.filePath("planted")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

    // A new file gets the given mode whatever the umask.
    const QString fresh = dir.filePath("fresh");
    // With the umask at 0 the system takes no permission away, so a mode of 0640 has to come from
    // the function itself. The umask belongs to the whole process and is put back straight after
    // the call.
    const mode_t previous = ::umask(0);
    const QString made =
        createFileWhole(fresh, "content", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ::umask(previous);
    EXPECT_TRUE(made.isEmpty()) << made.toStdString();
    EXPECT_EQ(readAll(fresh), "content");
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &status), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 for the owner's read and
    // write plus 0040 for the group's read.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // One entry more than before is the new file itself; a temporary file left over would make it
    // two.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              before.size() + 1);
}

TEST(LoadDatabaseFile, UnreadableFile)
{
    // Permissions do not hold root back, so the load would succeed and the test would fail for the
    // wrong reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("locked.orb");
    writeAll(path, "<id_>a<end!>\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const DatabaseLoadResult result = loadDatabaseFile(path, key);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(path)) << result.message.toStdString();
}

TEST(SaveDatabaseFile, FailureKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString aFile = dir.filePath("plain");
    writeAll(aFile, "not a folder");
    // A regular file stands where the path needs a folder, so not even a temporary file can be
    // created.
    const FileSaveResult underFile = saveDatabaseFile(aFile + "/db.eod", someEntries, key);
    EXPECT_FALSE(underFile.ok);
    EXPECT_TRUE(underFile.message.contains(aFile + "/db.eod")) << underFile.message.toStdString();

    const QString earlier = dir.filePath("db.eod");
    ASSERT_TRUE(saveDatabaseFile(earlier, {"old"}, key).ok);
    const QByteArray before = readAll(earlier);
    // An unusable key has to stop the save before the existing file is touched.
    const FileSaveResult badKey = saveDatabaseFile(earlier, someEntries, "not a key");
    EXPECT_FALSE(badKey.ok);
    EXPECT_EQ(readAll(earlier), before);

    // Stands after the first two parts because skipping returns from the test; those parts hold
    // for root as well.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Without write permission on the folder no new file can be made in it, though db.eod itself
    // stays writable.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const FileSaveResult readOnly = saveDatabaseFile(earlier, someEntries, key);
    // Given back before the checks, since the temporary folder can delete its contents only while
    // it is writable.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(readOnly.ok);
    EXPECT_TRUE(readOnly.message.contains(earlier)) << readOnly.message.toStdString();
    EXPECT_EQ(readAll(earlier), before);
}

// A disk that fills up during a save: the save says so, naming the file and the reason; the earlier file stays as
// it was and no temporary file is left beside it. Contents larger and smaller than Qt's write buffer both count:
// written through the buffer, the smaller one failed only in QSaveFile::commit(), which took no notice and put the
// cut file in place of the earlier one.
TEST(SaveFileWhole, FullDiskKeepsTheEarlierFile)
{
    // Hides the function of the same name within this test. The 2000 entries come to 228001 bytes
    // once scrambled, far beyond the 4096 allowed below.
    const QList<QByteArray> manyEntries(2000, "<id_>a report of some length<c01_>2<c02_>3<c07_>2<end!>");
    const struct
    {
        const char *what;
        const char *name;
        rlim_t room; // bytes the new file may reach
        // A std::function lets lambdas with different captures, or none, share one table. The
        // references they capture stay valid because the list outlives the table.
        std::function<FileSaveResult(const QString &)> save;
    } cases[] = {
        {"database larger than the write buffer", "db.eod", 4096,
         [&](const QString &path) { return saveDatabaseFile(path, manyEntries, key); }},
        {"database that fits in the write buffer", "db.eod", 64,
         [](const QString &path) { return saveDatabaseFile(path, someEntries, key); }},
        {"no room at all", "db.eod", 0, [](const QString &path) { return saveDatabaseFile(path, {"x"}, key); }},
        {"CSV export", "export.csv", 512,
         [&](const QString &path) { return saveCsvFile(path, exportCsv(manyEntries, {}, "14/12/2018")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(c.name);
        const QByteArray earlier = "the earlier file, which must survive\r\n";
        writeAll(path, earlier);

        FileSaveResult result;
        {
            // The limit object lives just for this block, so the earlier file is written before it
            // exists and the checks run after it is gone.
            const FileSizeLimit full(c.room);
            ASSERT_TRUE(full.active());
            result = c.save(path);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.startsWith(path + " cannot be written: ")) << result.message.toStdString();
        // The system's wording for a write beyond the permitted file size, which stands in here
        // for a full disk.
        EXPECT_TRUE(result.message.contains("File too large")) << result.message.toStdString();
        EXPECT_EQ(readAll(path), earlier);
        // Hidden files are listed as well, so a leftover temporary file would show beside the one
        // expected name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
    }
}

// Damaged and unusual files: each is read as far as the rules allow, and never crashes or loses an entry it holds.
TEST(ReadDatabase, DamagedAndUnusualContent)
{
    const QByteArray scrambled = scrambledDatabaseText(someEntries, key);
    const QByteArray longLine(1024 * 1024, 'z');

    // A scrambled file cut after an even number of symbols still decodes, to other text past the cut.
    const DatabaseLoadResult cutEven = readDatabase(scrambled.left(41), DatabaseForm::Scrambled, key, "cut.eod");
    EXPECT_TRUE(cutEven.ok);
    const DatabaseLoadResult cutOdd = readDatabase(scrambled.left(40), DatabaseForm::Scrambled, key, "cut.eod");
    EXPECT_FALSE(cutOdd.ok);
    EXPECT_TRUE(cutOdd.message.contains("cut.eod"));

    // A file of one filler character is an empty database.
    const DatabaseLoadResult empty = readDatabase(scrambled.left(1), DatabaseForm::Scrambled, key, "empty.eod");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.entries.isEmpty());

    // Open files keep lines that are no report and lines of a megabyte as they are.
    const QByteArray open = "not a report\r\n" + longLine + "\n<id_>a<end!>";
    const DatabaseLoadResult lines = readDatabase(open, DatabaseForm::Open, key, "odd.orb");
    ASSERT_TRUE(lines.ok);
    EXPECT_EQ(lines.entries, (QList<QByteArray>{"not a report", longLine, "<id_>a<end!>"}));
}

// The program ends every entry with CR LF, so a scrambled file whose text ends otherwise was cut short; the readers
// say so, whatever blocks the text comes in, and still take what there is. An open file's lines always end.
TEST(ReadDatabase, SaysWhetherTheTextEndsWithALineBreak)
{
    const QList<QByteArray> entries{"<id_>a<c01_>2<end!>", "<id_>b<c01_>1<end!>"};
    const QByteArray scrambled = scrambledDatabaseText(entries, key);
    const struct
    {
        const char *name;
        QByteArray content;
        DatabaseForm form;
        bool ends;
    } cases[] = {
        {"whole", scrambled, DatabaseForm::Scrambled, true},
        {"the empty database", scrambled.left(1), DatabaseForm::Scrambled, true},
        {"cut between CR and LF", scrambled.chopped(2), DatabaseForm::Scrambled, false},
        {"cut inside the last entry", scrambled.chopped(12), DatabaseForm::Scrambled, false},
        {"open, no final break", "<id_>a<end!>\r\n<id_>b<end!>", DatabaseForm::Open, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DatabaseLoadResult read = readDatabase(c.content, c.form, key, "db.eod");
        ASSERT_TRUE(read.ok) << read.message.toStdString();
        EXPECT_EQ(read.endsWithLineBreak, c.ends);
        for (const qsizetype blockSize : {2, 3, 5}) {
            QByteArray bytes = c.content;
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
            const DatabaseLoadResult streamed = readDatabaseEntries(
                buffer, c.form, key, "db.eod", [](QByteArrayView) { return true; }, blockSize);
            ASSERT_TRUE(streamed.ok) << streamed.message.toStdString();
            EXPECT_EQ(streamed.endsWithLineBreak, c.ends) << "blocks of " << blockSize;
        }
    }
}

// A file is a report database when one of its lines holds a report tag, or when it is the empty database the
// program writes. Anything else (a text, a picture, an empty server file, a database of another installation's key)
// is refused by every reader, whatever the blocks it is read in.
TEST(ReportDatabase, AFileWithoutAReportTagIsNoDatabase)
{
    const QByteArray otherKey = "zw2t5b0v7m1q9x3k"; // the same characters: every symbol is kept, none pairs right
    const QByteArray filler(1, scrambledDatabaseText(QList<QByteArray>(), key).at(0));
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02X", 20);
    const QByteArray utf16NoTag("\xff\xfe"
                                "a\0<\0i\0d\0_\0\r\0\n\0",
                                16);
    const QByteArray utf16Tag("\xff\xfe"
                              "a\0<\0i\0d\0_\0>\0",
                              14);
    const struct
    {
        const char *what;
        DatabaseForm form;
        QByteArray content;
        bool database;
    } cases[] = {
        {"empty open file", DatabaseForm::Open, "", true},
        {"byte-order mark alone", DatabaseForm::Open, "\xef\xbb\xbf", true},
        {"a letter", DatabaseForm::Open, "Dear colleague,\r\nthe reports follow by post.\r\n", false},
        {"a picture", DatabaseForm::Open, png, false},
        {"one empty line", DatabaseForm::Open, "\r\n", false},
        {"a tag cut short", DatabaseForm::Open, "<id_\r\n<c15_>\r\n<end>", false},
        {"UTF-16 without a tag", DatabaseForm::Open, utf16NoTag, false},
        {"UTF-16 with a tag", DatabaseForm::Open, utf16Tag, true},
        {"one tag in upper case among lines that are none", DatabaseForm::Open, "junk\r\n\r\nmore<USER>x", true},
        {"the end marker alone", DatabaseForm::Open, "x<end!>", true},
        {"the empty database", DatabaseForm::Scrambled, filler, true},
        {"the empty database and a line break", DatabaseForm::Scrambled, filler + "\r\n", true},
        {"the empty database and LF", DatabaseForm::Scrambled, filler + "\n", true},
        {"empty scrambled file", DatabaseForm::Scrambled, "", false},
        {"two filler characters", DatabaseForm::Scrambled, filler + filler, false},
        {"no key character at all", DatabaseForm::Scrambled, QByteArray(4096, 'Z'), false},
        {"lines without a tag", DatabaseForm::Scrambled, scrambledDatabaseText(QList<QByteArray>{"no report", ""}, key),
         false},
        {"another installation's key", DatabaseForm::Scrambled, scrambledDatabaseText(someEntries, otherKey), false},
        {"a database", DatabaseForm::Scrambled, scrambledDatabaseText(someEntries, key), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DatabaseLoadResult whole = readDatabase(c.content, c.form, key, "file.eod");
        EXPECT_EQ(whole.ok, c.database) << whole.message.toStdString();
        if (!c.database) {
            EXPECT_EQ(whole.problem, DatabaseLoadResult::Problem::NotReports);
            EXPECT_TRUE(whole.entries.isEmpty());
            EXPECT_TRUE(whole.message.startsWith("file.eod cannot be loaded: it is not a report database"))
                << whole.message.toStdString();
            EXPECT_EQ(whole.message.contains("for this installation's key"), c.form == DatabaseForm::Scrambled)
                << whole.message.toStdString();
        }
        if (c.form == DatabaseForm::Open) {
            EXPECT_EQ(readOpenDatabase(c.content).isReportDatabase, c.database);
        }
        for (const qsizetype blockSize : {2, 3, 5, 64}) {
            QByteArray copy = c.content;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            const DatabaseLoadResult inBlocks = readDatabaseEntries(
                buffer, c.form, key, "file.eod", [](QByteArrayView) { return true; }, blockSize);
            EXPECT_EQ(inBlocks.ok, c.database) << "in blocks of " << blockSize;
            EXPECT_EQ(inBlocks.message, whole.message) << "in blocks of " << blockSize;
        }
    }
}

// A line longer than the limit is refused with its number before it is held whole, in both forms; one of exactly
// the limit is read. A line break that two blocks share counts as a break.
TEST(ReadDatabase, ALineLongerThanTheLimitIsRefusedByItsNumber)
{
    constexpr qsizetype limit = 40;
    const QByteArray fits = "<id_>" + QByteArray(limit - 5, 'a');
    const QByteArray tooLong = fits + "b";
    const auto utf16 = [](const QByteArray &latin1) {
        QByteArray bytes = "\xff\xfe";
        for (const char c : latin1)
            bytes += QByteArray(1, c) + QByteArray(1, '\0');
        return bytes;
    };
    const struct
    {
        const char *what;
        DatabaseForm form;
        QByteArray content;
        qint64 line; // 0: read whole
    } cases[] = {
        {"open, fits", DatabaseForm::Open, fits + "\r\nx\r\n" + fits + "\n" + fits, 0},
        {"open, third line", DatabaseForm::Open, "x\r\n" + fits + "\r" + tooLong + "\r\n" + fits, 3},
        {"open, last line without a break", DatabaseForm::Open, fits + "\n" + tooLong, 2},
        {"open, a lone CR at the end of a line that fits", DatabaseForm::Open, fits + "\r", 0},
        // A marked file's line counts as the file holds it: two bytes a character in UTF-16.
        {"UTF-16, fits", DatabaseForm::Open, utf16(fits.first(limit / 2) + "\r\n" + fits.first(limit / 2)), 0},
        {"UTF-16, second line", DatabaseForm::Open, utf16(fits.first(limit / 2) + "\r\n" + fits.first(limit / 2 + 1)),
         2},
        {"scrambled, fits", DatabaseForm::Scrambled, scrambledDatabaseText(QList<QByteArray>{fits, "", fits}, key), 0},
        {"scrambled, third line", DatabaseForm::Scrambled,
         scrambledDatabaseText(QList<QByteArray>{fits, "", tooLong, fits}, key), 3},
        {"scrambled, a lone CR counts", DatabaseForm::Scrambled,
         scrambledDatabaseText(QList<QByteArray>{fits.chopped(1) + "\r"}, key), 0},
        {"scrambled, a lone CR past the limit", DatabaseForm::Scrambled,
         scrambledDatabaseText(QList<QByteArray>{fits + "\r"}, key), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype blockSize : {2, 3, 7, 1024}) {
            QByteArray copy = c.content;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            QList<QByteArray> handedOn;
            const DatabaseLoadResult result = readDatabaseEntries(
                buffer, c.form, key, "long.orb",
                [&](QByteArrayView entry) {
                    handedOn.append(entry.toByteArray());
                    return true;
                },
                blockSize, limit);
            EXPECT_EQ(result.ok, c.line == 0) << "in blocks of " << blockSize << ": " << result.message.toStdString();
            for (const QByteArray &entry : handedOn)
                EXPECT_LE(entry.size(), limit);
            if (c.line == 0)
                continue;
            EXPECT_EQ(result.problem, DatabaseLoadResult::Problem::EntryTooLong);
            EXPECT_EQ(result.line, c.line);
            EXPECT_EQ(result.message,
                      QStringLiteral("long.orb cannot be loaded: line %1 of it holds more than 40 bytes; no report is "
                                     "that long")
                          .arg(c.line));
            EXPECT_LT(handedOn.size(), c.line);
        }
        QByteArray copy = c.content;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const DatabaseLoadResult whole = readDatabase(buffer, c.form, key, "long.orb", limit);
        EXPECT_EQ(whole.ok, c.line == 0) << whole.message.toStdString();
        EXPECT_EQ(whole.line, c.line);
    }
    EXPECT_GE(MaxDatabaseEntrySize, qsizetype(64) << 20); // far beyond any report
}

// The database file readers: open (.orb) and scrambled (.eod) contents, from bytes and from a device.
//
// Input: one selector byte, then the file's content. Selector modulo 4: 0 open, 1 scrambled with a 16-character
// key, 2 scrambled with a 17-character key, 3 scrambled with an invalid key. The selector divided by 4 is the block
// size of the streaming reader, which must give what the reading of the whole text gives.
#include "DatabaseTextReference.h"
#include "FuzzCheck.h"

#include "reports/DatabaseFile.h"
#include "reports/ReportText.h"
#include "reports/TextScrambler.h"

#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace orbika;

namespace {

const QString FileName = QStringLiteral("fuzz.eod");

bool startsWithMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

DatabaseLoadResult readFromDevice(QByteArray bytes, DatabaseForm form, QByteArrayView key)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDatabase(buffer, form, key, FileName);
}

// The file of an empty database: one filler character, and at most a line break after it.
bool isEmptyDatabaseFile(QByteArrayView content)
{
    if (content.endsWith("\r\n"))
        content.chop(2);
    else if (content.endsWith('\n') || content.endsWith('\r'))
        content.chop(1);
    return content.size() == 1
        && ((content[0] >= '0' && content[0] <= '9') || (content[0] >= 'a' && content[0] <= 'z'));
}

void checkOpen(QByteArrayView content)
{
    const DatabaseLoadResult result = readDatabase(content, DatabaseForm::Open, {}, FileName);
    const OpenDatabaseContent open = readOpenDatabase(content);
    const bool anyTag = std::any_of(open.entries.cbegin(), open.entries.cend(),
                                    [](const QByteArray &entry) { return holdsReportTag(entry); });
    FUZZ_CHECK(open.isReportDatabase == (open.entries.isEmpty() || anyTag));
    FUZZ_CHECK(result.ok == open.isReportDatabase);
    FUZZ_CHECK(open.replacedCharacters == result.replacedCharacters);
    if (!result.ok) {
        FUZZ_CHECK(result.problem == DatabaseLoadResult::Problem::NotReports && result.entries.isEmpty()
                   && result.message.contains(FileName));
        return;
    }
    FUZZ_CHECK(open.entries == result.entries);
    FUZZ_CHECK(result.message.isEmpty() == (result.replacedCharacters == 0));
    for (const QByteArrayView entry : result.entries)
        FUZZ_CHECK(!entry.contains('\r') && !entry.contains('\n'));
    if (!startsWithMark(content))
        FUZZ_CHECK(result.replacedCharacters == 0);

    // Written back in the program's own form, the entries read the same.
    const QByteArray text = result.entries.text();
    if (!startsWithMark(text))
        FUZZ_CHECK(readOpenDatabase(text).entries == result.entries);
}

void checkScrambled(QByteArrayView content, QByteArrayView key, bool validKey)
{
    const DatabaseLoadResult result = readDatabase(content, DatabaseForm::Scrambled, key, FileName);
    const std::optional<QByteArray> decoded = validKey ? unscramble(content, key) : std::nullopt;
    FUZZ_CHECK(result.ok
               == (decoded && (holdsReportTag(*decoded) || (decoded->isEmpty() && isEmptyDatabaseFile(content)))));
    if (!result.ok) {
        FUZZ_CHECK(result.entries.isEmpty() && result.message.contains(FileName));
        return;
    }
    // Saved again and read back: the same entries.
    const QByteArray saved = scrambledDatabaseText(result.entries, key);
    const DatabaseLoadResult again = readDatabase(saved, DatabaseForm::Scrambled, key, FileName);
    FUZZ_CHECK(again.ok && again.entries == result.entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static constexpr QByteArrayView Keys[] = {"k3x9q1m7v0b5t2wz", "k3x9q1m7v0b5t2wza", "k3x9q1m7v0"};
    const unsigned selector = data[0] % 4;
    const QByteArrayView content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const DatabaseForm form = selector == 0 ? DatabaseForm::Open : DatabaseForm::Scrambled;
    const QByteArrayView key = selector == 0 ? QByteArrayView() : Keys[selector - 1];

    if (form == DatabaseForm::Open)
        checkOpen(content);
    else
        checkScrambled(content, key, selector != 3);

    const DatabaseLoadResult fromBytes = readDatabase(content, form, key, FileName);
    const DatabaseLoadResult fromDevice = readFromDevice(content.toByteArray(), form, key);
    FUZZ_CHECK(fromBytes.ok == fromDevice.ok && fromBytes.entries == fromDevice.entries
               && fromBytes.message == fromDevice.message);

    // A block at a time, in blocks of any size: the same entries, or the same failure.
    QByteArray bytes = content.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ReportEntries streamed;
    const DatabaseLoadResult inBlocks = readDatabaseEntries(
        buffer, form, key, FileName,
        [&](QByteArrayView entry) {
            streamed.append(entry);
            return true;
        },
        qsizetype(data[0] / 4) + 1);
    FUZZ_CHECK(inBlocks.ok == fromBytes.ok && inBlocks.message == fromBytes.message
               && inBlocks.replacedCharacters == fromBytes.replacedCharacters);
    if (inBlocks.ok)
        FUZZ_CHECK(streamed == fromBytes.entries);

    const DatabaseLoadResult unknown = readDatabase(content, DatabaseForm::Unknown, key, FileName);
    FUZZ_CHECK(!unknown.ok && unknown.entries.isEmpty());
    return 0;
}

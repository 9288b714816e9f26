// The scrambler's decoder against a plain reading of its rule, and the round trip scramble -> unscramble, on bytes
// and through the report codes, which convert at their edge.
//
// Input: one selector byte, two filler bounds, then the text. The selector's low two bits choose the key
// (16, 17 or 36 characters, or an invalid one), its bit 2 whether the report code side reads the data as UTF-16.
#include "FuzzCheck.h"

#include "reports/ReportText.h"
#include "reports/TextScrambler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using namespace orbika;

namespace {

constexpr QByteArrayView Keys[] = {
    "k3x9q1m7v0b5t2wz", // the length every installation uses
    "k3x9q1m7v0b5t2wza", // odd length: the rotation runs over 17 positions
    "zyxwvutsrqponmlkjihgfedcba9876543210", // the whole alphabet: no filler pool at all
    "k3x9q1m7v0b5t2wk", // a repeated character: invalid
};

// The decoding rule written out symbol by symbol: the symbol of half h after s symbols is key[(h - s) mod length].
template <typename Char>
std::optional<std::vector<unsigned>> referenceDecode(const Char *text, qsizetype size, QByteArrayView key)
{
    std::vector<int> positions;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned>(text[i]);
        const qsizetype at = c < 128 ? key.indexOf(char(c)) : -1;
        if (at >= 0)
            positions.push_back(int(at));
    }
    if (positions.size() % 2 != 0)
        return std::nullopt;
    const int length = int(key.size());
    std::vector<unsigned> codes;
    for (std::size_t k = 0; k < positions.size(); k += 2) {
        const int step = int(k % std::size_t(length));
        const int low = (positions[k] + step) % length;
        const int high = (positions[k + 1] + step + 1) % length;
        codes.push_back(unsigned(low + 16 * high));
    }
    return codes;
}

void checkDecoders(QByteArrayView bytes, bool wide, QByteArrayView key, bool validKey)
{
    const auto reference = validKey
        ? referenceDecode(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), key)
        : std::nullopt;
    const std::optional<QByteArray> decodedBytes = unscramble(bytes, key);
    FUZZ_CHECK(decodedBytes.has_value() == reference.has_value());
    if (reference) {
        FUZZ_CHECK(decodedBytes->size() == qsizetype(reference->size()));
        for (std::size_t i = 0; i < reference->size(); ++i)
            FUZZ_CHECK(static_cast<unsigned char>(decodedBytes->at(qsizetype(i))) == ((*reference)[i] & 0xFF));
    }

    const QString text =
        wide ? QString(reinterpret_cast<const QChar *>(bytes.data()), bytes.size() / 2) : QString::fromLatin1(bytes);
    const auto textReference =
        validKey ? referenceDecode(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), key) : std::nullopt;
    // A character above 255 in a code is no key character; a decoded code above 255 keeps its low eight bits.
    const std::optional<QString> decodedText = reportCodeText(text, key);
    FUZZ_CHECK(decodedText.has_value() == textReference.has_value());
    if (textReference) {
        FUZZ_CHECK(decodedText->size() == qsizetype(textReference->size()));
        for (std::size_t i = 0; i < textReference->size(); ++i)
            FUZZ_CHECK(decodedText->at(qsizetype(i)).unicode() == ((*textReference)[i] & 0xFF));
    }
}

bool isAlphabet(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

void checkRoundTrip(QByteArrayView plain, QByteArrayView key, int minFiller, int maxFiller)
{
    const std::optional<QByteArray> scrambledOrNot = scramble(plain, key, minFiller, maxFiller);
    FUZZ_CHECK(scrambledOrNot.has_value());
    const QByteArray &scrambled = *scrambledOrNot;
    FUZZ_CHECK(std::all_of(scrambled.begin(), scrambled.end(), isAlphabet));
    if (minFiller == 0 && maxFiller == 0) {
        // One filler character (none when the key leaves no pool), then two symbols per character.
        FUZZ_CHECK(scrambled.size() == 2 * plain.size() + (key.size() < 36 ? 1 : 0));
    }
    const std::optional<QByteArray> back = unscramble(scrambled, key);
    FUZZ_CHECK(back && *back == plain);

    const QString plainText = QString::fromLatin1(plain);
    const std::optional<QString> code = reportCode(plainText, key);
    // A report code has no filler bounds: one filler character (none without a pool), then the symbols.
    FUZZ_CHECK(code && code->size() == 2 * plainText.size() + (key.size() < 36 ? 1 : 0));
    FUZZ_CHECK(reportCodeText(*code, key) == plainText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const unsigned selector = data[0];
    const QByteArrayView key = Keys[selector & 3];
    const bool validKey = (selector & 3) != 3;
    FUZZ_CHECK(isValidScramblerKey(key) == validKey);
    // Bounds from -128 to 127: the normalisation swaps, raises and cuts them.
    const int minFiller = static_cast<std::int8_t>(data[1]);
    const int maxFiller = static_cast<std::int8_t>(data[2]);
    const QByteArrayView payload(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));

    checkDecoders(payload, (selector & 4) != 0, key, validKey);
    if (validKey)
        checkRoundTrip(payload, key, minFiller, maxFiller);
    else
        FUZZ_CHECK(!scramble(payload, key) && !reportCode(QString::fromLatin1(payload), key));
    return 0;
}

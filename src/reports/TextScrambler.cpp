#include "TextScrambler.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

namespace orbika {

namespace {

constexpr char Alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int AlphabetSize = 36;
constexpr int MinKeyLength = 16;
constexpr int MaxFillerBound = 100;
constexpr std::uint8_t NotInKey = 0xFF;

constexpr bool inAlphabet(unsigned c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

// The key with what both directions look up per character: its characters by position, the position of every
// character code (NotInKey for the others), and the filler pool.
struct KeyTables
{
    int length = 0;
    std::array<std::uint8_t, AlphabetSize> chars{};
    std::array<std::uint8_t, 256> position{};
    std::array<std::uint8_t, AlphabetSize> pool{};
    int poolSize = 0;
};

// A valid key has 16 to 36 characters (36 distinct characters are the whole alphabet).
std::optional<KeyTables> makeKeyTables(QByteArrayView key)
{
    const qsizetype size = key.size();
    if (size < MinKeyLength || size > AlphabetSize)
        return std::nullopt;
    KeyTables tables;
    tables.position.fill(NotInKey);
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned>(static_cast<unsigned char>(key[i]));
        if (!inAlphabet(c) || tables.position[c] != NotInKey)
            return std::nullopt;
        tables.position[c] = static_cast<std::uint8_t>(i);
        tables.chars[i] = static_cast<std::uint8_t>(c);
    }
    tables.length = static_cast<int>(size);
    for (const char c : std::string_view(Alphabet)) {
        if (tables.position[static_cast<unsigned char>(c)] == NotInKey)
            tables.pool[tables.poolSize++] = static_cast<std::uint8_t>(c);
    }
    return tables;
}

// The key as it stands after `symbols` symbols: each one rotates it right by one place.
QByteArray keyAfter(QByteArrayView key, qint64 symbols)
{
    const qsizetype length = key.size();
    const qsizetype step = qsizetype(symbols % length);
    return key.sliced(length - step).toByteArray() + key.first(length - step).toByteArray();
}

// The process-wide generator. Calls take one number from it under the lock and run their own stream from that,
// so a large scramble holds the lock once, not once per filler character.
class SharedRandom
{
public:
    SharedRandom()
    {
        std::random_device entropy;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        std::seed_seq seed{std::uint32_t(now),  std::uint32_t(now >> 32),
                           std::uint32_t(wall), std::uint32_t(wall >> 32),
                           entropy(),           entropy()};
        m_engine.seed(seed);
    }

    std::uint64_t next()
    {
        const std::lock_guard lock(m_mutex);
        return m_engine();
    }

private:
    std::mutex m_mutex;
    std::mt19937_64 m_engine;
};

SharedRandom &sharedRandom()
{
    static SharedRandom random;
    return random;
}

// SplitMix64: one call's own stream, seeded from the shared generator.
class RandomStream
{
public:
    using result_type = std::uint64_t;

    RandomStream()
        : m_state(sharedRandom().next())
    {
    }

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type(0); }

    result_type operator()()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in 0 .. bound - 1, bound > 0 (Lemire's multiply and reject).
    std::uint32_t below(std::uint32_t bound)
    {
        std::uint64_t product = ((*this)() >> 32) * bound;
        auto low = static_cast<std::uint32_t>(product);
        if (low < bound) {
            const std::uint32_t threshold = (0u - bound) % bound;
            while (low < threshold) {
                product = ((*this)() >> 32) * bound;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }

private:
    std::uint64_t m_state;
};

// The lengths of the filler runs for normalised bounds, already cut to the pool's size.
class RunLengths
{
public:
    RunLengths(int minFiller, int maxFiller, int poolSize)
        : m_poolSize(poolSize)
    {
        if (minFiller > maxFiller)
            std::swap(minFiller, maxFiller);
        if (minFiller < 0)
            minFiller = 0;
        if (maxFiller > MaxFillerBound)
            maxFiller = MaxFillerBound;
        m_min = minFiller;
        // Both bounds above 100 leave the maximum below the minimum: no random part then, as with equal bounds.
        m_spread = maxFiller > minFiller ? maxFiller - minFiller : 0;
    }

    bool fixed() const { return m_spread == 0; }
    int leading() { return cut(draw() + 1); }
    int next() { return cut(draw()); }

private:
    qint64 draw() { return m_min + (m_spread > 0 ? m_random.below(std::uint32_t(m_spread)) : 0); }
    int cut(qint64 length) const { return static_cast<int>(std::min<qint64>(length, m_poolSize)); }

    qint64 m_min = 0;
    int m_spread = 0;
    int m_poolSize = 0;
    RandomStream m_random;
};

// Draws runs of distinct pool characters: a partial shuffle of a private copy of the pool. The copy stays a
// permutation of the pool between runs, so every run draws from the whole pool again.
class Filler
{
public:
    explicit Filler(const KeyTables &key)
        : m_pool(key.pool)
        , m_size(key.poolSize)
    {
    }

    char *run(char *out, int count)
    {
        for (int j = 0; j < count; ++j) {
            const int k = j + static_cast<int>(m_random.below(std::uint32_t(m_size - j)));
            std::swap(m_pool[j], m_pool[k]);
            *out++ = static_cast<char>(m_pool[j]);
        }
        return out;
    }

private:
    std::array<std::uint8_t, AlphabetSize> m_pool;
    int m_size;
    RandomStream m_random;
};

unsigned code(char c)
{
    return static_cast<unsigned char>(c);
}

// With rotation the character at key position p stands at (p + s) mod length after s symbols, so the symbol of
// half h at step s is key[(h - s) mod length]. The table holds both symbols of every code for each even step.
std::vector<std::array<char, 2>> pairTable(const KeyTables &key)
{
    const int length = key.length;
    std::vector<std::array<char, 2>> table(std::size_t(length) * 256);
    for (int step = 0; step < length; step += (length % 2 == 0 ? 2 : 1)) {
        for (int c = 0; c < 256; ++c) {
            const int low = ((c % 16 - step) % length + length) % length;
            const int high = ((c / 16 - step - 1) % length + length) % length;
            table[std::size_t(step) * 256 + c] = {static_cast<char>(key.chars[low]),
                                                  static_cast<char>(key.chars[high])};
        }
    }
    return table;
}

// Appends the scramble of `text` to `result`; without `leadingRun`, the filler before the first symbol is left out
// (the scramble of a text that goes on from where another one stopped).
void scrambleOnto(QByteArray &result, QByteArrayView text, const KeyTables &key, int minFiller, int maxFiller,
                  bool leadingRun = true)
{
    const char *const chars = text.data();
    const qsizetype size = text.size();
    const auto table = pairTable(key);
    const int length = key.length;
    RunLengths runs(minFiller, maxFiller, key.poolSize);
    Filler filler(key);

    // Random run lengths are drawn twice from the same stream: once to size the output, once to write it.
    qsizetype total = 2 * size;
    int fixedRun = 0;
    if (runs.fixed()) {
        RunLengths probe = runs;
        total += leadingRun ? probe.leading() : 0;
        fixedRun = probe.next();
        total += 2 * size * fixedRun;
    } else {
        RunLengths probe = runs;
        total += leadingRun ? probe.leading() : 0;
        for (qsizetype i = 0; i < 2 * size; ++i)
            total += probe.next();
    }

    const qsizetype start = result.size();
    result.resize(start + total);
    char *out = result.data() + start;
    if (leadingRun)
        out = filler.run(out, runs.leading());
    int step = 0;
    if (runs.fixed() && fixedRun == 0) {
        for (qsizetype i = 0; i < size; ++i) {
            const auto &pair = table[std::size_t(step) * 256 + code(chars[i])];
            out[0] = pair[0];
            out[1] = pair[1];
            out += 2;
            step += 2;
            if (step >= length)
                step -= length;
        }
    } else {
        for (qsizetype i = 0; i < size; ++i) {
            const auto &pair = table[std::size_t(step) * 256 + code(chars[i])];
            *out++ = pair[0];
            out = filler.run(out, runs.next());
            *out++ = pair[1];
            out = filler.run(out, runs.next());
            step += 2;
            if (step >= length)
                step -= length;
        }
    }
    Q_ASSERT(out == result.data() + start + total);
}

// Per step of a 16-character key, the half every character code stands for (NotInKey for the others). Sixteen
// symbols bring the key back to where it was, so across a run of symbols without filler the rows stay put.
struct SixteenKeyHalves
{
    explicit SixteenKeyHalves(const KeyTables &key)
    {
        for (unsigned step = 0; step < 16; ++step) {
            for (unsigned c = 0; c < 256; ++c) {
                const unsigned p = key.position[c];
                rows[step][c] = p == NotInKey ? NotInKey : std::uint8_t((p + step) & 15);
            }
        }
    }

    std::array<std::array<std::uint8_t, 256>, 16> rows;
};

constexpr qsizetype BlockDecodeThreshold = 256;

// Decodes into `out` (room for size / 2 characters). Returns the number written, or -1 when the symbols are odd in
// number. Long inputs with a 16-character key go sixteen symbols at a time; a block holding anything else falls
// back to pairs, and filler to one character at a time.
template <bool SixteenKey> qsizetype decodeWith(const char *in, qsizetype size, const KeyTables &key, char *out)
{
    const std::uint8_t *position = key.position.data();
    const auto at = [position](char c) -> unsigned { return position[code(c)]; };
    const unsigned length = SixteenKey ? 16 : unsigned(key.length);
    const auto wrap = [=](unsigned value) {
        return SixteenKey ? value & 15u : value >= length ? value - length : value;
    };

    std::optional<SixteenKeyHalves> halves;
    if constexpr (SixteenKey) {
        if (size >= BlockDecodeThreshold)
            halves.emplace(key);
    }

    char *const begin = out;
    unsigned step = 0;
    qsizetype i = 0;
    for (;;) {
        if (halves) {
            const std::uint8_t *row[16];
            for (unsigned j = 0; j < 16; ++j)
                row[j] = halves->rows[(step + j) & 15].data();
            // A block is written before it is checked; a failed one is written again from the same place.
            while (i + 16 <= size) {
                const char *block = in + i;
                unsigned seen = 0;
                for (int k = 0; k < 8; ++k) {
                    const unsigned low = row[2 * k][code(block[2 * k])];
                    const unsigned high = row[2 * k + 1][code(block[2 * k + 1])];
                    seen |= low | high;
                    out[k] = static_cast<char>(low | (high << 4));
                }
                if (seen > 15)
                    break;
                out += 8;
                i += 16;
            }
        }
        while (i + 1 < size) {
            const unsigned a = at(in[i]);
            const unsigned b = at(in[i + 1]);
            if ((a | b) > 63) // positions are below 36, NotInKey is 255
                break;
            const unsigned next = wrap(step + 1);
            *out++ = static_cast<char>(wrap(a + step) + 16 * wrap(b + next));
            step = wrap(next + 1);
            i += 2;
        }
        unsigned a = NotInKey;
        while (a == NotInKey) {
            if (i >= size)
                return out - begin;
            a = at(in[i++]);
        }
        unsigned b = NotInKey;
        while (b == NotInKey) {
            if (i >= size)
                return -1;
            b = at(in[i++]);
        }
        const unsigned next = wrap(step + 1);
        *out++ = static_cast<char>(wrap(a + step) + 16 * wrap(b + next));
        step = wrap(next + 1);
    }
}

qsizetype decode(const char *in, qsizetype size, const KeyTables &key, char *out)
{
    return key.length == 16 ? decodeWith<true>(in, size, key, out) : decodeWith<false>(in, size, key, out);
}

// Decodes into `out`, which has room for scrambled.size() / 2 bytes: returns how many it wrote, or -1 for an invalid
// key or an odd count.
qsizetype unscrambleInto(QByteArrayView scrambled, QByteArrayView key, char *out)
{
    const auto tables = makeKeyTables(key);
    if (!tables)
        return -1;
    return decode(scrambled.data(), scrambled.size(), *tables, out);
}

} // namespace

bool isValidScramblerKey(QByteArrayView key)
{
    return makeKeyTables(key).has_value();
}

std::optional<QByteArray> scramble(QByteArrayView text, QByteArrayView key, int minFiller, int maxFiller)
{
    const auto tables = makeKeyTables(key);
    if (!tables)
        return std::nullopt;
    QByteArray result;
    scrambleOnto(result, text, *tables, minFiller, maxFiller);
    return result;
}

std::optional<QByteArray> unscramble(QByteArrayView scrambled, QByteArrayView key)
{
    const auto tables = makeKeyTables(key);
    if (!tables)
        return std::nullopt;
    QByteArray text(scrambled.size() / 2, Qt::Uninitialized);
    const qsizetype written = decode(scrambled.data(), scrambled.size(), *tables, text.data());
    if (written < 0)
        return std::nullopt;
    text.truncate(written);
    return text;
}

QByteArray fillerRun(QByteArrayView pool, int count)
{
    if (count <= 0 || pool.isEmpty())
        return {};
    QByteArray run = pool.toByteArray();
    const qsizetype taken = std::min<qsizetype>(count, run.size());
    RandomStream random;
    for (qsizetype j = 0; j < taken; ++j) {
        std::uniform_int_distribution<qsizetype> pick(j, run.size() - 1);
        std::swap(run[j], run[pick(random)]);
    }
    run.truncate(taken);
    return run;
}

} // namespace orbika

namespace orbika {

StreamScrambler::StreamScrambler(QByteArrayView key, int minFiller, int maxFiller)
    : m_key(key.toByteArray())
    , m_valid(makeKeyTables(key).has_value())
    , m_minFiller(minFiller)
    , m_maxFiller(maxFiller)
{
}

void StreamScrambler::scramble(QByteArrayView piece, QByteArray &out)
{
    if (piece.isEmpty())
        return;
    scrambleAfter(m_scrambled, piece, out);
    m_scrambled += piece.size();
    m_started = true;
}

void StreamScrambler::scrambleAfter(qint64 before, QByteArrayView piece, QByteArray &out) const
{
    if (!m_valid || piece.isEmpty())
        return;
    // The key as it stands after the symbols so far, two per byte.
    const QByteArray working = keyAfter(m_key, 2 * before);
    // Only the text's first piece opens with the leading filler; the one before ends with its run after its last
    // symbol.
    scrambleOnto(out, piece, *makeKeyTables(working), m_minFiller, m_maxFiller, before == 0);
}

void StreamScrambler::finish(QByteArray &out)
{
    if (m_valid && !m_started)
        out.append(orbika::scramble({}, m_key, m_minFiller, m_maxFiller).value_or(QByteArray()));
    m_started = true;
}

UnscrambleBlocksResult unscrambleBlocks(QIODevice &device, QByteArrayView key,
                                        const std::function<bool(QByteArrayView)> &piece, qsizetype blockSize)
{
    // A block is decoded with the key as it stands after the symbols before it (rotated right by their number,
    // twice the text decoded so far) and must hold an even number of symbols. Rather than count them first, a block
    // is decoded as it is; when that fails for an odd count, its last key character is held back for the next block
    // and the rest decoded again. Blocks are filled up to the same size, so a file without filler after its first
    // character is odd only in its first block. A device read whole in one go is known to be odd before anything is
    // handed on.
    qsizetype BlockSize = std::max<qsizetype>(blockSize, 2);
    if (!device.isSequential()) // a small file needs no big block
        BlockSize = std::clamp<qint64>(device.size() - device.pos() + 2, 2, BlockSize);
    UnscrambleBlocksResult result;
    bool isKey[256] = {};
    for (const char c : key)
        isKey[uchar(c)] = true;
    const qsizetype length = key.size();
    qsizetype step = 0;
    QByteArray block(BlockSize, Qt::Uninitialized);
    QByteArray text(BlockSize / 2, Qt::Uninitialized);
    qsizetype carried = 0;
    for (;;) {
        const qint64 got = device.read(block.data() + carried, BlockSize - carried);
        if (got < 0) {
            result.status = UnscrambleBlocksResult::Status::ReadFailed;
            return result;
        }
        result.bytesRead += got;
        if (result.opening.size() < 4)
            result.opening.append(block.constData() + carried, std::min(qsizetype(got), 4 - result.opening.size()));
        const bool last = got == 0 || device.atEnd();
        qsizetype size = carried + qsizetype(got);
        const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
        const QByteArray working = keyAfter(key, step);
        // Decoded into the same buffer every time: a fresh one per block would cost the system new pages each time.
        qsizetype decodedSize = unscrambleInto(QByteArrayView(bytes, size), working, text.data());
        qsizetype held = 0;
        if (decodedSize < 0 && !last) {
            while (!isKey[bytes[size - 1]])
                --size;
            held = 1;
            --size;
            decodedSize = unscrambleInto(QByteArrayView(bytes, size), working, text.data());
        }
        if (decodedSize < 0) {
            result.status = UnscrambleBlocksResult::Status::OddCount;
            return result;
        }
        if (!piece(QByteArrayView(text).first(decodedSize))) {
            result.status = UnscrambleBlocksResult::Status::Stopped;
            return result;
        }
        if (last)
            return result;
        step = (step + 2 * decodedSize) % length;
        if (held)
            block.data()[0] = char(bytes[size]);
        carried = held;
    }
}

} // namespace orbika

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

class QIODevice;

namespace orbika {

// The keyed substitution that turns report texts and whole databases into strings of 0-9 and a-z, and back.
//
// Every character (code 0-255) becomes two symbols, its low and its high four bits, each taken from a working key
// that starts as the key and is rotated right by one after every symbol; runs of filler characters from outside
// the key are mixed in. Decoding keeps only the key's characters, so line breaks, blanks or filler anywhere in a
// scrambled text do no harm.
//
// A key is at least 16 distinct characters of 0-9 and a-z. Longer keys work the same way, their rotation running
// over their whole length. The filler pool is the alphabet without the key's characters, in alphabet order
// (20 characters for a 16-character key, none for a key of all 36).
//
// Filler bounds: the minimum and maximum are normalised in this order: swapped when the minimum is greater, the
// minimum raised to 0, the maximum lowered to 100. The leading run then has r + minimum + 1 characters and the run
// after every symbol r + minimum, with r drawn afresh from 0 to maximum - minimum - 1 (0 when that range is empty).
// A run never repeats a character, so a run asking for more characters than the pool holds is cut to the pool's
// size. The bounds 0 and 0, the ones report codes and database files use, give one filler character followed by
// exactly two symbols per character.
//
// The filler comes from one process-wide generator, seeded once from the clock and the system's entropy on first
// use and safe to share between threads; each call takes its own stream from it. Nothing depends on the filler's
// values.

bool isValidScramblerKey(QByteArrayView key);

// Each byte is one character code 0-255. nullopt: the key is invalid.
std::optional<QByteArray> scramble(QByteArrayView text, QByteArrayView key, int minFiller = 0, int maxFiller = 0);
// nullopt: the key is invalid or the kept symbols are odd in number. An input without any key character gives the
// empty text. A decoded code above 255 (possible only with a key longer than 16 and symbols no scramble wrote) keeps
// its low eight bits.
std::optional<QByteArray> unscramble(QByteArrayView scrambled, QByteArrayView key);
// `count` distinct characters of `pool` in random order (at most the whole pool); empty when `count` is 0 or less.
QByteArray fillerRun(QByteArrayView pool, int count);

// Scrambles a text that comes in pieces, as scramble would scramble the whole of it: the outputs of the pieces,
// one after the other, are a scramble of their texts one after the other (with other filler, which nothing depends
// on). finish() ends it, giving the leading filler when no piece came. Nothing comes out when the key is invalid.
class StreamScrambler
{
public:
    StreamScrambler(QByteArrayView key, int minFiller = 0, int maxFiller = 0);
    bool isValid() const { return m_valid; }
    void scramble(QByteArrayView piece, QByteArray &out);
    void finish(QByteArray &out);

    // For pieces scrambled on several threads at once: the piece that comes after `before` bytes of text,
    // scrambled on its own (safe from any thread).
    void scrambleAfter(qint64 before, QByteArrayView piece, QByteArray &out) const;

private:
    QByteArray m_key;
    bool m_valid = false;
    bool m_started = false;
    int m_minFiller = 0;
    int m_maxFiller = 0;
    qint64 m_scrambled = 0; // bytes of text scrambled so far
};

// How much of a scrambled text unscrambleBlocks holds at once.
inline constexpr qsizetype UnscrambleBlockSize = qsizetype(1) << 20;

// Decodes the scrambled text that `device` delivers, a block at a time, handing each decoded piece in order to
// `piece`, which returns false to stop. `key` must be valid.
struct UnscrambleBlocksResult
{
    enum class Status { Done, ReadFailed, OddCount, Stopped };
    Status status = Status::Done;
    qint64 bytesRead = 0;
    QByteArray opening; // the first bytes read, at most 4: enough to tell the file of an empty database
};
UnscrambleBlocksResult unscrambleBlocks(QIODevice &device, QByteArrayView key,
                                        const std::function<bool(QByteArrayView)> &piece,
                                        qsizetype blockSize = UnscrambleBlockSize);

} // namespace orbika

#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/CliKeys.h"
#include "app/cli/CliOptions.h"
#include "reports/DatabaseFile.h"
#include "reports/TextScrambler.h"

#include <QIODevice>

#include <algorithm>

namespace orbika {

namespace {

// Decodes standard input a block at a time (see unscrambleBlocks), so a database of 150 MB needs neither 150 MB of
// memory nor a pass through cold pages. When the input as a whole turns out odd, the blocks before have already been
// written.
int unscrambleStream(QIODevice &in, QIODevice &out, QIODevice &err, const QByteArray &key)
{
    const UnscrambleBlocksResult decoded = unscrambleBlocks(
        in, key, [&out](QByteArrayView piece) { return out.write(piece.data(), piece.size()) == piece.size(); });
    switch (decoded.status) {
    case UnscrambleBlocksResult::Status::Done: return 0;
    case UnscrambleBlocksResult::Status::ReadFailed:
        write(err, QStringLiteral("orbika-cli: cannot read standard input: %1\n").arg(in.errorString()));
        return 1;
    case UnscrambleBlocksResult::Status::OddCount:
        write(err,
              QStringLiteral("orbika-cli: the input holds an odd number of key characters; it is not a "
                             "whole scrambled text\n"));
        return 1;
    case UnscrambleBlocksResult::Status::Stopped: return 1; // standard output failed; runCli says so
    }
    return 1;
}

// Scrambles standard input a block at a time: the memory holds a block and what it scrambles to, whatever the
// input's size. Blocks are smaller the more filler each character may get, so that what they scramble to stays
// about a block's size.
int scrambleStream(QIODevice &in, QIODevice &out, QIODevice &err, const QByteArray &key, int minFiller, int maxFiller)
{
    StreamScrambler scrambler(key, minFiller, maxFiller);
    const qsizetype widest = 2 + 2 * qsizetype(std::clamp(std::max(minFiller, maxFiller), 0, 100));
    const qsizetype blockSize = std::max<qsizetype>(DatabaseBlockSize / widest, 4096);
    QByteArray block(blockSize, Qt::Uninitialized);
    QByteArray scrambled;
    for (;;) {
        const qint64 got = in.read(block.data(), blockSize);
        if (got < 0) {
            write(err, QStringLiteral("orbika-cli: cannot read standard input: %1\n").arg(in.errorString()));
            return 1;
        }
        scrambled.resize(0);
        if (got == 0)
            scrambler.finish(scrambled);
        else
            scrambler.scramble(QByteArrayView(block).first(qsizetype(got)), scrambled);
        if (out.write(scrambled) != scrambled.size())
            return 1; // standard output failed; runCli says so
        if (got == 0)
            return 0;
    }
}

class ScrambleCommand final : public CliCommand
{
public:
    explicit ScrambleCommand(bool reverse)
        : CliCommand(describe(reverse))
        , m_reverse(reverse)
    {
    }

private:
    static CliCommandInfo describe(bool reverse)
    {
        CliCommandInfo info;
        info.name = QLatin1String(reverse ? "unscramble" : "scramble");
        info.syntax.options = cliOptions::keySources();
        if (!reverse) {
            for (const char *bound : {"--min", "--max"}) {
                const QString name = QLatin1String(bound);
                info.syntax.options.append(
                    CliOption::withValue(name, QStringLiteral("N"), [name](const QString &value) {
                        bool number = false;
                        value.toInt(&number);
                        return number ? QString()
                                      : QStringLiteral("%1 takes a whole number, not '%2'").arg(name, value);
                    }));
            }
        }
        info.syntax.dashIsOperand = false;
        info.syntax.maxOperands = 0;
        info.syntax.tooManyOperands = QStringLiteral("%1 reads standard input and takes no file").arg(info.name);
        // scramble's lines are unscramble's, which follows it.
        if (reverse)
            info.help = {
                QStringLiteral("Scramble standard input to standard output, or turn a scrambled text back, each"),
                QStringLiteral("byte one character (code 0-255); nothing is added. --min and --max bound the"),
                QStringLiteral("filler runs (default 0 and 0, the form of report codes and .eod files). The"),
                QStringLiteral("scrambler key is KEY, or the first line of FILE with --key-file, or the key of"),
                QStringLiteral("the installation: orbika.ini given by --config, else the one Orbika itself"),
                QStringLiteral("would read. --key shows the key to every user of this machine in the process"),
                QStringLiteral("list; --key-file and --config keep it out of sight. An invalid or missing key"),
                QStringLiteral("exits with 2, a scrambled text that cannot be paired with 1."),
            };
        return info;
    }

    // Bytes in, bytes out: a database file of 150 MB never becomes a QString here.
    int execute(const CliArguments &args, CliStreams &io) const override
    {
        const KeyOptions keyOptions = KeyOptions::from(args);
        if (keyOptions.tooMany())
            return cliUsageError(io.err, QLatin1String(TooManyKeySources));

        const QByteArray scramblerKey = scramblerKeyFor(keyOptions, io.err);
        if (scramblerKey.isEmpty())
            return CliExitUsage;

        if (m_reverse)
            return unscrambleStream(io.in, io.out, io.err, scramblerKey);
        return scrambleStream(io.in, io.out, io.err, scramblerKey, args.value(QStringLiteral("--min")).toInt(),
                              args.value(QStringLiteral("--max")).toInt());
    }

    bool m_reverse;
};

} // namespace

std::unique_ptr<CliCommand> makeScrambleCommand(bool reverse)
{
    return std::make_unique<ScrambleCommand>(reverse);
}

} // namespace orbika

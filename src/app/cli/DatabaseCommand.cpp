#include "app/cli/DatabaseCommand.h"

#include "app/cli/CliCommand.h"
#include "app/cli/CliIo.h"
#include "base/WholeFile.h"

#include <QDir>

#include <utility>

namespace orbika {

int databaseCommandArgs(const QString &command, const CliArguments &args, DatabaseCommandArgs &parsed, QIODevice &err)
{
    parsed.keyOptions = KeyOptions::from(args);
    parsed.settingsPath = args.value(QStringLiteral("--settings"));
    const QStringList &files = args.operands();
    if (parsed.keyOptions.tooMany())
        return cliUsageError(err, QLatin1String(TooManyKeySources));
    if (files.size() != 2)
        return cliUsageError(err, QStringLiteral("%1 takes an input and an output file").arg(command));
    parsed.input = files.at(0);
    parsed.output = files.at(1);
    if (const QString refusal = outputOverInput(
            parsed.output, "its output", databaseCommandInputs(parsed.input, parsed.settingsPath, parsed.keyOptions));
        !refusal.isEmpty())
        return cliUsageError(err, refusal);
    return 0;
}

int streamForCommand(const DatabaseCommandArgs &args, QByteArray &key, WholeFileWriter &output,
                     const DatabaseEntrySink &entry, const std::function<bool()> &finish, QIODevice &err)
{
    const DatabaseForm inputForm = databaseFormOfPath(args.input);
    if (inputForm == DatabaseForm::Scrambled && key.isEmpty()) {
        key = scramblerKeyFor(args.keyOptions, err);
        if (key.isEmpty())
            return CliExitUsage;
    }
    const auto cannotWrite = [&] {
        write(err,
              QStringLiteral("orbika-cli: %1 cannot be written: %2\n")
                  .arg(QDir::toNativeSeparators(args.output), output.reason()));
        return 1;
    };
    bool opened = false;
    // The output is opened once the input is found to be a file that can be read, so that a missing input is
    // reported as such, and nothing is left behind.
    const DatabaseLoadResult read =
        streamDatabaseFile(args.input, inputForm, key, args.input, [&](QByteArrayView piece) {
            if (!opened) {
                opened = true;
                if (!output.open().isEmpty())
                    return false;
            }
            return entry(piece);
        });
    if (read.problem == DatabaseLoadResult::Problem::Stopped)
        return cannotWrite();
    if (!read.ok) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message));
        return 1;
    }
    if (!read.message.isEmpty())
        write(err, QStringLiteral("orbika-cli: note: %1\n").arg(read.message));
    if (!opened && !output.open().isEmpty())
        return cannotWrite();
    if (!finish() || !output.commit().isEmpty())
        return cannotWrite();
    return 0;
}

DatabaseTextWriter::DatabaseTextWriter(DatabaseForm form, QByteArrayView key,
                                       std::function<bool(const QByteArray &)> write)
    : m_form(form)
    , m_key(key.toByteArray())
    , m_write(std::move(write))
    , m_scrambler(m_key)
    , m_scrambled(
          [this]() -> OrderedPipeline<TextChunk>::Work {
              return [this](TextChunk &chunk, QByteArray &out) {
                  m_scrambler.scrambleAfter(chunk.before, chunk.text, out);
              };
          },
          [this](const QByteArray &out) { return m_write(out); })
{
}

bool DatabaseTextWriter::add(QByteArrayView report)
{
    if (m_chunk.text.capacity() < WorkChunkSize)
        m_chunk.text.reserve(WorkChunkSize + 4096);
    m_chunk.text.append(report);
    m_chunk.text.append("\r\n", 2);
    return m_chunk.text.size() < WorkChunkSize || writeChunk();
}

bool DatabaseTextWriter::writeChunk()
{
    m_textSize += m_chunk.text.size();
    if (m_form == DatabaseForm::Open) {
        const bool written = m_write(m_chunk.text);
        m_chunk.text.resize(0);
        return written;
    }
    TextChunk next = m_scrambled.spare();
    next.text.resize(0);
    next.before = m_chunk.before + m_chunk.text.size();
    return m_scrambled.submit(std::exchange(m_chunk, std::move(next)));
}

bool DatabaseTextWriter::finish()
{
    if (!m_chunk.text.isEmpty() && !writeChunk())
        return false;
    if (m_form == DatabaseForm::Open)
        return true;
    if (!m_scrambled.finish())
        return false;
    if (m_textSize > 0)
        return true;
    QByteArray opening; // an empty database is its leading filler alone
    StreamScrambler(m_key).finish(opening);
    return m_write(opening);
}

} // namespace orbika

#include "app/cli/DatabaseCommand.h"

#include "app/cli/CliCommand.h"
#include "app/cli/CliIo.h"
#include "base/WholeFile.h"

#include <QDir>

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

} // namespace orbika

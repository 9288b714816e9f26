#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/CliOptions.h"
#include "app/cli/DatabaseCommand.h"
#include "base/WholeFile.h"

namespace orbika {

namespace {

class ConvertCommand final : public CliCommand
{
public:
    ConvertCommand()
        : CliCommand(describe())
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("convert");
        info.syntax.options = cliOptions::keySources();
        info.syntax.operands = QStringLiteral("INPUT OUTPUT");
        info.help = {
            QStringLiteral("Copy a report database from one form to the other: a name holding .eod is the"),
            QStringLiteral("scrambled form, one holding .orb the open form (one report a line)."),
            QStringLiteral("INPUT's form comes from its name in the same way. The key (needed for a .eod"),
            QStringLiteral("file only) comes as for scramble. A file that cannot be read, decoded or"),
            QStringLiteral("written exits with 1, a wrong option or a missing key with 2."),
            QStringLiteral("export-csv and convert refuse, with 1, an INPUT that is no report database:"),
            QStringLiteral("one none of whose lines holds a report tag (<id_>, <c01_>...<end!>), such as"),
            QStringLiteral("an empty .eod or one scrambled with another key; the empty database the"),
            QStringLiteral("program writes (one filler character) and an empty .orb are an empty list."),
        };
        return info;
    }

    int execute(const CliArguments &args, CliStreams &io) const override
    {
        QIODevice &err = io.err;
        DatabaseCommandArgs parsed;
        if (const int code = databaseCommandArgs(name(), args, parsed, err))
            return code;
        const DatabaseForm outputForm = databaseFormOfPath(parsed.output);
        if (outputForm == DatabaseForm::Unknown)
            return cliUsageError(
                err,
                QStringLiteral("the output's name must hold .eod (scrambled) or .orb (open): %1").arg(parsed.output));
        QByteArray key;
        if (outputForm == DatabaseForm::Scrambled) {
            key = scramblerKeyFor(parsed.keyOptions, err);
            if (key.isEmpty())
                return CliExitUsage;
        }
        WholeFileWriter output(parsed.output);
        DatabaseTextWriter text(outputForm, key, [&output](const QByteArray &bytes) { return output.write(bytes); });
        const auto entry = [&text](QByteArrayView report) { return text.add(report); };
        const auto finish = [&text] { return text.finish(); };
        return streamForCommand(parsed, key, output, entry, finish, err);
    }
};

} // namespace

std::unique_ptr<CliCommand> makeConvertCommand()
{
    return std::make_unique<ConvertCommand>();
}

} // namespace orbika

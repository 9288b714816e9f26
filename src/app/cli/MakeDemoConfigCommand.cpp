#include "app/DemoInstallation.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"

namespace orbika {

namespace {

class MakeDemoConfigCommand final : public CliCommand
{
public:
    MakeDemoConfigCommand()
        : CliCommand(describe())
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("make-demo-config");
        info.syntax.operands = QStringLiteral("FOLDER");
        // A folder may be named like an option: it is made, not refused.
        info.syntax.takesOptions = false;
        info.help = {
            QStringLiteral("Write a demo installation into FOLDER: orbika.ini with a random scrambler key and"),
            QStringLiteral("server values on 127.0.0.1, the accounts file for Admin, Zolvek and User1 to User40,"),
            QStringLiteral("and demo-passwords.txt (readable by you only) with their random passwords."),
            QStringLiteral("Replaces nothing that exists."),
        };
        return info;
    }

    int execute(const CliArguments &args, CliStreams &io) const override
    {
        const QStringList &rest = args.operands();
        if (rest.size() != 1)
            return cliUsageError(io.err, QStringLiteral("make-demo-config takes one folder"));
        const DemoInstallationResult demo = makeDemoInstallation(rest.first());
        if (!demo.ok) {
            write(io.err, QStringLiteral("orbika-cli: %1\n").arg(demo.error));
            return 1;
        }
        write(io.out, QStringLiteral("%1\n%2\n%3\n").arg(demo.configPath, demo.accountsPath, demo.passwordsPath));
        return 0;
    }
};

} // namespace

std::unique_ptr<CliCommand> makeMakeDemoConfigCommand()
{
    return std::make_unique<MakeDemoConfigCommand>();
}

} // namespace orbika

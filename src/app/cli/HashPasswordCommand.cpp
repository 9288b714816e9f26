#include "app/Accounts.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"

#include <QIODevice>

namespace orbika {

namespace {

class HashPasswordCommand final : public CliCommand
{
public:
    HashPasswordCommand()
        : CliCommand(describe())
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("hash-password");
        info.syntax.takesOptions = false;
        info.help = {
            QStringLiteral("Read one password from standard input (asked for without echo on a terminal)"),
            QStringLiteral("and print its Argon2id hash, the last field of a line of the accounts file."),
        };
        return info;
    }

    // The password is one line: the sign-in prompt takes no line break either.
    int execute(const CliArguments &args, CliStreams &io) const override
    {
        QIODevice &in = io.in;
        QIODevice &out = io.out;
        QIODevice &err = io.err;
        if (!args.operands().isEmpty())
            return cliUsageError(err,
                                 QStringLiteral("hash-password takes no arguments; it reads the password from "
                                                "standard input"));
        QByteArray password;
        if (!readInput(in, MiB / 16, "too much for a password", password, err))
            return 1;
        if (password.endsWith('\n'))
            password.chop(password.endsWith("\r\n") ? 2 : 1);
        const bool empty = password.isEmpty();
        const bool oneLine = !password.contains('\n') && !password.contains('\r');
        const QByteArray hash = empty || !oneLine ? QByteArray() : hashPassword(password);
        wipeSecret(password);

        if (empty) {
            write(err, QStringLiteral("orbika-cli: the password is empty; an account needs one\n"));
            return CliExitUsage;
        }
        if (!oneLine) {
            write(err, QStringLiteral("orbika-cli: the password must be a single line\n"));
            return CliExitUsage;
        }
        if (hash.isEmpty()) {
            write(err, QStringLiteral("orbika-cli: the password could not be hashed (out of memory?)\n"));
            return 1;
        }
        out.write(hash + '\n');
        return 0;
    }
};

} // namespace

std::unique_ptr<CliCommand> makeHashPasswordCommand()
{
    return std::make_unique<HashPasswordCommand>();
}

} // namespace orbika

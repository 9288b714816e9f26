#include "app/cli/TransferCommandInfo.h"

#include "app/cli/CliOptions.h"

#include <utility>

namespace orbika {

namespace {

CliCommandInfo transferInfo(const char *name, const char *operand)
{
    CliCommandInfo info;
    info.name = QLatin1String(name);
    info.syntax.options = {cliOptions::config()};
    if (operand) {
        CliOption account = CliOption::withValue(QStringLiteral("--account"), QStringLiteral("NAME"));
        account.required = true;
        info.syntax.options << account << cliOptions::settings();
        info.syntax.operands = QLatin1String(operand);
        info.readsPassword = true;
    }
    // Every argument that starts with '-' is an option; only an unknown one is followed by the hint.
    info.syntax.dashIsOperand = false;
    info.syntax.unknownOptionNamesCommand = false;
    info.syntax.hintAfterEveryError = false;
    return info;
}

} // namespace

QList<CliCommandInfo> transferCommandInfos()
{
    QList<CliCommandInfo> infos;
    {
        CliCommandInfo info = transferInfo("upload", "INPUT");
        info.help = {
            QStringLiteral("Store the report database INPUT (.orb or .eod) on the project's FTP server as a"),
            QStringLiteral("new database of the account, in its folder; prints the name it was stored under."),
        };
        infos.append(info);
    }
    {
        CliCommandInfo info = transferInfo("download", "OUTPUT");
        info.help = {
            QStringLiteral("Write the account's newest database on the server to OUTPUT (.eod scrambled,"),
            QStringLiteral(".orb open); exits with 3 when the account's folder holds none."),
        };
        infos.append(info);
    }
    {
        CliCommandInfo info = transferInfo("consolidate", "OUTPUT");
        info.help = {
            QStringLiteral("For administrators: merge the newest database of Zolvek and of User1 to User40"),
            QStringLiteral("into OUTPUT. A folder whose newest database cannot be read is left out: OUTPUT"),
            QStringLiteral("holds the others, and the exit code is 4."),
            QStringLiteral("These three read the account's password from standard input (asked for without"),
            QStringLiteral("echo on a terminal) and check it first: a wrong one exits with 2, nothing sent."),
            QStringLiteral("--settings takes the proxy from a settaggi.nfo file; a port over 9999 is read as"),
            QStringLiteral("9999, with a note on standard error naming the line. Progress goes to standard"),
            QStringLiteral("error; a failed transfer prints why, exits with 1 and writes no file. Success is"),
            QStringLiteral("reported once OUTPUT is written whole; one that cannot be written exits with 1."),
        };
        infos.append(info);
    }
    {
        CliCommandInfo info = transferInfo("check-connection", nullptr);
        info.help = {
            QStringLiteral("Try a TCP connection to the three probe hosts of the installation and print"),
            QStringLiteral("one line for each, OK or ERROR."),
        };
        infos.append(info);
    }
    return infos;
}

CliCommandInfo transferCommandInfo(const QString &name)
{
    for (CliCommandInfo &info : transferCommandInfos()) {
        if (info.name == name)
            return std::move(info);
    }
    return {};
}

} // namespace orbika

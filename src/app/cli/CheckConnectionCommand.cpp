#include "app/InstallationConfig.h"
#include "app/cli/TransferCommand.h"
#include "app/cli/TransferCommandInfo.h"
#include "sync/ConnectionCheck.h"

#include <QIODevice>

namespace orbika {

namespace {

using namespace cliTransfers;

class CheckConnectionCommand final : public CliCommand
{
public:
    CheckConnectionCommand()
        : CliCommand(transferCommandInfo(QStringLiteral("check-connection")))
    {
    }

private:
    int execute(const CliArguments &parsed, CliStreams &io) const override;
};

int CheckConnectionCommand::execute(const CliArguments &parsed, CliStreams &io) const
{
    QIODevice &out = io.out;
    QIODevice &err = io.err;
    TransferArgs args;
    if (const int code = transferArgs(name(), parsed, false, false, args, err))
        return code;
    InstallationConfig config;
    QString path;
    if (const int code = readConfig(args, config, path, err))
        return code;
    const ServerSettings &server = config.server;
    const ConnectionCheckResult result =
        checkConnection(server.publicProbeHost, server.siteProbeHost, server.dbProbeHost, server.probePort);
    for (const QString &line : connectionCheckLines(result))
        write(out, line + QLatin1Char('\n'));
    return 0;
}

} // namespace

std::unique_ptr<CliCommand> makeCheckConnectionCommand()
{
    return std::make_unique<CheckConnectionCommand>();
}

} // namespace orbika

#include "app/Accounts.h"
#include "app/cli/TransferCommand.h"
#include "sync/FileServer.h"

#include <QIODevice>

namespace orbika {

namespace {

using namespace cliTransfers;

constexpr int ExitNoDatabase = 3;

class DownloadCommand final : public TransferCommand
{
public:
    DownloadCommand()
        : TransferCommand("download")
    {
    }

private:
    int transfer(TransferContext &context, const Account &account, const TransferArgs &args, QIODevice &out,
                 QIODevice &err) const override
    {
        const DownloadResult result =
            runDownload(context, account.name, saveEntriesTo(args.file, context.scramblerKey));
        if (result.status == DownloadResult::Status::NoDatabase) {
            write(err, QStringLiteral("orbika-cli: no database in the folder of '%1'\n").arg(account.name));
            return ExitNoDatabase;
        }
        if (result.status == DownloadResult::Status::Failed)
            return fail(err, printableText(result.error));
        write(out, printableText(result.remoteName) + QLatin1Char('\n'));
        return 0;
    }
};

} // namespace

std::unique_ptr<CliCommand> makeDownloadCommand()
{
    return std::make_unique<DownloadCommand>();
}

} // namespace orbika

#include "app/Accounts.h"
#include "app/cli/TransferCommand.h"
#include "sync/FileServer.h"

#include <QIODevice>

namespace orbika {

namespace {

using namespace cliTransfers;

constexpr int ExitFoldersSkipped = 4;

class ConsolidateCommand final : public TransferCommand
{
public:
    ConsolidateCommand()
        : TransferCommand("consolidate")
    {
    }

private:
    bool forAdministrators() const override { return true; }

    int transfer(TransferContext &context, const Account &, const TransferArgs &args, QIODevice &,
                 QIODevice &err) const override
    {
        const ConsolidationResult result = runConsolidation(context, saveEntriesTo(args.file, context.scramblerKey));
        if (!result.ok)
            return fail(err, printableText(result.error));
        if (!result.skippedFolders.isEmpty()) {
            write(err,
                  QStringLiteral("orbika-cli: %1 written without %2, whose newest database could not be read\n")
                      .arg(args.file, result.skippedFolders.join(QLatin1String(", "))));
            return ExitFoldersSkipped;
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<CliCommand> makeConsolidateCommand()
{
    return std::make_unique<ConsolidateCommand>();
}

} // namespace orbika

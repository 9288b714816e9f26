#include "app/cli/CliTransfers.h"

#include "app/cli/TransferCommand.h"

#include <array>

namespace orbika {

const CliCommand *transferCommand(const QString &name)
{
    static const std::array<std::unique_ptr<CliCommand>, 4> commands{
        makeUploadCommand(), makeDownloadCommand(), makeConsolidateCommand(), makeCheckConnectionCommand()};
    for (const auto &command : commands) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}

} // namespace orbika

#include "app/cli/CliModules.h"
#include "app/cli/CliTransfers.h"

const orbika::CliTransfersModule *orbika_cli_transfers_module()
{
    static const orbika::CliTransfersModule module{ORBIKA_CLI_MODULE_VERSION, orbika::transferCommand};
    return &module;
}

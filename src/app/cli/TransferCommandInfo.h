#pragma once

#include "app/cli/CliCommand.h"

namespace orbika {

// The server commands as the usage text and the parser know them: upload, download, consolidate and
// check-connection. What they do is the transfers module's (CliTransfers.h), which orbika-cli loads only to run one.
QList<CliCommandInfo> transferCommandInfos();
// The one of that name; empty for another name.
CliCommandInfo transferCommandInfo(const QString &name);

} // namespace orbika

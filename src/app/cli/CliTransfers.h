#pragma once

#include <QString>

namespace orbika {

class CliCommand;

// The server commands of the command-line tool, which the transfers module registers: upload, download, consolidate
// and check-connection. Null for another name.
const CliCommand *transferCommand(const QString &name);

} // namespace orbika

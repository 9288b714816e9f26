#pragma once

#include <QStringList>

class QIODevice;

namespace orbika {

// The server commands of the command-line tool: upload, download, consolidate and check-connection.
bool isTransferCommand(const QString &command);
// Whether the command reads the account's password from standard input.
bool transferCommandReadsPassword(const QString &command);
int runTransferCommand(const QString &command, const QStringList &args, QIODevice &in, QIODevice &out,
                       QIODevice &err);

} // namespace orbika

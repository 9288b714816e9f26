#pragma once

#include <QStringList>

class QIODevice;

namespace orbika {

// The server commands of the command-line tool: upload, download, consolidate and check-connection.
int runTransferCommand(const QString &command, const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err);

} // namespace orbika

#pragma once

#include <QStringList>

class QIODevice;

namespace orbika {

// The command-line tool: `args` without the program name. Returns the exit code.
int runCli(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err);

} // namespace orbika

#pragma once

#include <QByteArray>

namespace orbika {

// Whether standard input is a terminal (a person typing rather than a pipe or a file).
bool stdinIsTerminal();

// Writes `prompt` to standard error and reads one line from the terminal on standard input with echo turned off,
// the line break included. Echo comes back when the line is read, and also when the program is interrupted.
QByteArray readHiddenLine(const char *prompt);

} // namespace orbika

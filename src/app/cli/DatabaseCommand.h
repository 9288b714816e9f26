#pragma once

#include "app/cli/CliKeys.h"
#include "reports/DatabaseFile.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace orbika {

class CliArguments;
class WholeFileWriter;

// The options and the two files of export-csv and convert.
struct DatabaseCommandArgs
{
    KeyOptions keyOptions;
    QString settingsPath;
    QString input;
    QString output;
};

// What the parser leaves to export-csv and convert: one source of the key, an input and an output, an output that
// is none of the files the command reads. Returns 0 when the arguments are usable, else the exit code after the
// message.
int databaseCommandArgs(const QString &command, const CliArguments &args, DatabaseCommandArgs &parsed, QIODevice &err);

// Reads INPUT a report at a time into `entry`, and writes OUTPUT whole or not at all through `output`, which
// `entry` fills and `finish` completes. The key is looked for only when INPUT's name says it is scrambled. Memory
// holds a block of each file, whatever their sizes. Returns 0 or the exit code.
int streamForCommand(const DatabaseCommandArgs &args, QByteArray &key, WholeFileWriter &output,
                     const DatabaseEntrySink &entry, const std::function<bool()> &finish, QIODevice &err);

// How much database text one piece of work of export-csv and convert takes: small enough that a few in flight
// weigh little, big enough that handing them over costs nothing.
inline constexpr qsizetype WorkChunkSize = qsizetype(1) << 20;

} // namespace orbika

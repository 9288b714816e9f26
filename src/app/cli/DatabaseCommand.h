#pragma once

#include "app/cli/CliKeys.h"
#include "reports/DatabaseFile.h"
#include "reports/OrderedPipeline.h"
#include "reports/TextScrambler.h"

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

// Writes a database of either form a report at a time, each followed by CR LF, through `write`: the text gathered
// into chunks, each scrambled on another core while the next is read, knowing how much text came before it. An
// empty scrambled database is its leading filler alone. False from `add` or `finish`: `write` failed.
class DatabaseTextWriter
{
public:
    DatabaseTextWriter(DatabaseForm form, QByteArrayView key, std::function<bool(const QByteArray &)> write);

    bool add(QByteArrayView report);
    bool finish();

private:
    struct TextChunk
    {
        QByteArray text;
        qint64 before = 0;
    };
    bool writeChunk();

    DatabaseForm m_form;
    QByteArray m_key;
    std::function<bool(const QByteArray &)> m_write;
    StreamScrambler m_scrambler;
    OrderedPipeline<TextChunk> m_scrambled;
    TextChunk m_chunk;
    qint64 m_textSize = 0;
};

} // namespace orbika

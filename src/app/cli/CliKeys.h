#pragma once

#include "app/cli/CommandFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace orbika {

class CliArguments;

// Where the scrambler key comes from: --key, --key-file or --config, at most one; with none, the installation's.
struct KeyOptions
{
    QString key;
    bool haveKey = false;
    QString keyFile;
    bool haveKeyFile = false;
    QString configPath;

    static KeyOptions from(const CliArguments &args);
    bool tooMany() const { return int(haveKey) + int(haveKeyFile) + int(!configPath.isEmpty()) > 1; }
};

inline constexpr char TooManyKeySources[] = "give only one of --key, --key-file and --config";

// The files a database command reads: the database, the settings, the key file, and the installation's files, which
// it reads for the key or Orbika would.
QList<CommandInput> databaseCommandInputs(const QString &database, const QString &settingsPath,
                                          const KeyOptions &keyOptions);

// The key the options name, else the installation configuration's; empty with a message on `err` when there is none.
QByteArray scramblerKeyFor(const KeyOptions &options, QIODevice &err);

} // namespace orbika

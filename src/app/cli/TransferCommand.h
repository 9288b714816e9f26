#pragma once

#include "app/cli/CliCommand.h"
#include "sync/ServerTransfers.h"

#include <memory>

class QIODevice;

namespace orbika {

struct Account;
struct InstallationConfig;

// What the server commands of the transfers module share.
namespace cliTransfers {

constexpr int ExitFailed = 1;
constexpr int ExitRefused = 2;

void write(QIODevice &device, const QString &text);
// Writes the message; returns ExitRefused.
int refuse(QIODevice &err, const QString &message);
// Writes the message; returns ExitFailed.
int fail(QIODevice &err, const QString &message);

struct TransferArgs
{
    QString configPath;
    QString accountName;
    QString settingsPath;
    QString file;
};

// What the parser leaves to the command: the account, the file. Returns 0 or the exit code. `needsAccount` and
// `needsFile` say what the command takes.
int transferArgs(const QString &command, const CliArguments &args, bool needsAccount, bool needsFile,
                 TransferArgs &parsed, QIODevice &err);

// Reads the configuration that --config names, or the installation's; `path` tells which one it was.
int readConfig(const TransferArgs &args, InstallationConfig &config, QString &path, QIODevice &err);

// Writes the entries to the output file, before the transfer reports success; why not, when it fails.
KeepEntries saveEntriesTo(const QString &path, const QByteArray &key);

} // namespace cliTransfers

// A server command that moves a database: upload, download, consolidate. Reading the arguments and the
// installation, refusing an output that is a file the command reads, signing in, the folder of temporary files and
// the proxy are the same for all three; `transfer` does the rest.
class TransferCommand : public CliCommand
{
public:
    explicit TransferCommand(const char *name);

protected:
    // Whether the command writes its file, which then must be none of the files it reads.
    virtual bool writesFile() const { return true; }
    // Whether only an administrator may run it.
    virtual bool forAdministrators() const { return false; }
    virtual int transfer(TransferContext &context, const Account &account, const cliTransfers::TransferArgs &args,
                         QIODevice &out, QIODevice &err) const = 0;

private:
    int execute(const CliArguments &parsed, CliStreams &io) const final;
};

std::unique_ptr<CliCommand> makeUploadCommand();
std::unique_ptr<CliCommand> makeDownloadCommand();
std::unique_ptr<CliCommand> makeConsolidateCommand();
std::unique_ptr<CliCommand> makeCheckConnectionCommand();

} // namespace orbika

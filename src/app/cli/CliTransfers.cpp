#include "app/cli/CliTransfers.h"

#include "app/Accounts.h"
#include "app/Installation.h"
#include "app/LocalSettings.h"
#include "app/ProxyPasswordProtection.h"
#include "app/cli/CommandFiles.h"
#include "reports/DatabaseFile.h"
#include "sync/ConnectionCheck.h"
#include "sync/ServerTransfers.h"
#include "sync/TransferFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>

#include <optional>

namespace orbika {

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitRefused = 2;
constexpr int ExitNoDatabase = 3;
constexpr int ExitFoldersSkipped = 4;

void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

int refuse(QIODevice &err, const QString &message)
{
    write(err, QStringLiteral("orbika-cli: %1\n").arg(message));
    return ExitRefused;
}

int fail(QIODevice &err, const QString &message)
{
    write(err, QStringLiteral("orbika-cli: %1\n").arg(message));
    return ExitFailed;
}

// Progress on standard error, one line a step; nothing waits.
class StreamTransferView : public TransferView
{
public:
    explicit StreamTransferView(QIODevice &err)
        : m_err(err)
    {
    }
    void showStep(const QString &text, int position) override
    {
        QString line = text;
        line.replace(QLatin1String("\n\r"), QLatin1String(" "));
        // Names and replies from the server may hold escape sequences that a terminal would act on.
        write(m_err, QStringLiteral("[%1%] %2\n").arg(position, 3).arg(printableText(line)));
    }
    void pause(int) override { }

private:
    QIODevice &m_err;
};

struct TransferArgs
{
    QString configPath;
    QString accountName;
    QString settingsPath;
    QString file;
};

// Parses the options; returns 0 or the exit code. `needsAccount` and `needsFile` say what the command takes.
int parseTransferArgs(const QString &command, const QStringList &args, bool needsAccount, bool needsFile,
                      TransferArgs &parsed, QIODevice &err)
{
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool known = arg == QLatin1String("--config")
            || (needsAccount && (arg == QLatin1String("--account") || arg == QLatin1String("--settings")));
        if (!known && arg.startsWith(u'-'))
            return refuse(err, QStringLiteral("unknown option '%1'\nTry 'orbika-cli help'.").arg(arg));
        if (!known) {
            files.append(arg);
            continue;
        }
        if (i + 1 >= args.size())
            return refuse(err, QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args.at(++i);
        if (arg == QLatin1String("--config"))
            parsed.configPath = value;
        else if (arg == QLatin1String("--account"))
            parsed.accountName = value;
        else
            parsed.settingsPath = value;
    }
    if (needsAccount && parsed.accountName.isEmpty())
        return refuse(err, QStringLiteral("%1 needs --account NAME").arg(command));
    if (files.size() != (needsFile ? 1 : 0))
        return refuse(err,
                      needsFile ? QStringLiteral("%1 takes one file").arg(command)
                                : QStringLiteral("%1 takes no file").arg(command));
    if (needsFile)
        parsed.file = files.first();
    return 0;
}

// No --config and no orbika.ini where Orbika looks for one: the folders that were looked in.
QString noInstallationText()
{
    return QStringLiteral("no installation: give --config FILE or install %1 in %2")
        .arg(QLatin1String(InstallationConfigFileName), installationConfigFolders().join(QLatin1String(" or ")));
}

// Reads the configuration that --config names, or the installation's; `path` tells which one it was.
int readConfig(const TransferArgs &args, InstallationConfig &config, QString &path, QIODevice &err)
{
    path = args.configPath.isEmpty() ? findInstallationConfig() : args.configPath;
    if (path.isEmpty())
        return refuse(err, noInstallationText());
    const ConfigReadResult read = readInstallationConfig(path, config);
    if (!read.ok())
        return refuse(err, read.message);
    return 0;
}

// The installation from --config, or the one Orbika itself would read.
int loadConfig(const TransferArgs &args, Installation &installation, QIODevice &err)
{
    QString path;
    if (const int code = readConfig(args, installation.config, path, err))
        return code;
    installation.configPath = path;
    if (installation.config.server.ftpHost.isEmpty())
        return refuse(err, QStringLiteral("%1 names no FTP server (ftpHost)").arg(path));
    return 0;
}

// Reads the password from `in` and checks it against the account before anything is sent.
int signIn(const TransferArgs &args, Installation &installation, QIODevice &in, Account &account, QIODevice &err)
{
    const ConfigReadResult read = readAccounts(accountsFilePath(installation.configPath), installation.accounts);
    if (!read.ok())
        return refuse(err, read.message);
    // A bounded line: standard input may be a device that never ends (/dev/zero).
    constexpr qint64 longestPassword = 4096;
    QByteArray password = in.readLine(longestPassword + 2);
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    if (password.size() > longestPassword) {
        wipeSecret(password);
        return refuse(
            err, QStringLiteral("the password line is longer than %1 bytes; nothing was sent").arg(longestPassword));
    }
    std::optional<Account> match;
    for (const Account &candidate : installation.accounts) {
        if (candidate.name.compare(args.accountName, Qt::CaseInsensitive) == 0) {
            if (!password.isEmpty() && verifyPassword(candidate.passwordHash, password))
                match = candidate;
            break;
        }
    }
    wipeSecret(password);
    if (!match)
        return refuse(
            err, QStringLiteral("unknown account or wrong password for '%1'; nothing was sent").arg(args.accountName));
    account = *match;
    return 0;
}

// The proxy fields of a settings file, as the settings window would hold them.
int proxyFrom(const TransferArgs &args, FtpProxy &proxy, QIODevice &err)
{
    if (args.settingsPath.isEmpty())
        return 0;
    LocalSettings settings;
    const ProxyPasswordProtection protection(ProxyPasswordProtection::defaultKeyFolder());
    const SettingsReadResult read = readLocalSettings(args.settingsPath, settings, &protection);
    if (read.status == SettingsReadResult::Status::Missing)
        return refuse(err, QStringLiteral("%1: no such file").arg(args.settingsPath));
    if (!read.ok())
        return refuse(err, read.message(args.settingsPath));
    // A port of 70000 is read as 9999, as the settings window reads it: a proxy that then refuses the connection
    // would otherwise give no hint why.
    for (const SettingsReadResult::Clamped &clamped : read.clamped)
        write(err, QStringLiteral("orbika-cli: note: %1\n").arg(clamped.message(args.settingsPath)));
    proxy.enabled = settings.proxyEnabled;
    proxy.host = settings.proxyHost;
    proxy.port = settings.proxyPort;
    proxy.user = settings.proxyUser;
    proxy.password = settings.proxyPassword;
    return 0;
}

// Writes the entries to the output file, before the transfer reports success; why not, when it fails.
KeepEntries saveEntriesTo(const QString &path, const QByteArray &key)
{
    return [path, key](const ReportEntries &entries) {
        const FileSaveResult saved = databaseFormOfPath(path) == DatabaseForm::Open
            ? saveFileWhole(path, entries.text())
            : saveDatabaseFile(path, entries, key);
        return saved.ok ? QString() : saved.message;
    };
}

enum class Kind { Upload, Download, Consolidate };

int transferCommand(Kind kind, const QString &command, const QStringList &rawArgs, QIODevice &in, QIODevice &out,
                    QIODevice &err)
{
    TransferArgs args;
    if (const int code = parseTransferArgs(command, rawArgs, true, true, args, err))
        return code;
    if (databaseFormOfPath(args.file) == DatabaseForm::Unknown)
        return refuse(err,
                      QStringLiteral("the file's name must hold .eod (scrambled) or .orb (open): %1").arg(args.file));
    Installation installation;
    if (const int code = loadConfig(args, installation, err))
        return code;
    if (kind != Kind::Upload) {
        QList<CommandInput> inputs = installationInputs(installation.configPath);
        if (!args.settingsPath.isEmpty())
            inputs.prepend({args.settingsPath, "the settings file", "the settings"});
        if (const QString refusal = outputOverInput(args.file, "the database", inputs); !refusal.isEmpty())
            return refuse(err, refusal);
    }
    Account account;
    if (const int code = signIn(args, installation, in, account, err))
        return code;
    if (kind == Kind::Consolidate && account.role != UserRole::Admin)
        return refuse(err, QStringLiteral("consolidate is for administrators; '%1' is not one").arg(account.name));

    StreamTransferView view(err);
    // A folder of this transfer's own, removed at its end and on SIGINT, SIGTERM or SIGHUP.
    const TransferFolder work;
    if (!work.isValid())
        return fail(err, QStringLiteral("no folder for temporary files: %1").arg(work.errorString()));
    TransferContext context;
    context.server = installation.config.server;
    if (const int code = proxyFrom(args, context.proxy, err))
        return code;
    context.scramblerKey = installation.config.scramblerKey;
    context.workingFolder = work.path();
    context.view = &view;

    switch (kind) {
    case Kind::Upload: {
        DatabaseLoadResult loaded = loadDatabaseFile(args.file, context.scramblerKey);
        if (!loaded.ok)
            return fail(err, loaded.message);
        if (loaded.entries.isEmpty())
            return fail(err, UiTexts::text(Language::English, "txt_db_empty_upload"));
        const FileSaveResult written = writeUploadFile(context, loaded.entries);
        if (!written.ok)
            return fail(err, written.message);
        const UploadResult result =
            runUpload(context, account.name, buildUploadName(account.name, QDateTime::currentDateTime()));
        if (!result.ok)
            return fail(err, printableText(result.error));
        write(out, result.remoteName + QLatin1Char('\n'));
        return 0;
    }
    case Kind::Download: {
        const DownloadResult result =
            runDownload(context, account.name, saveEntriesTo(args.file, context.scramblerKey));
        if (result.status == DownloadResult::Status::NoDatabase) {
            write(err, QStringLiteral("orbika-cli: no database in the folder of '%1'\n").arg(account.name));
            return ExitNoDatabase;
        }
        if (result.status == DownloadResult::Status::Failed)
            return fail(err, printableText(result.error));
        write(out, printableText(result.remoteName) + QLatin1Char('\n'));
        return 0;
    }
    case Kind::Consolidate: {
        const ConsolidationResult result = runConsolidation(context, saveEntriesTo(args.file, context.scramblerKey));
        if (!result.ok)
            return fail(err, printableText(result.error));
        if (!result.skippedFolders.isEmpty()) {
            write(err,
                  QStringLiteral("orbika-cli: %1 written without %2, whose newest database could not be read\n")
                      .arg(args.file, result.skippedFolders.join(QLatin1String(", "))));
            return ExitFoldersSkipped;
        }
        return 0;
    }
    }
    return ExitFailed;
}

int checkConnectionCommand(const QStringList &rawArgs, QIODevice &out, QIODevice &err)
{
    TransferArgs args;
    if (const int code = parseTransferArgs(QStringLiteral("check-connection"), rawArgs, false, false, args, err))
        return code;
    InstallationConfig config;
    QString path;
    if (const int code = readConfig(args, config, path, err))
        return code;
    const ServerSettings &server = config.server;
    const ConnectionCheckResult result =
        checkConnection(server.publicProbeHost, server.siteProbeHost, server.dbProbeHost, server.probePort);
    for (const QString &line : connectionCheckLines(result))
        write(out, line + QLatin1Char('\n'));
    return 0;
}

} // namespace

int runTransferCommand(const QString &command, const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err)
{
    if (command == QLatin1String("upload"))
        return transferCommand(Kind::Upload, command, args, in, out, err);
    if (command == QLatin1String("download"))
        return transferCommand(Kind::Download, command, args, in, out, err);
    if (command == QLatin1String("consolidate"))
        return transferCommand(Kind::Consolidate, command, args, in, out, err);
    return checkConnectionCommand(args, out, err);
}

} // namespace orbika

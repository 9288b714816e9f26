#include "app/cli/CliTransfers.h"

#include "app/Accounts.h"
#include "app/Installation.h"
#include "app/LocalSettings.h"
#include "app/ProxyPasswordProtection.h"
#include "app/cli/CommandFiles.h"
#include "app/cli/TransferCommandInfo.h"
#include "reports/DatabaseFile.h"
#include "sync/ConnectionCheck.h"
#include "sync/ServerTransfers.h"
#include "sync/TransferFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <initializer_list>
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

// What the parser leaves to the command: the account, the file. Returns 0 or the exit code.
int transferArgs(const QString &command, const CliArguments &args, bool needsAccount, bool needsFile,
                 TransferArgs &parsed, QIODevice &err)
{
    parsed.configPath = args.value(QStringLiteral("--config"));
    parsed.accountName = args.value(QStringLiteral("--account"));
    parsed.settingsPath = args.value(QStringLiteral("--settings"));
    const QStringList &files = args.operands();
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

// The command of one transfer's name, described as the usage text describes it.
CliCommandInfo infoOf(const char *name)
{
    const QList<CliCommandInfo> infos = transferCommandInfos();
    const auto found = std::find_if(infos.cbegin(), infos.cend(),
                                    [name](const CliCommandInfo &info) { return info.name == QLatin1String(name); });
    Q_ASSERT(found != infos.cend());
    return *found;
}

class TransferCommand final : public CliCommand
{
public:
    TransferCommand(Kind kind, const char *name)
        : CliCommand(infoOf(name))
        , m_kind(kind)
    {
    }

private:
    int execute(const CliArguments &parsed, CliStreams &io) const override;

    Kind m_kind;
};

int TransferCommand::execute(const CliArguments &parsed, CliStreams &io) const
{
    const Kind kind = m_kind;
    QIODevice &in = io.in;
    QIODevice &out = io.out;
    QIODevice &err = io.err;
    TransferArgs args;
    if (const int code = transferArgs(name(), parsed, true, true, args, err))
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

class CheckConnectionCommand final : public CliCommand
{
public:
    CheckConnectionCommand()
        : CliCommand(infoOf("check-connection"))
    {
    }

private:
    int execute(const CliArguments &parsed, CliStreams &io) const override;
};

int CheckConnectionCommand::execute(const CliArguments &parsed, CliStreams &io) const
{
    QIODevice &out = io.out;
    QIODevice &err = io.err;
    TransferArgs args;
    if (const int code = transferArgs(name(), parsed, false, false, args, err))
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

const CliCommand *transferCommand(const QString &name)
{
    static const TransferCommand upload(Kind::Upload, "upload");
    static const TransferCommand download(Kind::Download, "download");
    static const TransferCommand consolidate(Kind::Consolidate, "consolidate");
    static const CheckConnectionCommand checkConnection;
    for (const CliCommand *command :
         std::initializer_list<const CliCommand *>{&upload, &download, &consolidate, &checkConnection}) {
        if (command->name() == name)
            return command;
    }
    return nullptr;
}

} // namespace orbika

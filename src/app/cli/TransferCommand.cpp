#include "app/cli/TransferCommand.h"

#include "app/Accounts.h"
#include "app/Installation.h"
#include "app/LocalSettings.h"
#include "app/ProxyPasswordProtection.h"
#include "app/cli/CommandFiles.h"
#include "app/cli/TransferCommandInfo.h"
#include "reports/DatabaseFile.h"
#include "sync/FileServer.h"
#include "sync/TransferFolder.h"

#include <QIODevice>

#include <optional>

namespace orbika {

namespace cliTransfers {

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

namespace {

// No --config and no orbika.ini where Orbika looks for one: the folders that were looked in.
QString noInstallationText()
{
    return QStringLiteral("no installation: give --config FILE or install %1 in %2")
        .arg(QLatin1String(InstallationConfigFileName), installationConfigFolders().join(QLatin1String(" or ")));
}

} // namespace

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

KeepEntries saveEntriesTo(const QString &path, const QByteArray &key)
{
    return [path, key](const ReportEntries &entries) {
        const FileSaveResult saved = databaseFormOfPath(path) == DatabaseForm::Open
            ? saveFileWhole(path, entries.text())
            : saveDatabaseFile(path, entries, key);
        return saved.ok ? QString() : saved.message;
    };
}

} // namespace cliTransfers

namespace {

using namespace cliTransfers;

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
    proxy = settings.proxy;
    return 0;
}

} // namespace

TransferCommand::TransferCommand(const char *name)
    : CliCommand(transferCommandInfo(QLatin1String(name)))
{
}

int TransferCommand::execute(const CliArguments &parsed, CliStreams &io) const
{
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
    if (writesFile()) {
        QList<CommandInput> inputs = installationInputs(installation.configPath);
        if (!args.settingsPath.isEmpty())
            inputs.prepend({args.settingsPath, "the settings file", "the settings"});
        if (const QString refusal = outputOverInput(args.file, "the database", inputs); !refusal.isEmpty())
            return refuse(err, refusal);
    }
    Account account;
    if (const int code = signIn(args, installation, in, account, err))
        return code;
    if (forAdministrators() && account.role != UserRole::Admin)
        return refuse(err, QStringLiteral("%1 is for administrators; '%2' is not one").arg(name(), account.name));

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

    return transfer(context, account, args, out, err);
}

} // namespace orbika

#include "app/cli/CliKeys.h"

#include "app/Accounts.h"
#include "app/InstallationConfig.h"
#include "app/cli/CliCommand.h"
#include "app/cli/CliIo.h"
#include "reports/ReportText.h"
#include "reports/TextScrambler.h"

#include <QFile>
#include <QFileDevice>

namespace orbika {

namespace {

// A key file holds the key on its first line, blanks and line breaks around it ignored; the rest is not read.
QByteArray keyFromFile(const QString &path, QIODevice &err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        write(err, QStringLiteral("orbika-cli: the key file %1 cannot be read: %2\n").arg(path, file.errorString()));
        return {};
    }
    // Bounded, so that a device such as /dev/zero gives an error rather than an endless read.
    QByteArray line = file.readLine(1024);
    if (line.isEmpty() && file.error() != QFileDevice::NoError) {
        write(err, QStringLiteral("orbika-cli: the key file %1 cannot be read: %2\n").arg(path, file.errorString()));
        return {};
    }
    const QByteArray key = trimControl(QString::fromLatin1(line)).toLatin1();
    wipeSecret(line);
    if (key.isEmpty()) {
        write(err, QStringLiteral("orbika-cli: the key file %1 holds no key on its first line\n").arg(path));
        return {};
    }
    if (const QString problem = scramblerKeyProblem(QString::fromLatin1(key)); !problem.isEmpty()) {
        write(err, QStringLiteral("orbika-cli: the key in the key file %1 %2\n").arg(path, problem));
        return {};
    }
    return key;
}

} // namespace

KeyOptions KeyOptions::from(const CliArguments &args)
{
    KeyOptions options;
    options.haveKey = args.isSet(QStringLiteral("--key"));
    options.key = args.value(QStringLiteral("--key"));
    options.haveKeyFile = args.isSet(QStringLiteral("--key-file"));
    options.keyFile = args.value(QStringLiteral("--key-file"));
    options.configPath = args.value(QStringLiteral("--config"));
    return options;
}

QList<CommandInput> databaseCommandInputs(const QString &database, const QString &settingsPath,
                                          const KeyOptions &keyOptions)
{
    QList<CommandInput> inputs{{database, "the input file", "the database"}};
    if (!settingsPath.isEmpty())
        inputs.append({settingsPath, "the settings file", "the settings"});
    if (keyOptions.haveKeyFile)
        inputs.append({keyOptions.keyFile, "the key file", "the key"});
    return inputs + installationInputs(keyOptions.configPath);
}

QByteArray scramblerKeyFor(const KeyOptions &options, QIODevice &err)
{
    if (options.haveKey) {
        if (const QString problem = scramblerKeyProblem(options.key); !problem.isEmpty()) {
            write(err, QStringLiteral("orbika-cli: the key given by --key %1\n").arg(problem));
            return {};
        }
        return options.key.toLatin1();
    }
    if (options.haveKeyFile)
        return keyFromFile(options.keyFile, err);
    const QString path = options.configPath.isEmpty() ? findInstallationConfig() : options.configPath;
    if (path.isEmpty()) {
        // The folders that were looked in: an installed orbika-cli looks in /etc/orbika alone.
        write(err,
              QStringLiteral("orbika-cli: no scrambler key: give --key-file or --config, or install %1 in %2\n")
                  .arg(QLatin1String(InstallationConfigFileName),
                       installationConfigFolders().join(QLatin1String(" or "))));
        return {};
    }
    InstallationConfig config;
    const ConfigReadResult read = readInstallationConfig(path, config);
    if (!read.ok()) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message));
        return {};
    }
    return config.scramblerKey;
}

} // namespace orbika

#include "InstallationConfig.h"

#include "app/ConfigFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace orbika {

namespace {

using Status = ConfigReadResult::Status;
using configfile::failure;

enum class Kind { Text, Port, Tls, Mebibytes, Connections, ScramblerKey };

// The range of [server] maxDatabaseMiB: up to 1 TiB.
constexpr int MaxDatabaseMiB = 1 << 20;
// The range of [server] ftpConnections.
constexpr int MaxFtpConnections = 16;

struct KeyDefinition
{
    QLatin1String section;
    QLatin1String name;
    Kind kind;
    QString ServerSettings::*text = nullptr;
    int ServerSettings::*port = nullptr; // also the number of a Mebibytes or Connections key
};

const KeyDefinition keys[] = {
    {QLatin1String("server"), QLatin1String("ftpHost"), Kind::Text, &ServerSettings::ftpHost},
    {QLatin1String("server"), QLatin1String("ftpPort"), Kind::Port, nullptr, &ServerSettings::ftpPort},
    {QLatin1String("server"), QLatin1String("ftpUser"), Kind::Text, &ServerSettings::ftpUser},
    {QLatin1String("server"), QLatin1String("ftpPassword"), Kind::Text, &ServerSettings::ftpPassword},
    {QLatin1String("server"), QLatin1String("dbRoot"), Kind::Text, &ServerSettings::dbRoot},
    {QLatin1String("server"), QLatin1String("ftpTls"), Kind::Tls},
    {QLatin1String("server"), QLatin1String("ftpCaFile"), Kind::Text, &ServerSettings::ftpCaFile},
    {QLatin1String("server"), QLatin1String("maxDatabaseMiB"), Kind::Mebibytes, nullptr,
     &ServerSettings::maxDatabaseMiB},
    {QLatin1String("server"), QLatin1String("ftpConnections"), Kind::Connections, nullptr,
     &ServerSettings::ftpConnections},
    {QLatin1String("server"), QLatin1String("siteUrl"), Kind::Text, &ServerSettings::siteUrl},
    {QLatin1String("server"), QLatin1String("developerSiteUrl"), Kind::Text, &ServerSettings::developerSiteUrl},
    {QLatin1String("server"), QLatin1String("publicProbeHost"), Kind::Text, &ServerSettings::publicProbeHost},
    {QLatin1String("server"), QLatin1String("siteProbeHost"), Kind::Text, &ServerSettings::siteProbeHost},
    {QLatin1String("server"), QLatin1String("dbProbeHost"), Kind::Text, &ServerSettings::dbProbeHost},
    {QLatin1String("server"), QLatin1String("probePort"), Kind::Port, nullptr, &ServerSettings::probePort},
    {QLatin1String("scrambler"), QLatin1String("key"), Kind::ScramblerKey},
};

bool isKnownSection(const QString &name)
{
    return name == QLatin1String("server") || name == QLatin1String("scrambler");
}

const KeyDefinition *findKey(const QString &section, const QString &name)
{
    for (const KeyDefinition &definition : keys) {
        if (definition.section == section && definition.name == name)
            return &definition;
    }
    return nullptr;
}

// The section of the first key of that name, for a key written outside its section.
const KeyDefinition *findKeyInAnySection(const QString &name)
{
    for (const KeyDefinition &definition : keys) {
        if (definition.name == name)
            return &definition;
    }
    return nullptr;
}

QString qualified(const KeyDefinition &definition)
{
    return QStringLiteral("[%1] %2").arg(definition.section, definition.name);
}

} // namespace

QString scramblerKeyProblem(const QString &key)
{
    static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    if (key.size() < 16)
        return QStringLiteral("has %1 characters, at least 16 are needed").arg(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        const qsizetype again = key.indexOf(key.at(i), i + 1);
        if (again >= 0)
            return QStringLiteral("repeats character %1 as character %2").arg(i + 1).arg(again + 1);
        if (!alphabet.contains(key.at(i)))
            return QStringLiteral("has a character other than 0-9 and a-z at position %1").arg(i + 1);
    }
    return {};
}

ConfigReadResult readInstallationConfig(QIODevice &device, const QString &fileName, InstallationConfig &config)
{
    QList<configfile::Line> lines;
    if (ConfigReadResult read = configfile::readLines(device, fileName, lines); !read.ok())
        return read;

    InstallationConfig draft;
    QHash<const KeyDefinition *, int> seenOn; // key -> its line
    QString section;
    for (const configfile::Line &line : std::as_const(lines)) {
        const QString text = line.text.trimmed();
        if (text.isEmpty() || text.startsWith(u'#') || text.startsWith(u';'))
            continue;
        if (text.startsWith(u'[')) {
            if (!text.endsWith(u']'))
                return failure(Status::Malformed, fileName, line.number, {},
                               QStringLiteral("a section line must end with ']'"));
            section = text.mid(1, text.size() - 2).trimmed();
            if (!isKnownSection(section))
                return failure(Status::Malformed, fileName, line.number, {},
                               QStringLiteral("unknown section; the sections are [server] and [scrambler]"));
            continue;
        }

        // Only the program's own names are quoted back, never the line's text: both sections hold secrets, and an
        // edit that lost the key ("s3cret = ", "ftpPassword s3cret") leaves the secret where the key should be.
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0)
            return failure(Status::Malformed, fileName, line.number, {},
                           QStringLiteral("is not a [section], a key = value line or a comment"));
        const QString name = text.left(equals).trimmed();
        if (name.isEmpty())
            return failure(Status::Malformed, fileName, line.number, {}, QStringLiteral("has a value but no key"));
        const KeyDefinition *definition = section.isEmpty() ? nullptr : findKey(section, name);
        if (!definition) {
            if (const KeyDefinition *elsewhere = findKeyInAnySection(name)) {
                const QString where = section.isEmpty() ? QStringLiteral("comes before any [section]")
                                                        : QStringLiteral("is not a key of [%1]").arg(section);
                return failure(
                    Status::Malformed, fileName, line.number, name,
                    QStringLiteral("%1 %2; it belongs in [%3]").arg(elsewhere->name, where, elsewhere->section));
            }
            const QString what = section.isEmpty() ? QStringLiteral("a key comes before any [section]")
                                                   : QStringLiteral("unknown key in [%1]").arg(section);
            return failure(Status::Malformed, fileName, line.number, {},
                           QStringLiteral("%1 (its name is not shown, as it may be a secret)").arg(what));
        }
        if (const int first = seenOn.value(definition); first > 0)
            return failure(
                Status::Duplicate, fileName, line.number, name,
                QStringLiteral("%1 is given again (first on line %2)").arg(qualified(*definition)).arg(first));
        seenOn.insert(definition, line.number);

        QString value = text.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);

        switch (definition->kind) {
        case Kind::Text: draft.server.*definition->text = value; break;
        case Kind::Port:
        case Kind::Mebibytes:
        case Kind::Connections: {
            if (value.isEmpty())
                break; // the default
            const bool port = definition->kind == Kind::Port;
            const int most = port ? 65535 : definition->kind == Kind::Mebibytes ? MaxDatabaseMiB : MaxFtpConnections;
            bool isNumber = false;
            const int number = value.toInt(&isNumber, 10);
            if (!isNumber) {
                // A short plain word is quoted, any other text not, since it may hold a secret.
                const QString quoted = configfile::quotedWord(value);
                return failure(
                    Status::BadValue, fileName, line.number, name,
                    quoted.isEmpty()
                        ? QStringLiteral("%1 is not a whole number").arg(qualified(*definition))
                        : QStringLiteral("%1: %2 is not a whole number").arg(qualified(*definition), quoted));
            }
            if (number < 1 || number > most)
                return failure(
                    Status::BadValue, fileName, line.number, name,
                    port ? QStringLiteral("%1: port %2 is outside 1 to 65535").arg(qualified(*definition)).arg(number)
                         : QStringLiteral("%1: %2 is outside 1 to %3")
                               .arg(qualified(*definition))
                               .arg(number)
                               .arg(most));
            draft.server.*definition->port = number;
            break;
        }
        case Kind::Tls:
            if (value == QLatin1String("off"))
                draft.server.ftpTls = FtpTls::Off;
            else if (value == QLatin1String("try"))
                draft.server.ftpTls = FtpTls::Try;
            else if (value == QLatin1String("require") || value.isEmpty())
                draft.server.ftpTls = FtpTls::Require;
            else if (const QString quoted = configfile::quotedWord(value); !quoted.isEmpty())
                return failure(
                    Status::BadValue, fileName, line.number, name,
                    QStringLiteral("%1 is %2; it takes off, try or require").arg(qualified(*definition), quoted));
            else
                return failure(Status::BadValue, fileName, line.number, name,
                               QStringLiteral("%1 takes off, try or require").arg(qualified(*definition)));
            break;
        case Kind::ScramblerKey:
            if (value.isEmpty())
                return failure(Status::MissingValue, fileName, line.number, name,
                               QStringLiteral("%1 is empty").arg(qualified(*definition)));
            if (const QString problem = scramblerKeyProblem(value); !problem.isEmpty())
                return failure(Status::BadValue, fileName, line.number, name,
                               QStringLiteral("%1 %2").arg(qualified(*definition), problem));
            draft.scramblerKey = value.toLatin1();
            break;
        }
    }

    if (draft.scramblerKey.isEmpty())
        return failure(Status::MissingValue, fileName, 0, QStringLiteral("key"),
                       QStringLiteral("[scrambler] key is missing"));
    if (!draft.server.ftpHost.isEmpty()) {
        const int hostLine = seenOn.value(findKey(QStringLiteral("server"), QStringLiteral("ftpHost")));
        const std::pair<const char *, const QString &> needed[] = {{"ftpUser", draft.server.ftpUser},
                                                                   {"dbRoot", draft.server.dbRoot}};
        for (const auto &[name, value] : needed) {
            if (value.isEmpty())
                return failure(Status::MissingValue, fileName, 0, QLatin1String(name),
                               QStringLiteral("[server] %1 is missing; it is needed with ftpHost (line %2)")
                                   .arg(QLatin1String(name))
                                   .arg(hostLine));
        }
    }

    config = draft;
    return {};
}

ConfigReadResult readInstallationConfig(const QString &path, InstallationConfig &config)
{
    QFile file(path);
    if (ConfigReadResult opened = configfile::open(file); !opened.ok())
        return opened;
    InstallationConfig read;
    ConfigReadResult result = readInstallationConfig(file, path, read);
    if (!result.ok())
        return result;
    QString &caFile = read.server.ftpCaFile;
    if (!caFile.isEmpty() && QFileInfo(caFile).isRelative())
        caFile = QDir::cleanPath(QFileInfo(path).absoluteDir().filePath(caFile));
    config = read;
    return result;
}

QStringList installationConfigFolders()
{
    return installationConfigFolders(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QStringList installationConfigFolders(const QString &programFolder)
{
    QStringList folders;
    if (!programFolder.isEmpty() && !isInstalledProgramFolder(programFolder))
        folders << programFolder;
    folders << QStringLiteral("/etc/orbika");
    return folders;
}

QString findInstallationConfig(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(InstallationConfigFileName));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace orbika

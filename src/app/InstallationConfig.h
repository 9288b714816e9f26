#pragma once

#include "base/ProgramFolder.h"
#include "sync/ServerSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace orbika {

// The installation's own values, in `orbika.ini`. The program reads them and never writes them; passwords, the
// scrambler key and the server addresses live only there.
//
//   [server]     ftpHost, ftpPort (21), ftpUser, ftpPassword, dbRoot, ftpTls (off|try|require; require),
//                ftpCaFile, maxDatabaseMiB (4096), siteUrl, developerSiteUrl, publicProbeHost, siteProbeHost,
//                dbProbeHost, probePort (80)
//   [scrambler]  key
//
// Only the scrambler key is required: databases and report codes cannot be read without it. An installation
// without a server leaves [server] out; once ftpHost is given, ftpUser and dbRoot are required as well, since no
// upload or download can work without them. Every other key may be absent or empty.
//
// Format: `[section]` lines, `key = value` lines, comment lines starting with `#` or `;`, blank lines; UTF-8.
// Blanks around keys and values are dropped; a value wholly in double quotes keeps its blanks (a password may
// begin or end with one). There are no comments after a value, so a password may hold `#` or `;`. An unknown
// section or key, or a key given twice, is an error: a misspelt key must not quietly fall back to its default.

struct InstallationConfig
{
    ServerSettings server;
    QByteArray scramblerKey;

    bool operator==(const InstallationConfig &) const = default;
};

// Outcome of reading one of the installation's files (`orbika.ini`, `accounts`). A failed read changes nothing in
// memory.
struct ConfigReadResult
{
    enum class Status {
        Loaded,
        Missing, // no such file
        Unreadable, // the file exists but cannot be opened or read
        Malformed, // a line the format does not allow, an unknown section or key
        MissingValue, // a required key or field is absent or empty
        BadValue, // a value outside its range or its set
        Duplicate // a key or an account name given twice
    };

    Status status = Status::Loaded;
    int line = 0; // the line at fault, numbered from 1; 0 when the fault is not on one line
    QString key; // the key or field at fault, when there is one
    QString message; // one line fit for the user, naming the file, the line and the key; never a secret value

    bool ok() const { return status == Status::Loaded; }
};

inline constexpr char InstallationConfigFileName[] = "orbika.ini";

// `fileName` is only used in the messages; ftpCaFile stays as written.
ConfigReadResult readInstallationConfig(QIODevice &device, const QString &fileName, InstallationConfig &config);
// The same from a file; a relative ftpCaFile becomes a path in the file's folder.
ConfigReadResult readInstallationConfig(const QString &path, InstallationConfig &config);

// Empty when `key` is a valid scrambler key (at least 16 characters from 0-9 and a-z, none repeated); otherwise
// why not, without quoting the key.
QString scramblerKeyProblem(const QString &key);

// Where an installation keeps `orbika.ini`, in the order they are tried: beside the executable, unless the program
// is installed (see isInstalledProgramFolder), then /etc/orbika. The first needs a QCoreApplication and is left
// out without one.
QStringList installationConfigFolders();
// The same for an executable in `programFolder` (empty: none).
QStringList installationConfigFolders(const QString &programFolder);
// The path of the first `orbika.ini` found in `folders`, or empty when there is none.
QString findInstallationConfig(const QStringList &folders = installationConfigFolders());

} // namespace orbika

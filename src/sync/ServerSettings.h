#pragma once

#include "sync/FtpTls.h"

#include <QString>

namespace orbika {

// Where the project's server is and how to reach it: the [server] section of the installation's `orbika.ini`.
struct ServerSettings
{
    QString ftpHost;
    int ftpPort = 21;
    QString ftpUser;
    QString ftpPassword;
    QString dbRoot;
    // `try` would fall back to plain FTP, password and all, when anything on the way refuses AUTH TLS.
    FtpTls ftpTls = FtpTls::Require;
    // A PEM file of the certificates to trust instead of the system's; read from a file, a relative path is taken
    // from the configuration file's folder.
    QString ftpCaFile;
    // The largest database a download or a consolidation retrieves, in MiB: a server that sends without end
    // must not fill the disk.
    int maxDatabaseMiB = 4096;
    // How many control connections the consolidation and the wipe open, each working on its own account folders;
    // 1 to 16. A server or proxy that lets in fewer, or closes some of them, leaves the walk with those it serves.
    int ftpConnections = 8;
    QString siteUrl;
    QString developerSiteUrl;
    QString publicProbeHost;
    QString siteProbeHost;
    QString dbProbeHost;
    int probePort = 80;

    bool operator==(const ServerSettings &) const = default;
};

} // namespace orbika

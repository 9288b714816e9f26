#pragma once

#include <QString>
#include <QStringList>

namespace orbika {

// Opens a TCP connection over IPv4 to host:port and closes it at once, sending and reading nothing. True only
// when both worked; every failure (empty host, port outside 1 to 65535, no such host, refused, time-out) is a
// plain false and nothing is shown. Blocks for up to timeoutMs once the name is resolved (the lookup itself
// is not bounded by it), so call it off the GUI thread; it keeps no shared state and is safe in any thread.
// No QCoreApplication is needed; without one, Qt logs a warning at the first host-name lookup of the process
// (literal addresses never look anything up).
bool probeHost(const QString &host, int port, int timeoutMs = 2000);

struct ConnectionCheckResult
{
    bool publicHost = false;
    bool siteHost = false;
    bool dbHost = false;
};

// Probes the three hosts one after the other, in the order of the arguments.
ConnectionCheckResult checkConnection(const QString &publicProbeHost, const QString &siteProbeHost,
                                      const QString &dbProbeHost, int port, int timeoutMs = 2000);

// The report for the message box; its line breaks are LF then CR.
QString connectionCheckMessage(const ConnectionCheckResult &result);

// "Google: OK", "Orbika Website: ERROR", "Orbika DB Server: OK": one line a host, for the command line.
QStringList connectionCheckLines(const ConnectionCheckResult &result);

} // namespace orbika

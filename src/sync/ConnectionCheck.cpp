#include "sync/ConnectionCheck.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>

namespace orbika {

bool probeHost(const QString &host, int port, int timeoutMs)
{
    if (host.isEmpty() || port < 1 || port > 65535)
        return false;
    // A local socket, never shared: each call and each thread owns its own.
    QTcpSocket socket;
    // The check reports the direct route, even when the application sets a proxy for its other traffic.
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    // -1 would wait without end.
    if (!socket.waitForConnected(std::max(timeoutMs, 1)))
        return false;
    socket.disconnectFromHost();
    return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(std::max(timeoutMs, 1));
}

ConnectionCheckResult checkConnection(
    const QString &publicProbeHost, const QString &siteProbeHost, const QString &dbProbeHost, int port, int timeoutMs)
{
    ConnectionCheckResult result;
    result.publicHost = probeHost(publicProbeHost, port, timeoutMs);
    result.siteHost = probeHost(siteProbeHost, port, timeoutMs);
    result.dbHost = probeHost(dbProbeHost, port, timeoutMs);
    return result;
}

QStringList connectionCheckLines(const ConnectionCheckResult &result)
{
    const auto verdict = [](bool ok) { return ok ? QStringLiteral("OK") : QStringLiteral("ERROR"); };
    return {
        QStringLiteral("Google: ") + verdict(result.publicHost),
        QStringLiteral("Orbika Website: ") + verdict(result.siteHost),
        QStringLiteral("Orbika DB Server: ") + verdict(result.dbHost),
    };
}

QString connectionCheckMessage(const ConnectionCheckResult &result)
{
    const QString lineBreak = QStringLiteral("\n\r");
    QString message = QStringLiteral("Connection Log (No PROXY)") + lineBreak + lineBreak;
    for (const QString &line : connectionCheckLines(result))
        message += line + lineBreak;
    return message;
}

} // namespace orbika

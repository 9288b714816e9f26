#include "sync/ConnectionCheck.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orbika {

namespace {

// Connects a non-blocking socket to `address` by the deadline; closes it either way.
bool connectsBy(const addrinfo &address, const QDeadlineTimer &deadline)
{
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd watched{fd, POLLOUT, 0};
        int ready = 0;
        do {
            const qint64 left = deadline.remainingTime();
            ready = ::poll(&watched, 1, int(std::min<qint64>(left, INT_MAX)));
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        connected = ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

} // namespace

bool probeHost(const QString &host, int port, int timeoutMs)
{
    if (host.isEmpty() || port < 1 || port > 65535)
        return false;
    // Plain sockets rather than QtNetwork, which the program would otherwise load at start for this alone. A
    // direct route always: no proxy, whatever the application sets for its other traffic.
    const QByteArray name = QUrl::toAce(host);
    if (name.isEmpty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    // Each address in turn, all within the one time-out; at least a millisecond, as 0 would not wait at all.
    const QDeadlineTimer deadline(std::max(timeoutMs, 1));
    bool reached = false;
    for (const addrinfo *address = found; address && !reached && !deadline.hasExpired(); address = address->ai_next)
        reached = connectsBy(*address, deadline);
    ::freeaddrinfo(found);
    return reached;
}

ConnectionCheckResult checkConnection(const QString &publicProbeHost, const QString &siteProbeHost,
                                      const QString &dbProbeHost, int port, int timeoutMs)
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

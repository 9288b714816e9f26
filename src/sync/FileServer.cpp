#include "sync/FileServer.h"

namespace orbika {

FtpFolderListing FileServer::listFolder(const QString &absoluteFolder, const QString &pattern,
                                        const OwnNameCheck &ownName)
{
    Q_UNUSED(ownName);
    const FtpStatus entered = changeDirectory(absoluteFolder);
    if (!entered.ok) {
        FtpFolderListing failed = resultOf<FtpFolderListing>(entered);
        failed.notEntered = true;
        return failed;
    }
    FtpFolderListing listed;
    static_cast<FtpListingResult &>(listed) = listNames(pattern);
    return listed;
}

FtpSizeResult FileServer::fileSize(const QString &remoteName)
{
    Q_UNUSED(remoteName);
    FtpSizeResult unknown;
    unknown.ok = true;
    return unknown;
}

FtpStatus FileServer::makeDirectory(const QString &name)
{
    FtpStatus refused;
    refused.refused = true;
    refused.error = QStringLiteral("The server cannot make the folder \"%1\".").arg(printableText(name));
    return refused;
}

FtpStatus FileServer::removeDirectory(const QString &name)
{
    FtpStatus refused;
    refused.refused = true;
    refused.error = QStringLiteral("The server cannot remove the folder \"%1\".").arg(printableText(name));
    return refused;
}

QString printableText(const QString &text)
{
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 0x20 && (code < 0x7f || code > 0x9f))
            printable.append(c);
    }
    return printable;
}

bool ftpNameMatches(const QString &pattern, const QString &name)
{
    // Matches the set starting at pattern[at] ('[' included) against c; returns the index after ']', or -1 when
    // the set is not closed and '[' is an ordinary character.
    const auto matchSet = [&pattern](qsizetype at, QChar c, bool &matched) -> qsizetype {
        qsizetype i = at + 1;
        const bool negated =
            i < pattern.size() && (pattern.at(i) == QLatin1Char('!') || pattern.at(i) == QLatin1Char('^'));
        if (negated)
            ++i;
        bool inSet = false;
        for (bool first = true; i < pattern.size(); first = false) {
            const QChar low = pattern.at(i);
            if (low == QLatin1Char(']') && !first) {
                matched = inSet != negated;
                return i + 1;
            }
            if (i + 2 < pattern.size() && pattern.at(i + 1) == QLatin1Char('-')
                && pattern.at(i + 2) != QLatin1Char(']')) {
                inSet = inSet || (low <= c && c <= pattern.at(i + 2));
                i += 3;
            } else {
                inSet = inSet || low == c;
                ++i;
            }
        }
        return -1;
    };

    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starAt = p++;
            starName = n;
            continue;
        }
        if (p < pattern.size()) {
            const QChar wanted = pattern.at(p);
            if (wanted == QLatin1Char('?')) {
                ++p;
                ++n;
                continue;
            }
            bool matched = false;
            const qsizetype afterSet = wanted == QLatin1Char('[') ? matchSet(p, name.at(n), matched) : -1;
            if (afterSet >= 0 ? matched : wanted == name.at(n)) {
                p = afterSet >= 0 ? afterSet : p + 1;
                ++n;
                continue;
            }
        }
        if (starAt < 0)
            return false;
        p = starAt + 1;
        n = ++starName;
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace orbika

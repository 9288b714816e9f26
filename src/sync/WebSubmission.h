#pragma once

#include <QByteArray>
#include <QString>

namespace orbika {

// The address that hands a report to the web site: siteUrl + page + "?n=<account>&i=<id>&e=<email>&m=<code>".
// Account, id and report code are lower-cased (A to Z only); the email keeps its case; the id is not trimmed.
QString submissionUrl(const QString &siteUrl, const QString &page, const QString &accountName, const QString &id,
                      const QString &email, const QString &reportCode);

// Percent-encodes (upper-case hex, per UTF-8 byte) every character a URL query may not carry as it is, and also
// '&', '=' and '+', so a value can never split or re-key the query.
QByteArray encodeQueryValue(const QString &value);

// Only A to Z change; other letters ("À") stay as they are.
QString lowerAsciiLetters(const QString &text);

// True when nothing but characters of code 0 to 32 is left, so "\t\n" counts as blank but U+00A0 does not.
bool idIsBlank(const QString &id);

} // namespace orbika

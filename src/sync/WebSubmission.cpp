/*
 * Builds a submission address whose four query values are percent-encoded as UTF-8, so that no
 * character in them can end a parameter or start a fragment, and tells whether an id is blank.
 */
#include "sync/WebSubmission.h"

#include <array>

namespace orbika {

namespace {

// RFC 3986 query characters minus '&', '=' and '+': unreserved, the remaining sub-delims, ':', '@', '/', '?'.
constexpr std::array<bool, 256> makeKeptTable()
{
    std::array<bool, 256> kept{};
    for (int c = 'A'; c <= 'Z'; ++c)
        kept[c] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        kept[c] = true;
    for (int c = '0'; c <= '9'; ++c)
        kept[c] = true;
    for (unsigned char c : {'-', '.', '_', '~', '!', '$', '\'', '(', ')', '*', ',', ';', ':', '@', '/', '?'})
        kept[c] = true;
    return kept;
}

constexpr std::array<bool, 256> kKept = makeKeptTable();

} // namespace

QByteArray encodeQueryValue(const QString &value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray encoded;
    encoded.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        // Where char is signed, a byte from 0x80 up would otherwise give a negative index.
        const auto byte = static_cast<unsigned char>(ch);
        if (kKept[byte]) {
            encoded.append(ch);
        } else {
            encoded.append('%');
            // High half first: "è" is C3 A8 in UTF-8 and becomes "%C3%A8"; a space becomes "%20".
            encoded.append(kHex[byte >> 4]);
            encoded.append(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}

QString lowerAsciiLetters(const QString &text)
{
    QString lowered = text;
    for (QChar &ch : lowered) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(ch.unicode() + ('a' - 'A'));
    }
    return lowered;
}

QString submissionUrl(const QString &siteUrl, const QString &page, const QString &accountName, const QString &id,
                      const QString &email, const QString &reportCode)
{
    QByteArray query = "?n=" + encodeQueryValue(lowerAsciiLetters(accountName));
    query += "&i=" + encodeQueryValue(lowerAsciiLetters(id));
    // Unlike the other three values, the email keeps its case.
    query += "&e=" + encodeQueryValue(email);
    query += "&m=" + encodeQueryValue(lowerAsciiLetters(reportCode));
    // Nothing is inserted between `siteUrl` and `page`, so any slash must come with them; the
    // encoded query is pure ASCII.
    return siteUrl + page + QString::fromLatin1(query);
}

// True for an empty id too; tabs and line breaks count as blank, a no-break space (160) does not.
bool idIsBlank(const QString &id)
{
    for (QChar ch : id) {
        if (ch.unicode() > 32)
            return false;
    }
    return true;
}

} // namespace orbika

#include "sync/FtpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace orbika {

namespace {

// libcurl is loaded at the first connection instead of being linked: a program that makes no transfer, the
// windows at start above all, then maps neither it nor the thirty libraries it brings (TLS, SSH, LDAP,
// Kerberos...).
struct Curl
{
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    QString error; // why it could not be loaded; empty once it is
};

template <typename Function> void resolve(QLibrary &library, Function &function, const char *name, QString &error)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function && error.isEmpty())
        error = QStringLiteral("%1 is missing from %2").arg(QLatin1String(name), library.fileName());
}

Curl loadCurl()
{
    Curl c;
    QLibrary library(QStringLiteral("curl"), 4); // libcurl.so.4, the ABI the headers describe
    if (!library.load()) {
        c.error = library.errorString();
        return c;
    }
    resolve(library, c.easy_cleanup, "curl_easy_cleanup", c.error);
    resolve(library, c.easy_getinfo, "curl_easy_getinfo", c.error);
    resolve(library, c.easy_init, "curl_easy_init", c.error);
    resolve(library, c.easy_reset, "curl_easy_reset", c.error);
    resolve(library, c.easy_setopt, "curl_easy_setopt", c.error);
    resolve(library, c.easy_strerror, "curl_easy_strerror", c.error);
    resolve(library, c.multi_add_handle, "curl_multi_add_handle", c.error);
    resolve(library, c.multi_cleanup, "curl_multi_cleanup", c.error);
    resolve(library, c.multi_info_read, "curl_multi_info_read", c.error);
    resolve(library, c.multi_init, "curl_multi_init", c.error);
    resolve(library, c.multi_perform, "curl_multi_perform", c.error);
    resolve(library, c.multi_poll, "curl_multi_poll", c.error);
    resolve(library, c.multi_remove_handle, "curl_multi_remove_handle", c.error);
    resolve(library, c.multi_strerror, "curl_multi_strerror", c.error);
    resolve(library, c.slist_append, "curl_slist_append", c.error);
    resolve(library, c.slist_free_all, "curl_slist_free_all", c.error);
    decltype(&::curl_global_init) globalInit = nullptr;
    resolve(library, globalInit, "curl_global_init", c.error);
    if (c.error.isEmpty() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        c.error = QStringLiteral("libcurl could not be initialised");
    return c; // the library stays loaded: a QLibrary unloads only when told to
}

// Loaded once per process, whichever thread asks first.
const Curl &curl()
{
    static const Curl loaded = loadCurl();
    return loaded;
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

bool isPlainHost(const QString &host)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return plain.match(host).hasMatch();
}

// The directory inside the first quoted part of a 257 reply, with doubled quotes undone.
QString directoryOfPwdReply(const QString &line)
{
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    if (open < 0)
        return {};
    QString directory;
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char('"')) {
            directory += line.at(i);
        } else if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
            directory += QLatin1Char('"');
            ++i;
        } else {
            return directory;
        }
    }
    return {};
}

// One name a line. A lone CR breaks a line too: a name holding one could not be sent back in a command, and
// its parts then fare like those of a name split at a line feed.
QStringList namesOfListing(const QByteArray &listing)
{
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= listing.size(); ++i) {
        if (i < listing.size() && listing.at(i) != '\n' && listing.at(i) != '\r')
            continue;
        if (i > start)
            names.append(QString::fromUtf8(listing.mid(start, i - start)));
        start = i + 1;
    }
    return names;
}

// The whole server reply a line belongs to starts with a three-digit code; continuation lines do not.
int replyCode(const QString &line)
{
    if (line.size() < 3)
        return 0;
    bool ok = false;
    const int code = QStringView(line).left(3).toInt(&ok);
    return ok ? code : 0;
}

// libcurl fails a request whose replies pass 300 KiB in all ("Too large response headers"), and a STAT reply is one:
// a folder listed past this goes the long way, over a data connection.
constexpr qint64 MostStatusReplyBytes = 256 * 1024;

// The line that ends a reply: its code and a space ("213 End of status").
bool endsReply(const QString &line)
{
    return replyCode(line) != 0 && (line.size() == 3 || line.at(3) == QLatin1Char(' '));
}

// One entry of a folder listing in `ls -l` form.
struct ListedEntry
{
    QString name;
    qint64 size = -1; // of a plain file; -1 for anything else
};

// The entries of the listing inside a STAT reply, the lines between its first and its last; nothing when a line is
// not an `ls -l` line of a file or a folder. The name is all that follows the time or year and one space, so it may
// hold spaces; a symbolic link ("name -> target") cannot be told apart from a name holding " -> ".
std::optional<QList<ListedEntry>> entriesOfStatusReply(const QStringList &replies)
{
    static const QRegularExpression entry(QStringLiteral(
        "^([-dpscbD])[-rwxsStTlL]{9}[+.@]? +[0-9]+ +\\S+ +\\S+ +([0-9]+) "
        "+(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) +[0-9]{1,2} +(?:[0-9]{1,2}:[0-9]{2}|[0-9]{4}) "
        "(.+)$"));
    static const QRegularExpression total(QStringLiteral("^total [0-9]+$"));
    if (replies.isEmpty() || !endsReply(replies.last()))
        return std::nullopt;
    // A reply follows the previous one's last line: the login's, when libcurl had to connect again.
    qsizetype first = replies.size() - 1;
    while (first > 0 && !endsReply(replies.at(first - 1)))
        --first;
    const QString code = replies.last().left(3);
    if (first == replies.size() - 1 || !replies.at(first).startsWith(code + QLatin1Char('-')))
        return std::nullopt;
    QList<ListedEntry> entries;
    for (qsizetype i = first + 1; i < replies.size() - 1; ++i) {
        QStringView line = replies.at(i);
        if (line.startsWith(code + QLatin1Char('-')))
            line = line.mid(4);
        else if (line.startsWith(QLatin1Char(' ')))
            line = line.mid(1);
        if (entries.isEmpty() && total.match(line).hasMatch())
            continue;
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch() || match.capturedView(3).contains(QLatin1Char('\r')))
            return std::nullopt;
        bool ok = true;
        const qint64 size = match.capturedView(2).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        entries.append({match.captured(3), match.capturedView(1) == QLatin1String("-") ? size : -1});
    }
    return entries;
}

// A folder STAT can be asked for unquoted: servers read options ("-a"), patterns and spaces in its argument.
bool isPlainFolder(const QString &folder)
{
    static const QRegularExpression plain(QStringLiteral("^(/[A-Za-z0-9_][A-Za-z0-9._-]*)+$"));
    return plain.match(folder).hasMatch();
}

// Why the file of trusted certificates cannot serve, empty when it can be read.
QString caFileProblem(const QString &path)
{
    QFile file(path);
    QString reason;
    if (!QFileInfo::exists(path))
        reason = QStringLiteral("no such file");
    else if (QFileInfo(path).isDir())
        reason = QStringLiteral("it is a folder");
    else if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Cannot read the file of trusted certificates \"%1\" (ftpCaFile in orbika.ini): %2.")
        .arg(path, reason);
}

// libcurl's progress callback, on the cancel flag of the settings: non-zero stops the operation.
int onProgress(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return cancel && static_cast<const std::atomic<bool> *>(cancel)->load() ? 1 : 0;
}

// A size for a message: in MiB when it is a whole number of them.
QString sizeText(qint64 bytes)
{
    constexpr qint64 MiB = qint64(1) << 20;
    return bytes >= MiB && bytes % MiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / MiB)
                                            : QStringLiteral("%1 bytes").arg(bytes);
}

// The result of the TLS library's verification of the server's certificate, -1 when there is none.
long verifyResult(void *easy)
{
    long result = -1;
    if (curl().easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &result) != CURLE_OK)
        return -1;
    return result;
}

// What an HTTP proxy's refusal of a CONNECT tunnel means for the user.
QString proxyRefusal(long code)
{
    if (code == 401 || code == 407)
        return QStringLiteral("The proxy refused the proxy user name or password (HTTP %1).").arg(code);
    if (code == 403)
        return QStringLiteral("The proxy refused a connection to the FTP server (HTTP 403); it may not allow the "
                              "server's port or its passive data ports.");
    return QStringLiteral("The proxy could not open a connection to the FTP server (HTTP %1).").arg(code);
}

} // namespace

struct FtpClient::Transfer
{
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QStringList replies;
    QByteArray received;
    // The most bytes the data callbacks take, and for a listing the most names; past them `overLimit`.
    qint64 maxBytes = -1;
    qint64 maxNames = -1;
    qint64 names = 0; // a listing's names so far: the runs of line breaks after a name
    bool inName = false;
    qint64 written = 0; // retrieveToFile(): the bytes written to the file
    bool overLimit = false;
    const QByteArray *upload = nullptr;
    qsizetype uploaded = 0;
    QFile *file = nullptr; // storeFile() reads it, retrieveToFile() writes it
    curl_slist *postQuote = nullptr;
    curl_slist *preQuote = nullptr;
    // STAT of a folder: the lines and bytes of its reply so far, stopped past the limits of a listing.
    bool statusListing = false;
    qint64 replyBytes = 0;
    bool overReplyLimit = false; // past MostStatusReplyBytes
    bool trailing = false; // bytes came after the reply's last line
    // A retrieval that asks SIZE itself: the size the server announced, -1 before its 213 reply.
    bool asksSize = false;
    qint64 announcedSize = -1;
    CURLcode code = CURLE_OK;
    long responseCode = 0;

    Transfer() = default;
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;
    ~Transfer()
    {
        if (postQuote)
            curl().slist_free_all(postQuote);
        if (preQuote)
            curl().slist_free_all(preQuote);
    }

    static size_t onReply(char *buffer, size_t size, size_t count, void *self)
    {
        auto *transfer = static_cast<Transfer *>(self);
        QByteArray line(buffer, qsizetype(size * count));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        transfer->replies.append(QString::fromUtf8(line));
        if (transfer->statusListing) {
            // Counted loosely here, exactly once the listing is read: the reply's first and last lines, and "." and
            // "..", are no names.
            transfer->replyBytes += qint64(size * count);
            transfer->names = transfer->replies.size();
            if ((transfer->maxNames >= 0 && transfer->names > transfer->maxNames + 4)
                || (transfer->maxBytes >= 0 && transfer->replyBytes > transfer->maxBytes)) {
                transfer->overLimit = true;
                return 0;
            }
            if (transfer->replyBytes > MostStatusReplyBytes) {
                transfer->overReplyLimit = true;
                return 0;
            }
        }
        // The reply to SIZE comes before RETR is sent: a file larger than a database may be is never asked for.
        if (transfer->asksSize && transfer->announcedSize < 0 && line.startsWith("213 ")) {
            bool ok = false;
            transfer->announcedSize = line.mid(4).trimmed().toLongLong(&ok);
            if (!ok)
                transfer->announcedSize = -1;
            if (transfer->maxBytes >= 0 && transfer->announcedSize > transfer->maxBytes) {
                transfer->overLimit = true;
                return 0;
            }
        }
        return size * count;
    }

    // Whether `more` bytes fit under maxBytes; sets overLimit when not.
    bool takes(qint64 already, qint64 more)
    {
        overLimit = maxBytes >= 0 && already + more > maxBytes;
        return !overLimit;
    }

    static size_t onData(char *buffer, size_t size, size_t count, void *self)
    {
        auto *transfer = static_cast<Transfer *>(self);
        if (!transfer->takes(transfer->received.size(), qint64(size * count)))
            return 0;
        transfer->received.append(buffer, qsizetype(size * count));
        return size * count;
    }

    // A listing, counted a name at a time as it comes: an endless one stops at the limit, not at the memory's end.
    static size_t onListing(char *buffer, size_t size, size_t count, void *self)
    {
        auto *transfer = static_cast<Transfer *>(self);
        for (size_t i = 0; i < size * count; ++i) {
            const bool lineBreak = buffer[i] == '\n' || buffer[i] == '\r';
            if (lineBreak && transfer->inName)
                ++transfer->names;
            transfer->inName = !lineBreak;
        }
        if (transfer->maxNames >= 0 && transfer->names + (transfer->inName ? 1 : 0) > transfer->maxNames) {
            transfer->overLimit = true;
            return 0;
        }
        return onData(buffer, size, count, self);
    }

    static size_t onFileData(char *buffer, size_t size, size_t count, void *self)
    {
        auto *transfer = static_cast<Transfer *>(self);
        QFile *file = transfer->file;
        const qint64 total = qint64(size * count);
        if (!transfer->takes(transfer->written, total))
            return 0;
        transfer->written += total;
        // A full disk first shortens a write; the next one fails and leaves the system's reason in the file.
        for (qint64 written = 0; written < total;) {
            const qint64 chunk = file->write(buffer + written, total - written);
            if (chunk <= 0)
                return 0;
            written += chunk;
        }
        return size * count;
    }

    static size_t onUploadFile(char *buffer, size_t size, size_t count, void *self)
    {
        const qint64 read = static_cast<Transfer *>(self)->file->read(buffer, qint64(size * count));
        return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
    }

    static size_t onUploadData(char *buffer, size_t size, size_t count, void *self)
    {
        auto *transfer = static_cast<Transfer *>(self);
        const qsizetype left = transfer->upload->size() - transfer->uploaded;
        const qsizetype chunk = std::min<qsizetype>(left, qsizetype(size * count));
        std::memcpy(buffer, transfer->upload->constData() + transfer->uploaded, size_t(chunk));
        transfer->uploaded += chunk;
        return size_t(chunk);
    }

    QString lastReply() const
    {
        for (auto it = replies.crbegin(); it != replies.crend(); ++it) {
            if (replyCode(*it) != 0)
                return *it;
        }
        return {};
    }
};

FtpClient::FtpClient(FtpSettings settings)
    : m_settings(std::move(settings))
    , m_features(m_settings.features ? m_settings.features : std::make_shared<FtpServerFeatures>())
{
}

FtpClient::~FtpClient()
{
    disconnect();
}

QString FtpClient::checkArgument(const QString &text, const QString &what, bool plainName) const
{
    if (holdsLineBreak(text))
        return QStringLiteral("The %1 holds a line break, which an FTP command cannot carry.").arg(what);
    if (plainName && (text.isEmpty() || text.contains(QLatin1Char('/'))))
        return QStringLiteral("The %1 \"%2\" is not a plain file name.").arg(what, printableText(text));
    return {};
}

QByteArray FtpClient::absolutePath(const QString &name) const
{
    return (m_directory == QLatin1String("/") ? m_directory : m_directory + QLatin1Char('/')).toUtf8() + name.toUtf8();
}

QByteArray FtpClient::absoluteUrlFor(const QString &name) const
{
    // The whole path after an encoded leading slash: libcurl then sends it as it is, and no CWD before it.
    const QByteArray path = name.isEmpty() ? QByteArray("/") : absolutePath(name);
    return "ftp://" + m_settings.host.toUtf8() + ':' + QByteArray::number(m_settings.port) + '/'
        + QUrl::toPercentEncoding(QString::fromUtf8(path));
}

QByteArray FtpClient::urlFor(const QString &name) const
{
    QByteArray url = "ftp://" + m_settings.host.toUtf8() + ':' + QByteArray::number(m_settings.port) + '/';
    // An encoded leading slash with one CWD per folder makes the server take the folder as absolute.
    if (!m_directory.isEmpty())
        url += QUrl::toPercentEncoding(m_directory) + '/';
    return url + QUrl::toPercentEncoding(name);
}

void FtpClient::prepare(Transfer &transfer, const QByteArray &url)
{
    CURL *easy = m_easy;
    curl().easy_reset(easy);
    curl().easy_setopt(easy, CURLOPT_URL, url.constData());
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onReply);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_USERNAME, m_settings.user.toUtf8().constData());
    curl().easy_setopt(easy, CURLOPT_PASSWORD, m_settings.password.toUtf8().constData());
    curl().easy_setopt(easy, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.connectTimeoutMs));
    const long readTimeoutSeconds = std::max(1L, long(m_settings.readTimeoutMs / 1000));
    curl().easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, readTimeoutSeconds);
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, long(std::max(1, m_settings.lowSpeedBytesPerSecond)));
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(std::max(1, (m_settings.lowSpeedTimeMs + 999) / 1000)));
    // libcurl waits for the reply that ends a transfer (226) inside one call, where the loop in perform() cannot
    // see a cancel; it asks this callback about once a second meanwhile.
    curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl().easy_setopt(easy, CURLOPT_XFERINFODATA, m_settings.cancel.get());
    curl().easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl().easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);
    // Databases run to a hundred megabytes: a big receive buffer moves them in fewer rounds through the loop
    // below. Sending, 64 KiB did best here (16 KiB and 512 KiB were slower).
    curl().easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024);
    curl().easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, 64L * 1024);
    long useSsl = CURLUSESSL_NONE;
    if (m_settings.tls == FtpTls::Try)
        useSsl = CURLUSESSL_TRY;
    else if (m_settings.tls == FtpTls::Require)
        useSsl = CURLUSESSL_ALL;
    curl().easy_setopt(easy, CURLOPT_USE_SSL, useSsl);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.caFile.isEmpty()) {
        // The file's certificates alone: the system's folder of authorities would still be searched otherwise.
        curl().easy_setopt(easy, CURLOPT_CAINFO, QFile::encodeName(m_settings.caFile).constData());
        curl().easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }

    const FtpProxy &proxy = m_settings.proxy;
    if (proxy.enabled) {
        const QString host =
            proxy.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + proxy.host + QLatin1Char(']') : proxy.host;
        const QByteArray address = host.toUtf8() + ':' + QByteArray::number(proxy.port);
        curl().easy_setopt(easy, CURLOPT_PROXY, address.constData());
        curl().easy_setopt(easy, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        curl().easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
        curl().easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        if (!proxy.user.isEmpty()) {
            curl().easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.user.toUtf8().constData());
            curl().easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.password.toUtf8().constData());
        }
    } else {
        // An empty proxy also keeps ftp_proxy or all_proxy from the environment out of the way.
        curl().easy_setopt(easy, CURLOPT_PROXY, "");
    }
}

FtpStatus FtpClient::perform(Transfer &transfer)
{
    CURL *easy = m_easy;
    CURLM *multi = m_multi;
    FtpStatus result;

    if (cancelRequested())
        return cancelled();
    if (std::optional<FtpStatus> closed = closedByServer())
        return *closed;
    // Driving the handle through the multi interface with short polls avoids an idle second the easy interface
    // sometimes spends after a passive-mode reply; the multi handle also keeps the control connection between
    // operations.
    CURLMcode multiCode = curl().multi_add_handle(multi, easy);
    bool done = false;
    bool stopped = false;
    while (multiCode == CURLM_OK && !done) {
        // Taking the handle off the multi handle below ends the operation wherever it is; libcurl then closes its
        // connection.
        if (cancelRequested()) {
            stopped = true;
            break;
        }
        int running = 0;
        multiCode = curl().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg *message = curl().multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                transfer.code = message->data.result;
                done = true;
            }
        }
        if (multiCode == CURLM_OK && !done)
            multiCode = curl().multi_poll(multi, nullptr, 0, 20, nullptr);
    }
    // A reply cut off by the callbacks would have its rest read as the answer to the next command: the connection goes,
    // and libcurl connects again for the next operation. Only here, while the handle is on the multi handle that keeps
    // the connection, does libcurl tell its socket.
    curl_socket_t kept = CURL_SOCKET_BAD;
    m_controlSocket = done && curl().easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &kept) == CURLE_OK ? int(kept) : -1;
    if (transfer.statusListing && (transfer.overLimit || transfer.overReplyLimit)) {
        dropConnection();
        m_controlSocket = -1;
    }
    // Nothing follows a reply unasked: bytes after the last line of a STAT reply mean it ended early, at a name
    // holding a line break and a reply code, and the rest would answer the next command.
    if (transfer.statusListing && done && transfer.code == CURLE_OK) {
        curl_socket_t socket = CURL_SOCKET_BAD;
        char byte = 0;
        if (curl().easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD
            && ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0)
            transfer.trailing = true;
    }
    curl().multi_remove_handle(multi, easy);
    if (stopped || (transfer.code == CURLE_ABORTED_BY_CALLBACK && cancelRequested()))
        return cancelled();
    curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.responseCode);
    long proxyCode = 0;
    if (m_settings.proxy.enabled)
        curl().easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &proxyCode);

    result.lastReply = printableText(quotableReply(transfer.lastReply()));
    if (multiCode != CURLM_OK) {
        result.error = QString::fromUtf8(curl().multi_strerror(multiCode));
        return result;
    }
    if (transfer.code != CURLE_OK) {
        QString error = QString::fromUtf8(transfer.errorBuffer).trimmed();
        if (error.isEmpty())
            error = QString::fromUtf8(curl().easy_strerror(transfer.code));
        // libcurl only says "CONNECT tunnel failed, response 401", which does not name the proxy.
        if (proxyCode >= 400)
            error = proxyRefusal(proxyCode);
        else if (transfer.code == CURLE_USE_SSL_FAILED)
            error = QStringLiteral("The FTP server refused TLS (%1); with ftpTls = require, the default in "
                                   "orbika.ini, the login is never sent over plain FTP.")
                        .arg(result.lastReply.isEmpty() ? error : QStringLiteral("server: ") + result.lastReply);
        else if (transfer.code == CURLE_PEER_FAILED_VERIFICATION)
            error = untrustedCertificate(error, verifyResult(easy));
        else if (transfer.code == CURLE_OPERATION_TIMEDOUT && error.startsWith(QLatin1String("Operation too slow")))
            error = QStringLiteral("The data connection moved less than %1 bytes a second for %2 s; the transfer "
                                   "was stopped.")
                        .arg(m_settings.lowSpeedBytesPerSecond)
                        .arg(std::max(1, (m_settings.lowSpeedTimeMs + 999) / 1000));
        else if (transfer.code == CURLE_SSL_CACERT_BADFILE)
            error = QStringLiteral("The file of trusted certificates \"%1\" (ftpCaFile in orbika.ini) holds no "
                                   "certificate that can be used.")
                        .arg(m_settings.caFile);
        const int lastCode = replyCode(result.lastReply);
        // A server that closes the connection leaves libcurl with "response reading failed (errno: 115)", whose
        // errno is stale; a dropped data connection ends with 426.
        result.connectionLost = lastCode == 426
            || (proxyCode < 400
                && (transfer.code == CURLE_RECV_ERROR || transfer.code == CURLE_SEND_ERROR
                    || transfer.code == CURLE_GOT_NOTHING || transfer.code == CURLE_PARTIAL_FILE));
        if (transfer.code == CURLE_RECV_ERROR && error.startsWith(QLatin1String("response reading failed")))
            error = QStringLiteral("The server closed the connection.");
        if (lastCode >= 400 && !error.contains(result.lastReply))
            error += QStringLiteral(" (server: %1)").arg(result.lastReply);
        result.error = printableText(error);
        return result;
    }
    result.ok = true;
    return result;
}

std::optional<FtpStatus> FtpClient::refusal(const QString &argument, const QString &what, bool plainName) const
{
    if (!m_connected)
        return notConnected();
    FtpStatus result;
    result.error = checkArgument(argument, what, plainName);
    if (result.error.isEmpty())
        return std::nullopt;
    return result;
}

bool FtpClient::cancelRequested() const
{
    return m_settings.cancel && m_settings.cancel->load();
}

FtpStatus FtpClient::cancelled() const
{
    FtpStatus result;
    result.cancelled = true;
    result.error = QStringLiteral("The transfer was cancelled.");
    return result;
}

FtpStatus FtpClient::notConnected() const
{
    FtpStatus result;
    result.error = QStringLiteral("Not connected to the FTP server.");
    return result;
}

QString FtpClient::untrustedCertificate(const QString &detail, long verifyResult) const
{
    // libcurl checks the name itself once the chain is trusted ("... does not match target host name ...", "no
    // alternative certificate subject name matches target host name ..."); OpenSSL, when it checks the name, says
    // X509_V_ERR_HOSTNAME_MISMATCH (62) or X509_V_ERR_IP_ADDRESS_MISMATCH (64).
    if (detail.contains(QLatin1String("target host name")) || verifyResult == 62 || verifyResult == 64)
        return QStringLiteral("The FTP server's certificate is trusted, but it is made out for another name than "
                              "\"%1\" (ftpHost in orbika.ini): %2")
            .arg(m_settings.host, detail);
    if (m_settings.caFile.isEmpty())
        return QStringLiteral("The FTP server's certificate is not trusted (%1). For a server with a self-signed or "
                              "private certificate, name a file holding that certificate, or its authority's, in "
                              "ftpCaFile in orbika.ini.")
            .arg(detail);
    return QStringLiteral("The FTP server's certificate is not trusted by the certificates in \"%1\" (ftpCaFile in "
                          "orbika.ini): %2")
        .arg(m_settings.caFile, detail);
}

QString FtpClient::quotableReply(const QString &line) const
{
    // Masking the password inside the text would show where it stood, and a short one ("0") would mask half of it.
    const QStringView text = QStringView(line).mid(3);
    for (const QString &secret : {m_settings.password, m_settings.proxy.password}) {
        if (!secret.isEmpty() && text.contains(secret))
            return line.left(3);
    }
    return line;
}

FtpDirectoryResult FtpClient::connect()
{
    disconnect();

    FtpStatus refused;
    if (!isPlainHost(m_settings.host))
        refused.error = QStringLiteral("The FTP server's host name \"%1\" is not valid.").arg(m_settings.host);
    else if (m_settings.port < 1 || m_settings.port > 65535)
        refused.error = QStringLiteral("The FTP server's port %1 is not valid.").arg(m_settings.port);
    else if (holdsLineBreak(m_settings.user) || holdsLineBreak(m_settings.password))
        refused.error = QStringLiteral("The FTP user name or password holds a line break.");
    else if (m_settings.proxy.enabled && m_settings.proxy.host.trimmed().isEmpty())
        refused.error = QStringLiteral("The proxy is switched on but has no host.");
    else if (m_settings.proxy.enabled && (m_settings.proxy.port < 1 || m_settings.proxy.port > 65535))
        refused.error = QStringLiteral("The proxy port %1 is not valid.").arg(m_settings.proxy.port);
    else if (m_settings.tls != FtpTls::Off && !m_settings.caFile.isEmpty())
        refused.error = caFileProblem(m_settings.caFile);
    if (!refused.error.isEmpty())
        return resultOf<FtpDirectoryResult>(refused);

    if (!curl().error.isEmpty()) {
        refused.error = QStringLiteral("The FTP client could not be set up: %1.").arg(curl().error);
        return resultOf<FtpDirectoryResult>(refused);
    }
    m_multi = curl().multi_init();
    m_easy = curl().easy_init();
    if (!m_multi || !m_easy) {
        disconnect();
        refused.error = QStringLiteral("The FTP client could not be set up.");
        return resultOf<FtpDirectoryResult>(refused);
    }

    Transfer transfer;
    prepare(transfer, urlFor({}));
    curl().easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    FtpDirectoryResult result = resultOf<FtpDirectoryResult>(perform(transfer));
    if (!result.ok) {
        disconnect();
        return result;
    }
    for (const QString &line : std::as_const(transfer.replies)) {
        if (line.startsWith(QLatin1String("257"))) {
            result.directory = directoryOfPwdReply(line);
            result.lastReply = line;
            break;
        }
    }
    // 234 is the reply that accepts AUTH, after which the control connection and the data connections run over TLS.
    m_protected = m_settings.tls != FtpTls::Off
        && std::any_of(transfer.replies.cbegin(), transfer.replies.cend(),
                       [](const QString &line) { return line.startsWith(QLatin1String("234")); });
    if (result.directory.isEmpty()) {
        char *entryPath = nullptr;
        if (curl().easy_getinfo(m_easy, CURLINFO_FTP_ENTRY_PATH, &entryPath) == CURLE_OK && entryPath)
            result.directory = QString::fromUtf8(entryPath);
    }
    m_connected = true;
    return result;
}

FtpDirectoryResult FtpClient::printDirectory()
{
    if (!m_connected)
        return resultOf<FtpDirectoryResult>(notConnected());
    Transfer transfer;
    transfer.postQuote = curl().slist_append(nullptr, "PWD");
    prepare(transfer, urlFor({}));
    curl().easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    curl().easy_setopt(m_easy, CURLOPT_QUOTE, transfer.postQuote);
    FtpDirectoryResult result = resultOf<FtpDirectoryResult>(perform(transfer));
    if (!result.ok)
        return result;
    for (auto it = transfer.replies.crbegin(); it != transfer.replies.crend(); ++it) {
        if (it->startsWith(QLatin1String("257"))) {
            result.directory = directoryOfPwdReply(*it);
            result.lastReply = *it;
            break;
        }
    }
    return result;
}

FtpStatus FtpClient::changeDirectory(const QString &absoluteFolder)
{
    if (std::optional<FtpStatus> refused = refusal(absoluteFolder, QStringLiteral("folder"), false))
        return *refused;
    FtpStatus result;
    if (!absoluteFolder.startsWith(QLatin1Char('/'))) {
        result.error = QStringLiteral("The folder \"%1\" is not an absolute path.").arg(absoluteFolder);
        return result;
    }

    QString folder = absoluteFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString previous = std::exchange(m_directory, folder);
    Transfer transfer;
    prepare(transfer, urlFor({}));
    curl().easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    result = perform(transfer);
    if (!result.ok)
        m_directory = previous;
    return result;
}

FtpListingResult FtpClient::listNames(const QString &pattern)
{
    if (std::optional<FtpStatus> refused = refusal(pattern, QStringLiteral("name pattern"), false))
        return resultOf<FtpListingResult>(*refused);

    const auto list = [this](const QString &argument) {
        Transfer transfer;
        prepare(transfer, urlFor({}));
        curl().easy_setopt(m_easy, CURLOPT_DIRLISTONLY, 1L);
        curl().easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &Transfer::onListing);
        curl().easy_setopt(m_easy, CURLOPT_WRITEDATA, &transfer);
        transfer.maxBytes = m_settings.maxListingBytes;
        transfer.maxNames = m_settings.maxListingNames;
        const QByteArray request = "NLST " + argument.toUtf8();
        if (!argument.isEmpty())
            curl().easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, request.constData());
        FtpListingResult listed = resultOf<FtpListingResult>(perform(transfer));
        // After a STAT reply that ended early, the folder change took its rest (any 2xx does) and PASV gets another
        // command's reply.
        if (std::exchange(m_statusUnproved, false) && !listed.ok
            && (transfer.code == CURLE_FTP_WEIRD_PASV_REPLY || transfer.code == CURLE_FTP_WEIRD_227_FORMAT
                || transfer.code == CURLE_FTP_COULDNT_SET_TYPE))
            listed.outOfStep = true;
        if (listed.ok)
            listed.names = namesOfListing(transfer.received);
        if (transfer.overLimit) {
            listed.ok = false;
            listed.tooLarge = true;
            listed.names.clear();
            listed.error = transfer.names >= m_settings.maxListingNames
                ? QStringLiteral("The server listed more than %1 names in the folder \"%2\"; the listing was stopped.")
                      .arg(m_settings.maxListingNames)
                      .arg(printableText(m_directory))
                : QStringLiteral("The server's listing of the folder \"%1\" ran past %2; the listing was stopped.")
                      .arg(printableText(m_directory), sizeText(m_settings.maxListingBytes));
        } else if (transfer.code == CURLE_FTP_COULDNT_RETR_FILE)
            listed.error = QStringLiteral("The server refused the name listing (%1).").arg(listed.lastReply);
        return std::pair{std::move(listed), transfer.responseCode};
    };

    // Over TLS a pattern that matches nothing can break the listing: libcurl starts the TLS handshake on the
    // passive data connection before it sends NLST, and a server that opens the data channel only for a transfer
    // (proftpd) then drops that connection unaccepted and answers 450, which libcurl never reads; the listing
    // fails with a TLS receive error instead of coming back empty. A plain NLST always opens the channel, and the
    // pattern is matched here anyway.
    //
    // A server that refuses patterns is asked once: every later listing of the transfer, on any of its sessions, is
    // a plain NLST, which saves the refused command and its data connection in every folder. While one session asks,
    // the others list every name.
    int patterns = m_features->patterns.load();
    bool probing = false;
    if (patterns == FtpServerFeatures::Unknown)
        probing = m_features->patterns.compare_exchange_strong(patterns, FtpServerFeatures::Probing);
    const bool withPattern =
        !m_protected && !pattern.isEmpty() && (probing || m_features->patterns.load() == FtpServerFeatures::Expanded);
    auto [listed, responseCode] = list(withPattern ? pattern : QString());
    if (withPattern && !listed.ok && responseCode == 550) {
        // Some servers do not expand patterns and refuse them; list the whole folder instead.
        listed = std::move(list({}).first);
        if (probing && listed.ok)
            m_features->patterns.store(FtpServerFeatures::Refused);
    } else if (probing && listed.ok) {
        m_features->patterns.store(FtpServerFeatures::Expanded);
    }
    if (probing && m_features->patterns.load() == FtpServerFeatures::Probing)
        m_features->patterns.store(FtpServerFeatures::Unknown);
    // Matched here in every case: a server that ignores the pattern lists every name, an upload's temporary file
    // among them.
    if (listed.ok && !pattern.isEmpty()) {
        QStringList matching;
        for (const QString &name : std::as_const(listed.names)) {
            if (ftpNameMatches(pattern, name))
                matching.append(name);
        }
        listed.names = matching;
    }
    return listed;
}

FtpFolderListing FtpClient::listFolder(const QString &absoluteFolder, const QString &pattern,
                                       const OwnNameCheck &ownName)
{
    QString folder = absoluteFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (ownName && m_connected && isPlainFolder(folder) && checkArgument(pattern, {}, false).isEmpty()
        && m_features->folderStatus.load() != FtpServerFeatures::StatRefused) {
        if (std::optional<FtpFolderListing> listed = listByStatus(folder, pattern, ownName))
            return *listed;
    }
    FtpFolderListing listed = FileServer::listFolder(absoluteFolder, pattern);
    m_statusUnproved = false;
    if (listed.outOfStep) {
        // The STAT reply that did not count ran on past its end: on a fresh connection, without STAT.
        closeConnection();
        m_features->folderStatus.store(FtpServerFeatures::StatRefused);
        listed = FileServer::listFolder(absoluteFolder, pattern);
    }
    return listed;
}

std::optional<FtpFolderListing> FtpClient::listByStatus(const QString &folder, const QString &pattern,
                                                        const OwnNameCheck &ownName)
{
    Transfer transfer;
    transfer.statusListing = true;
    transfer.maxBytes = m_settings.maxListingBytes;
    transfer.maxNames = m_settings.maxListingNames;
    // The '*' lets a refusal through, to be read here.
    const QByteArray command = "*STAT " + folder.toUtf8();
    transfer.preQuote = curl().slist_append(nullptr, command.constData());
    if (!transfer.preQuote)
        return std::nullopt;
    prepare(transfer, absoluteUrlFor({}));
    curl().easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl().easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    curl().easy_setopt(m_easy, CURLOPT_QUOTE, transfer.preQuote);
    // libcurl counts a reply against its limit a read at a time, before the lines reach the callback: small reads let
    // the callback stop first.
    curl().easy_setopt(m_easy, CURLOPT_BUFFERSIZE, 16L * 1024);
    const FtpStatus status = perform(transfer);

    const auto tooLarge = [&](bool names) {
        FtpFolderListing large = resultOf<FtpFolderListing>(status);
        large.ok = false;
        large.tooLarge = true;
        large.error = names
            ? QStringLiteral("The server listed more than %1 names in the folder \"%2\"; the listing was stopped.")
                  .arg(m_settings.maxListingNames)
                  .arg(printableText(folder))
            : QStringLiteral("The server's listing of the folder \"%1\" ran past %2; the listing was stopped.")
                  .arg(printableText(folder), sizeText(m_settings.maxListingBytes));
        return large;
    };
    if (transfer.overLimit || transfer.overReplyLimit) {
        if (transfer.overReplyLimit)
            return std::nullopt;
        return tooLarge(transfer.replyBytes <= m_settings.maxListingBytes);
    }
    if (!status.ok) {
        // A refusal comes as a reply, read below: this is the connection failing, as the folder change would have.
        FtpFolderListing failed = resultOf<FtpFolderListing>(status);
        failed.notEntered = true;
        return failed;
    }
    const int code = replyCode(transfer.replies.isEmpty() ? QString() : transfer.replies.last());
    if (code == 500 || code == 502 || code == 504 || transfer.trailing) {
        if (transfer.trailing)
            closeConnection();
        m_features->folderStatus.store(FtpServerFeatures::StatRefused);
        return std::nullopt;
    }
    if (code < 211 || code > 213)
        return std::nullopt;
    // Whatever is made of the reply, it may have ended early: the next command shows it.
    m_statusUnproved = true;
    // Servers end the reply with a line of its own ("213 End of status"); a reply that ends at other words may have
    // ended at the part after a line break inside a name, whatever came after it, and the long way lists the folder.
    if (!QStringView(transfer.replies.last()).mid(4).trimmed().startsWith(QLatin1String("End"), Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<QList<ListedEntry>> entries = entriesOfStatusReply(transfer.replies);
    if (!entries) {
        // Not a listing this client reads: asking again in every folder would only add a round trip to each.
        m_features->folderStatus.store(FtpServerFeatures::StatRefused);
        return std::nullopt;
    }

    FtpFolderListing listed;
    listed.ok = true;
    listed.lastReply = status.lastReply;
    QHash<QString, qint64> sizes;
    qsizetype names = 0;
    bool ownFile = false;
    for (const ListedEntry &entry : *entries) {
        if (entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
            continue;
        ++names;
        if (!pattern.isEmpty() && !ftpNameMatches(pattern, entry.name))
            continue;
        // A name of the folder's own that is no plain file has no size to stand in for SIZE: the long way.
        if (ownName(entry.name)) {
            if (entry.size < 0)
                return std::nullopt;
            ownFile = true;
        }
        listed.names.append(entry.name);
        if (entry.size >= 0)
            sizes.insert(entry.name, entry.size);
    }
    // Without one of the folder's own names the reply may be that of another folder (the current one, say), of the
    // folder itself as a single entry, or of a missing folder: the folder change and NLST tell, and refuse as they do.
    if (!ownFile)
        return std::nullopt;
    m_features->folderStatus.store(FtpServerFeatures::StatLists);
    if (names > m_settings.maxListingNames)
        return tooLarge(true);
    m_directory = folder;
    m_statusFolder = folder;
    m_listedSizes = std::move(sizes);
    return listed;
}

std::optional<FtpStatus> FtpClient::closedByServer()
{
    // The control connection libcurl keeps between operations, as the last one left it.
    const int socket = std::exchange(m_controlSocket, -1);
    if (socket < 0)
        return std::nullopt;
    pollfd watched{socket, POLLIN, 0};
    if (::poll(&watched, 1, 0) <= 0) {
        m_controlSocket = socket;
        return std::nullopt;
    }
    char waiting[512];
    const ssize_t peeked = ::recv(socket, waiting, sizeof waiting, MSG_PEEK | MSG_DONTWAIT);
    // Over TLS what waits may be a record the TLS library reads by itself; libcurl sorts that out.
    if (peeked > 0 && m_protected) {
        m_controlSocket = socket;
        return std::nullopt;
    }
    // A server speaks unasked only to end the session (421 when it closes an idle session or shuts down), or it has
    // closed the connection. Either way the connection cannot carry the next command: it is shut here, so the
    // operation is never handed to a connection the server has left (libcurl then could spin, or read a buffer it
    // freed), and libcurl connects anew for the next one.
    ::shutdown(socket, SHUT_RDWR);
    FtpStatus closed;
    closed.connectionLost = true;
    if (peeked > 0) {
        QByteArray line(waiting, qsizetype(peeked));
        line.truncate(line.indexOf('\n') >= 0 ? line.indexOf('\n') : line.size());
        while (line.endsWith('\r'))
            line.chop(1);
        const QString reply = QString::fromUtf8(line);
        if (replyCode(reply) != 0)
            closed.lastReply = printableText(quotableReply(reply));
    }
    closed.error = closed.lastReply.isEmpty()
        ? QStringLiteral("The server closed the connection.")
        : QStringLiteral("The server closed the connection (server: %1).").arg(closed.lastReply);
    // Right after a folder listing on the control connection, a reply other than a 421 is the rest of that listing's
    // reply, come late: the listing ended early, and the folder is to be done again the long way.
    if (peeked > 0 && std::exchange(m_statusUnproved, false) && !closed.lastReply.startsWith(QLatin1String("421")))
        return outOfStep(closed);
    return closed;
}

void FtpClient::closeConnection()
{
    if (!m_easy || !m_multi)
        return;
    // libcurl tells the socket only while the handle is on the multi handle, and keeps the connection in the multi
    // handle's cache: a new one holds none, so the next operation logs in afresh. The old one's QUIT fails at once on
    // the socket shut down, and no late reply is read.
    curl().multi_add_handle(static_cast<CURLM *>(m_multi), m_easy);
    dropConnection();
    curl().multi_remove_handle(static_cast<CURLM *>(m_multi), m_easy);
    curl().multi_cleanup(static_cast<CURLM *>(m_multi));
    // Its socket is closed with it, and its number free for any other connection of the program.
    m_controlSocket = -1;
    m_multi = curl().multi_init();
    if (!m_multi)
        disconnect();
}

FtpStatus FtpClient::outOfStep(FtpStatus status)
{
    closeConnection();
    m_features->folderStatus.store(FtpServerFeatures::StatRefused);
    m_statusFolder.clear();
    m_listedSizes.clear();
    status.ok = false;
    status.refused = false;
    status.outOfStep = true;
    status.error = QStringLiteral("The server's answers fell out of step with the commands after the listing of the "
                                  "folder \"%1\".")
                       .arg(printableText(m_directory));
    return status;
}

void FtpClient::dropConnection()
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl().easy_getinfo(m_easy, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
}

FtpStatus FtpClient::performUpload(Transfer &transfer, const QString &remoteName, DataCallback read, qint64 size)
{
    prepare(transfer, urlFor(remoteName));
    curl().easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
    curl().easy_setopt(m_easy, CURLOPT_READFUNCTION, read);
    curl().easy_setopt(m_easy, CURLOPT_READDATA, &transfer);
    curl().easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    return perform(transfer);
}

FtpStatus FtpClient::performDownload(Transfer &transfer, const QString &remoteName, DataCallback write)
{
    // libcurl takes the name from the URL and refuses one holding a control character: such a file cannot be had,
    // as if the server had refused it.
    if (std::any_of(remoteName.cbegin(), remoteName.cend(), [](QChar c) { return c.unicode() < 0x20; })) {
        FtpStatus result;
        result.refused = true;
        result.error = QStringLiteral("The name \"%1\" holds a control character, which the FTP client cannot send.")
                           .arg(printableText(remoteName));
        return result;
    }
    // The size is asked here, not by libcurl: libcurl stops reading once it has the size the server announced, so a
    // server announcing less than it holds would hand over part of a database as the whole of it. Read to the end of
    // the data instead, then compare. A 550 to SIZE refuses the file as libcurl's own SIZE did: a RETR sent after it
    // would break a TLS session with a server that drops the data channel of a refused transfer (proftpd).
    //
    // The first retrieval of a transfer asks SIZE on its own, after TYPE I. Once the server has answered it, SIZE goes
    // into the retrieval itself, after the TYPE I that libcurl sends for RETR: one command less, and one round trip.
    // A SIZE refused there fails the retrieval before RETR is sent; libcurl then drops the connection and logs in
    // again for the next operation.
    //
    // A file that STAT listed needs neither: its listed size is the one to check against, and the RETR names it by its
    // absolute path, with no CWD before it.
    const bool absolute = listedByStatus();
    const bool unproved = absolute && std::exchange(m_statusUnproved, false);
    const auto listed = absolute ? m_listedSizes.constFind(remoteName) : m_listedSizes.cend();
    const bool sizeListed = listed != m_listedSizes.cend();
    const bool sizeInside = !sizeListed && m_features->sizeKnown.load();
    qint64 expected = sizeListed ? *listed : -1;
    if (!sizeInside && !sizeListed) {
        FtpSizeResult announced = fileSize(remoteName);
        if (!announced.ok && announced.refused) {
            announced.error = QStringLiteral("The server refused to send \"%1\" (%2).")
                                  .arg(printableText(remoteName), announced.lastReply);
            return announced;
        }
        if (!announced.ok)
            return announced;
        expected = announced.size;
        if (expected >= 0)
            m_features->sizeKnown.store(true);
    }
    const auto tooLarge = [&] {
        FtpStatus large;
        large.tooLarge = true;
        large.error = QStringLiteral("\"%1\" on the server is larger than %2, the most a database may be "
                                     "(maxDatabaseMiB in orbika.ini); it was not retrieved.")
                          .arg(printableText(remoteName), sizeText(m_settings.maxFileBytes));
        return large;
    };
    if (expected > m_settings.maxFileBytes)
        return tooLarge();
    const QByteArray sizeCommand = "SIZE " + (absolute ? absolutePath(remoteName) : remoteName.toUtf8());
    if (sizeInside) {
        transfer.preQuote = curl().slist_append(nullptr, sizeCommand.constData());
        if (!transfer.preQuote) {
            FtpStatus failed;
            failed.error = QStringLiteral("The FTP client could not be set up.");
            return failed;
        }
        transfer.asksSize = true;
    }
    prepare(transfer, absolute ? absoluteUrlFor(remoteName) : urlFor(remoteName));
    if (absolute)
        curl().easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl().easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, write);
    curl().easy_setopt(m_easy, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(m_easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    if (transfer.preQuote)
        curl().easy_setopt(m_easy, CURLOPT_PREQUOTE, transfer.preQuote);
    // The callbacks stop a server that sends more than a database may be.
    curl().easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_settings.maxFileBytes));
    transfer.maxBytes = m_settings.maxFileBytes;
    FtpStatus result = perform(transfer);
    // TYPE I takes any 2xx reply; PASV only 227, which a listing running on past its end would not give.
    if (unproved && !result.ok
        && (transfer.code == CURLE_FTP_WEIRD_PASV_REPLY || transfer.code == CURLE_FTP_WEIRD_227_FORMAT
            || transfer.code == CURLE_FTP_COULDNT_SET_TYPE))
        return outOfStep(result);
    if (sizeInside) {
        expected = transfer.announcedSize;
        if (!result.ok && transfer.code == CURLE_QUOTE_ERROR) {
            // SIZE refused: 550 the file is not there or not ours; any other answer is a server that stopped
            // telling sizes, an error rather than a file taken on trust.
            result.refused = replyCode(result.lastReply) == 550;
            result.error = result.refused ? QStringLiteral("The server refused to send \"%1\" (%2).")
                                                .arg(printableText(remoteName), result.lastReply)
                                          : QStringLiteral("The server cannot tell the size of \"%1\" (%2).")
                                                .arg(printableText(remoteName), result.lastReply);
            return result;
        }
    }
    const qint64 arrived = transfer.file ? transfer.written : qint64(transfer.received.size());
    if (result.ok && expected >= 0 && arrived != expected) {
        result.ok = false;
        result.error = QStringLiteral("The server announced %1 bytes for \"%2\" but sent %3; the file was not used.")
                           .arg(expected)
                           .arg(printableText(remoteName))
                           .arg(arrived);
        return result;
    }
    if (!result.ok && (transfer.overLimit || transfer.code == CURLE_FILESIZE_EXCEEDED)) {
        FtpStatus large = tooLarge();
        large.lastReply = result.lastReply;
        return large;
    }
    // 550 to SIZE or RETR: the name is not there, or not ours to read; libcurl calls both "does not exist".
    if (!result.ok && transfer.responseCode == 550
        && (transfer.code == CURLE_REMOTE_FILE_NOT_FOUND || transfer.code == CURLE_FTP_COULDNT_RETR_FILE)) {
        result.refused = true;
        result.error =
            QStringLiteral("The server refused to send \"%1\" (%2).").arg(printableText(remoteName), result.lastReply);
    }
    return result;
}

FtpStatus FtpClient::store(const QString &remoteName, const QByteArray &bytes)
{
    if (std::optional<FtpStatus> refused = refusal(remoteName, QStringLiteral("file name"), true))
        return *refused;

    m_listedSizes.remove(remoteName);
    Transfer transfer;
    transfer.upload = &bytes;
    return performUpload(transfer, remoteName, &Transfer::onUploadData, bytes.size());
}

FtpDataResult FtpClient::retrieve(const QString &remoteName)
{
    if (std::optional<FtpStatus> refused = refusal(remoteName, QStringLiteral("file name"), true))
        return resultOf<FtpDataResult>(*refused);

    Transfer transfer;
    FtpDataResult result = resultOf<FtpDataResult>(performDownload(transfer, remoteName, &Transfer::onData));
    if (result.ok)
        result.data = std::move(transfer.received);
    return result;
}

FtpStatus FtpClient::storeFile(const QString &remoteName, const QString &localPath)
{
    if (std::optional<FtpStatus> refused = refusal(remoteName, QStringLiteral("file name"), true))
        return *refused;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        FtpStatus result;
        result.error = QStringLiteral("Cannot read \"%1\": %2").arg(localPath, file.errorString());
        return result;
    }
    m_listedSizes.remove(remoteName);
    Transfer transfer;
    transfer.file = &file;
    FtpStatus result = performUpload(transfer, remoteName, &Transfer::onUploadFile, file.size());
    if (!result.ok && file.error() != QFileDevice::NoError)
        result.error = QStringLiteral("Cannot read \"%1\": %2").arg(localPath, file.errorString());
    return result;
}

FtpStatus FtpClient::retrieveToFile(const QString &remoteName, const QString &localPath)
{
    if (std::optional<FtpStatus> refused = refusal(remoteName, QStringLiteral("file name"), true))
        return *refused;
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        FtpStatus result;
        result.error = QStringLiteral("Cannot write \"%1\": %2").arg(localPath, file.errorString());
        return result;
    }
    Transfer transfer;
    transfer.file = &file;
    FtpStatus result = performDownload(transfer, remoteName, &Transfer::onFileData);
    if (result.ok && !file.flush())
        result.ok = false;
    if (!result.ok && !result.tooLarge && file.error() != QFileDevice::NoError)
        result.error = QStringLiteral("Cannot write \"%1\": %2").arg(localPath, file.errorString());
    file.close();
    if (!result.ok)
        file.remove();
    return result;
}

FtpStatus FtpClient::performCommands(Transfer &transfer, const QList<QByteArray> &commands, bool absolute)
{
    // All or none: an RNFR without its RNTO would change nothing and still pass.
    for (const QByteArray &command : commands) {
        curl_slist *more = curl().slist_append(transfer.postQuote, command.constData());
        if (!more) {
            FtpStatus result;
            result.error = QStringLiteral("The FTP client could not be set up.");
            return result;
        }
        transfer.postQuote = more;
    }
    prepare(transfer, absolute ? absoluteUrlFor({}) : urlFor({}));
    if (absolute)
        curl().easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl().easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    curl().easy_setopt(m_easy, CURLOPT_POSTQUOTE, transfer.postQuote);
    return perform(transfer);
}

FtpStatus FtpClient::remove(const QString &remoteName)
{
    if (std::optional<FtpStatus> refused = refusal(remoteName, QStringLiteral("file name"), true))
        return *refused;

    Transfer transfer;
    m_listedSizes.remove(remoteName);
    // In a folder that STAT listed, by the absolute path: one command, and no CWD before it. Its reply is read here:
    // only 250 is a deletion, and any other reply that is no refusal is one that came for another command.
    const bool absolute = listedByStatus();
    m_statusUnproved = false;
    FtpStatus result = performCommands(
        transfer, {(absolute ? "*DELE " + absolutePath(remoteName) : "DELE " + remoteName.toUtf8())}, absolute);
    const int code = replyCode(result.lastReply);
    if (absolute && result.ok && code != 250) {
        if (code < 400)
            return outOfStep(result);
        result.ok = false;
        result.refused = code == 550;
        result.error = QStringLiteral("The server refused to delete \"%1\" (%2).")
                           .arg(printableText(remoteName), result.lastReply);
        return result;
    }
    if (!result.ok && transfer.code == CURLE_QUOTE_ERROR) {
        result.refused = replyCode(result.lastReply) == 550;
        result.error = QStringLiteral("The server refused to delete \"%1\" (%2).")
                           .arg(printableText(remoteName), result.lastReply);
    }
    return result;
}

FtpFileState FtpClient::fileState(const QString &remoteName)
{
    if (refusal(remoteName, QStringLiteral("file name"), true))
        return FtpFileState::Unknown;
    Transfer transfer;
    const FtpStatus result = performCommands(transfer, {"MDTM " + remoteName.toUtf8()});
    const int code = replyCode(result.lastReply);
    if (result.ok && code == 213)
        return FtpFileState::Present;
    if (!result.ok && transfer.code == CURLE_QUOTE_ERROR && code == 550)
        return FtpFileState::Missing;
    return FtpFileState::Unknown;
}

FtpSizeResult FtpClient::fileSize(const QString &remoteName)
{
    if (std::optional<FtpStatus> refused = refusal(remoteName, QStringLiteral("file name"), true))
        return resultOf<FtpSizeResult>(*refused);
    // In binary type: some servers refuse SIZE in ASCII type, others count the bytes as an ASCII transfer would
    // send them. The '*' lets the command fail without failing the request, so the reply can be read here.
    Transfer transfer;
    FtpSizeResult result =
        resultOf<FtpSizeResult>(performCommands(transfer, {"TYPE I", "*SIZE " + remoteName.toUtf8()}));
    if (!result.ok)
        return result;
    const int code = replyCode(result.lastReply);
    if (code == 213) {
        bool ok = false;
        const qint64 size = QStringView(result.lastReply).mid(4).trimmed().toLongLong(&ok);
        if (ok && size >= 0) {
            result.size = size;
            return result;
        }
    }
    if (code == 550) {
        result.ok = false;
        result.refused = true;
        result.error = QStringLiteral("The server cannot tell the size of \"%1\" (%2).")
                           .arg(printableText(remoteName), result.lastReply);
    }
    return result;
}

FtpStatus FtpClient::rename(const QString &remoteName, const QString &newName)
{
    if (std::optional<FtpStatus> refused = refusal(remoteName, QStringLiteral("file name"), true))
        return *refused;
    if (std::optional<FtpStatus> refused = refusal(newName, QStringLiteral("file name"), true))
        return *refused;

    m_listedSizes.remove(remoteName);
    m_listedSizes.remove(newName);
    Transfer transfer;
    FtpStatus result = performCommands(transfer, {"RNFR " + remoteName.toUtf8(), "RNTO " + newName.toUtf8()});
    if (!result.ok && transfer.code == CURLE_QUOTE_ERROR) {
        result.refused = true;
        result.error = QStringLiteral("The server refused to rename \"%1\" to \"%2\" (%3).")
                           .arg(printableText(remoteName), printableText(newName), result.lastReply);
    }
    return result;
}

FtpStatus FtpClient::makeDirectory(const QString &name)
{
    if (std::optional<FtpStatus> refused = refusal(name, QStringLiteral("folder name"), true))
        return *refused;

    Transfer transfer;
    FtpStatus result = performCommands(transfer, {"MKD " + name.toUtf8()});
    if (!result.ok && transfer.code == CURLE_QUOTE_ERROR) {
        result.refused = true;
        result.error = QStringLiteral("The server refused to make the folder \"%1\" (%2).")
                           .arg(printableText(name), result.lastReply);
    }
    return result;
}

FtpStatus FtpClient::removeDirectory(const QString &name)
{
    if (std::optional<FtpStatus> refused = refusal(name, QStringLiteral("folder name"), true))
        return *refused;

    Transfer transfer;
    FtpStatus result = performCommands(transfer, {"RMD " + name.toUtf8()});
    if (!result.ok && transfer.code == CURLE_QUOTE_ERROR) {
        result.refused = true;
        result.error = QStringLiteral("The server refused to remove the folder \"%1\" (%2).")
                           .arg(printableText(name), result.lastReply);
    }
    return result;
}

FtpStatus FtpClient::disconnect()
{
    // Cleaning up the multi handle closes the connections it keeps, each with QUIT.
    if (m_multi)
        curl().multi_cleanup(static_cast<CURLM *>(m_multi));
    if (m_easy)
        curl().easy_cleanup(static_cast<CURL *>(m_easy));
    m_multi = nullptr;
    m_easy = nullptr;
    m_connected = false;
    m_protected = false;
    m_directory.clear();
    m_statusFolder.clear();
    m_statusUnproved = false;
    m_listedSizes.clear();
    m_controlSocket = -1;
    FtpStatus result;
    result.ok = true;
    return result;
}

std::unique_ptr<FileServer> makeFtpFileServer(const FtpSettings &settings)
{
    return std::make_unique<FtpClient>(settings);
}

} // namespace orbika

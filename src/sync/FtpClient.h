#pragma once

#include "sync/FtpTls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orbika {

// An HTTP proxy that carries the control connection and every passive data connection as CONNECT tunnels.
struct FtpProxy
{
    bool enabled = false;
    QString host;
    int port = 0;
    QString user;
    QString password;
};

struct FtpSettings
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    FtpTls tls = FtpTls::Require;
    // A PEM file of the certificates to trust instead of the system's, for a server with a self-signed or
    // private-authority certificate; empty for the system's. The peer and its host name are verified either way.
    QString caFile;
    // Longest wait for a server reply or for data to move.
    int readTimeoutMs = 30000;
    // Covers the TCP connection, the greeting and the login together, so it stays long: a server may delay the
    // reply to a refused login by several seconds.
    int connectTimeoutMs = 30000;
    FtpProxy proxy;
};

struct FtpResult
{
    bool ok = false;
    // connect(): the current directory as the server reports it in its reply to PWD.
    QString reply;
    // The last reply line of the server ("257 \"/\" is the current directory."), when there was one.
    QString lastReply;
    // retrieve(): the bytes of the remote file.
    QByteArray data;
    // listNames(): the names in the order the server sent them.
    QStringList names;
    // Why the operation failed, fit to show the user; never holds a password.
    QString error;
    // The command was refused while the connection stayed: rename() by any refusal, retrieve() and remove() by a
    // 550 reply (file unavailable: missing, or not this login's to have); retrieve() also for a name holding a
    // control character, which is never sent.
    bool refused = false;
    // The server closed the connection, or dropped the data connection (426), in the middle of the operation.
    bool connectionLost = false;
};

// What a server says about one name of the current folder.
enum class FtpFileState { Present, Missing, Unknown };

// An FTP session over one control connection: connect() logs in once and every later operation reuses that
// connection until disconnect() sends QUIT. Files travel in binary type over passive data connections; name
// listings in ASCII type. Every call blocks until it is done or a time-out expires.
//
// Folders are absolute paths ("/DB/USER1"); file names are plain names inside the current folder. A folder,
// name or pattern holding a line break or NUL is refused before anything is sent, so it cannot smuggle a
// command onto the control connection.
class FtpClient
{
public:
    explicit FtpClient(FtpSettings settings);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    const FtpSettings &settings() const { return m_settings; }
    bool isConnected() const { return m_connected; }
    // The folder of the last successful changeDirectory(), empty before the first one.
    QString currentDirectory() const { return m_directory; }

    FtpResult connect();
    // PWD: `reply` holds the directory the server reports.
    FtpResult printDirectory();
    FtpResult changeDirectory(const QString &absoluteFolder);
    // NLST of the pattern ("*.EOD") in the current folder. A server that refuses to expand patterns (550) gets a
    // plain NLST, and so does every server over TLS; the names matching the pattern as a case-sensitive glob are
    // kept. An empty listing or a 450 reply gives an empty list.
    FtpResult listNames(const QString &pattern);
    // STOR: replaces a remote file of the same name, never appends.
    FtpResult store(const QString &remoteName, const QByteArray &bytes);
    FtpResult retrieve(const QString &remoteName);
    // The same from and into local files, a block at a time: a database of a hundred megabytes never sits in
    // memory whole. A failed retrieval removes what it wrote of the local file.
    FtpResult storeFile(const QString &remoteName, const QString &localPath);
    FtpResult retrieveToFile(const QString &remoteName, const QString &localPath);
    FtpResult remove(const QString &remoteName);
    // Whether the current folder holds a file of that name, asked with MDTM: 213 present, 550 missing; Unknown
    // when the server answers otherwise (no MDTM) or the connection fails.
    FtpFileState fileState(const QString &remoteName);
    // RNFR and RNTO: gives a file of the current folder another name, replacing a file of that name.
    FtpResult rename(const QString &remoteName, const QString &newName);
    // QUIT and close; safe in any state, also after a failed connect or twice.
    FtpResult disconnect();

private:
    struct Transfer;

    QString checkArgument(const QString &text, const QString &what, bool plainName) const;
    QByteArray urlFor(const QString &name) const;
    void prepare(Transfer &transfer, const QByteArray &url);
    FtpResult perform(Transfer &transfer);
    // STOR of `size` bytes that `read` hands over, and RETR into `write`; both as curl's data callbacks.
    using DataCallback = size_t (*)(char *buffer, size_t size, size_t count, void *transfer);
    FtpResult performUpload(Transfer &transfer, const QString &remoteName, DataCallback read, qint64 size);
    FtpResult performDownload(Transfer &transfer, const QString &remoteName, DataCallback write);
    // Commands sent after the current folder is reached (DELE, RNFR and RNTO), with no data connection.
    FtpResult performCommands(Transfer &transfer, const QList<QByteArray> &commands);
    FtpResult notConnected() const;
    // Why an operation cannot start: no connection, or an argument that could smuggle in a command.
    std::optional<FtpResult> refusal(const QString &argument, const QString &what, bool plainName) const;
    QString hideSecrets(QString text) const;
    // The error for a server certificate that failed verification, from libcurl's `detail`.
    QString untrustedCertificate(const QString &detail) const;

    FtpSettings m_settings;
    QString m_directory;
    bool m_connected = false;
    bool m_protected = false; // the server accepted AUTH: the session runs over TLS
    void *m_easy = nullptr; // CURL *
    void *m_multi = nullptr; // CURLM *
};

// The text without control characters (C0, DEL and C1), fit to print or show: a name or reply from the server may
// hold escape sequences that a terminal would act on. The real name still goes into the FTP commands.
QString printableText(const QString &text);

// Whether `name` matches the glob `pattern` ('*' any run, '?' one character, "[...]" a set), case-sensitively.
bool ftpNameMatches(const QString &pattern, const QString &name);

} // namespace orbika

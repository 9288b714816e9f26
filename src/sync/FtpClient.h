#pragma once

#include "sync/FileServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orbika {

// An FTP session over one control connection: connect() logs in once and every later operation reuses that
// connection until disconnect() sends QUIT. Files travel in binary type over passive data connections; name
// listings in ASCII type. Every call blocks until it is done or a time-out expires.
//
// Folders are absolute paths ("/DB/USER1"); file names are plain names inside the current folder. A folder,
// name or pattern holding a line break or NUL is refused before anything is sent, so it cannot smuggle a
// command onto the control connection.
class FtpClient final : public FileServer
{
public:
    explicit FtpClient(FtpSettings settings);
    ~FtpClient() override;
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    const FtpSettings &settings() const { return m_settings; }
    bool isConnected() const { return m_connected; }
    // The folder of the last successful changeDirectory(), empty before the first one.
    QString currentDirectory() const { return m_directory; }

    FtpDirectoryResult connect() override;
    // PWD.
    FtpDirectoryResult printDirectory() override;
    FtpStatus changeDirectory(const QString &absoluteFolder) override;
    // NLST of the pattern ("*.EOD") in the current folder. A server that refuses to expand patterns (550) gets a
    // plain NLST, from then on at once, and so does every server over TLS; the names matching the pattern as a
    // case-sensitive glob are kept. An empty listing or a 450 reply gives an empty list.
    FtpListingResult listNames(const QString &pattern) override;
    // STAT of the folder, which lists it in the reply on the control connection: no folder change, no data
    // connection. The retrieval and the deletion of a name it listed then name the file by its absolute path, and
    // the listed size takes the place of SIZE. A server that refuses STAT, a reply that is not a listing of `ls -l`
    // lines, and an empty one (the folder may be missing) get changeDirectory() and listNames() instead, so every
    // failure is theirs. So does a reply that shows none of the folder's own names by `ownName` among those matching
    // the pattern: a server may list another folder, or the folder itself, and a folder without databases must be
    // refused or listed as NLST does. A reply that is no listing is not asked for again in the transfer. The limits
    // of the listing hold for the reply.
    FtpFolderListing listFolder(const QString &absoluteFolder, const QString &pattern,
                                const OwnNameCheck &ownName = {}) override;
    // STOR: replaces a remote file of the same name, never appends.
    FtpStatus store(const QString &remoteName, const QByteArray &bytes);
    FtpDataResult retrieve(const QString &remoteName);
    // The same from and into local files, a block at a time: a database of a hundred megabytes never sits in
    // memory whole. A failed retrieval removes what it wrote of the local file.
    FtpStatus storeFile(const QString &remoteName, const QString &localPath) override;
    FtpStatus retrieveToFile(const QString &remoteName, const QString &localPath) override;
    FtpStatus remove(const QString &remoteName) override;
    // Whether the current folder holds a file of that name, asked with MDTM: 213 present, 550 missing; Unknown
    // when the server answers otherwise (no MDTM) or the connection fails.
    FtpFileState fileState(const QString &remoteName) override;
    // SIZE after TYPE I: 213 gives the size; a server without SIZE (500, 502) gives -1; 550 is an error, refused.
    FtpSizeResult fileSize(const QString &remoteName) override;
    // RNFR and RNTO: gives a file of the current folder another name, replacing a file of that name.
    FtpStatus rename(const QString &remoteName, const QString &newName) override;
    // MKD and RMD of a folder inside the current folder; any refusal is `refused`.
    FtpStatus makeDirectory(const QString &name) override;
    FtpStatus removeDirectory(const QString &name) override;
    // QUIT and close; safe in any state, also after a failed connect or twice.
    FtpStatus disconnect() override;

private:
    struct Transfer;

    QString checkArgument(const QString &text, const QString &what, bool plainName) const;
    QByteArray urlFor(const QString &name) const;
    // For a command that names its file by the absolute path: no folder change before it.
    QByteArray absoluteUrlFor(const QString &name) const;
    // Whether the current folder was listed by STAT: its files are then named by their absolute paths.
    bool listedByStatus() const { return !m_statusFolder.isEmpty() && m_statusFolder == m_directory; }
    QByteArray absolutePath(const QString &name) const;
    // The listing of listFolder() from STAT; nothing where the server's answer leaves any doubt.
    std::optional<FtpFolderListing> listByStatus(const QString &folder, const QString &pattern,
                                                 const OwnNameCheck &ownName);
    // Closes the control connection at once, without QUIT: a server still sending a reply would hold QUIT's. Only
    // while the handle is on the multi handle.
    void dropConnection();
    // Whether the server spoke, or closed the kept control connection, since the last operation; the error then.
    std::optional<FtpStatus> closedByServer();
    // Closes the control connection at once, also between operations; the next operation connects and logs in again.
    void closeConnection();
    // The first command after a STAT listing got another reply than its own: the connection goes, and STAT with it.
    FtpStatus outOfStep(FtpStatus status);
    void prepare(Transfer &transfer, const QByteArray &url);
    FtpStatus perform(Transfer &transfer);
    // STOR of `size` bytes that `read` hands over, and RETR into `write`; both as curl's data callbacks.
    using DataCallback = size_t (*)(char *buffer, size_t size, size_t count, void *transfer);
    FtpStatus performUpload(Transfer &transfer, const QString &remoteName, DataCallback read, qint64 size);
    FtpStatus performDownload(Transfer &transfer, const QString &remoteName, DataCallback write);
    // Commands sent after the current folder is reached (DELE, RNFR and RNTO, MKD, RMD), with no data connection.
    FtpStatus performCommands(Transfer &transfer, const QList<QByteArray> &commands, bool absolute = false);
    FtpStatus notConnected() const;
    bool cancelRequested() const;
    FtpStatus cancelled() const;
    // Why an operation cannot start: no connection, or an argument that could smuggle in a command.
    std::optional<FtpStatus> refusal(const QString &argument, const QString &what, bool plainName) const;
    // A server reply line fit to quote: libcurl gets the credentials through its options, so they never stand in
    // its own texts, but a server may echo what it was sent; such a line is quoted by its code alone.
    QString quotableReply(const QString &line) const;
    // The error for a server certificate that failed verification, from libcurl's `detail` and the TLS library's
    // `verifyResult`: a certificate that is not trusted, or a trusted one made out for another name.
    QString untrustedCertificate(const QString &detail, long verifyResult) const;

    FtpSettings m_settings;
    std::shared_ptr<FtpServerFeatures> m_features;
    QString m_directory;
    // The folder last listed by STAT, and the sizes of the files it listed there.
    QString m_statusFolder;
    // No command has followed that listing yet: the reply to the next one shows whether the listing ended where the
    // server's reply did.
    bool m_statusUnproved = false;
    QHash<QString, qint64> m_listedSizes;
    bool m_connected = false;
    int m_controlSocket = -1; // the kept control connection's socket after the last operation, -1 for none
    bool m_protected = false; // the server accepted AUTH: the session runs over TLS
    void *m_easy = nullptr; // CURL *
    void *m_multi = nullptr; // CURLM *
};

} // namespace orbika

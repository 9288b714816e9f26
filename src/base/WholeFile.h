#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

class QSaveFile;

namespace orbika {

struct FileSaveResult
{
    bool ok = false;
    QString message; // on failure, names the file and the reason
    QString reason = {}; // on failure to write, the system's reason alone
};

// Replaces the file whole or not at all: on any failure the earlier file stays as it was.
FileSaveResult saveFileWhole(const QString &path, QByteArrayView bytes);
// The same for callers that word their own message: returns why it failed, or an empty text. The bytes are written
// to a temporary file beside `path`, synced to the disk, and only then renamed to `path`. Given `permissions` are
// those of the new file, set before any byte is written.
QString replaceFileWhole(const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions = {});
// Writes a file that is made a piece at a time and replaces the one at `path` whole or not at all, as
// replaceFileWhole does: the pieces go to a temporary file beside it, gathered into writes of BufferSize bytes,
// and only commit() puts it in place. Dropped without commit() (a failure on the way), it leaves the earlier
// file as it was and removes the temporary one.
class WholeFileWriter
{
public:
    static constexpr qsizetype BufferSize = qsizetype(1) << 20;

    explicit WholeFileWriter(const QString &path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Returns why the file cannot be written, or an empty text. Given `permissions` are those of the new file.
    QString open(QFileDevice::Permissions permissions = {});
    // False once a write has failed; reason() says why.
    bool write(QByteArrayView bytes);
    // Writes what is left, syncs it to the disk and puts the file in place. Returns why not, or an empty text.
    QString commit();
    const QString &reason() const { return m_reason; }

private:
    bool flush();
    bool writeOut(QByteArrayView bytes);

    QSaveFile *m_file;
    QByteArray m_buffer;
    QString m_reason;
    qint64 m_written = 0; // bytes written to the file so far
    qint64 m_writingBack = 0; // of them, those the system was told to start writing to the disk
};

// Writes a new file whole or not at all, and never replaces anything: whatever is at `path` (a file, a folder, a
// symbolic link, even one that points nowhere) makes it fail. The file has `permissions` whatever the umask. Returns
// why it failed, or an empty text.
QString createFileWhole(const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions);

} // namespace orbika

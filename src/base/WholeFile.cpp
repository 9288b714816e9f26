#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbika {

FileSaveResult saveFileWhole(const QString &path, QByteArrayView bytes)
{
    const QString reason = replaceFileWhole(path, bytes);
    if (!reason.isEmpty())
        return FileSaveResult{
            false, QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason), reason};
    return {true, {}};
}

QString replaceFileWhole(const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions)
{
    WholeFileWriter file(path);
    if (QString reason = file.open(permissions); !reason.isEmpty())
        return reason;
    if (!file.write(bytes))
        return file.reason();
    return file.commit();
}

WholeFileWriter::WholeFileWriter(const QString &path)
    : m_file(new QSaveFile(path))
{
}

WholeFileWriter::~WholeFileWriter()
{
    if (m_file->isOpen())
        m_file->cancelWriting();
    delete m_file;
}

QString WholeFileWriter::open(QFileDevice::Permissions permissions)
{
    // Unbuffered, so that a write that fails says so at once. Buffered bytes would go out in commit(), which
    // takes no notice of a failed flush and would put a cut file in place of the earlier one.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return m_reason = m_file->errorString();
    if (permissions && !m_file->setPermissions(permissions)) {
        m_reason = m_file->errorString();
        m_file->cancelWriting();
        return m_reason;
    }
    return {};
}

bool WholeFileWriter::write(QByteArrayView bytes)
{
    if (!m_reason.isEmpty() || !m_file->isOpen())
        return false;
    if (m_buffer.size() + bytes.size() <= BufferSize) {
        if (m_buffer.capacity() < BufferSize)
            m_buffer.reserve(BufferSize);
        m_buffer.append(bytes);
        return true;
    }
    if (!flush())
        return false;
    if (bytes.size() < BufferSize) {
        m_buffer.append(bytes);
        return true;
    }
    return writeOut(bytes); // a big piece goes out as it is, not through the buffer
}

bool WholeFileWriter::flush()
{
    if (!writeOut(m_buffer))
        return false;
    m_buffer.resize(0);
    return true;
}

bool WholeFileWriter::writeOut(QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A full disk first shortens a write; the next one fails with the system's reason.
        const qint64 count = m_file->write(bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            m_reason = m_file->errorString();
            return false;
        }
        written += count;
    }
    m_written += written;
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on what is written while the rest is made, so that the sync at the end has little left to
    // wait for. Only a hint: its failure changes nothing.
    constexpr qint64 WriteBackStep = qint64(8) << 20;
    if (m_written - m_writingBack >= WriteBackStep) {
        ::sync_file_range(m_file->handle(), m_writingBack, m_written - m_writingBack, SYNC_FILE_RANGE_WRITE);
        m_writingBack = m_written;
    }
#endif
    return true;
}

QString WholeFileWriter::commit()
{
    if (!m_reason.isEmpty())
        return m_reason;
    if (!m_file->isOpen())
        return m_reason = QStringLiteral("the file is not open");
    if (!flush())
        return m_reason;
    // commit() syncs but does not check the sync, and some file systems report a full disk only there.
    if (::fsync(m_file->handle()) != 0 && errno != EINVAL)
        return m_reason = qt_error_string(errno);
    if (!m_file->commit())
        return m_reason = m_file->errorString();
    return {};
}

QString createFileWhole(const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    // Closes the descriptor (when it is still open), removes the temporary file and says why.
    const auto abandon = [&temporary, fd](int error, bool open = true) {
        if (open)
            ::close(fd);
        ::unlink(temporary.constData());
        return qt_error_string(error);
    };
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return abandon(count < 0 ? errno : ENOSPC);
        written += count;
    }
    if (::fsync(fd) != 0 && errno != EINVAL)
        return abandon(errno);
    if (::close(fd) != 0)
        return abandon(errno, false);
    // Neither call follows or replaces what is at the target: anything there, a dangling link too, is EEXIST.
    int moved = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the exclusive rename: a hard link is just as exclusive.
        moved = ::link(temporary.constData(), target.constData());
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
    }
    if (moved != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return error == EEXIST ? QStringLiteral("something is there already (a file, a folder or a symbolic link)")
                               : qt_error_string(error);
    }
    return {};
}

} // namespace orbika

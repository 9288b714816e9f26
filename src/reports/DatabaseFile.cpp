#include "DatabaseFile.h"

#include "reports/TextScrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbika {

namespace {

QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

DatabaseLoadResult loadFailure(const QString &message)
{
    DatabaseLoadResult result;
    result.message = message;
    result.problem = DatabaseLoadResult::Problem::Other;
    return result;
}

DatabaseLoadResult loadFailure(DatabaseLoadResult::Problem problem, const QString &message, const QString &reason = {})
{
    DatabaseLoadResult result = loadFailure(message);
    result.problem = problem;
    result.reason = reason;
    return result;
}

DatabaseLoadResult invalidKey(const QString &fileName)
{
    return loadFailure(DatabaseLoadResult::Problem::InvalidKey,
        QStringLiteral("%1 cannot be loaded: the installation's scrambler key is not valid").arg(shownName(fileName)));
}

DatabaseLoadResult notDecoded(const QString &fileName)
{
    return loadFailure(DatabaseLoadResult::Problem::NotDecodable,
        QStringLiteral("%1 cannot be loaded: it is not a scrambled database of this installation (it does not decode "
                       "with its key)")
            .arg(shownName(fileName)));
}

// Lines ending at CR, LF or CR LF; the last line counts without a break, an empty tail does not.
QList<QByteArray> splitAnyLineBreak(QByteArrayView text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.append(text.sliced(start, i - start).toByteArray());
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.sliced(start).toByteArray());
    return lines;
}

} // namespace

DatabaseForm databaseFormOfPath(const QString &path)
{
    QString lowered = path;
    for (QChar &c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    if (lowered.contains(QLatin1String(".eod")))
        return DatabaseForm::Scrambled;
    if (lowered.contains(QLatin1String(".orb")))
        return DatabaseForm::Open;
    return DatabaseForm::Unknown;
}

QByteArray databaseText(const QList<QByteArray> &entries)
{
    qsizetype size = 0;
    for (const QByteArray &entry : entries)
        size += entry.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray &entry : entries) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

QList<QByteArray> splitDatabaseText(QByteArrayView text)
{
    QList<QByteArray> entries;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype breakAt = text.indexOf(QByteArrayView("\r\n"), start);
        if (breakAt < 0) {
            entries.append(text.sliced(start).toByteArray());
            break;
        }
        entries.append(text.sliced(start, breakAt - start).toByteArray());
        start = breakAt + 2;
    }
    return entries;
}

OpenDatabaseContent readOpenDatabase(QByteArrayView bytes)
{
    OpenDatabaseContent content;
    QStringConverter::Encoding encoding;
    qsizetype markSize = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringConverter::Utf8;
        markSize = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        markSize = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        markSize = 2;
    } else {
        // No mark: the 8-bit code page, one byte one character.
        content.entries = splitAnyLineBreak(bytes);
        return content;
    }
    // Stateless: a cut-off sequence at the end becomes a replacement character instead of vanishing.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes.sliced(markSize));
    QByteArray latin1(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 0xff) {
            latin1[i] = '?';
            ++content.replacedCharacters;
        } else {
            latin1[i] = char(c);
        }
    }
    content.entries = splitAnyLineBreak(latin1);
    return content;
}

DatabaseLoadResult readDatabase(QByteArrayView content, DatabaseForm form, QByteArrayView key, const QString &fileName)
{
    DatabaseLoadResult result;
    switch (form) {
    case DatabaseForm::Unknown:
        return loadFailure(DatabaseLoadResult::Problem::UnknownForm,
            QStringLiteral("%1 cannot be loaded: a database file is named *.eod (scrambled) or *.orb "
                           "(open)")
                .arg(shownName(fileName)));
    case DatabaseForm::Open: {
        OpenDatabaseContent open = readOpenDatabase(content);
        result.entries = std::move(open.entries);
        result.replacedCharacters = open.replacedCharacters;
        if (open.replacedCharacters > 0)
            result.message = QStringLiteral("%1: %2 character(s) that a report cannot hold were read as '?'")
                                 .arg(shownName(fileName))
                                 .arg(open.replacedCharacters);
        break;
    }
    case DatabaseForm::Scrambled: {
        if (!isValidScramblerKey(QString::fromLatin1(key)))
            return invalidKey(fileName);
        const std::optional<QByteArray> text = unscrambleBytes(content, key);
        if (!text)
            return notDecoded(fileName);
        result.entries = splitDatabaseText(*text);
        break;
    }
    }
    result.ok = true;
    return result;
}

DatabaseLoadResult readDatabase(QIODevice &device, DatabaseForm form, QByteArrayView key, const QString &fileName)
{
    if (form == DatabaseForm::Unknown)
        return readDatabase(QByteArrayView(), form, key, fileName);
    // What a file holds when the reading starts; reaching its end before that means that it was cut meanwhile.
    const qint64 expectedSize = device.isSequential() ? 0 : std::max<qint64>(device.size() - device.pos(), 0);
    const auto cutShort = [&](qint64 got) {
        return loadFailure(DatabaseLoadResult::Problem::CutShort,
            QStringLiteral("%1 cannot be read: it got shorter while it was read (%2 of %3 bytes); "
                           "another program is changing it")
                               .arg(shownName(fileName))
                               .arg(got)
                               .arg(expectedSize));
    };
    try {
        if (form == DatabaseForm::Open) {
            QByteArray content;
            if (const QString problem = readFileContent(device, expectedSize, content); !problem.isEmpty())
                return loadFailure(DatabaseLoadResult::Problem::Unreadable,
                    QStringLiteral("%1 cannot be read: %2").arg(shownName(fileName), problem), problem);
            return readDatabase(content, form, key, fileName);
        }
        if (!isValidScramblerKey(QString::fromLatin1(key)))
            return invalidKey(fileName);
        // Decoded a block at a time: the file itself is never held in memory, only the text it decodes to.
        QByteArray text;
        text.reserve(qsizetype(expectedSize / 2));
        const UnscrambleBlocksResult decoded = unscrambleBlocks(device, key, [&text](QByteArrayView piece) {
            text.append(piece);
            return true;
        });
        switch (decoded.status) {
        case UnscrambleBlocksResult::Status::Done:
            break;
        case UnscrambleBlocksResult::Status::ReadFailed:
            return loadFailure(DatabaseLoadResult::Problem::Unreadable,
                QStringLiteral("%1 cannot be read: %2").arg(shownName(fileName), device.errorString()),
                device.errorString());
        case UnscrambleBlocksResult::Status::OddCount:
        case UnscrambleBlocksResult::Status::Stopped:
            return decoded.bytesRead < expectedSize ? cutShort(decoded.bytesRead) : notDecoded(fileName);
        }
        if (decoded.bytesRead < expectedSize)
            return cutShort(decoded.bytesRead);
        DatabaseLoadResult result;
        result.entries = splitDatabaseText(text);
        result.ok = true;
        return result;
    } catch (const std::bad_alloc &) {
        return loadFailure(DatabaseLoadResult::Problem::OutOfMemory,
            QStringLiteral("%1 cannot be loaded: there is not enough memory for it").arg(shownName(fileName)));
    }
}

DatabaseLoadResult loadDatabaseFile(const QString &path, QByteArrayView key)
{
    return loadDatabaseFile(path, databaseFormOfPath(path), key, path);
}

DatabaseLoadResult loadDatabaseFile(const QString &path, DatabaseForm form, QByteArrayView key,
                                    const QString &fileName)
{
    if (form == DatabaseForm::Unknown)
        return readDatabase(QByteArrayView(), form, key, fileName);
    // A device such as /dev/zero never ends and a pipe may never open: neither is a database file. Looked at before
    // the opening, which would wait for a pipe's writer, and again after it.
    const auto notAFile = [&fileName] {
        return loadFailure(DatabaseLoadResult::Problem::NotAFile,
            QStringLiteral("%1 cannot be read: it is not a file (a folder, a device or a pipe)").arg(shownName(fileName)));
    };
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notAFile();
    // Read, never mapped: a mapped file that another program cuts short kills this one with SIGBUS.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return loadFailure(DatabaseLoadResult::Problem::Unreadable,
            QStringLiteral("%1 cannot be read: %2").arg(shownName(fileName), file.errorString()), file.errorString());
    struct stat status = {};
    if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode))
        return notAFile();
    return readDatabase(file, form, key, fileName);
}

UnscrambleBlocksResult unscrambleBlocks(
    QIODevice &device, QByteArrayView key, const std::function<bool(QByteArrayView)> &piece)
{
    // A block is decoded with the key as it stands after the symbols before it (rotated right by their number,
    // twice the text decoded so far) and must hold an even number of symbols. Rather than count them first, a block
    // is decoded as it is; when that fails for an odd count, its last key character is held back for the next block
    // and the rest decoded again. Blocks are filled up to the same size, so a file without filler after its first
    // character is odd only in its first block. A device read whole in one go is known to be odd before anything is
    // handed on.
    constexpr qsizetype BlockSize = qsizetype(1) << 20;
    UnscrambleBlocksResult result;
    bool isKey[256] = {};
    for (const char c : key)
        isKey[uchar(c)] = true;
    const qsizetype length = key.size();
    qsizetype step = 0;
    QByteArray block(BlockSize, Qt::Uninitialized);
    qsizetype carried = 0;
    for (;;) {
        const qint64 got = device.read(block.data() + carried, BlockSize - carried);
        if (got < 0) {
            result.status = UnscrambleBlocksResult::Status::ReadFailed;
            return result;
        }
        result.bytesRead += got;
        const bool last = got == 0 || device.atEnd();
        qsizetype size = carried + qsizetype(got);
        const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
        const QByteArray working = key.sliced(length - step).toByteArray() + key.first(length - step).toByteArray();
        std::optional<QByteArray> text = unscrambleBytes(QByteArrayView(bytes, size), working);
        qsizetype held = 0;
        if (!text && !last) {
            while (!isKey[bytes[size - 1]])
                --size;
            held = 1;
            --size;
            text = unscrambleBytes(QByteArrayView(bytes, size), working);
        }
        if (!text) {
            result.status = UnscrambleBlocksResult::Status::OddCount;
            return result;
        }
        if (!piece(*text)) {
            result.status = UnscrambleBlocksResult::Status::Stopped;
            return result;
        }
        if (last)
            return result;
        step = (step + 2 * text->size()) % length;
        if (held)
            block.data()[0] = char(bytes[size]);
        carried = held;
    }
}

QString readFileContent(QIODevice &device, qint64 expectedSize, QByteArray &content)
{
    // One buffer of the expected size; a file that grew meanwhile is read to its new end.
    constexpr qint64 BlockSize = qint64(1) << 20;
    content = QByteArray(qsizetype(std::max<qint64>(expectedSize, 0)), Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == content.size())
            content.resize(size + BlockSize);
        const qint64 got = device.read(content.data() + size, std::min<qint64>(content.size() - size, BlockSize));
        if (got < 0) {
            content.clear();
            return device.errorString();
        }
        if (got == 0)
            break;
        size += qsizetype(got);
    }
    content.truncate(size);
    if (size < expectedSize) {
        content.clear();
        return QStringLiteral("it got shorter while it was read (%1 of %2 bytes); another program is changing it")
            .arg(size)
            .arg(expectedSize);
    }
    return {};
}

QByteArray scrambledDatabaseText(const QList<QByteArray> &entries, QByteArrayView key)
{
    return scrambleBytes(databaseText(entries), key, 0, 0);
}

FileSaveResult saveFileWhole(const QString &path, QByteArrayView bytes)
{
    const QString reason = replaceFileWhole(path, bytes);
    if (!reason.isEmpty())
        return FileSaveResult { false, QStringLiteral("%1 cannot be written: %2").arg(shownName(path), reason),
            reason };
    return { true, {} };
}

QString replaceFileWhole(const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Unbuffered, so that a write that fails says so at once. Buffered bytes would go out in commit(), which
    // takes no notice of a failed flush and would put a cut file in place of the earlier one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const auto failure = [&file](const QString &reason) {
        file.cancelWriting();
        return reason;
    };
    if (permissions && !file.setPermissions(permissions))
        return failure(file.errorString());
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A full disk first shortens a write; the next one fails with the system's reason.
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return failure(file.errorString());
        written += count;
    }
    // commit() syncs but does not check the sync, and some file systems report a full disk only there.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return failure(qt_error_string(errno));
    if (!file.commit())
        return file.errorString();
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
        { QFileDevice::ReadOwner, S_IRUSR },
        { QFileDevice::WriteOwner, S_IWUSR },
        { QFileDevice::ExeOwner, S_IXUSR },
        { QFileDevice::ReadGroup, S_IRGRP },
        { QFileDevice::WriteGroup, S_IWGRP },
        { QFileDevice::ExeGroup, S_IXGRP },
        { QFileDevice::ReadOther, S_IROTH },
        { QFileDevice::WriteOther, S_IWOTH },
        { QFileDevice::ExeOther, S_IXOTH },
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

FileSaveResult saveDatabaseFile(const QString &path, const QList<QByteArray> &entries, QByteArrayView key)
{
    const QByteArray scrambled = scrambledDatabaseText(entries, key);
    if (scrambled.isEmpty())
        return {
            false,
            QStringLiteral("%1 cannot be written: the installation's scrambler key is not valid").arg(shownName(path))
        };
    return saveFileWhole(path, scrambled);
}

} // namespace orbika

#include "ProxyPasswordProtection.h"

#include "LocalSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbika {

namespace {

// Wipes the key from memory whatever way the function holding it ends.
struct Key
{
    std::array<unsigned char, ProxyPasswordProtection::KeyBytes> bytes{};
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

struct WipedBytes
{
    QByteArray bytes;
    ~WipedBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

enum class KeyRead { Found, Absent, Failed };

bool readAll(int fd, unsigned char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool writeAll(int fd, const unsigned char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

KeyRead readKey(const QString &path, Key &key, QString &error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT)
            return KeyRead::Absent;
        error = e == ELOOP
            ? QStringLiteral("the key file %1 is a symbolic link").arg(nativePath(path))
            : QStringLiteral("the key file %1 cannot be read (%2)").arg(nativePath(path), systemError(e));
        return KeyRead::Failed;
    }
    struct stat info
    {
    };
    KeyRead result = KeyRead::Failed;
    if (::fstat(fd, &info) != 0) {
        error = QStringLiteral("the key file %1 cannot be read (%2)").arg(nativePath(path), systemError(errno));
    } else if (!S_ISREG(info.st_mode)) {
        error = QStringLiteral("the key file %1 is not a regular file").arg(nativePath(path));
    } else if (info.st_uid != ::geteuid()) {
        error = QStringLiteral("the key file %1 belongs to another user").arg(nativePath(path));
    } else if ((info.st_mode & 077) != 0) {
        // A key others can read protects nothing; refuse it rather than use it, and leave it for the user to fix.
        error = QStringLiteral("the key file %1 can be accessed by other users (mode %2); only its owner may, "
                               "as with chmod 600")
                    .arg(nativePath(path))
                    .arg(info.st_mode & 0777, 4, 8, QLatin1Char('0'));
    } else if (info.st_size != ProxyPasswordProtection::KeyBytes) {
        error = QStringLiteral("the key file %1 holds %2 bytes instead of %3; it is damaged")
                    .arg(nativePath(path))
                    .arg(qint64(info.st_size))
                    .arg(ProxyPasswordProtection::KeyBytes);
    } else if (!readAll(fd, key.bytes.data(), key.bytes.size())) {
        error = QStringLiteral("the key file %1 cannot be read (%2)").arg(nativePath(path), systemError(errno));
    } else {
        result = KeyRead::Found;
    }
    ::close(fd);
    return result;
}

// Writes a new key beside its final name and links it into place: the key file appears whole or not at all, and
// an existing key, made meanwhile by another instance, is never replaced (passwords sealed with it stay readable).
bool createKey(const QString &folder, const QString &path, Key &key, QString &error)
{
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("the folder %1 for the key file cannot be created").arg(nativePath(folder));
        return false;
    }
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    // mkostemp creates the file with mode 0600, whatever the umask.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("the key file %1 cannot be created (%2)").arg(nativePath(path), systemError(errno));
        return false;
    }
    randombytes_buf(key.bytes.data(), key.bytes.size());
    const bool written =
        ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        error = QStringLiteral("the key file %1 cannot be written (%2)").arg(nativePath(path), systemError(writeError));
        return false;
    }
    const int linked = ::link(temporary.constData(), QFile::encodeName(path).constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked == 0)
        return true;
    if (linkError == EEXIST)
        return readKey(path, key, error) == KeyRead::Found;
    error = QStringLiteral("the key file %1 cannot be created (%2)").arg(nativePath(path), systemError(linkError));
    return false;
}

bool sodiumReady(QString &error)
{
    if (sodium_init() < 0) {
        error = QStringLiteral("the encryption library cannot be started");
        return false;
    }
    return true;
}

ProxyPasswordProtection::Result failure(const QString &error)
{
    return {false, {}, error};
}

} // namespace

ProxyPasswordProtection::ProxyPasswordProtection(QString keyFolder)
    : m_keyFolder(std::move(keyFolder))
{
}

QString ProxyPasswordProtection::defaultKeyFolder()
{
    return userConfigFolder();
}

bool ProxyPasswordProtection::isProtected(QStringView line)
{
    return line.startsWith(ProtectedPrefix);
}

QString ProxyPasswordProtection::keyFilePath() const
{
    return QDir(m_keyFolder).filePath(KeyFileName.toString());
}

ProxyPasswordProtection::Result ProxyPasswordProtection::protect(const QString &password) const
{
    if (password.isEmpty())
        return {true, {}, {}};
    QString error;
    if (!sodiumReady(error))
        return failure(error);
    Key key;
    const QString path = keyFilePath();
    switch (readKey(path, key, error)) {
    case KeyRead::Found: break;
    case KeyRead::Absent:
        if (!createKey(m_keyFolder, path, key, error))
            return failure(error);
        break;
    case KeyRead::Failed: return failure(error);
    }

    const WipedBytes plain{password.toUtf8()};
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.bytes.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.bytes.constData()),
                          static_cast<unsigned long long>(plain.bytes.size()), nonce, key.bytes.data());
    return {true, ProtectedPrefix.toString() + QString::fromLatin1(sealed.toBase64()), {}};
}

ProxyPasswordProtection::Result ProxyPasswordProtection::unprotect(const QString &line) const
{
    if (!isProtected(line))
        return {true, line, {}};

    const auto decoded = QByteArray::fromBase64Encoding(line.mid(ProtectedPrefix.size()).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || decoded.decoded.size() < overhead)
        return failure(QStringLiteral("its protected form is damaged"));

    QString error;
    if (!sodiumReady(error))
        return failure(error);
    Key key;
    const QString path = keyFilePath();
    switch (readKey(path, key, error)) {
    case KeyRead::Found: break;
    case KeyRead::Absent:
        return failure(QStringLiteral("there is no key file %1 to unlock it (it was saved by another user, on "
                                      "another computer, or the key has been deleted)")
                           .arg(nativePath(path)));
    case KeyRead::Failed: return failure(error);
    }

    const QByteArray &sealed = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    WipedBytes plain{QByteArray(sealed.size() - overhead, '\0')};
    const auto sealedBytes = static_cast<unsigned long long>(sealed.size()) - crypto_secretbox_NONCEBYTES;
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.bytes.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, sealedBytes, nonce, key.bytes.data())
        != 0) {
        return failure(QStringLiteral("it does not open with the key in %1: it was saved with another key or has "
                                      "been altered")
                           .arg(nativePath(path)));
    }
    return {true, QString::fromUtf8(plain.bytes), {}};
}

} // namespace orbika

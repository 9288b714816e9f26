#include "sync/TransferFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbika {

namespace {

// The open folders, where a signal handler can reach them: fixed C strings and open descriptors, made ready before
// anything is written into the folder.
enum SlotState : int { Free, Busy, Open, Removed };

struct Slot
{
    std::atomic<int> state{Free};
    int fd = -1;
    char path[PATH_MAX] = {};
};

constexpr int SlotCount = 16;
Slot openFolders[SlotCount];

// Unlinks everything in the folder open as `fd`, then the folder. Only system calls: fit for a signal handler.
// A transfer folder holds files only; a name that cannot go makes the rmdir fail, and the folder stays.
void emptyAndRemove(int fd, const char *path)
{
    alignas(8) char buffer[4096];
    // Unlinking while reading the folder may make a read skip a name: read again until nothing more goes.
    for (int pass = 0; pass < 4; ++pass) {
        bool removed = false;
        if (::lseek(fd, 0, SEEK_SET) < 0)
            break;
        for (;;) {
            const ssize_t length = ::getdents64(fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
                at += entry->d_reclen;
                const char *name = entry->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                if (::unlinkat(fd, name, 0) == 0)
                    removed = true;
            }
        }
        if (!removed)
            break;
    }
    ::rmdir(path);
}

// Removes the slot's folder unless its owner or another caller is at it; the slot stays the owner's.
void removeSlot(Slot &slot)
{
    int expected = Open;
    if (!slot.state.compare_exchange_strong(expected, Busy, std::memory_order_acquire))
        return;
    emptyAndRemove(slot.fd, slot.path);
    ::close(slot.fd);
    slot.fd = -1;
    slot.state.store(Removed, std::memory_order_release);
}

void removeAllSlots()
{
    for (Slot &slot : openFolders)
        removeSlot(slot);
}

extern "C" void onEndingSignal(int signal)
{
    removeAllSlots();
    // SA_RESETHAND put the default action back: raised again, the signal ends the program as it would have, once
    // this handler returns.
    ::raise(signal);
}

// Only where the signal would end the program: a program that ignores or handles one keeps doing so.
void installSignalHandlers()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO)
            || previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action = {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

int claimSlot(const QByteArray &path, int fd)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (!openFolders[i].state.compare_exchange_strong(expected, Busy, std::memory_order_acquire))
            continue;
        std::memcpy(openFolders[i].path, path.constData(), size_t(path.size()) + 1);
        openFolders[i].fd = fd;
        openFolders[i].state.store(Open, std::memory_order_release);
        return i;
    }
    return -1;
}

const QString kPrefix = QStringLiteral("orbika-");

} // namespace

TransferFolder::TransferFolder()
    : TransferFolder(transferFolderBase())
{
}

TransferFolder::TransferFolder(const QString &base)
{
    static std::once_flag firstFolder;
    std::call_once(firstFolder, [&base] {
        installSignalHandlers();
        removeStaleTransferFolders(base);
    });

    if (!QDir().mkpath(base)) {
        m_error = QStringLiteral("%1 cannot be made").arg(QDir::toNativeSeparators(base));
        return;
    }
    QByteArray name =
        QFile::encodeName(QDir(base).filePath(kPrefix + QString::number(::getpid()))) + QByteArrayLiteral("-XXXXXX");
    // mkdtemp makes the folder with mode 0700 whatever the umask, under a name no other process holds.
    if (!::mkdtemp(name.data())) {
        m_error = QStringLiteral("no folder can be made in %1: %2")
                      .arg(QDir::toNativeSeparators(base), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        m_error = QStringLiteral("%1 cannot be opened: %2")
                      .arg(QFile::decodeName(name), QString::fromLocal8Bit(std::strerror(errno)));
        ::rmdir(name.constData());
        return;
    }
    m_slot = claimSlot(name, fd);
    if (m_slot < 0)
        ::close(fd);
    m_path = QFile::decodeName(name);
}

TransferFolder::~TransferFolder()
{
    if (m_path.isEmpty())
        return;
    if (m_slot < 0) {
        QDir(m_path).removeRecursively();
        return;
    }
    Slot &slot = openFolders[m_slot];
    removeSlot(slot);
    // Only the owner frees its slot, so a slot never changes folder under an object that still names it.
    int expected = Removed;
    slot.state.compare_exchange_strong(expected, Free, std::memory_order_release);
}

QString transferFolderBase()
{
    return transferFolderBase(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

QString transferFolderBase(const QString &runtimeFolder, const QString &temporaryFolder)
{
    if (!runtimeFolder.isEmpty() && QDir::isAbsolutePath(runtimeFolder)) {
        struct stat info = {};
        const QByteArray path = QFile::encodeName(runtimeFolder);
        if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
            && (info.st_mode & 077) == 0 && ::access(path.constData(), W_OK | X_OK) == 0)
            return runtimeFolder;
    }
    return temporaryFolder;
}

int removeStaleTransferFolders(const QString &base)
{
    static const QRegularExpression pattern(QStringLiteral("^orbika-([0-9]+)-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QStringList names =
        QDir(base).entryList({kPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > INT_MAX || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = QFile::encodeName(QDir(base).filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info = {};
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) {
            emptyAndRemove(fd, path.constData());
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

void removeOpenTransferFolders()
{
    removeAllSlots();
}

} // namespace orbika

#pragma once

// Memory that runs out, for the one action under test: while an AddressSpaceLimit lives, this process may not grow
// its address space more than `headroom` bytes past what it uses now (RLIMIT_AS), so a large allocation fails as it
// would on a machine without the memory. The limit holds for every thread of the process. AddressSanitizer reserves
// terabytes of address space up front and cannot run under a limit: there `active()` is false.

#include <QFile>

#include <sys/resource.h>

namespace orbika::testsupport {

class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(rlim_t headroom)
    {
#if defined(__SANITIZE_ADDRESS__)
        return;
#endif
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly) || ::getrlimit(RLIMIT_AS, &m_saved) != 0)
            return;
        rlim_t used = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                used = rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
        }
        if (used == 0)
            return;
        rlimit lowered = m_saved;
        lowered.rlim_cur = used + headroom;
        if (m_saved.rlim_max != RLIM_INFINITY && lowered.rlim_cur > m_saved.rlim_max)
            return;
        m_active = ::setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (m_active)
            ::setrlimit(RLIMIT_AS, &m_saved);
    }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    bool active() const
    {
        return m_active;
    }

private:
    rlimit m_saved{};
    bool m_active = false;
};

} // namespace orbika::testsupport

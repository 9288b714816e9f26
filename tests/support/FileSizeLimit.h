#pragma once

// A disk that fills up during a write, for root and other users alike and without any mount: while a FileSizeLimit
// lives, this process may not make a file grow past `bytes` (RLIMIT_FSIZE). SIGXFSZ is ignored meanwhile, so a
// write past the limit fails with EFBIG ("File too large") where a full disk fails with ENOSPC; the program under
// test takes the same path either way. The limit holds for every thread of the process, so keep its scope to the
// one action under test.

#include <csignal>

#include <sys/resource.h>

namespace orbika::testsupport {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        if (::sigaction(SIGXFSZ, &ignore, &m_savedAction) != 0)
            return;
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        if (!m_active)
            ::sigaction(SIGXFSZ, &m_savedAction, nullptr);
    }
    ~FileSizeLimit()
    {
        if (!m_active)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::sigaction(SIGXFSZ, &m_savedAction, nullptr);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Whether the limit is in force; a test that needs it asserts this.
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    struct sigaction m_savedAction = {};
    bool m_active = false;
};

} // namespace orbika::testsupport

// A file-size limit (RLIMIT_FSIZE) on this process while the object lives: a write past it fails
// with EFBIG, as the system's limit makes it fail for a person, and the system's signal for it is
// ignored meanwhile, as the program's start ignores it.
#pragma once

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_valid = getrlimit(RLIMIT_FSIZE, &m_before) == 0;
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        m_valid = m_valid && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool valid() const { return m_valid; }

private:
    rlimit m_before {};
    void (*m_signal)(int) = nullptr;
    bool m_valid = false;
};

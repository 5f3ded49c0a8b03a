// The memory a benchmark's work takes: the process's resident memory and its highest point while the work runs.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

// The process's resident memory in megabytes, from the kernel's count of its pages.
inline double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

// The highest resident memory while it lives, read every few milliseconds on a thread of its own.
class ResidentPeak {
public:
    ResidentPeak()
        : m_thread([this] {
            while (!m_done.load()) {
                m_peak = std::max(m_peak.load(), residentMb());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~ResidentPeak()
    {
        if (m_thread.joinable())
            stop();
    }
    ResidentPeak(const ResidentPeak&) = delete;
    ResidentPeak& operator=(const ResidentPeak&) = delete;
    double stop()
    {
        m_done = true;
        m_thread.join();
        return std::max(m_peak.load(), residentMb());
    }

private:
    std::atomic<bool> m_done { false };
    std::atomic<double> m_peak { 0 };
    std::thread m_thread;
};

#pragma once
#include <QtGlobal>
#include <ctime>

// The CPU time the calling thread spends: a bound on work holds on a loaded machine, where
// the wall clock also counts the time the other processes took.
class ThreadCpuClock {
public:
    ThreadCpuClock() : start_(Now()) {}
    void restart() { start_ = Now(); }
    qint64 elapsedMs() const { return (Now() - start_) / 1000000; }

private:
    static qint64 Now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 start_;
};

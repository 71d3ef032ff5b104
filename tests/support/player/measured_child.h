#pragma once
// Work run in a process of its own, and measured there: the processor time
// it took (all its threads') and how far it raised the process's peak of
// resident memory above where it stood (a child starts with its peak where
// its resident memory stands), with what the work reported. The child may
// map no more than a bound beyond what it maps (where a sanitizer's shadow
// does not forbid it): work that went past it fails there, not takes the
// machine's memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/player/address_space.h"

namespace lv6test {

struct MeasuredChild {
    bool reported = false;  // the child ran the work to its end
    double seconds = -1;
    long peakKb = -1;
    std::string report;
};

// A report made of a record of plain fields and a text after it, packed
// by the work and unpacked by the test: false (the record and the text as
// they were) when the child gave none.
template <typename Record>
std::string Packed(const Record& record, const std::string& text) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record) + text;
}
template <typename Record>
bool Unpack(const MeasuredChild& child, Record* record, std::string* text) {
    if (!child.reported || child.report.size() < sizeof(Record)) return false;
    std::memcpy(record, child.report.data(), sizeof(Record));
    *text = child.report.substr(sizeof(Record));
    return true;
}

inline double ProcessSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline long PeakResidentKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `work()` returns its report (a std::string).
template <typename Work>
MeasuredChild MeasureInAChild(Work work, std::size_t bound = std::size_t{512} << 20) {
    MeasuredChild measured;
    int channel[2];
    if (::pipe(channel) != 0) return measured;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (kAddressSpaceCanBeBounded) BoundAddressSpaceGrowth(bound);
        const long before = PeakResidentKb();
        const double start = ProcessSeconds();
        // Nothing the work throws (a bound's bad_alloc) may reach the
        // test's own handlers: the child would go on with the next tests.
        std::string report;
        try {
            report = work();
        } catch (...) {
            ::_exit(1);
        }
        const double seconds = ProcessSeconds() - start;
        const long peakKb = PeakResidentKb() - before;
        std::string message(reinterpret_cast<const char*>(&seconds), sizeof seconds);
        message.append(reinterpret_cast<const char*>(&peakKb), sizeof peakKb);
        message += report;
        const char* at = message.data();
        for (std::size_t left = message.size(); left > 0;) {
            const ssize_t n = ::write(channel[1], at, left);
            if (n <= 0) break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    constexpr std::size_t kFigures = sizeof(double) + sizeof(long);
    if (child < 0 || !WIFEXITED(status) || message.size() < kFigures) return measured;
    measured.reported = true;
    std::memcpy(&measured.seconds, message.data(), sizeof(double));
    std::memcpy(&measured.peakKb, message.data() + sizeof(double), sizeof(long));
    measured.report = message.substr(kFigures);
    return measured;
}

}  // namespace lv6test

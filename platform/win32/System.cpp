/*
 * Answers questions about time, threads, memory and graphics adapters from POSIX and Linux calls
 * and from /proc and sysfs. The functions keep no state of their own between calls. The tick count
 * and the performance counter read the same monotonic clock, so setting the system's date does not
 * move them.
 */
#include "platform/win32/System.h"

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

namespace win32 {
namespace {

// The whole word must be a hexadecimal number of at most 16 bits, the width of a PCI id. "0x1234"
// is read to its sixth and last character and gives 4660; "12zz" stops after two of four and gives
// -1.
int readHexFile(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text)) return -1;
    unsigned value = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%x%n", &value, &used) != 1 || used != static_cast<int>(text.size()) ||
        value > 0xFFFF)
        return -1;
    return static_cast<int>(value);
}

// "card" followed by digits only (connectors are "card0-HDMI-A-1").
int cardNumber(const std::string& name) {
    // The length test turns away a bare "card": all_of accepts an empty range, and stoi would then
    // throw on the empty text.
    if (name.size() <= 4 || name.compare(0, 4, "card") != 0) return -1;
    if (!std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::stoi(name.substr(4));
}

}  // namespace

uint32_t getTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Wraps after about 49.7 days. Unsigned subtraction still gives the right span across the
    // wrap: 5 - 0xFFFFFFFB is 10.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

int64_t queryPerformanceCounter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t queryPerformanceFrequency() {
    return 1000000000;
}

void sleep(uint32_t milliseconds) {
    // Split because nanosleep refuses a nanosecond part of a full second or more: 1500 becomes 1 s
    // and 500000000 ns.
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupting signal leaves the remaining time in ts, so the loop sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

std::string getExecutablePath() {
    // The link names the program whatever its path's length.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        // readlink cuts a long path silently and adds no terminator. A completely filled buffer
        // may therefore hold a cut path, and the read is repeated with twice the room.
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool setCurrentFolder(const std::string& folder) {
    return ::chdir(folder.c_str()) == 0;
}

int getProcessorCount() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

uint64_t setThreadAffinityMask(uint64_t mask) {
    // An empty mask would leave the thread no processor to run on.
    if (mask == 0) return 0;
    cpu_set_t previous;
    CPU_ZERO(&previous);
    if (pthread_getaffinity_np(pthread_self(), sizeof previous, &previous) != 0) return 0;
    uint64_t old = 0;
    for (int i = 0; i < 64; ++i)
        if (CPU_ISSET(i, &previous)) old |= uint64_t{1} << i;
    // Processors beyond the mask could not be given back afterwards.
    if (std::popcount(old) != CPU_COUNT(&previous)) return 0;
    // Mask 0x5, for example, selects processors 0 and 2.
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    for (int i = 0; i < 64; ++i)
        if (mask & (uint64_t{1} << i)) CPU_SET(i, &wanted);
    if (pthread_setaffinity_np(pthread_self(), sizeof wanted, &wanted) != 0) return 0;
    return old;
}

bool setThreadPriority(ThreadPriority priority) {
    // The nice value of the calling thread alone (Linux keeps one per thread).
    const id_t thread = static_cast<id_t>(gettid());
    // -20 is the strongest nice value, 0 the normal one.
    return setpriority(PRIO_PROCESS, thread, priority == ThreadPriority::TimeCritical ? -20 : 0) == 0;
}

bool getOsVersion(OsVersion& out) {
    utsname name{};
    if (uname(&name) != 0) return false;
    out.release = name.release;
    // atoi stops at the first character that is no digit, so "6.8.0" gives 6.
    out.major = std::atoi(name.release);
    return true;
}

uint64_t getTotalPhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so the product does not overflow where long has 32 bits.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::vector<DisplayAdapter> getDisplayAdapters(const std::string& drmFolder) {
    std::vector<std::pair<int, DisplayAdapter>> found;
    if (DIR* dir = opendir(drmFolder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            const int number = cardNumber(name);
            if (number < 0) continue;
            DisplayAdapter adapter;
            adapter.deviceName = name;
            std::string device = drmFolder;
            device.append("/").append(name).append("/device/");
            adapter.vendorId = readHexFile(device + "vendor");
            adapter.deviceId = readHexFile(device + "device");
            found.emplace_back(number, adapter);
        }
        closedir(dir);
    }
    // readdir promises no order. Sorting by number puts card2 before card10, which sorting by name
    // would not.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DisplayAdapter> adapters;
    adapters.reserve(found.size());
    for (auto& [number, adapter] : found) adapters.push_back(adapter);
    return adapters;
}

}  // namespace win32

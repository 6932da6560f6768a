#pragma once
// Machine services: tick and high-resolution counters, sleeping, processor
// count, memory size and the graphics adapters of the machine.

#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

// Milliseconds of the monotonic clock; wraps like a 32-bit tick count.
uint32_t getTickCount();
// The high-resolution counter and its ticks per second.
int64_t queryPerformanceCounter();
int64_t queryPerformanceFrequency();
void sleep(uint32_t milliseconds);

// The full path of the running program; empty when it cannot be read.
std::string getExecutablePath();
// Makes `folder` the process's current folder; false when it cannot.
bool setCurrentFolder(const std::string& folder);

// Processors online (at least 1).
int getProcessorCount();

// The calling thread's processor affinity: bit i stands for processor i.
// Answers the previous mask, or 0 when the thread's affinity cannot be read,
// changed or told in 64 bits (nothing is changed then).
uint64_t setThreadAffinityMask(uint64_t mask);

enum class ThreadPriority { Normal, TimeCritical };
// The calling thread's scheduling priority. Best effort: raising it needs a
// privilege the process may not have; answers whether it took effect.
bool setThreadPriority(ThreadPriority priority);

// The running system's version: its major number and its release text.
struct OsVersion {
    int major = 0;
    std::string release;
};
// False when the system does not say.
bool getOsVersion(OsVersion& out);

// Total physical memory in bytes (0 when unknown).
uint64_t getTotalPhysicalMemory();

struct DisplayAdapter {
    std::string deviceName;  // "card0", ...
    int vendorId = -1;       // PCI ids; -1 when unreadable
    int deviceId = -1;
};

// The graphics adapters the kernel lists under `drmFolder` (each "card<N>"
// with its PCI "device/vendor" and "device/device" files), in card order.
std::vector<DisplayAdapter> getDisplayAdapters(const std::string& drmFolder = "/sys/class/drm");

}  // namespace win32

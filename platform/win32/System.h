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

#pragma once
// A process-wide registry of named timing samples, used by the renderer's
// machine tests. A sample pins the calling thread to the first processor at
// the highest priority while it runs, and measures whole milliseconds of the
// high-resolution counter.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include "kiln/src/app/Singleton.h"

namespace kiln {

// The clock the samples read. Empty members: the platform's
// high-resolution counter, its frequency and the system tick count.
struct ProfilerClock {
    std::function<int64_t()> counter;
    std::function<int64_t()> frequency;   // counter ticks per second
    std::function<uint32_t()> tickCount;  // milliseconds
};

class ProfilerSample {
public:
    ProfilerSample(std::string name, int line, const ProfilerClock* clock)
        : name_(std::move(name)), line_(line), clock_(clock) {}

    // Raises and pins the thread, then reads the counter.
    void start();
    // Reads the counter, writes "<name>:<ms>" to the standard output, gives
    // the thread back its processors and priority; answers the elapsed time
    // in whole milliseconds (each counter reading is turned into whole
    // milliseconds before the two are subtracted).
    double stop();

    const std::string& name() const { return name_; }
    int line() const { return line_; }
    double elapsedMs() const { return elapsedMs_; }
    int activeCount() const { return activeCount_; }
    int64_t ticksPerMs() const { return ticksPerMs_; }
    uint32_t startTick() const { return startTick_; }

private:
    // The counter reading in whole milliseconds.
    int64_t toMs(int64_t counter) const;

    std::string name_;
    int line_;
    const ProfilerClock* clock_;
    double elapsedMs_ = 0;
    int64_t startCounter_ = 0;
    int64_t endCounter_ = 0;
    int64_t frequency_ = 0;
    int64_t ticksPerMs_ = 0;
    uint64_t previousAffinity_ = 0;
    int activeCount_ = 0;
    uint32_t startTick_ = 0;
};

class Profiler : public Singleton<Profiler> {
public:
    // Created on first use; release() frees it with its samples.

    // The sample of that name; a new one keeps the line given now.
    ProfilerSample& sample(const std::string& name, int line);
    size_t sampleCount() const { return samples_.size(); }

    void setClock(ProfilerClock clock) { clock_ = std::move(clock); }

private:
    ProfilerClock clock_;
    std::map<std::string, std::unique_ptr<ProfilerSample>> samples_;
};

}  // namespace kiln

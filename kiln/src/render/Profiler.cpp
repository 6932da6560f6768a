/*
 * Times named stretches of code with one sample per name. start() and stop() must be paired on the
 * same thread, since both change the priority and affinity of the thread that calls them.
 */
#include "kiln/src/render/Profiler.h"

#include <cstdio>

#include "platform/win32/System.h"

namespace kiln {

ProfilerSample& Profiler::sample(const std::string& name, int line) {
    std::unique_ptr<ProfilerSample>& slot = samples_[name];
    // The sample keeps a pointer to clock_, not a copy, so a later setClock() also changes the
    // clock of existing samples.
    if (!slot) slot = std::make_unique<ProfilerSample>(name, line, &clock_);
    return *slot;
}

void ProfilerSample::start() {
    win32::setThreadPriority(win32::ThreadPriority::TimeCritical);
    previousAffinity_ = win32::setThreadAffinityMask(1);
    frequency_ = clock_->frequency ? clock_->frequency() : win32::queryPerformanceFrequency();
    ticksPerMs_ = frequency_ / 1000;
    startCounter_ = clock_->counter ? clock_->counter() : win32::queryPerformanceCounter();
    ++activeCount_;
    startTick_ = clock_->tickCount ? clock_->tickCount() : win32::getTickCount();
}

int64_t ProfilerSample::toMs(int64_t counter) const {
    if (ticksPerMs_ > 0) return counter / ticksPerMs_;
    // A counter slower than a millisecond per tick: scale it up instead;
    // a counter without a frequency measures nothing.
    return frequency_ > 0 ? counter * 1000 / frequency_ : 0;
}

double ProfilerSample::stop() {
    endCounter_ = clock_->counter ? clock_->counter() : win32::queryPerformanceCounter();
    // At 10000 ticks per ms, readings 19999 and 20000 become 1 and 2, so a single tick can count
    // as 1 ms.
    elapsedMs_ = static_cast<double>(toMs(endCounter_) - toMs(startCounter_));
    std::printf("%s:%f\n", name_.c_str(), elapsedMs_);
    std::fflush(stdout);
    // Zero means start() obtained no earlier mask, so there is none to restore.
    if (previousAffinity_ != 0) win32::setThreadAffinityMask(previousAffinity_);
    win32::setThreadPriority(win32::ThreadPriority::Normal);
    --activeCount_;
    return elapsedMs_;
}

}  // namespace kiln

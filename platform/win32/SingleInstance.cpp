/*
 * Decides through a file lock whether this process is the first instance, and passes raise
 * requests as the mere existence of a second file. acquire sets both paths and the state, so it
 * must come before requestRaise and takeRaiseRequest. The descriptor stays open only in state
 * First, because the lock lives as long as it does.
 */
#include "platform/win32/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace win32 {

SingleInstanceLock::~SingleInstanceLock() {
    release();
}

void SingleInstanceLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
    state_ = State::NotTried;
}

SingleInstanceLock::State SingleInstanceLock::acquire(const std::string& folder, const std::string& name,
                                                      unsigned waitMs) {
    release();
    lockPath_ = folder + "/" + name + ".lock";
    raisePath_ = folder + "/" + name + ".raise";
    fd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return state_ = State::Unavailable;
    constexpr unsigned kStepMs = 5;
    // The lock is tried before each pause: waitMs = 50 gives eleven tries and ten pauses, and 0
    // gives a single try.
    for (unsigned waited = 0;; waited += kStepMs) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(raisePath_.c_str());
            return state_ = State::First;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return state_ = State::Unavailable;
        }
        if (waited >= waitMs) break;
        timespec step{0, static_cast<long>(kStepMs) * 1000000L};
        nanosleep(&step, nullptr);
    }
    ::close(fd_);
    fd_ = -1;
    return state_ = State::Second;
}

bool SingleInstanceLock::requestRaise() const {
    if (raisePath_.empty()) return false;
    const int fd = ::open(raisePath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, "raise\n", 6) == 6;
    ::close(fd);
    return ok;
}

// Removing the file is the test itself, so one request cannot be taken twice; several made between
// two polls count as one.
bool SingleInstanceLock::takeRaiseRequest() const {
    return state_ == State::First && ::unlink(raisePath_.c_str()) == 0;
}

SingleInstanceLock& processInstanceLock() {
    static SingleInstanceLock lock;
    return lock;
}

}  // namespace win32

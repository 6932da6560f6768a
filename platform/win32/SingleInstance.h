#pragma once
// The single-instance guard: one running game per user. The first instance
// holds an exclusive lock (flock) on "<folder>/<name>.lock" for its whole
// life. A later instance finds the lock taken, leaves a request file
// "<folder>/<name>.raise" and ends; the first instance's message pump takes
// the request and brings its window to the front.
//
// Nothing here writes a log line or touches anything else in the folder, so
// the check can run before the log is first opened.

#include <string>

namespace win32 {

class SingleInstanceLock {
public:
    enum class State {
        NotTried,
        First,       // the lock is ours
        Second,      // another process holds it
        Unavailable  // the lock file cannot be made: run unguarded
    };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();  // releases the lock
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Tries to take the lock, waiting at most `waitMs` for it. The first
    // instance also removes a request left over from an earlier run.
    State acquire(const std::string& folder, const std::string& name, unsigned waitMs = 50);
    State state() const { return state_; }

    // Second instance: asks the first one to come to the front.
    bool requestRaise() const;
    // First instance: true once for each request waiting (and removes it).
    bool takeRaiseRequest() const;

    void release();

private:
    std::string lockPath_;
    std::string raisePath_;
    int fd_ = -1;
    State state_ = State::NotTried;
};

// The lock of this process, polled by the message pump.
SingleInstanceLock& processInstanceLock();

}  // namespace win32

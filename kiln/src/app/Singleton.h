#pragma once
// The one idiom for the process-wide services of the engine and the game
// (the device manager, the timer, the feature table, the content, resource
// and locale managers, the profiler, the game's stores and settings ...):
//
//   class ContentManager : public kiln::Singleton<ContentManager> { ... };
//
//   ContentManager::getInstance()  a reference; the service is made on first use
//   ContentManager::release()      destroys it (shutdown, and tests that start
//                                  afresh); the next getInstance makes a new one
//
// The class needs a default constructor Singleton<T> can reach: public, or
// private with `friend class kiln::Singleton<T>;`. A class whose release has
// more to do first (unloading what still reaches it) declares its own
// release() and calls Singleton<T>::release() at its end. Two keep a
// lifetime of their own and say so in their headers: the log, which is never
// destroyed so that exit handlers can still write, and the player profile,
// which is made for a slot and replaced when another slot is chosen; both
// still answer getInstance() with a reference and are made on first use.
//
// While release() runs, getInstance() already answers a new service: the
// destructor of the old one must not reach for its own class's instance.
//
// Services still alive at exit are destroyed in the reverse order of their
// making (a service counts as made when its constructor has returned), so a
// destructor may release the services its constructor made.

#include <utility>

namespace kiln {

template <typename T>
class Singleton {
public:
    static T& getInstance() {
        T*& slot = pointer();
        if (!slot) {
            slot = new T();
            // Registered after the constructor has run, so a service that made
            // another one while being made is destroyed first at exit and may
            // still release it then.
            static const Reaper reaper;
        }
        return *slot;
    }

    static void release() { delete std::exchange(pointer(), nullptr); }

    // Whether the service exists now (without making it).
    static bool exists() { return pointer() != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    // Destroys the service at exit.
    struct Reaper {
        Reaper() = default;
        Reaper(const Reaper&) = delete;
        Reaper& operator=(const Reaper&) = delete;
        ~Reaper() { release(); }
    };

    // A plain pointer stays readable through the whole of the program's exit:
    // release() from another service's destructor finds it valid (or null).
    static T*& pointer() {
        static constinit T* slot = nullptr;
        return slot;
    }
};

}  // namespace kiln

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

#include <memory>

namespace kiln {

template <typename T>
class Singleton {
public:
    static T& getInstance() {
        std::unique_ptr<T>& slot = instance();
        if (!slot) slot.reset(new T());
        return *slot;
    }

    static void release() { instance().reset(); }

    // Whether the service exists now (without making it).
    static bool exists() { return instance() != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static std::unique_ptr<T>& instance() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

}  // namespace kiln

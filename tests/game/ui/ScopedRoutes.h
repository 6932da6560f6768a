// The screen routes for a test: every request is kept, and each is answered
// by the test's maker (a marker, or the real screen where the test can make
// it). The hook is given back as it was when the scope ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/ScreenRoutes.h"
#include "tests/game/ui/MarkerScreen.h"

namespace screentest {

class ScopedRoutes {
public:
    using Maker = std::function<std::unique_ptr<BaseScreen>(const ScreenRequest&)>;

    // Every request answered by a Marker named after its destination
    // (screenRouteName).
    ScopedRoutes() : ScopedRoutes(markerOf) {}
    explicit ScopedRoutes(Maker maker) : maker_(std::move(maker)) {
        screenRouteHook() = [this](const ScreenRequest& request) {
            requests.push_back(request);
            return maker_ ? maker_(request) : nullptr;
        };
    }
    ~ScopedRoutes() { screenRouteHook() = saved_; }
    ScopedRoutes(const ScopedRoutes&) = delete;
    ScopedRoutes& operator=(const ScopedRoutes&) = delete;

    static std::unique_ptr<BaseScreen> markerOf(const ScreenRequest& request) {
        return std::make_unique<Marker>(screenRouteName(request.route));
    }
    // The maker that answers `route` with `make()` and every other with nothing.
    template <typename Make>
    static Maker only(ScreenRoute route, Make make) {
        return [route, make](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
            if (request.route != route) return nullptr;
            return make(request);
        };
    }

    std::vector<ScreenRequest> requests;

private:
    ScreenRouteHook saved_ = screenRouteHook();
    Maker maker_;
};

}  // namespace screentest

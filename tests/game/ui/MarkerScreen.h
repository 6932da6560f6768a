// A stand-in screen for the screens' navigation tests: it only says what it
// stands for, so a test can tell which way a screen went on.
#pragma once

#include <string>
#include <utility>

#include "game/ui/ScreenManager.h"

namespace screentest {

struct Marker : BaseScreen {
    explicit Marker(std::string what = {}) : name(std::move(what)) {}
    std::string name;
};

}  // namespace screentest

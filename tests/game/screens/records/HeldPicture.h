#pragma once
// A driver's picture of a screen from the frame callback of
// roundgl::runProgram: taken on a held clock, with what must stand in it left
// out for a frame each (tests/support/ScreenProbes.h).
//
// Needs a display with OpenGL 3.3; callers start with G4_NEEDS_DISPLAY_GL().

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScreenProbes.h"

namespace records {

struct HeldPicture {
    e2e::HoldableClock clock;
    e2e::ProbedPicture picture;
    bool taken = false;

    // First thing in every frame callback: answers true while the picture's
    // frames are being drawn (the driver waits).
    bool busy() {
        clock.install();
        if (!picture.active()) return false;
        static_cast<void>(picture.advance());
        return true;
    }

    // Answers true once the picture is taken; else starts it, of a window of
    // `width` x `height`, and answers false.
    bool pictured(int width, int height, std::vector<e2e::Standing> standing) {
        if (taken) return true;
        taken = true;
        picture.start(clock, width, height, std::move(standing));
        return false;
    }

    // What the probes found wrong, a line each ("" when nothing).
    std::string faults() const {
        std::string all;
        for (const std::string& fault : picture.faults) all += fault + "\n";
        return all;
    }
};

}  // namespace records

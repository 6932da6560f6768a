// The picture probes' own bookkeeping, on no window: a frame that cannot be
// read is a fault named after what it probes, never a comparison with
// pixels that were not read, and what was left out is put back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "tests/support/ScreenProbes.h"

namespace {

using ::testing::ElementsAre;

TEST(ProbedPicture, AFrameThatCannotBeReadIsANamedFaultAndWhatWasLeftOutComesBack) {
    ASSERT_EQ(kiln::DeviceManager::getInstance().getRenderer(), nullptr) << "no frame may be readable here";
    std::vector<std::string> hides;  // "<what> hidden" / "<what> shown", in order
    const auto standing = [&hides](const std::string& what) {
        e2e::Standing s;
        s.what = what;
        s.rect = {8, 8, 40, 40};
        s.hide = [&hides, what](bool hidden) { hides.push_back(what + (hidden ? " hidden" : " shown")); };
        return s;
    };
    e2e::HoldableClock clock;
    e2e::ProbedPicture picture;
    picture.start(clock, 64, 48, {standing("the plate"), standing("the arrow")});

    EXPECT_FALSE(picture.advance());  // the frame as it is
    EXPECT_FALSE(picture.advance());  // without the plate
    EXPECT_TRUE(picture.advance());   // without the arrow: done
    EXPECT_FALSE(picture.active());
    EXPECT_THAT(picture.faults,
                ElementsAre("the window could not be read", "the plate: the window could not be read without it",
                            "the arrow: the window could not be read without it"));
    EXPECT_THAT(hides, ElementsAre("the plate hidden", "the plate shown", "the arrow hidden", "the arrow shown"));
}

}  // namespace

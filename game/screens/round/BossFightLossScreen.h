#pragma once
// The screen a lost boss fight ("dooms_day") leaves for instead of the level
// results: the loss picture fills the window for two seconds, then
// "boss_fight_try_again" is asked over it. Yes starts the boss fight again
// through the level start (level 1 of its settings on the hard difficulty,
// else 0); no leaves for the main menu. The answer arrives while the question
// is destroyed, so the switch waits for this screen's next update. The screen
// takes no input itself.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"

class CGuiImage;

class BossFightLossScreen : public BaseScreen, public IScreenCallback {
public:
    static constexpr float kPictureSeconds = 2.0f;

    BossFightLossScreen();
    ~BossFightLossScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent&) override {}
    // Non-zero: try again; zero: the main menu.
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    std::unique_ptr<CGuiImage> picture;
    kiln::CSegmentTimeline wait;
    bool retryChosen = false;
    bool quitChosen = false;
};

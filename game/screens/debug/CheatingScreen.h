#pragma once
// The developer cheat popup: a panel in the middle of the window, over the
// dimmed screen below, that changes the player's progress on the spot. Four
// options always show (rings, upgrades, the whole story, the locked modes);
// the others depend on the screen below when the popup loads: the next rank
// over the level results, the next stage over the story map, winning and
// slow motion over a round.
//
// It closes by its close button, F1 or Esc, and clears the screen manager's
// cheat-screen mark then. Its changes stay in the profile and the stores
// until their next save; it saves nothing itself. Main thread only.

#include <array>
#include <memory>

#include "game/ui/BaseScreen.h"

class CGuiButton;
class CGuiImage;
class CGuiLabel;

namespace kiln {
class ColorRect;
}  // namespace kiln

// Opens every level of the story that is still locked (a level already won
// keeps its medal), records each level's former state as its previous one
// and clears its change flag; with at least one stage, marks every totem
// unlocked and the story completed without its completion animation.
void unlockWholeStory();

class CheatingScreen : public BaseScreen, public IEventCallback {
public:
    // The options, in the order they hear input.
    enum Option : int {
        kRings,
        kUpgrades,
        kNewLevel,
        kUnlockStage,
        kWinLevel,
        kSpeed,
        kUnlockStory,
        kUnlockModes,
        kOptionCount
    };

    CheatingScreen();
    ~CheatingScreen() override;

    // Builds the widgets and decides the screen-dependent options from the
    // top of the stack, which is still the screen below while it loads.
    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void Update(float dt) override;
    void Draw() override;
    // F1 or Esc closes; other keys are ignored; everything else goes to
    // every button.
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // Pops the popup and clears the screen manager's cheat-screen mark.
    void Close();

    std::unique_ptr<CGuiImage> panel;
    kiln::ColorRect* dimmer = nullptr;  // reference-counted: one reference held, freed with release()
    std::unique_ptr<CGuiLabel> title;
    std::array<std::unique_ptr<CGuiLabel>, kOptionCount> labels;
    std::array<std::unique_ptr<CGuiButton>, kOptionCount> buttons;
    std::unique_ptr<CGuiButton> closeButton;
    bool closing = false;  // a pop is queued

private:
    void buildOption(int option);
    void showOnlyAvailable(const BaseScreen* below);
    void perform(int option);
    void showSpeed();
};

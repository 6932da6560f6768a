#pragma once
// The developer's entry screen: the title "Choose mechanic:" over a grid of
// twenty plain buttons. Seventeen start a round of one mechanics at once
// (game kind 3, only the common blocks of its settings), the other three
// lead to the main menu, the screen launcher and the VTA viewer's file
// chooser. Five buttons (four mechanics and the VTA viewer) show only while
// the int resource "DebugScreenOpenAll" is above 0.
//
// Opening the screen makes the current profile's game kind 3, so the pause
// and results screens of any round come back here. A profile whose save was
// damaged shows the one-button "corrupted_file" message; once it is answered
// the profile screen comes up with the damaged slot dropped.
//
// Every way onward switches the whole stack. Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "game/ui/BaseScreen.h"

class CGuiButton;
class CGuiLabel;

class DebugStartScreen : public BaseScreen, public IEventCallback, public IScreenCallback {
public:
    // The buttons in the order they are offered input and drawn.
    enum Button : int {
        kQuest,
        kMainMenu,
        kSlotomania,
        kMemoryGame,
        kIce,
        kGetScores,
        kSpring,
        kSacredFire,
        kMosaic,
        kHarvest,
        kBigBoom,
        kCatchTheFrog,
        kSaveTheFrog,
        kSnakeHunter,
        kArcheology,
        kDarkMode,
        kPuzzle,
        kBossFight,
        kVtaViewer,
        kInterfaces,
        kButtonCount
    };
    // The request id of the damaged-profile message.
    static constexpr int kCorruptNoticeRequest = 1;

    DebugStartScreen();
    ~DebugStartScreen() override;

    void Load() override;
    void Unload() override;
    // Brings up the profile screen once the damaged-profile message was
    // answered; the active flag is left alone.
    void Show() override;
    void Hide() override {}
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    // The mechanics a button starts a round of, or null for the three that
    // lead to other screens.
    static const char* MechanicsOf(int button);

    std::unique_ptr<CGuiLabel> title;
    std::array<std::unique_ptr<CGuiButton>, kButtonCount> buttons;
    bool profileResetConfirmed = false;

private:
    void buildButtons();
    void pushCorruptNotice();
    // Index of the button, or kButtonCount for another sender.
    int buttonIndex(const CGuiContainer* sender) const;
    static void startRound(const char* mechanics);
};

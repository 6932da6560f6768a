#pragma once
// The developer screen launcher: twenty-one plain buttons on an empty screen,
// each opening one screen of the game directly with fixed arguments (pushed
// over the launcher or switched to in place of the whole stack), trying one
// of the generic popups, or queueing two event plates. The story map and
// the achievements opened here lead back to a new launcher; "Return" leads
// to a new debug start screen. Loading it makes the profile's game kind the
// developer one, so the pause and results screens opened here read it.
//
// Main thread only.

#include <array>
#include <memory>

#include "game/ui/BaseScreen.h"

class CGuiButton;

class DebugInterfacesScreen : public BaseScreen, public IEventCallback {
public:
    // The buttons, in the order they are offered input.
    enum Button : int {
        kReturn,
        kMain,
        kPause,
        kMore,
        kOptions,
        kStory,
        kHelp,
        kLevelResults,
        kProfile,
        kAchievements,
        kShop,
        kExit,
        kEdit,
        kCheating,
        kMessageBox,
        kHiscores,
        kQuest,
        kNotify,
        kPuzzle,
        kStats,
        kConversation,
        kButtonCount
    };

    // What a button opens and how: pushed over the launcher or switched to,
    // waiting for the fade-out and fading in or at once. Fade speed 1.0.
    struct Opening {
        std::unique_ptr<BaseScreen> screen;  // null: nothing opens
        bool push = true;
        bool animated = true;
    };

    static constexpr int kGameKind = 3;
    // "Notify": the bonus plates it queues, each with parameter 1.
    static constexpr int kNotifyPlates[] = {14, 10};
    static constexpr float kNotifyPlateDepth = 0.5f;

    DebugInterfacesScreen() = default;
    ~DebugInterfacesScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // The button `sender` is, or kButtonCount.
    int ButtonOf(const CGuiContainer* sender) const;
    // A new screen or popup for `button`, set up as the button opens it;
    // "Notify" opens none, nor does a factory that has no screen yet (told in
    // a log line).
    static Opening OpeningFor(int button);
    // Queues the "Notify" plates over whatever screen is on top.
    static void Notify();

    std::array<std::unique_ptr<CGuiButton>, kButtonCount> buttons;
};

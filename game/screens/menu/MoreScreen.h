#pragma once
// The more menu: the main menu's second page. Over the menu backdrop it
// shows a relief panel with six framed buttons (profiles, hiscores,
// statistics, help, options, credits), each pushing its screen over this
// one, and a back button in the bottom-left corner that pops it.
//
// The profiles, help, options and credits live in this library; the hiscores
// and the statistics are reached through the screen routes
// (game/ui/ScreenRoutes.h): a route that answers nothing is told in one log
// line and the menu stays.
//
// Main thread only.

#include <array>
#include <memory>

#include "game/screens/menu/MenuBackdrop.h"
#include "game/screens/menu/MenuScreenParts.h"
#include "game/ui/BaseScreen.h"

class CGuiButton;
class CGuiImage;
class CGuiLabel;

namespace kiln {
class VTAScene;
}  // namespace kiln

class MoreScreen : public BaseScreen, public IEventCallback {
public:
    // The buttons, top to bottom.
    enum Button : int { kProfiles, kHiscores, kStatistics, kHelp, kOptions, kCredits, kButtonCount };

    MoreScreen();
    ~MoreScreen() override;

    void Load() override;
    void Unload() override;
    // Play and stop the backdrop's emitter.
    void Show() override;
    void Hide() override;
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    std::unique_ptr<CGuiLabel> header;
    std::unique_ptr<CGuiImage> background;
    std::array<std::unique_ptr<CGuiImage>, kButtonCount> frames;
    std::array<std::unique_ptr<CGuiButton>, kButtonCount> buttons;
    MenuBackButton back;
    float clock = 0;
    std::unique_ptr<kiln::VTAScene> buttonHoverScene;
    float lastFrameTime = 0;
    MenuBackdrop backdrop{MenuBackdropVariant::moreMenu()};

private:
    void buildButtons();
    // The screen button `button` opens, or null (with a log line) when there is none yet.
    std::unique_ptr<BaseScreen> screenFor(int button) const;
};

#pragma once
// The card that follows a temple change: a framed picture of the new temple
// level or decoration under its title, an OK button and, when offered, a
// replay button that plays the cinematic again. Loading it pushes the
// cinematic (ZigguratGrowthScreen) at once, so the card shows when that pops:
// out of black over 0.3 s. OK fades the card out over 0.3 s and pops it;
// replay fades to black over 0.3 s and pushes a new cinematic. Pushed owned.
//
// Its animations run only while it is shown; its clock runs always. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;

// What the card shows for a growth kind: its picture in its atlas and the
// locale key of its title, from the profile's levels after the change.
// Empty for a kind other than 5 to 8.
struct GrowthCard {
    std::string picture;
    std::string atlas;
    std::string header;
};
GrowthCard growthCard(int32_t kind, int zigguratLevel, int fenceLevel, int decorationsLevel, int auraLevel);

class ZigguratGrowthPopupScreen : public BaseScreen, public IEventCallback {
public:
    ZigguratGrowthPopupScreen(int32_t kind, bool offerReplay);
    ~ZigguratGrowthPopupScreen() override;

    // Builds the card and pushes the cinematic.
    void Load() override;
    void Unload() override;
    void Show() override;
    void Hide() override;
    // A new window size: the dim cover again.
    void Reload() override;
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    // OK: the closing fade; replay: the fade to black before the cinematic.
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    bool shown = false;
    bool offerReplay = false;
    kiln::ColorRect* fadeRect = nullptr;     // one reference held
    kiln::ColorRect* overlayRect = nullptr;  // one reference held
    std::unique_ptr<CGuiImage> frameImage;
    std::unique_ptr<CGuiImage> pictureImage;
    std::unique_ptr<CGuiButton> okButton;
    std::unique_ptr<CGuiButton> replayButton;
    std::unique_ptr<CGuiLabel> headerLabel;
    std::unique_ptr<kiln::VTAScene> buttonHoverScene;
    std::unique_ptr<kiln::VTAScene> frameEffectScene;
    float clock = 0.0f;
    float lastFrameTime = 0.0f;
    bool staying = true;
    bool replayRequested = false;
    kiln::CSegmentTimeline actionTimeline;
    int32_t kind = 0;

private:
    void buildCard();
    std::unique_ptr<CGuiButton> makeButton(float anchorX, float anchorY, const char* stem);
    void pushCinematic();
    void drawCard();
    void drawFrameEffect();
    void drawClosing();
    void colourWidgets(uint32_t argb);
};

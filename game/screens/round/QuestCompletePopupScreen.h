#pragma once
// The popup that celebrates a completed quest over the quest map: a framed
// card with the header "quest_complete_header", slowly turning light rays
// (the amulet with both medallions), a flare and a close button. It comes
// out of black over 0.3 s, stays until the close button is clicked, fades
// everything out over 0.3 s and pops itself. Pushed owned, at once.
//
// Its animations run only while it is the top screen; its clock runs
// always. Main thread only.

#include <memory>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {
class ColorRect;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;

// The rays' turn and swell at clock t: Rotate(0.01 pi sin(pi t)) x
// Scale(1.3 + 0.01 max(0, sin(2 pi t))).
kiln::Matrix4 questRaysMatrix(float t);

class QuestCompletePopupScreen : public BaseScreen, public IEventCallback {
public:
    QuestCompletePopupScreen();
    ~QuestCompletePopupScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override;
    void Hide() override;
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    // A new window size: both covers and the header's box again.
    void Reload() override;

    // The close button starts the closing fade (again from full opacity).
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // 0 ... 1: the falling progress of the fade (1 at its start, 0 once it
    // has run): the black cover's share while open, the content's while closing.
    float GetFade() const;

    bool shown = false;
    kiln::ColorRect* blackCover = nullptr;  // one reference held
    kiln::ColorRect* dim = nullptr;         // one reference held
    std::unique_ptr<CGuiImage> frame;
    std::unique_ptr<CGuiButton> closeButton;
    std::unique_ptr<CGuiLabel> header;
    std::unique_ptr<kiln::VTAScene> hoverScene;
    std::unique_ptr<kiln::VTAScene> flareScene;
    std::unique_ptr<CGuiImage> rays;
    float clock = 0;
    float lastFrameTime = 0;
    bool open = false;
    kiln::CSegmentTimeline fadeTimeline;

private:
    void makeCovers();
};

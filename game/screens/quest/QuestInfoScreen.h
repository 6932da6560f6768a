#pragma once
// The quest details popup: the goals of the running quest round, each with
// a box that holds a check mark when the goal is reached, over a half-dark
// cover, until the player closes it. The round host pushes it (owned, at
// once) when a quest round starts and from its details button.
//
// At most three goals are shown: a list of fewer shows fewer rows, the
// goals past the third are left out. The goal texts and marks are taken
// once, when the popup loads. The goals are not owned and must outlive the
// popup.
//
// The first time a player who has not completed any quest step opens it,
// the hint "quest_info" (34) points at the close button, which can be
// clicked through it.
//
// Fades in over 0.3 s, stays until closed, fades out over 0.3 s and pops
// itself. Main thread only.

#include <array>
#include <memory>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;
class QuestTaskBase;
class TutorialPopupScreen;

inline constexpr const char* kQuestInfoAtlas = "quest_info_atlas";

class QuestInfoScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kMaxRows = 3;
    static constexpr int kHintId = 34;

    explicit QuestInfoScreen(const std::vector<QuestTaskBase*>& goals);
    ~QuestInfoScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    // A new window size: text boxes, the hint's aim and the cover again.
    void Reload() override;

    // The close button starts the closing fade.
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // The rows built by Load (0 ... 3).
    int GetRowCount() const { return rowCount; }
    // 0 ... 1: the fade in this frame.
    float GetFade() const;

    std::vector<QuestTaskBase*> goals;  // not owned
    kiln::ColorRect* cover = nullptr;   // one reference held
    std::unique_ptr<CGuiImage> panelTop;
    std::unique_ptr<CGuiImage> panelBottom;
    std::array<std::unique_ptr<CGuiImage>, kMaxRows> checks;
    std::array<std::unique_ptr<CGuiImage>, kMaxRows> boxes;
    std::array<std::unique_ptr<CGuiLabel>, kMaxRows> goalTexts;
    std::unique_ptr<CGuiLabel> header;
    std::unique_ptr<CGuiButton> closeButton;
    bool open = false;
    kiln::CSegmentTimeline fadeTimeline;
    std::unique_ptr<TutorialPopupScreen> hint;
    GuiAnchor placement{0.5f, 0.3f, 0.5f, 0.5f};
    int rowCount = 0;
    bool popRequested = false;

private:
    void aimHint();
};

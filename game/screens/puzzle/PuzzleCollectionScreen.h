#pragma once
// The collection page of the puzzles: a plate over the dimmed hub with one
// slot per collection item (at most 24, six columns by four rows). Each slot
// shows the item on a gold, silver or bronze back by its tier, its active
// picture once obtained (inactive before), a count badge when obtained more
// than once, and a one-time glow for items obtained since the page was last
// opened. Resting the pointer on a slot frames it and shows the item's name
// and description. The close button fades the page out and pops it.
//
// Opening the page marks every shown item viewed. Main thread only.

#include <memory>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/graphics/VTAModel.h"

namespace kiln {
class ColorRect;
}  // namespace kiln

// Its widgets are declared parents first, so that they go children first.
struct CollectionSlot {
    std::unique_ptr<CGuiImage> back;       // by tier: gold, silver, bronze
    std::unique_ptr<CGuiImage> active;     // "<item>_active.png"
    std::unique_ptr<CGuiImage> inactive;   // "<item>_unactive.png"
    std::unique_ptr<CGuiImage> badge;      // "number.png"
    std::unique_ptr<CGuiLabel> count;      // the count, at most 99
    std::unique_ptr<kiln::VTAScene> glow;  // "collection_glow_vta", only for a new item
    float glowTime = 0;
};

class PuzzleCollectionScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kMaxSlots = 24;
    static constexpr int kColumns = 6;

    PuzzleCollectionScreen();
    ~PuzzleCollectionScreen() override;
    PuzzleCollectionScreen(const PuzzleCollectionScreen&) = delete;
    PuzzleCollectionScreen& operator=(const PuzzleCollectionScreen&) = delete;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    bool PausesWhenInactive() override { return true; }
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;
    bool ShowsCursorSparks() override { return true; }
    // The close button.
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    void BuildSlots();
    void UpdateHoveredSlot(float x, float y);
    void DrawSlots(float alpha);
    void DrawTooltip();

    std::unique_ptr<CGuiImage> plate;
    std::unique_ptr<CGuiButton> closeButton;
    std::unique_ptr<CGuiLabel> header;
    float clock = 0;
    bool open = true;
    kiln::CSegmentTimeline fadeTimeline;  // 0.3 s
    kiln::ColorRect* dimRect = nullptr;   // one reference held
    int hoveredSlot = -1;
    std::vector<CollectionSlot> slots;
    std::unique_ptr<CGuiImage> hoverFrame;
    float hoverLevel = 0;
    float lastDt = 0;
    float tooltipLevel = 0;
    int tooltipSlot = -1;  // the slot whose texts the tooltip holds; -1 none
    std::unique_ptr<CGuiImage> tooltipTop;
    std::unique_ptr<CGuiImage> tooltipMiddle;
    std::unique_ptr<CGuiImage> tooltipBottom;
    std::unique_ptr<CGuiLabel> tooltipTitle;
    std::unique_ptr<CGuiLabel> tooltipText;
};

#pragma once
// The unlock badge of a newly met round mechanic or mode, over the screen
// below it (the level results push one per badge, owned, at once): a frame,
// the badge picture, its text and a golden animation. It takes no input and
// closes itself: 0.3 s appearing, 3.0 s held, 0.3 s disappearing.
//
// Kinds: 0 "dudodaruvo", 1 "spring", 2 "ice", 3 "catch_the_frog",
// 4 "archeology", 5 the three mechanics the won boss fight opens (the
// puzzles), 6 the quests (its own big picture in place of the frame, the
// text under it). A kind out of range shows nothing and closes itself at
// its first update.
//
// Its timers stand still while another screen covers it. Main thread only.

#include <cstdint>
#include <memory>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
class VTAScene;
}  // namespace kiln

class CGuiImage;
class CGuiLabel;

inline constexpr const char* kBadgesAtlas = "badges_atlas";

// A badge kind's picture and text key, or null for a kind out of range.
struct BadgeKind {
    const char* picture;
    const char* textKey;
};
const BadgeKind* badgeKind(int kind);

class BadgeScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kKindCount = 7;
    static constexpr int kQuestKind = 6;
    static constexpr float kHoldSeconds = 3.0f;

    explicit BadgeScreen(int kind);
    ~BadgeScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Update(float dt) override;
    void Draw() override;
    // No input: the badge cannot be dismissed early.
    void HandleEvent(const InputEvent&) override {}
    void FixedUpdate(float) override {}
    void OnEvent(CGuiContainer*, int, int) override {}

    // 0 ... 1: the appearing / disappearing in this frame.
    float GetFade() const;

    int32_t kind = 0;
    bool shown = false;
    kiln::ColorRect* backdrop = nullptr;  // one reference held
    std::unique_ptr<CGuiImage> frame;
    std::unique_ptr<CGuiImage> badge;
    std::unique_ptr<CGuiLabel> text;
    std::unique_ptr<kiln::VTAScene> goldScene;
    float clock = 0;
    float lastFrameTime = 0;
    bool open = false;
    kiln::CSegmentTimeline showTimeline;
    kiln::CSegmentTimeline holdTimeline;
};

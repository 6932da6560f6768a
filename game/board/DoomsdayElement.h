#pragma once
// "ddm": the doomsday machine of the boss fight. A masked video of the
// machine's face reacts to the fight, and under it a warmth bar runs from
// ice blue to warm red, the two halves meeting at an animated ice line. The
// player's fire tokens warm the bar (AddDamage), the boss cools it
// (RemoveDamage and the mode's cooling); the mode decides won or lost from
// the bar and sets the marks, which then hold the bar full or empty and lead
// the face to the win or the freezing mask.
//
// The face's clips come from the clip factory of TotemVideo.h (real videos
// in the game, fixed clips headless). A clip that cannot be opened counts as
// ended, so a requested mask is never kept waiting. Counting runs in every
// Update; only the drawing needs a renderer. Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "game/board/Bonuses.h"
#include "game/board/DeferredValue.h"
#include "game/board/RoundElement.h"

class CTotemClip;

namespace kiln {
class Matrix4;
class PictureOfDoubleTexture;
class VTAScene;
}  // namespace kiln

class CDoomsDayMachineElement : public CRoundElement, public CFireTokenReceiver {
public:
    enum Mask : int32_t { kFire = 0, kFreezing = 1, kIce = 2, kIdle = 3, kWin = 4, kMaskCount = 5 };
    struct MaskStreams {
        const char* colour;
        const char* alpha;
    };
    static const std::array<MaskStreams, kMaskCount> kMasks;

    // A full bar (100, bounded by 0 and `barMaximum`) and the idle mask playing.
    CDoomsDayMachineElement(float barMaximum, float px, float py, float pz);
    ~CDoomsDayMachineElement() override;
    CDoomsDayMachineElement(const CDoomsDayMachineElement&) = delete;
    CDoomsDayMachineElement& operator=(const CDoomsDayMachineElement&) = delete;

    // Warms the bar, counts a hit and asks for the fire mask.
    void AddDamage(float amount, float delay, float duration);
    // Cools the bar, asks for the freezing mask and clears the hit count.
    void RemoveDamage(float amount, float delay, float duration);
    void ReceiveFire(float amount, float delay, float duration) override { AddDamage(amount, delay, duration); }
    // The explosion of a won fight has played 0.7 of its length.
    bool IsExplosionNearEnd() const;
    // Replaces the face's clip with mask i's, started from its first frame.
    void PlayMask(int32_t index);
    void Update(CGameController* controller, float dt) override;

    // Where the two halves meet, in bar widths from the bar's centre: -0.48
    // for an empty bar, +0.48 for a full one.
    float LineOffset() const;
    // The ice line's scale: 0.59 on 4:3 and 5:4 windows, else 0.53.
    static float LineScale();
    float ExplosionLength() const;
    CTotemClip* MaskClip() const { return mask_.get(); }

    DeferredValue bar;
    int32_t hitCount = 0;
    bool won = false;
    bool lost = false;
    int32_t nextMask = kIdle;
    int32_t currentMask = kIdle;
    float winTime = 0;
    float explosionTime = 0;
    float lineTime = 0;

private:
    // The clip has ended: the wanted mask, or the same one from its start.
    void EndMask();
    void Draw(float offset);
    void DrawBars(const kiln::Matrix4& world, float offset);

    std::unique_ptr<CTotemClip> mask_;
    bool maskBroken_ = false;  // the current clip ended as it started
    kiln::PictureOfDoubleTexture* blueBar_ = nullptr;
    kiln::PictureOfDoubleTexture* redBar_ = nullptr;
    bool barsMade_ = false;
    std::unique_ptr<kiln::VTAScene> lineScene_;
    std::unique_ptr<kiln::VTAScene> winScene_;
    std::unique_ptr<kiln::VTAScene> explosionScene_;
};

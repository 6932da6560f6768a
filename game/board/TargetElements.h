#pragma once
// The goal panels of the specialised round modes, shown beside the board:
// a caption with the numbers under a bar, a pair of cards, the pieces of an
// artifact, or nothing at all. The mode that uses one makes it, stores it in
// its element map ("target", "ice", "frog", "coins" or "fire") and feeds the
// public goal members; the base round mode places, updates and completes it.
//
// Eight panels share one picture: an empty bar with a fill over it, the fill
// revealed through the sliding "progress_mask_picture". The fill stops at
// 95 % until the goal is reached and then jumps to full.
//
// Counting and the caption's numbers (`shownText`) are worked out in every
// Update, with or without a renderer; only the drawing needs one. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Bonuses.h"
#include "game/board/DeferredValue.h"
#include "game/board/RoundElement.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class MP_Emitter;
class Matrix4;
class PictureOfDoubleTexture;
class TextObject;
class VTAScene;
}  // namespace kiln

// The localized caption of a panel: "info_font", a box of 400 x 200 units,
// centred, white, scale 0.6, "param" set every frame and "param1" once.
class CTargetCaption {
public:
    CTargetCaption() = default;
    ~CTargetCaption();
    CTargetCaption(const CTargetCaption&) = delete;
    CTargetCaption& operator=(const CTargetCaption&) = delete;

    // The text of the locale key at (x, y, z); nothing without a renderer.
    void Make(const std::string& key, float x, float y, float z);
    // A fixed text in a box of `boxWidth` x `boxHeight` pixels.
    void MakeLiteral(const std::string& text, float boxWidth, float boxHeight, float x, float y, float z);
    // Moves it and sets its 400 x 200 units box again.
    void Place(float x, float y, float z);
    void SetParameter(const char* name, const std::string& value);
    // Queued with the identity matrix, or moved by (0, dy).
    void Queue(float dy = 0);

    kiln::TextObject* text = nullptr;

private:
    void Create(const std::u16string& words, float boxWidth, float boxHeight, float x, float y, float z);
};

// The empty and fill pictures of an atlas, the fill through the mask.
class CMaskedBar {
public:
    CMaskedBar(const char* atlas, const char* empty, const char* fill) : atlas(atlas), empty(empty), fill(fill) {}
    ~CMaskedBar();
    CMaskedBar(const CMaskedBar&) = delete;
    CMaskedBar& operator=(const CMaskedBar&) = delete;

    // Draws both at once with `world`, the mask shifted by (0, h x shift)
    // pixels; answers the fill picture's height h (0 when nothing was drawn).
    float Draw(const kiln::Matrix4& world, float shift);

    const char* atlas;
    const char* empty;
    const char* fill;

private:
    kiln::PictureOfDoubleTexture* fillPicture_ = nullptr;
    bool missing_ = false;
};

// The bar's fill: `fraction` x 0.95, or 1 once the goal is reached.
float targetBarFill(float fraction, bool reached);

// What most panels share: the caption 104 units below the panel follows it,
// and a won round plays the panel's finish scene (none when null).
class CCaptionedElement : public CRoundElement {
public:
    void SetPosition(float px, float py, float pz) override;
    void OnComplete() override;

    std::string shownText;
    CTargetCaption caption;

protected:
    CCaptionedElement(const char* finish, float px, float py, float pz);
    // The caption of the locale key at its place below the panel.
    void MakeCaption(const char* key);
    // Sets "param" to the panel's number and queues the caption.
    void ShowNumber(const std::string& number, float dy = 0);

private:
    const char* finish_;
};

// "ice": broken ice against the target count.
class CIceTargetElement : public CCaptionedElement {
public:
    CIceTargetElement(int32_t targetCount, float px, float py, float pz);
    ~CIceTargetElement() override;
    CIceTargetElement(const CIceTargetElement&) = delete;
    CIceTargetElement& operator=(const CIceTargetElement&) = delete;
    void Update(CGameController* controller, float dt) override;
    float Fill() const;
    // The progress effect rides on the fill's edge (0 < counter <= target).
    bool ShowsEffect() const;
    float EffectScale() const;

    DeferredValue counter;
    int32_t targetCount;
    float effectTime = 0;

private:
    CMaskedBar bar_{"ice_progress_atlas", "ice_empty.png", "ice_full.png"};
    std::unique_ptr<kiln::VTAScene> effect_;
};

// "target" of archeology: found statues; the fill value animates the bar.
class CArcheologyTargetElement : public CCaptionedElement {
public:
    CArcheologyTargetElement(int32_t targetCount, float px, float py, float pz);
    void Update(CGameController* controller, float dt) override;
    float Fill() const;

    DeferredIntValue foundCount;
    DeferredValue fillValue;
    int32_t targetCount;

private:
    CMaskedBar bar_{"archeology_progress_atlas", "archeology_empty.png", "archeology_full.png"};
};

// The mosaic and spring bars: a fraction 0..1 animated towards the newest request.
class CFractionTargetElement : public CCaptionedElement {
public:
    // A new fraction adds the difference to the last request over one second.
    void SetProgress(float fraction);
    void Update(CGameController* controller, float dt) override;
    float Fill() const;

    float lastRequested = 0;
    DeferredValue fillValue;

protected:
    CFractionTargetElement(const char* captionKey, const char* atlas, const char* empty, const char* fill,
                           const char* finish, float shiftBase, float shiftSlope, float px, float py, float pz);
    virtual std::string CaptionNumber() const;

private:
    CMaskedBar bar_;
    float shiftBase_, shiftSlope_;
};

// "target" of mosaic.
class CMosaicTargetElement : public CFractionTargetElement {
public:
    CMosaicTargetElement(float px, float py, float pz);
};

// "target" of spring: shows 0 while the fill is at or below 0.
class CSpringTargetElement : public CFractionTargetElement {
public:
    CSpringTargetElement(float px, float py, float pz);
    void SetPosition(float px, float py, float pz) override;

protected:
    std::string CaptionNumber() const override;
};

// "frog": caught frogs; the bar pulses after the win.
class CFrogTargetElement : public CRoundElement {
public:
    CFrogTargetElement(int32_t frogCount, float px, float py, float pz);
    void SetPosition(float px, float py, float pz) override;
    void OnComplete() override { celebrating = true; }
    void Update(CGameController* controller, float dt) override;
    float Fill() const;
    // The bar's scale and rocking angle (1 and 0 until the win).
    void Pulse(float& scale, float& angle) const;

    kiln::CSegmentTimeline pulse;
    bool celebrating = false;
    DeferredValue caughtCount;
    int32_t frogCount;
    std::string shownText;
    CTargetCaption caption;

private:
    CMaskedBar bar_{"cathcthefrog_progress_atlas", "frog_progress_empty.png", "frog_progress_fill.png"};
};

// "target" of get_scores: the mode sets the goal once and the fraction every frame.
class CGetScoreTargetElement : public CCaptionedElement {
public:
    CGetScoreTargetElement(float px, float py, float pz);
    ~CGetScoreTargetElement() override;
    CGetScoreTargetElement(const CGetScoreTargetElement&) = delete;
    CGetScoreTargetElement& operator=(const CGetScoreTargetElement&) = delete;
    void Update(CGameController* controller, float dt) override;
    float Fill() const;
    float EffectScale() const;

    float progress = 0;
    int32_t goalValue = 0;
    float effectTime = 0;

private:
    CMaskedBar bar_{"getscore_atlas", "get_score_progress_empty.png", "get_score_progress_fill.png"};
    std::unique_ptr<kiln::VTAScene> effect_;
};

// "coins" of the slot machine: coins won against the target.
class CDudodaruvoTargetElement : public CCaptionedElement {
public:
    CDudodaruvoTargetElement(int32_t target, float px, float py, float pz);
    ~CDudodaruvoTargetElement() override;
    CDudodaruvoTargetElement(const CDudodaruvoTargetElement&) = delete;
    CDudodaruvoTargetElement& operator=(const CDudodaruvoTargetElement&) = delete;
    void SetPosition(float px, float py, float pz) override;
    void Update(CGameController* controller, float dt) override;
    float Fill() const;

    DeferredIntValue counter;
    float target;
    float effectTime = 0;

private:
    CMaskedBar bar_{"dudodaruvo_progress_atlas", "dudodaruvo_progress_empty.png", "dudodaruvo_progress_fill.png"};
    std::unique_ptr<kiln::VTAScene> effect_;
};

// "fire": the flame fed up to its maximum, then the bar crashes. Used fire
// shards feed it.
class CFireTargetElement : public CCaptionedElement, public CFireTokenReceiver {
public:
    CFireTargetElement(float startValue, float maximum, float px, float py, float pz);
    ~CFireTargetElement() override;
    CFireTargetElement(const CFireTargetElement&) = delete;
    CFireTargetElement& operator=(const CFireTargetElement&) = delete;
    void StopEffects() override;
    void Update(CGameController* controller, float dt) override;
    void AddFire(float amount, float delay, float duration) { counter.Add(amount, delay, duration); }
    void ReceiveFire(float amount, float delay, float duration) override { AddFire(amount, delay, duration); }
    float Fill() const;

    DeferredValue counter;
    float crashTime = 0;
    int32_t crashed = 0;
    float wobbleTime = 0;

private:
    CMaskedBar bar_{"sacred_fire_progress_atlas", "sacred_fire_empty.png", "sacred_fire_full.png"};
    std::unique_ptr<kiln::VTAScene> crashScene_;
    kiln::MP_Emitter* emitter_ = nullptr;
};

// "target" of the memory game: the last two cards and the pairs found.
class CGetpairTargetElement : public CCaptionedElement {
public:
    CGetpairTargetElement(uint32_t targetPairs, float px, float py, float pz);
    void Update(CGameController* controller, float dt) override;
    void SetCard(int32_t card);
    void NextCard(int32_t card);
    void NextCardSettled(int32_t card);
    // The card pictures of this frame (left, right) and their flip angle.
    void Cards(std::string& left, std::string& right, float& angle) const;
    static const char* FullPicture(int32_t card);
    static const char* EmptyPicture(int32_t card);

    uint32_t pairCount = 0;
    float flipTime = 0;
    float holdTime = 0;
    int32_t oldCard = 0;
    int32_t shownCard = -1;
    int32_t nextCard = 0;
};

// "target" of harvest: each collected piece lights its part of the artifact.
class CHarvestTargetElement : public CCaptionedElement {
public:
    struct Piece {
        int32_t picture;
        float delay;
    };
    CHarvestTargetElement(int32_t targetCount, int32_t artifact, float px, float py, float pz);
    void Update(CGameController* controller, float dt) override;
    // The pieces drawn this frame (their delays have run out).
    int32_t ShownPieces() const;

    std::vector<Piece> collected;
    int32_t artifact;
};

// "target" of the snake modes: the part of the snake still left.
class CDisconnectTargetElement : public CRoundElement {
public:
    CDisconnectTargetElement(float px, float py, float pz);
    void Update(CGameController* controller, float dt) override;
    // The visible lower part of the full picture: 1 at no progress.
    float Visible() const;

    float progress = 0;
    std::string shownText;
    CTargetCaption caption;
};

// "target" of quest: draws nothing; the quest mode draws its rows from here.
class CQuestTargetElement : public CRoundElement {
public:
    CQuestTargetElement(float px, float py, float pz) { CRoundElement::SetPosition(px, py, pz); }
};

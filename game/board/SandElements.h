#pragma once
// The two elements beside the board in every round: the sand bar with its
// frenzy display ("sand") and the crystal tube with its score multiplier
// ("jewels"). The sand element draws what the board's sand computes; the
// tube owns the round's crystal count: crystals fly from burst crystal chips
// into it, pile up, and every five raise the multiplier one step, up to x8.
// It also holds the allowance of crystal chips on the board at once.
//
// Each counts in Advance and draws in Draw; Update runs both (Draw only with
// a renderer), so a headless round counts the same. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/DeferredValue.h"
#include "game/board/RoundElement.h"

class CBoardSand;

namespace kiln {
class ColorRect;
}  // namespace kiln

// "sand": the sand bar, the frenzy time bar and the frenzy-up lamps.
class CSandElement : public CRoundElement {
public:
    CSandElement(float px, float py, float pz);
    ~CSandElement() override;
    CSandElement(const CSandElement&) = delete;
    CSandElement& operator=(const CSandElement&) = delete;

    void Update(CGameController* controller, float dt) override;
    void Advance(const CBoardSand& sand, float dt);
    void Draw(CBoardSand& sand);

    // One per frenzy-up lamp, 0 dark .. 1 lit.
    std::vector<float> lamps;
    int32_t lastLevel = -1;
    float lampAnimationTime = 0.3f;
    float dustTime = 0;

private:
    std::unique_ptr<kiln::VTAScene> lampScene_;
    std::unique_ptr<kiln::VTAScene> dustScene_;
    bool scenesMade_ = false;
};

// "jewels": the crystal tube.
class CJewelsElement : public CRoundElement {
public:
    static constexpr int kMarks = 8;
    static constexpr int kCrystalsPerStep = 5;

    // Reads the crystal allowance, the fly time and the dust offset.
    CJewelsElement(float px, float py, float pz);
    ~CJewelsElement() override;
    CJewelsElement(const CJewelsElement&) = delete;
    CJewelsElement& operator=(const CJewelsElement&) = delete;

    void SetPosition(float px, float py, float pz) override;
    void Update(CGameController* controller, float dt) override;
    void Advance(float dt);
    void Draw();

    // A crystal flies from the cell into the tube and counts when it arrives.
    virtual void LaunchCrystal(int32_t cellX, int32_t cellY, uint32_t kind);
    // The multiplier the tube shows: step + 1.
    int32_t Multiplier() const { return step + 1; }
    // The pixel distance between two crystals on the pile.
    float Spacing() const;

    struct PileCrystal {
        float height = 0;  // pixels below the element's y
        float speed = 0;
        std::string picture;
    };

    DeferredIntValue crystalCount;
    float shiftX = 0, shiftY = 0, shiftZ = 0;
    int32_t crystalsOnBoard = 0;
    int32_t allowance = 0;
    float flyTime = 0.8f;
    float eaterTime = 2.0f;
    float eaterRestart = 0;
    std::vector<PileCrystal> pile;
    float marks[kMarks] = {};  // pixel y, index 0 lowest
    int32_t step = 0;
    bool dustAllowed = true;

private:
    void ComputeMarks();
    void PlaceText();

    kiln::TextObject* text_ = nullptr;
    kiln::ColorRect* background_ = nullptr;
    std::unique_ptr<kiln::VTAScene> eater_;
    bool eaterMade_ = false;
};

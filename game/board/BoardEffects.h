#pragma once
// The board's own effects: the glow of a matched group (which scores the
// group through a flying score when it finishes), a chip's burst, the rising
// score text, a delay that calls back, and a bounce wave that holds the board
// for a moment.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/ChipHandle.h"
#include "game/board/GameEffect.h"

struct MatchRecord;

namespace kiln {
class TextObject;
class VTAScene;
}  // namespace kiln

// Plays a scene once through the engine's tweens (group "game", layer 0) at a
// fixed place; nothing when no list defines the scene.
void playEffectScene(const std::string& id, float delay, float tweenTime, float life, float x, float y, float z,
                     float scale, float rotation);

// One matched group: markers on its runs, the glow on its chips, the chips'
// shake, and the group's score event (evaluated now, added by the flying
// score it leaves at its finish).
class CMatch3Effect : public CGameEffect {
public:
    struct Cell {
        ChipHandle chip;
        int32_t x = 0, y = 0;
        int32_t left = 0, right = 0, down = 0, up = 0;  // like chips on each side
    };
    struct Marker {
        float x = 0, y = 0;
        bool horizontal = false;
    };

    CMatch3Effect(CBoard* board, CRoundMode* mode, const std::vector<MatchRecord*>& group, bool doubleMatch);
    ~CMatch3Effect() override;

    void Start() override;
    void Finish() override;
    void Draw() override;
    void Update(float dt) override;

    // Adds the marker of run length L at position p of its run at the cell
    // (the long-run cases); false when (L, p) places none.
    bool AddMarker(int32_t length, int32_t position, float cellX, float cellY, bool horizontal);

    std::vector<Cell> cells;
    std::array<Marker, 64> markers{};
    int32_t markerCount = 0;
    float meanX = 0, meanY = 0;  // where the flying score rises
    int32_t score = 0;
    std::u16string scoreText, bonusText, comboText;
    uint32_t flags = 0;  // OR of the matched chips' mark flags
    bool doubleMatch = false;

private:
    std::unique_ptr<kiln::VTAScene> glow_;
};

// A chip's burst: its colour's death scene, the variants of one colour
// taking turns over the whole process.
class CChipExplodeEffect : public CGameEffect {
public:
    CChipExplodeEffect(CBoard* board, CRoundMode* mode, float cellX, float cellY, uint32_t kind);
    void Start() override;
    void Finish() override {}
    void Draw() override {}
    void Update(float dt) override {}

    // "vta_board_chip_death_<colour>_<variant>", empty for kinds that are not colours.
    std::string sceneId;
    float cellX = 0, cellY = 0;
    float pixelX = 0, pixelY = 0;
    uint32_t kind = 0;
};

// The rising score of a match or a single removal: the score is added when it
// is made; the texts fade in, rise 1.5 cells and fade out.
class CFlyingScoresTextEffect : public CGameEffect {
public:
    CFlyingScoresTextEffect(CBoard* board, CRoundMode* mode, float cellX, float cellY, int32_t score,
                            const std::u16string& scoreText, const std::u16string& bonusText,
                            const std::u16string& comboText, int32_t source);
    ~CFlyingScoresTextEffect() override;

    void Start() override {}
    void Finish() override {}
    void Draw() override;
    void Update(float dt) override { comboTime += dt; }

    // The text alpha at time t of an effect of length d (0 ... 1).
    static float AlphaAt(float t, float d);
    // The textures of the combo scene's digits: (object, texture) pairs,
    // each set on material slots 1 (picture) and 6 (glow).
    static std::vector<std::pair<std::string, std::string>> ComboTextures(int32_t value);

    float cellX = 0, cellY = 0;
    int32_t comboValue = 0;  // at most 99
    float comboTime = 0;

private:
    kiln::TextObject* scoreObject_ = nullptr;
    kiln::TextObject* bonusObject_ = nullptr;
    std::unique_ptr<kiln::VTAScene> comboScene_;
};

// Calls back when its delay has passed.
class CDelayEffect : public CGameEffect {
public:
    using Callback = void (*)(void* data);
    CDelayEffect(CBoard* board, CRoundMode* mode, float delay, Callback callback, void* data);
    void Start() override {}
    void Finish() override;
    void Draw() override {}
    void Update(float dt) override {}

    Callback callback = nullptr;
    void* data = nullptr;
};

// A bounce wave from a cell that holds the board until its stop-blocking time.
class CFakeWaveEffect : public CGameEffect {
public:
    CFakeWaveEffect(CBoard* board, CRoundMode* mode, int32_t level, int32_t cellX, int32_t cellY);
    void Start() override;
    void Finish() override {}
    void Draw() override {}
    void Update(float dt) override;

    int32_t cellX = 0, cellY = 0;
    float stopBlockingTime = 0;
};

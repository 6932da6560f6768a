#pragma once
// The totems of a board. Seven totems, one per chip colour, stand beside the
// board as videos. A line made by a swap calls up the totem of its colour
// (its plate turns, its appearance, gesture and waiting videos play and
// decorative scenes run around it); the next swap line of that colour fires
// it: the firing video plays and, once it passes the colour's start frame,
// the totem's effect is launched on the board. A swap line of other colours
// dismisses the waiting totem (it shrinks and fades away) and may call
// another. A totem at stage 4 returns to its waiting loop after firing and
// fires once more.
//
// Colour indices: 0 red, 1 blue, 2 green, 3 orange, 4 yellow, 5 gray
// ("white" in resource names), 6 violet ("purple" in video names), 7 none.
// The board owns the manager, steps it with every board step and draws it
// after the chips. Main thread only.

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "game/board/TotemVideo.h"

class CBoard;

namespace kiln {
class VTAScene;
}

constexpr int32_t kTotemCount = 7;
constexpr int32_t kNoTotem = 7;

// The colour index of a chip kind (7 for kinds that are not colours).
int32_t totemColourOfKind(uint32_t kind);
// The names of a colour index ("red" ... "violet" / "red_totem" ...
// "purple_totem"); null outside 0..6.
const char* totemEffectName(int32_t colour);
const char* totemVideoName(int32_t colour);
// The stream names of video `index` (0 appearance, 1 gesture, 2 waiting, 3
// firing) of a colour at a stage.
std::string totemVideoPath(int32_t colour, int32_t stage, int32_t index, bool alpha);

// The state of one called totem.
struct TotemRecord {
    enum State : int32_t { kNone = 0, kChosen = 1, kWaiting = 2, kFiring = 3 };
    static constexpr int kScenes = 4;  // 0 "additional" (red only), 1 "appear", 2 "aura", 3 "aura_2"

    TotemRecord();
    ~TotemRecord();
    TotemRecord(TotemRecord&&) noexcept;
    TotemRecord& operator=(TotemRecord&&) noexcept;

    // Drops the videos and the scenes.
    void ReleaseMedia();

    int32_t state = kNone;
    int32_t colour = kNoTotem;
    float time = 0;
    bool fireRequested = false;
    bool fired = false;
    std::unique_ptr<CTotemClipSequence> videos;
    std::array<std::unique_ptr<kiln::VTAScene>, kScenes> scenes;
    float totemX = 0, totemY = 0, totemZ = 0;
    std::array<float, kScenes> sceneX{}, sceneY{}, sceneZ{};
    std::array<float, kScenes> delayStart{}, showTime{}, delayBetween{};
    float fireStart = 0;
    bool fireStartSeen = false;
    float deleteCountdown = 0;
    float restTimer = 0;
};

class CTotemManager {
public:
    // Head states of CHeadElement::SetTotemState.
    enum HeadState : int32_t { kHeadReleased = 0, kHeadAvailable = 1, kHeadCalled = 2, kHeadUnavailable = 3 };
    struct Request {
        int32_t colourA = kNoTotem;
        int32_t colourB = kNoTotem;
    };

    explicit CTotemManager(CBoard* board);
    ~CTotemManager();
    CTotemManager(const CTotemManager&) = delete;
    CTotemManager& operator=(const CTotemManager&) = delete;

    // The head element shows every available totem (1) and the others off (3).
    void InitHeadStates();
    // A line search in which a chip the player swapped formed a line: kindA
    // is the initiating chip's kind, kindB the other's (0: no line).
    void OnSwapMatch(uint32_t kindA, uint32_t kindB);
    void Update(float dt);
    void Draw();
    void Relayout();
    void GetTotemPosition(float& x, float& y, float& z) const;
    // Launches the totem effect of a colour on the board.
    void FireTotem(int32_t colour);

    // The stage of a colour from the profile's shop level and the level's limits.
    static int32_t ReadStage(int32_t colour);
    // The tint a released totem's clip `index` is drawn with, `fade` (1 ... 0)
    // of its fading left: only the firing clip (3) fades; a totem released
    // while it waited shrinks away at full colour.
    static uint32_t ReleasedTint(int32_t index, float fade);

    CBoard* board = nullptr;
    float baseX = 0, baseY = 0, baseZ = 100;
    std::array<int32_t, kTotemCount> stage{};
    std::list<TotemRecord> released;
    TotemRecord current;
    std::list<Request> requests;
    std::unique_ptr<kiln::VTAScene> plateScene;
    float plateTimer = 0;
    float platePeriod = 0, deletePeriod = 0, restPeriod = 0;
    int32_t lastFrame = 0;
    bool secondShot = false;
    int32_t firedCount = 0;  // totem effects launched on this board

private:
    void PlaceBase();
    void ProcessRequests();
    void CallColour(int32_t colour);
    void Release();
    void LoadEffectScenes(bool reset);
    void UpdateTotemPosition(int32_t colour);
    void MakeVideos(int32_t colour);
    void UpdateCurrent(float d);
    void SetHeadState(int32_t colour, int32_t state);
    void DrawCurrentScenes();
};

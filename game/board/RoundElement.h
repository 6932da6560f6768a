#pragma once
// The parts of the round's picture around and behind the board. The round
// mode owns its elements in a map by key ("background", "gamefield", "head",
// "timer", "scores", "start_sequence", "win_sequence", "lose_sequence", ...),
// places them, updates and draws each once per frame in the pass of its z,
// and tells all of them of a few round events.
//
// Each standard element counts in Advance and draws in Draw; Update runs both
// in that order. Drawing needs a renderer and the element's resources: a
// headless round (no device, no resources) counts exactly the same and draws
// nothing. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Complete for the scene members of the elements made inline below.
#include "kiln/src/graphics/VTAModel.h"

class CGameController;

namespace kiln {
class TextObject;
class WebMVideo;
}  // namespace kiln

class CRoundElement {
public:
    virtual ~CRoundElement() = default;
    virtual void SetPosition(float px, float py, float pz) {
        x = px;
        y = py;
        z = pz;
    }
    virtual void StopEffects() {}
    virtual void OnRoundStarted() {}
    virtual void OnBoardWon() {}
    virtual void OnComplete() {}
    // The per-frame update and draw.
    virtual void Update(CGameController* controller, float dt) {}

    float x = 0;
    float y = 0;
    float z = 0;
};

// Level states the elements look at (the controller's numbering).
enum ElementLevelState : int32_t {
    kLevelStartSequence = 4,
    kLevelPlaying = 5,
    kLevelEndCheck = 6,
    kLevelWinSequence = 8,
    kLevelLoseSequence = 9,
};

// "background": the background picture by the kind of game.
class CBackgroundElement : public CRoundElement {
public:
    CBackgroundElement(float px, float py, float pz) { SetPosition(px, py, pz); }
    void Update(CGameController* controller, float dt) override;
    // "game_field_back_final" when final, else by the profile's game kind:
    // 1 quest, 2 puzzle, anything else the story picture.
    std::string GetPictureId() const;

    bool final = false;
};

// "gamefield": the field picture (with its cross-fade), the frame, the
// scores plate, the leaves and the story character beside the board.
class CGameFieldElement : public CRoundElement {
public:
    enum Character : int32_t { kSneeze = 0, kGiggling, kSpeak, kSmile, kAngry, kCry, kIdle, kCharacterCount };
    static const char* const kCharacterScenes[kCharacterCount];

    CGameFieldElement(float px, float py, float pz);
    ~CGameFieldElement() override;
    CGameFieldElement(const CGameFieldElement&) = delete;
    CGameFieldElement& operator=(const CGameFieldElement&) = delete;

    void Update(CGameController* controller, float dt) override;
    void Advance(float dt);
    void Draw(CGameController* controller, float dt);

    // A new field picture: at once with 0 seconds, else faded in over them.
    void SetFieldPicture(const std::string& id, float seconds);
    // A button press: the hot spot on the character makes it sneeze.
    void OnClick(float px, float py);
    // The alpha of the picture fading in (0 ... 255).
    int32_t FadeAlpha() const;

    float leavesTime = 0;
    float characterTime = 0;
    float pointerX = 0;
    float pointerY = 0;
    int32_t current = kIdle;
    int32_t next = kIdle;
    int32_t after = kIdle;
    std::string fieldPicture = "game_field_picture";
    std::string nextPicture;
    float fadeRemaining = 0;
    float fadeTotal = 0;
    bool showScoresPlate = true;
    bool questPlate = false;
    bool bossFight = false;
    // The length of each character scene, read on the first update (0 for a
    // scene that is missing, which then counts as played out at once).
    std::array<float, kCharacterCount> characterLengths{};

private:
    void CreateScenes();

    bool lengthsRead_ = false;
    bool fadeShown_ = false;  // the fade ran this frame: the next picture is drawn
    std::unique_ptr<kiln::VTAScene> leaves_;
    std::array<std::unique_ptr<kiln::VTAScene>, kCharacterCount> characters_;
};

// "head": the seven totem heads on the frame, each a video whose time the
// element drives through a small state machine towards its target state.
class CHeadElement : public CRoundElement {
public:
    static constexpr int kSlots = 7;
    // States: 0 appearing, 1 idling, 2 firing, 3 off. Targets: 1 available,
    // 3 not available, 2 called up, 0 released.
    enum State : int32_t { kAppearing = 0, kIdling = 1, kFiring = 2, kOff = 3 };
    struct SlotInfo {
        const char* color;
        const char* alpha;
        float dx, dy;    // units from the element
        float marks[5];  // m0 ... m4, seconds
    };
    static const SlotInfo kSlotInfo[kSlots];

    CHeadElement(float px, float py, float pz);
    ~CHeadElement() override;
    CHeadElement(const CHeadElement&) = delete;
    CHeadElement& operator=(const CHeadElement&) = delete;

    void Update(CGameController* controller, float dt) override;
    void Advance(float dt);
    void Draw();

    void SetTotemState(int32_t slot, int32_t state);
    // The time the slot's video is shown at.
    float VideoTime(int32_t slot) const;

    struct Slot {
        kiln::WebMVideo* video = nullptr;
        float time = 0;
        int32_t state = kOff;
        int32_t target = kOff;
    };
    std::array<Slot, kSlots> slots{};
    bool lowDetail = false;
};

// "start_sequence": the board's opening scene, in level state 4.
class CStartSequenceElement : public CRoundElement {
public:
    static constexpr float kBoardStart = 0.2f;
    static constexpr float kLength = 1.3f;

    CStartSequenceElement(float px, float py, float pz);
    ~CStartSequenceElement() override;
    CStartSequenceElement(const CStartSequenceElement&) = delete;
    CStartSequenceElement& operator=(const CStartSequenceElement&) = delete;

    void Update(CGameController* controller, float dt) override;
    // Counts only in level state 4; true when it counted.
    bool Advance(CGameController* controller, float dt);

    bool IsBeforeBoardStart() const { return time < kBoardStart; }
    bool IsFinished() const { return time > kLength; }

    float time = 0;

private:
    std::unique_ptr<kiln::VTAScene> scene_;
};

// The scene and timing shared by the win and lose sequences: they hold
// their last frame until the controller moves on.
class CEndSequenceElement : public CRoundElement {
public:
    static constexpr float kHold = 2.3f;

    ~CEndSequenceElement() override;
    CEndSequenceElement(const CEndSequenceElement&) = delete;
    CEndSequenceElement& operator=(const CEndSequenceElement&) = delete;

    void Update(CGameController* controller, float dt) override;
    // True when the sequence runs this frame (and counted).
    virtual bool Advance(CGameController* controller, float dt) = 0;
    bool IsFinished() const { return time > holdTime; }
    // The id of the scene the sequence plays (chosen at its first run).
    const std::string& SceneId() const { return sceneId_; }

    float time = 0;
    float holdTime = kHold;

protected:
    CEndSequenceElement() = default;
    void ChooseScene(const std::string& id);

private:
    std::string sceneId_;
    std::unique_ptr<kiln::VTAScene> scene_;
    bool ranThisFrame_ = false;
};

// "win_sequence": level state 8, and the end check while the board's win is
// pending and the mode has no end animation of its own.
class CWinSequenceElement : public CEndSequenceElement {
public:
    CWinSequenceElement(float px, float py, float pz) { SetPosition(px, py, pz); }
    bool Advance(CGameController* controller, float dt) override;
    // The win scene: medals in a story game (not the boss fight), the number
    // of finished quest tasks in a quest game, else "vta_board_win".
    static std::string SceneFor(int32_t gameKind, const std::string& mechanics, int32_t medal, int32_t questTasksDone);

    // Finished quest tasks of this round (the quest mode sets them).
    int32_t questTasksDone = 0;
};

// "lose_sequence": level state 9, and the end check while the board's loss
// is pending or done.
class CLoseSequenceElement : public CEndSequenceElement {
public:
    CLoseSequenceElement(float px, float py, float pz) { SetPosition(px, py, pz); }
    bool Advance(CGameController* controller, float dt) override;
    // false: the boss fight's lose scene.
    void SetVariant(bool board) { boardVariant = board; }

    bool boardVariant = true;
};

// "scores": the displayed score, floored to tens.
class CScoresElement : public CRoundElement {
public:
    CScoresElement(float px, float py, float pz);
    ~CScoresElement() override;
    CScoresElement(const CScoresElement&) = delete;
    CScoresElement& operator=(const CScoresElement&) = delete;

    void SetPosition(float px, float py, float pz) override;
    void Update(CGameController* controller, float dt) override;
    // The board scorer's score rounded down to a multiple of 10 (0 without a board).
    static int32_t ShownScore(CGameController* controller);

private:
    kiln::TextObject* text_ = nullptr;
};

// Makes the text the scores and the timer show: font, "%param%", a box of
// 300 x 200 units, the alignment, white, at (x, y, 0). Null without a renderer.
kiln::TextObject* makeElementText(const char* font, int32_t horizontalAlign, float px, float py);
// Moves an element's text to (x, y, z) and gives it the 300 x 200 units box again.
void placeElementText(kiln::TextObject* text, float px, float py, float pz);

class CRoundMode;
// The standard elements at their places for the window (the scores, timer,
// background, game field, head and the three sequences).
void addStandardElements(CRoundMode& mode);

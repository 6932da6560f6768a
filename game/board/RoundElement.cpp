/*
 * Runs the clocks and does the drawing for the scenery of a round: background, field with story
 * character, totem heads, opening and end scenes, and the score text. The sequences and the score
 * read the controller each frame for its level state, its board and its current mode, and the
 * player profile decides which background and which win scene appear. Pictures are drawn at once,
 * while scenes, videos and texts go into the draw queue, so the field ends its pass with a flush.
 * addStandardElements at the end creates the set and files it in the mode under string keys, and
 * the win sequence finds the timer again through such a key.
 */
#include "game/board/RoundElement.h"

#include <cmath>
#include <numbers>

#include "game/board/Board.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/board/Scorer.h"
#include "game/board/TimerElement.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFF;
constexpr float kPi = std::numbers::pi_v<float>;

// A null scene is skipped, so the callers pass whatever elementScene gave them without a check of
// their own.
void queueScene(kiln::VTAScene* scene, const kiln::Matrix4& world, float time) {
    if (scene) scene->enqueue(world, time, time, false, kNoTint);
}

// Pictures are shared by id: each draw gives its own colour (a fade may have left another).
// Drawn at once, they need the window's projection set first.
void drawPictureNow(kiln::Picture* picture, const kiln::Matrix4& world) {
    if (!picture) return;
    setElementProjection();
    picture->setColor(0xFFFFFFFF);
    picture->drawNow(world);
}

// The lookup may give null for an unknown id; the pointer overload then draws nothing.
void drawPictureNow(const std::string& id, const kiln::Matrix4& world) {
    drawPictureNow(elementPicture(id), world);
}

}  // namespace

// ---- background --------------------------------------------------------------------------

std::string CBackgroundElement::GetPictureId() const {
    // The final flag wins over the game kind, so the profile is not asked at all in that case.
    if (final) return "game_field_back_final";
    switch (CPlayerProfile::getInstance().gameKind) {
        case 1:
            return "game_field_back_quest";
        case 2:
            return "game_field_back_puzzle";
        default:
            return "game_field_back_story";
    }
}

void CBackgroundElement::Update(CGameController* controller, float dt) {
    if (!elementCanDraw()) return;
    drawPictureNow(GetPictureId(), kiln::Matrix4::translation(x, y, z));
    kiln::flushDrawQueue(0, 0, -1);
}

// ---- game field --------------------------------------------------------------------------

const char* const CGameFieldElement::kCharacterScenes[kCharacterCount] = {
    "orrik_sneeze_vta", "orrik_giggling_vta", "orrik_speak_vta", "orrik_smile_vta",
    "orrik_angry_vta",  "orrik_cry_vta",      "orrik_idle_vta",
};

CGameFieldElement::CGameFieldElement(float px, float py, float pz) {
    SetPosition(px, py, pz);
}

CGameFieldElement::~CGameFieldElement() {
    leaves_.reset();
    for (auto& scene : characters_) scene.reset();
}

// With 0 seconds the remaining time is 0 too, so Advance never starts a fade and the swap happens
// here. With a longer time the old picture stays in fieldPicture until Advance has counted the
// fade down. A call during a running fade replaces the target, and the earlier target is then
// never shown in full.
void CGameFieldElement::SetFieldPicture(const std::string& id, float seconds) {
    nextPicture = id;
    fadeRemaining = fadeTotal = seconds;
    if (seconds == 0) fieldPicture = id;
}

// Rises from 0 to 255 as the remaining time runs out: with a total of 2 s and 0.5 s left it is 255
// - 63.75, cut to 191. The test on the total keeps a change without a fade from dividing by zero.
int32_t CGameFieldElement::FadeAlpha() const {
    if (fadeTotal <= 0) return 255;
    return static_cast<int32_t>(255.0f - fadeRemaining * 255.0f / fadeTotal);
}

// The hot spot is a box of 100 by 120 units centred on (x + 214, y - 480), its edges excluded. A
// click while the sneeze plays is dropped before the achievement counts. The sneeze is only lined
// up here: Advance cuts an idle character short for it but lets another animation play out first,
// and the after value brings the character back to idle.
void CGameFieldElement::OnClick(float px, float py) {
    if (std::fabs(px - (x + layoutUnits(214))) >= layoutUnits(50)) return;
    if (std::fabs(py - (y - layoutUnits(480))) >= layoutUnits(60)) return;
    if (current == kSneeze) return;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    if (profile.mechanicsName == "dooms_day") return;
    profile.achievements[26].Add(1);
    next = kSneeze;
    after = kIdle;
    playGameSound("sfx_orrik_sneeze", true);
}

void CGameFieldElement::Advance(float dt) {
    fadeShown_ = false;
    if (fadeRemaining > 0) {
        fadeRemaining -= dt;
        if (fadeRemaining <= 0) {
            fadeRemaining = 0;
            // The new picture becomes the base in the same step that ends the fade. The flag below
            // is still set for that frame, so the picture is drawn over itself once at full alpha.
            fieldPicture = nextPicture;
        }
        fadeShown_ = true;
    }
    if (!lengthsRead_) {
        lengthsRead_ = true;
        for (int i = 0; i < kCharacterCount; ++i) characterLengths[i] = elementModelDuration(kCharacterScenes[i]);
    }
    leavesTime += dt;
    characterTime += dt;
    // An animation gives way when its length is reached, but idle gives way as soon as something
    // else is lined up. After a click in idle, with next sneeze and after idle, this step makes
    // the sneeze current and idle next; once the sneeze has run its length, idle becomes current
    // again.
    if (characterLengths[current] <= characterTime || (current == kIdle && next != kIdle)) {
        current = next;
        next = after;
        characterTime = 0;
    }
}

void CGameFieldElement::CreateScenes() {
    leaves_ = elementScene("game_frame_leaves_vta");
    for (int i = 0; i < kCharacterCount; ++i) characters_[i] = elementScene(kCharacterScenes[i]);
}

// Draws from back to front: field picture, the picture fading in, the mode's own drawing, the
// frame, the scores plate, then leaves and character. The order matters because each layer is
// meant to cover the ones before it.
void CGameFieldElement::Draw(CGameController* controller, float dt) {
    const kiln::Matrix4 field = kiln::Matrix4::translation(x + layoutUnits(201), y + layoutUnits(4), z);
    drawPictureNow(fieldPicture, field);
    if (fadeShown_)
        if (kiln::Picture* picture = elementPicture(nextPicture)) {
            // The alpha goes into the top byte over a white colour: 191 gives 0xBFFFFFFF. The
            // colour stays on the shared picture afterwards, which is why drawPictureNow sets its
            // own before each draw.
            picture->setColor(0x00FFFFFFu | (static_cast<uint32_t>(FadeAlpha()) << 24));
            picture->drawNow(field);
        }
    // The mode draws after the field and before the frame, so the frame overlaps whatever the mode
    // puts near the edge.
    if (controller)
        if (CRoundMode* mode = controller->GetCurrentRoundMode()) mode->DrawOnField(controller, dt);
    drawPictureNow("game_frame_picture", kiln::Matrix4::translation(x, y, z));
    if (showScoresPlate) {
        if (questPlate) {
            drawPictureNow(elementAtlasPicture("quest_ui_atlas", "progress_bar_back.png"),
                           kiln::Matrix4::translation(x - layoutUnits(469), y - layoutUnits(212), z));
        } else {
            drawPictureNow("game_scores_picture",
                           kiln::Matrix4::translation(x - layoutUnits(463), y - layoutUnits(206), z));
        }
    }
    // The scenes are made at the first draw and not in the constructor, so a round that never
    // draws does not load them.
    if (!leaves_) CreateScenes();

    float w, h;
    elementWindowSize(w, h);
    const float k = elementLayoutScale();
    setElementProjection();
    kiln::Matrix4 leaves = matrixProduct(
        matrixProduct(matrixProduct(scaleMatrix(-2.45f), rotationXMatrix(1.5707963f)), rotationZMatrix(kPi)),
        kiln::Matrix4::translation(std::floor(w / 2 - 20 * k), std::floor(h / 2), 0));
    // On these narrower windows the leaves are scaled by a further 1.08. This has to come before
    // the character's matrix is copied from theirs, so that both grow together.
    if (kiln::DeviceManager::exists() &&
        (kiln::DeviceManager::getInstance().isAspect4x3() || kiln::DeviceManager::getInstance().isAspect5x4()))
        leaves = matrixProduct(scaleMatrix(1.08f), leaves);
    queueScene(leaves_.get(), leaves, leavesTime);

    // The character leans towards the pointer.
    kiln::Matrix4 character = leaves;
    // Elements 12 and 13 of the matrix hold the translation, so this moves the character from the
    // leaves' origin to its place beside the board.
    character.m[12] += layoutUnits(232);
    character.m[13] -= layoutUnits(410);
    // The lean grows with the distance to the pointer: a full 1920 units away gives a tenth of pi,
    // or 18 degrees, and 960 units gives 9. The sign follows the side the pointer is on. The
    // vertical lean below works the same way over 1080 units.
    const float a1 = -(character.m[12] - pointerX) * kPi * 0.1f / layoutUnits(1920);
    character = matrixProduct(rotationZMatrix(a1), character);
    const float a2 = -(character.m[13] - pointerY) * kPi * 0.1f / layoutUnits(1080);
    character = matrixProduct(rotationXMatrix(a2), character);
    // A boss fight hides the character alone; its clock and its line of animations still run in
    // Advance.
    if (!bossFight) queueScene(characters_[current].get(), character, characterTime);
    // The pictures above were drawn at once while the leaves and the character were only queued.
    // Flushing here gets them drawn before whatever comes next.
    kiln::flushDrawQueue(0, 0, -1);
}

void CGameFieldElement::Update(CGameController* controller, float dt) {
    Advance(dt);
    if (elementCanDraw()) Draw(controller, dt);
}

// ---- head --------------------------------------------------------------------------------

const CHeadElement::SlotInfo CHeadElement::kSlotInfo[kSlots] = {
    {"gamefield\\totems\\red_head.mkv",
     "gamefield\\totems\\red_head_alpha.mkv",
     164,
     -6,
     {0, 0.7f, 2.5333333f, 3.8666666f, 4.8333335f}},
    {"gamefield\\totems\\blue_head.mkv",
     "gamefield\\totems\\blue_head_alpha.mkv",
     -142,
     -128,
     {0, 0.7f, 3.0f, 4.6333332f, 5.6666665f}},
    {"gamefield\\totems\\green_head.mkv",
     "gamefield\\totems\\green_head_alpha.mkv",
     -172,
     -6,
     {0, 0.7f, 2.6f, 3.9f, 4.8333335f}},
    {"gamefield\\totems\\orange_head.mkv",
     "gamefield\\totems\\orange_head_alpha.mkv",
     118,
     -128,
     {0, 0.7f, 2.3666666f, 3.7f, 4.8333335f}},
    {"gamefield\\totems\\yellow_head.mkv",
     "gamefield\\totems\\yellow_head_alpha.mkv",
     -142,
     102,
     {0, 0.7f, 2.5f, 3.6f, 4.8333335f}},
    {"gamefield\\totems\\white_head.mkv",
     "gamefield\\totems\\white_head_alpha.mkv",
     134,
     98,
     {0, 0.7f, 2.7666667f, 4.1f, 5.3333335f}},
    {"gamefield\\totems\\purple_head.mkv",
     "gamefield\\totems\\purple_head_alpha.mkv",
     -2,
     158,
     {0, 0.7f, 2.5666666f, 3.9f, 4.5f}},
};

CHeadElement::CHeadElement(float px, float py, float pz) {
    SetPosition(px, py, pz);
    // Missing from the lists counts as 0.
    if (kiln::ResourceManager::exists() &&
        kiln::ResourceManager::getInstance().hasValue("board_effect_head_animation_low"))
        lowDetail = kiln::ResourceManager::getInstance().getInt("board_effect_head_animation_low") != 0;
}

// A slot that was never drawn has no video yet, hence the test.
CHeadElement::~CHeadElement() {
    for (Slot& slot : slots)
        if (slot.video) slot.video->release();
}

// Sets only the wish; Advance moves the state towards it, at once or at the next mark depending on
// the state. A slot outside 0 to 6 is ignored.
void CHeadElement::SetTotemState(int32_t slot, int32_t state) {
    if (slot >= 0 && slot < kSlots) slots[static_cast<size_t>(slot)].target = state;
}

// The marks cut each video into parts: m0 to m1 appearing, m2 to m3 the idle loop, m3 to m4
// firing, with m1 to m2 as the run from appearing into the loop. The state says which part plays
// and the target where the head should go next. An off head rests at m0.
void CHeadElement::Advance(float dt) {
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots[static_cast<size_t>(i)];
        const float* m = kSlotInfo[i].marks;
        switch (s.state) {
            case kAppearing:
                s.time += dt;
                if (s.time >= m[1]) {
                    if (s.target != kFiring) {
                        s.target = kIdling;
                        s.state = kIdling;
                    } else {
                        // Jumps from the end of appearing to the start of firing and keeps the
                        // overshoot. For the red head, with m1 0.7 and m3 3.8666666, a time of
                        // 0.72 becomes about 3.887.
                        s.time = m[3] - m[1] + s.time;
                        s.state = kFiring;
                    }
                } else if (s.target == kOff) {
                    s.state = kOff;
                    s.time = m[0];
                }
                break;
            case kIdling:
                s.time += dt;
                if (s.time >= m[3] && (s.target == kAppearing || s.target == kIdling)) {
                    // Steps back by one loop length instead of setting m2, so the overshoot is
                    // kept and the loop does not drift. The red head's loop is about 1.333 s long,
                    // so 3.88 becomes about 2.547.
                    s.time -= m[3] - m[2];
                    s.target = kIdling;
                    s.state = kIdling;
                } else if (s.target == kFiring) {
                    // Firing does not wait for the loop to end; the video jumps straight to m3.
                    s.state = kFiring;
                    s.time = m[3];
                } else if (s.target == kOff) {
                    s.state = kOff;
                    s.time = m[0];
                }
                break;
            case kFiring:
                // Firing plays at double speed: the red head's part from 3.867 to 4.833 takes
                // about 0.48 s. At m4 the time is held, so a head whose target is still firing
                // stays on its last frame until the target changes.
                s.time += 2 * dt;
                if (s.time >= m[4]) {
                    s.time = m[4];
                    if (s.target == kAppearing || s.target == kIdling) {
                        // A head made available again during firing finishes the shot first and
                        // then appears anew from m0. Only the off target, checked below, cuts the
                        // shot short.
                        s.target = kAppearing;
                        s.time = m[0];
                        s.state = kAppearing;
                        break;
                    }
                }
                if (s.target == kOff) {
                    s.state = kOff;
                    s.time = m[0];
                }
                break;
            default:
                // An off head answers to appearing and idling only; with firing as its target it
                // stays off.
                if (s.target == kAppearing) {
                    s.time = m[0];
                    s.state = kAppearing;
                } else if (s.target == kIdling) {
                    // The idle loops of the slots start out of step.
                    const float q = std::floor(1024.0f * static_cast<float>(i) / 7.0f) / 1024.0f;
                    // Slot i starts about i sevenths into its loop, rounded down to a 1024th. For
                    // slot 1 that is 146/1024, so the blue head, looping from 3.0 to about 4.633,
                    // starts near 3.233.
                    s.time = m[2] + (m[3] - m[2]) * q;
                    s.state = kIdling;
                }
                break;
        }
    }
}

// With low detail an idling head stands still on the frame at m2 once it has got there. Only the
// shown time is held: the slot's own time keeps looping, so state changes come at the same moments
// in both settings.
float CHeadElement::VideoTime(int32_t slot) const {
    const Slot& s = slots[static_cast<size_t>(slot)];
    const float m2 = kSlotInfo[slot].marks[2];
    return lowDetail && s.state == kIdling && s.time >= m2 ? m2 : s.time;
}

void CHeadElement::Draw() {
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots[static_cast<size_t>(i)];
        if (!s.video) {
            // Videos and text objects are reference-counted engine objects: release(), never delete.
            s.video = new kiln::WebMVideo();
            s.video->averageScale = 1;
            s.video->setStreams(kSlotInfo[i].color, kSlotInfo[i].alpha);
            s.video->loop = 0;
            // The video is started once, but the shown frame comes from the play time set below on
            // each draw, so the slot's clock and not the video's decides what is seen.
            s.video->play();
        }
        {
            // The play time is changed under the video's own lock, and the inner block lets go of
            // it before the video is queued.
            std::lock_guard<std::recursive_mutex> hold(s.video->videoLock());
            s.video->setPlayTime(VideoTime(i));
        }
        // The extra 100 in depth puts the heads in front of the element's own z: with the standard
        // -100 they are drawn at 0.
        s.video->enqueue(
            kiln::Matrix4::translation(x + layoutUnits(kSlotInfo[i].dx), y + layoutUnits(kSlotInfo[i].dy), z + 100));
    }
}

void CHeadElement::Update(CGameController* controller, float dt) {
    Advance(dt);
    if (elementCanDraw()) Draw();
}

// ---- start, win and lose sequences -------------------------------------------------------

CStartSequenceElement::CStartSequenceElement(float px, float py, float pz) {
    SetPosition(px, py, pz);
    scene_ = elementScene("vta_board_start");
}

CStartSequenceElement::~CStartSequenceElement() = default;

// The clock is not reset here when the state is left, and it keeps running past kLength while the
// state lasts, which is what lets IsFinished turn true.
bool CStartSequenceElement::Advance(CGameController* controller, float dt) {
    if (!controller || controller->levelState != kLevelStartSequence) return false;
    time += dt;
    return true;
}

void CStartSequenceElement::Update(CGameController* controller, float dt) {
    // Advance has to stand first in this chain: after a false test the rest is skipped, and the
    // clock would stop whenever nothing can be drawn.
    if (Advance(controller, dt) && time < kLength && elementCanDraw())
        queueScene(scene_.get(), mirrorMatrix(x, y, z), time);
}

CEndSequenceElement::~CEndSequenceElement() = default;

// The first id given stays for the life of the element; later calls do nothing. Whatever the
// choice depends on must therefore be set before the first call.
void CEndSequenceElement::ChooseScene(const std::string& id) {
    if (!sceneId_.empty()) return;
    sceneId_ = id;
    scene_ = elementScene(id);
}

void CEndSequenceElement::Update(CGameController* controller, float dt) {
    // The clock runs on past the hold time, but the scene is shown no later than that, by default
    // at 2.3 s, and so freezes there.
    if (Advance(controller, dt) && elementCanDraw())
        queueScene(scene_.get(), mirrorMatrix(x, y, z), std::min(time, holdTime));
}

// Medals count 0 gold, 1 silver, 2 bronze. Any other value, a quest count outside 1 to 3 and the
// dooms_day mechanics all fall through to the general scene at the end.
std::string CWinSequenceElement::SceneFor(int32_t gameKind, const std::string& mechanics, int32_t medal,
                                          int32_t questTasksDone) {
    if (gameKind == 0 && mechanics != "dooms_day") {
        static const char* const kMedalScenes[3] = {"finish_gold_vta", "finish_silver_vta", "finish_bronze_vta"};
        if (medal >= 0 && medal < 3) return kMedalScenes[medal];
    } else if (gameKind == 1) {
        static const char* const kQuestScenes[3] = {"finish_completed_1_3_vta", "finish_completed_2_3_vta",
                                                    "finish_completed_3_3_vta"};
        if (questTasksDone >= 1 && questTasksDone <= 3) return kQuestScenes[questTasksDone - 1];
    }
    return "vta_board_win";
}

namespace {
// Without a board this answers playing, which matches none of the pending or lost phases, so the
// sequences then depend on the level state alone.
int32_t boardPhase(CGameController* controller) {
    return controller && controller->GetBoard() ? controller->GetBoard()->phase : BOARD_PLAYING;
}
}  // namespace

bool CWinSequenceElement::Advance(CGameController* controller, float dt) {
    if (!controller) return false;
    CRoundMode* mode = controller->GetCurrentRoundMode();
    // The sequence may begin in the end check and go on in the win state. The time is not reset
    // between the two, so the scene runs through without a restart.
    const bool runs = controller->levelState == kLevelWinSequence ||
                      (controller->levelState == kLevelEndCheck && boardPhase(controller) == BOARD_WON_PENDING &&
                       !(mode && mode->HasEndAnimation()));
    if (!runs) return false;
    time += dt;
    // Chosen on the first frame that runs and not earlier, because the medal and the number of
    // finished quest tasks are settled only when play is over. The medal value 5 lies outside the
    // three medals and leads to the general scene.
    if (SceneId().empty()) {
        // The medal the round was won with: the timer's (it stops counting
        // when play ends), none without a timer.
        int32_t medal = 5;
        if (mode)
            if (auto* timer = dynamic_cast<CTimerElement*>(mode->GetElement("timer"))) medal = timer->GetMedal();
        const CPlayerProfile& profile = CPlayerProfile::getInstance();
        ChooseScene(SceneFor(profile.gameKind, profile.mechanicsName, medal, questTasksDone));
    }
    return true;
}

bool CLoseSequenceElement::Advance(CGameController* controller, float dt) {
    // Chosen on the first call, even before the sequence runs and without a controller, so
    // SetVariant has an effect only before the first update.
    ChooseScene(boardVariant ? "vta_board_lose" : "vta_lose_boss");
    if (!controller) return false;
    const int32_t phase = boardPhase(controller);
    const bool runs =
        controller->levelState == kLevelLoseSequence ||
        (controller->levelState == kLevelEndCheck && (phase == BOARD_LOST_PENDING || phase == BOARD_LOST));
    if (!runs) return false;
    time += dt;
    return true;
}

// ---- scores ------------------------------------------------------------------------------

kiln::TextObject* makeElementText(const char* font, int32_t horizontalAlign, float px, float py) {
    if (!elementCanDraw()) return nullptr;
    // Static because the description takes only a pointer to the text; the string must outlive
    // this call.
    static const std::u16string kParam = u"%param%";
    kiln::TextDescription d;
    d.fontId = font;
    d.text = &kParam;
    d.boxWidth = layoutUnits(300);
    d.boxHeight = layoutUnits(200);
    d.horizontalAlign = horizontalAlign;
    d.verticalAlign = 0;
    d.color = 0xFFFFFFFF;
    d.x = px;
    d.y = py;
    d.z = 0;
    return new kiln::TextObject(d);
}

// The box is worked out again along with the position, so it follows the current layout scale.
void placeElementText(kiln::TextObject* text, float px, float py, float pz) {
    if (!text) return;
    text->setPosition(px, py, pz);
    text->setBoxWidth(layoutUnits(300));
    text->setBoxHeight(layoutUnits(200));
}

CScoresElement::CScoresElement(float px, float py, float pz) {
    // The position is stored first because the text is made at x and y. The base version is enough
    // here, as there is no text to move yet.
    CRoundElement::SetPosition(px, py, pz);
    text_ = makeElementText("gui_font", 2, x, y);
    if (text_) text_->setScale(0.8f, 0.8f);
}

CScoresElement::~CScoresElement() {
    if (text_) text_->release();
}

void CScoresElement::SetPosition(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    placeElementText(text_, x, y, z);
}

int32_t CScoresElement::ShownScore(CGameController* controller) {
    const CBoard* board = controller ? controller->GetBoard() : nullptr;
    // Integer division drops the last digit: 1237 / 10 is 123, shown as 1230.
    return board && board->scorer ? board->scorer->GetScore() / 10 * 10 : 0;
}

void CScoresElement::Update(CGameController* controller, float dt) {
    if (!text_) return;
    static_cast<void>(text_->setParameter("param", kiln::utf8ToWide(std::to_string(ShownScore(controller)))));
    // The identity matrix is enough because the text object carries its own position, set when it
    // was made or moved.
    text_->enqueue(kiln::Matrix4::identity());
}

// ---- the standard set --------------------------------------------------------------------

void addStandardElements(CRoundMode& mode) {
    float w, h;
    elementWindowSize(w, h);
    const float k = elementLayoutScale();
    // Turns an offset from the window's centre, in layout units, into whole pixels. In a window of
    // 960 by 540 with k = 0.5 the timer's (-471, -400) gives 244.5 and 70, and the floor makes it
    // (244, 70).
    auto at = [&](float dx, float dy, auto make) {
        return make(std::floor(w / 2 + dx * k), std::floor(h / 2 + dy * k));
    };
    mode.AddElement("scores",
                    at(553, -450, [](float px, float py) { return std::make_unique<CScoresElement>(px, py, 0); }));
    // The key must stay "timer" and the type CTimerElement: the win sequence looks it up by both
    // and shows no medal scene when it finds none.
    mode.AddElement("timer",
                    at(-471, -400, [](float px, float py) { return std::make_unique<CTimerElement>(px, py, -50); }));
    mode.AddElement("background",
                    at(0, 0, [](float px, float py) { return std::make_unique<CBackgroundElement>(px, py, -300); }));
    mode.AddElement("gamefield",
                    at(0, 0, [](float px, float py) { return std::make_unique<CGameFieldElement>(px, py, -100); }));
    mode.AddElement("head",
                    at(-461, 250, [](float px, float py) { return std::make_unique<CHeadElement>(px, py, -100); }));
    // The three sequences share one place, and their z of 200 sets them apart from the other
    // standard elements, which lie between -300 and 0.
    mode.AddElement("start_sequence", at(203, -50, [](float px, float py) {
                        return std::make_unique<CStartSequenceElement>(px, py, 200);
                    }));
    mode.AddElement("win_sequence", at(203, -50, [](float px, float py) {
                        return std::make_unique<CWinSequenceElement>(px, py, 200);
                    }));
    mode.AddElement("lose_sequence", at(203, -50, [](float px, float py) {
                        return std::make_unique<CLoseSequenceElement>(px, py, 200);
                    }));
}

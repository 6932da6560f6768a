/*
 * Turns colour matches into totems that are called, wait on their plate and fire their power.
 * OnSwapMatch only queues requests; Update drains the queue first, then ages the released totems
 * and advances the current one, and Draw shows the result. The current record passes from none
 * through chosen and waiting to firing, and Release then moves it to the released list, where it
 * shrinks away. Requests stay queued while a totem is firing. The playing clip drives the timing:
 * its index selects the scenes to draw and its frame decides when FireTotem launches the effect.
 */
#include "game/board/TotemManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/board/Board.h"
#include "game/board/EffectQueue.h"
#include "game/board/ElementDrawing.h"
#include "game/board/RoundElement.h"
#include "game/board/TotemEffects.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/VTAModel.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// All tables here are indexed by totem colour, 0 to 6, in the order of totemColourOfKind. The key
// names and the video names differ: index 6 is "violet" in tuning keys but "purple_totem" in video
// paths.
const char* const kEffectNames[kTotemCount] = {"red", "blue", "green", "orange", "yellow", "white", "violet"};
const char* const kVideoNames[kTotemCount] = {"red_totem",    "blue_totem",  "green_totem", "orange_totem",
                                              "yellow_totem", "white_totem", "purple_totem"};
// The profile keeps its totems alphabetically (blue, green, orange, purple, red, white, yellow).
const int kProfileItems[kTotemCount] = {
    CPlayerProfile::TotemRed,    CPlayerProfile::TotemBlue,  CPlayerProfile::TotemGreen, CPlayerProfile::TotemOrange,
    CPlayerProfile::TotemYellow, CPlayerProfile::TotemWhite, CPlayerProfile::TotemPurple};
const int kAchievements[kTotemCount] = {9, 8, 10, 13, 14, 12, 11};
// Default x, y and z shifts from the base point in layout units, used when the settings hold no
// value for the totem.
const float kShift[kTotemCount][3] = {{0, -20, 0}, {10, -20, 0}, {5, -20, 0}, {10, -20, 0},
                                      {0, -20, 0}, {0, -25, 0},  {3, -30, 0}};
// Indexed by clip position, not by the number in the file name: position 2 is the idle loop and
// position 3 is the firing clip, whose suffix is "3".
const char* const kVideoSuffixes[4] = {"1", "2", "idle", "3"};
const char* const kSceneKinds[TotemRecord::kScenes] = {"additional", "appear", "aura", "aura_2"};

// Results are cut at 255 characters. A pattern with a single placeholder simply ignores the second
// argument.
std::string format(const char* pattern, const char* a, const char* b) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

bool valid(int32_t colour) {
    return colour >= 0 && colour < kTotemCount;
}

std::unique_ptr<kiln::VTAScene> makeScene(const std::string& id) {
    return elementScene(id);
}

}  // namespace

// Gives the totem index for exactly one colour value; anything else, combined bits included,
// yields kNoTotem.
int32_t totemColourOfKind(uint32_t kind) {
    switch (kind) {
        case CHIP_TYPE_RED:
            return 0;
        case CHIP_TYPE_BLUE:
            return 1;
        case CHIP_TYPE_GREEN:
            return 2;
        case CHIP_TYPE_ORANGE:
            return 3;
        case CHIP_TYPE_YELLOW:
            return 4;
        case CHIP_TYPE_GRAY:
            return 5;
        case CHIP_TYPE_VIOLET:
            return 6;
        default:
            return kNoTotem;
    }
}

const char* totemEffectName(int32_t colour) {
    return valid(colour) ? kEffectNames[colour] : nullptr;
}

const char* totemVideoName(int32_t colour) {
    return valid(colour) ? kVideoNames[colour] : nullptr;
}

// Returns an empty path for an unknown colour or index. Colour 0, stage 2, index 2 without alpha
// ends in red_totem_lvl2_idle.mkv. The stage is not checked.
std::string totemVideoPath(int32_t colour, int32_t stage, int32_t index, bool alpha) {
    if (!valid(colour) || index < 0 || index > 3) return {};
    const char* n = kVideoNames[colour];
    char text[256];
    std::snprintf(
        text, sizeof text,
        alpha ? "effects\\video\\%s\\lvl%d\\%s_lvl%d_%s_alpha.mkv" : "effects\\video\\%s\\lvl%d\\%s_lvl%d_%s.mkv", n,
        stage, n, stage, kVideoSuffixes[index]);
    return text;
}

// ---- record ------------------------------------------------------------------------------

TotemRecord::TotemRecord() = default;
TotemRecord::~TotemRecord() = default;
// A move hands over the clips and scenes but leaves plain fields such as colour and state as they
// were in the source, which is why Release assigns a fresh record afterwards.
TotemRecord::TotemRecord(TotemRecord&&) noexcept = default;
TotemRecord& TotemRecord::operator=(TotemRecord&&) noexcept = default;

void TotemRecord::ReleaseMedia() {
    videos.reset();
    for (auto& scene : scenes) scene.reset();
}

// ---- manager -----------------------------------------------------------------------------

CTotemManager::CTotemManager(CBoard* owner) : board(owner) {
    // The stages are read here, and the functions below work from this copy instead of asking the
    // profile again.
    for (int32_t c = 0; c < kTotemCount; ++c) stage[static_cast<size_t>(c)] = ReadStage(c);
    platePeriod = totemTuningFloat("totem_palte_period");
    deletePeriod = totemTuningFloat("totem_delete_period");
    restPeriod = totemTuningFloat("totem_rest_period");
    PlaceBase();
}

CTotemManager::~CTotemManager() = default;

// Limits the profile's level to the range in the settings: level 6 with the default range 0 to 4
// gives 4. If the minimum is above the maximum, the minimum wins. Stage 0 means that the totem
// cannot be called.
int32_t CTotemManager::ReadStage(int32_t colour) {
    if (!valid(colour)) return 0;
    const int32_t level =
        CPlayerProfile::getInstance().itemLevels[static_cast<size_t>(kProfileItems[colour])].current_level;
    const std::string name = kEffectNames[colour];
    const CGameSettings& settings = CGameSettings::getInstance();
    const int32_t low = settings.GetInt("totem_" + name + "_stage_min", 0);
    const int32_t high = settings.GetInt("totem_" + name + "_stage_max", 4);
    return std::max(low, std::min(level, high));
}

void CTotemManager::SetHeadState(int32_t colour, int32_t state) {
    CRoundMode* mode = board ? board->GetRoundMode() : nullptr;
    if (!valid(colour) || !mode) return;
    if (auto* head = dynamic_cast<CHeadElement*>(mode->GetElement("head"))) head->SetTotemState(colour, state);
}

void CTotemManager::InitHeadStates() {
    for (int32_t c = 0; c < kTotemCount; ++c)
        SetHeadState(c, stage[static_cast<size_t>(c)] > 0 ? kHeadAvailable : kHeadUnavailable);
}

// A colour is dropped if it has no totem, its totem is at stage 0 or the round does not use it.
// The request is queued even when both colours are dropped, because such a match still sends a
// waiting totem away.
void CTotemManager::OnSwapMatch(uint32_t kindA, uint32_t kindB) {
    int32_t a = totemColourOfKind(kindA), b = totemColourOfKind(kindB);
    CRoundMode* mode = board ? board->GetRoundMode() : nullptr;
    if (a != kNoTotem && (stage[static_cast<size_t>(a)] == 0 || (mode && !mode->UsesColor(kindA)))) a = kNoTotem;
    if (b != kNoTotem && (stage[static_cast<size_t>(b)] == 0 || (mode && !mode->UsesColor(kindB)))) b = kNoTotem;
    requests.push_back(Request{a, b});
}

// Only marks the choice. Scenes and clips are loaded in ProcessRequests, so a choice replaced
// within the same batch costs no loading.
void CTotemManager::CallColour(int32_t colour) {
    current.videos.reset();
    current.colour = colour;
    current.state = colour != kNoTotem ? TotemRecord::kChosen : TotemRecord::kNone;
}

// The head state is set before the move, while current still holds the colour. After this call any
// reference to current sees an empty record.
void CTotemManager::Release() {
    current.deleteCountdown = deletePeriod;
    SetHeadState(current.colour, kHeadReleased);
    released.push_back(std::move(current));
    current = TotemRecord{};
}

void CTotemManager::ProcessRequests() {
    // Stops as soon as a totem is firing, so later matches wait in the queue until it is released
    // or returns to waiting.
    while (!requests.empty() && current.state != TotemRecord::kFiring) {
        const Request r = requests.front();
        requests.pop_front();
        // The first colour of the swap has priority; the second is called only when the first has
        // no totem.
        const int32_t called = r.colourA != kNoTotem ? r.colourA : r.colourB;
        const bool same = current.colour != kNoTotem && (current.colour == r.colourA || current.colour == r.colourB);
        // A waiting totem fires on a match of its own colour. Anything else releases it and calls
        // the new colour: with red waiting, a request of blue and red fires red, while blue and
        // green releases red and calls blue.
        if (current.state == TotemRecord::kWaiting) {
            if (same) {
                current.fireRequested = true;
                current.state = TotemRecord::kFiring;
            } else {
                Release();
                CallColour(called);
            }
        } else if (current.state == TotemRecord::kChosen && same) {
            // The totem was chosen earlier in this same batch and matched again, so it goes
            // straight to firing. It has no media yet, and loading with reset clears
            // fireRequested, so the flag must be set after the load.
            current.state = TotemRecord::kFiring;
            LoadEffectScenes(true);
            MakeVideos(current.colour);
            current.fireRequested = true;
            // The head keeps its target until the release.
        } else {
            CallColour(called);
        }
    }
    // Whatever choice is left after the batch is now really called: its media are loaded and the
    // plate starts to turn.
    if (current.state == TotemRecord::kChosen) {
        current.state = TotemRecord::kWaiting;
        LoadEffectScenes(true);
        MakeVideos(current.colour);
        plateTimer = platePeriod;
        SetHeadState(current.colour, kHeadCalled);
    }
}

void CTotemManager::UpdateTotemPosition(int32_t colour) {
    if (!valid(colour)) return;
    const std::string name = kEffectNames[colour];
    const CGameSettings& settings = CGameSettings::getInstance();
    static const char* const kAxes[3] = {"x", "y", "z"};
    float shift[3];
    for (int i = 0; i < 3; ++i)
        shift[i] = layoutUnits(settings.GetFloat("totem_" + name + "_shift_" + kAxes[i], kShift[colour][i]));
    current.totemX = baseX + shift[0];
    current.totemY = baseY + shift[1];
    current.totemZ = baseZ + shift[2];
}

void CTotemManager::LoadEffectScenes(bool reset) {
    TotemRecord& r = current;
    // The reset clears the clock and firing flags for a new call. Relayout passes false to keep
    // them, so a totem on show goes on from where it was.
    if (reset) {
        r.time = 0;
        r.fireRequested = r.fired = r.fireStartSeen = false;
        r.fireStart = r.restTimer = r.deleteCountdown = 0;
    }
    UpdateTotemPosition(r.colour);
    if (!valid(r.colour)) return;
    const char* c = kEffectNames[r.colour];
    auto read = [&](const char* kind, const char* what) {
        return totemTuningFloat(format("totem_effect_%s_%s_", c, kind) + what);
    };
    for (int k = 0; k < TotemRecord::kScenes; ++k) r.scenes[static_cast<size_t>(k)].reset();
    // Slot 0 is left out because only red has it, loaded further down from a different scene id. A
    // missing "used" key reads as 0, so the slot stays empty.
    for (int k = 1; k < TotemRecord::kScenes; ++k) {
        const char* kind = kSceneKinds[k];
        if (read(kind, "used") == 0) continue;
        const size_t i = static_cast<size_t>(k);
        r.scenes[i] = makeScene(format("vta_totem_effect_%s_%s", c, kind));
        r.sceneX[i] = r.totemX + layoutUnits(read(kind, "shift_x"));
        r.sceneY[i] = r.totemY + layoutUnits(read(kind, "shift_y"));
        r.sceneZ[i] = r.totemZ + layoutUnits(read(kind, "shift_z"));
        r.delayStart[i] = read(kind, "delay_start");
        r.delayBetween[i] = read(kind, "delay_between");
        r.showTime[i] = read(kind, "showtime");
    }
    if (r.colour == 0) {
        r.sceneX[0] = r.totemX + layoutUnits(read("additional", "shift_x"));
        r.sceneY[0] = r.totemY + layoutUnits(read("additional", "shift_y"));
        r.sceneZ[0] = r.totemZ + layoutUnits(read("additional", "shift_z"));
        r.delayStart[0] = read("additional", "delay_start");
        r.delayBetween[0] = read("additional", "delay_between");
        r.showTime[0] = read("additional", "showtime");
        r.scenes[0] = makeScene("vta_totem_effect_red_fireshards");
    }
    // A stage 4 totem may fire twice before it is released; see the end of UpdateCurrent.
    secondShot = stage[static_cast<size_t>(r.colour)] == 4;
}

void CTotemManager::MakeVideos(int32_t colour) {
    if (!valid(colour)) return;
    const int32_t s = stage[static_cast<size_t>(colour)];
    auto videos = std::make_unique<CTotemClipSequence>();
    // The push order is the clip index used everywhere else; only index 2, the idle clip, gets the
    // last argument set.
    for (int i = 0; i < 4; ++i)
        videos->clips.push_back(
            totemClipFactory()(totemVideoPath(colour, s, i, false), totemVideoPath(colour, s, i, true), i == 2));
    videos->Start();
    current.videos = std::move(videos);
    lastFrame = 0;
}

void CTotemManager::Update(float dt) {
    ProcessRequests();
    // Totem time runs at one and a half times real time, so a delete period of 3 lasts 2 seconds.
    const float d = 1.5f * dt;
    for (auto it = released.begin(); it != released.end();) {
        if (it->deleteCountdown > 0) it->deleteCountdown -= d;
        // The erase returns the next element, so the iterator moves on only when nothing was
        // erased. With a delete period of 0 the record goes on the first pass.
        if (it->deleteCountdown <= 0)
            it = released.erase(it);
        else
            ++it;
    }
    UpdateCurrent(d);
    if (plateTimer > 0) plateTimer = std::max(0.0f, plateTimer - d);
}

void CTotemManager::UpdateCurrent(float d) {
    TotemRecord& r = current;
    if (r.state == TotemRecord::kNone || !r.videos) return;
    CTotemClipSequence& seq = *r.videos;
    const int32_t i = seq.current;
    const bool waiting = i == 1 || i == 2;
    // Cancels the speed-up from Update: 1.5 * 0.6666667 is about 1, so the waiting clips run at
    // real time.
    if (waiting) d *= 0.6666667f;
    // The index i was taken before this step, so the frame read below belongs to the clip that was
    // playing when the step began, even if the sequence has moved on.
    seq.Update(d);
    r.time += d;
    const int32_t f = seq.Clip(i) ? seq.Clip(i)->Frame() : 0;
    const int32_t startFrame = totemTuningInt(format("totem_effect_%s_start_frame", kEffectNames[r.colour], ""));
    if (waiting) {
        if (r.fireRequested) {
            seq.PlayAt(3);
            // The end marks on the waiting clips are cleared once the firing is asked for; the
            // second shot below sets them again.
            for (int v : {1, 2})
                if (CTotemClip* clip = seq.Clip(v)) clip->SetEndMark(false);
        }
        // The rest clock runs on while a firing is asked for too; the gesture
        // it brings then delays the firing by one step at most.
        r.restTimer += d;
        // The rest gesture starts only when the frame number has dropped, that is when the idle
        // clip has wrapped round, so the loop is not cut in the middle.
        if (r.restTimer > restPeriod && f < lastFrame) {
            r.restTimer = 0;
            seq.PlayAt(1);
        }
        lastFrame = f;
    }
    // The effect is launched once, on the first step past the tuned start frame. With a start
    // frame of 20 that is frame 21 or later.
    if (i == 3 && f > startFrame && !r.fired) {
        FireTotem(r.colour);
        r.fired = true;
    }
    if (i == 3 && f == 0 && !r.fireStartSeen) {
        r.fireStartSeen = true;
        r.fireStart = r.time;
    }
    if (seq.playing) return;
    // The firing video has ended. A firing video that ended before its start
    // frame (missing or short) never reached the launch above: without this
    // the called totem would be released without its effect.
    if (!r.fired) {
        FireTotem(r.colour);
        r.fired = true;
    }
    seq.Start();
    // After the first of two shots the totem goes back to idling and must be matched again.
    // Clearing secondShot makes the next firing the last.
    if (secondShot) {
        for (int v : {1, 2})
            if (CTotemClip* clip = seq.Clip(v)) clip->SetEndMark(true);
        seq.PlayAt(2);
        r.restTimer = 0;
        r.fireRequested = r.fired = false;
        r.state = TotemRecord::kWaiting;
        secondShot = false;
    } else {
        // The record is released standing on the firing clip, which Draw needs to fade it. The
        // local reference r must not be used after Release.
        seq.PlayAt(3);
        Release();
    }
}

void CTotemManager::GetTotemPosition(float& x, float& y, float& z) const {
    x = current.totemX;
    y = current.totemY;
    z = current.totemZ;
}

void CTotemManager::FireTotem(int32_t colour) {
    if (!valid(colour) || stage[static_cast<size_t>(colour)] <= 0 || !board) return;
    CRoundMode* mode = board->GetRoundMode();
    if (!mode) return;
    const int32_t s = stage[static_cast<size_t>(colour)];
    // The round mode may take over the activation by returning true; then no statistics,
    // achievement or effect follow.
    if (mode->OnTotemActivated(board->GetController(), colour, s)) return;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    ++profile.statistics.totalTotemCount;
    ++profile.roundRecord.totems;
    // The position is refreshed before the effect is made, so GetTotemPosition reports the place
    // of the totem that fires.
    UpdateTotemPosition(colour);
    profile.achievements[static_cast<size_t>(kAchievements[colour])].Add(1);
    if (std::unique_ptr<CGameEffect> effect = makeTotemEffect(colour, board, mode, s)) {
        board->effects->AddEffect(std::move(effect), 0, true);
        ++firedCount;
    }
}

// The base lies left of and below the window centre. At 1920 by 1080 and scale 1 it is x = 960 -
// 464 = 496 and y = 540 + 245 = 785.
void CTotemManager::PlaceBase() {
    float w = 0, h = 0;
    layoutWindowSize(w, h);
    const float k = boardLayoutScale();
    baseX = std::floor(w / 2 - 464 * k);
    baseY = std::floor(h / 2 + 245 * k);
    baseZ = 100;
}

// The base must be placed first, since loading the scenes derives all positions from it.
void CTotemManager::Relayout() {
    PlaceBase();
    if (current.state != TotemRecord::kNone) LoadEffectScenes(false);
}

// Only the firing clip fades; other clips stay opaque and merely shrink. A fade of 0.5 gives alpha
// 127, so the tint is 0x7FFFFFFF. The clamp keeps the alpha within one byte.
uint32_t CTotemManager::ReleasedTint(int32_t index, float fade) {
    if (index != 3) return 0xFFFFFFFF;
    const auto alpha = static_cast<uint32_t>(std::clamp(fade, 0.0f, 1.0f) * 255);
    return (alpha << 24) | 0xFFFFFF;
}

void CTotemManager::Draw() {
    if (!elementCanDraw()) return;
    if (!plateScene) plateScene = makeScene("totem_plate_vta");
    if (plateScene) {
        // The angle runs from 0 to minus half a turn as the timer falls: with period 2 and timer 1
        // it is -pi / 2. The period test also guards the division.
        const float a = plateTimer > 0 && platePeriod > 0 ? (plateTimer - platePeriod) * kPi / platePeriod : 0.0f;
        kiln::Matrix4 turn = kiln::Matrix4::identity();
        turn.m[0] = std::cos(a);
        turn.m[2] = -std::sin(a);
        turn.m[8] = std::sin(a);
        turn.m[10] = std::cos(a);
        bool narrow = false;
        if (kiln::DeviceManager::exists()) {
            const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
            narrow = device.isAspect4x3() || device.isAspect5x4();
        }
        kiln::Matrix4 m =
            matrixProduct(matrixProduct(rotationXMatrix(kPi / 2), turn), scaleMatrix(narrow ? 2.6f : 2.45f));
        m.m[12] = baseX;
        m.m[13] = baseY;
        m.m[14] = 0;
        plateScene->drawNow(m, 0, 0, false, 0xFFFFFFFF);
    }
    for (TotemRecord& r : released) {
        const float f = deletePeriod > 0 ? r.deleteCountdown / deletePeriod : 0.0f;
        if (!r.videos || !r.videos->playing) continue;
        // The scale is set first and the translation written in directly, so the totem shrinks
        // about its own position and the position is not scaled.
        kiln::Matrix4 m = scaleMatrix(f);
        m.m[12] = r.totemX;
        m.m[13] = r.totemY;
        m.m[14] = r.totemZ;
        if (CTotemClip* clip = r.videos->CurrentClip()) clip->Draw(m, ReleasedTint(r.videos->current, f));
    }
    if (current.state == TotemRecord::kNone || !current.videos) return;
    if (CTotemClip* clip = current.videos->CurrentClip())
        clip->Draw(kiln::Matrix4::translation(current.totemX, current.totemY, current.totemZ), 0xFFFFFFFF);
    DrawCurrentScenes();
}

void CTotemManager::DrawCurrentScenes() {
    TotemRecord& r = current;
    const int32_t video = r.videos->current;
    const float t = r.time;
    // Slot 1, the appear scene, is shown only during the first clip; the aura slots may show
    // during any clip.
    for (int k = video == 0 ? 1 : 2; k < TotemRecord::kScenes; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (!r.scenes[i] || t < r.delayStart[i]) continue;
        // Each scene repeats a cycle of showing and pausing. With start 0.5, show time 2 and pause
        // 1, t = 3 is 2.5 into the cycle and hidden, while t = 4 is 0.5 into the next and shown.
        if (std::fmod(t - r.delayStart[i], r.showTime[i] + r.delayBetween[i]) > r.showTime[i]) continue;
        r.scenes[i]->enqueue(kiln::Matrix4::translation(r.sceneX[i], r.sceneY[i], r.sceneZ[i]), t, t, false,
                             0xFFFFFFFF);
    }
    if (r.colour != 0 || !r.scenes[0]) return;
    // The red scene follows the clips instead of the plain clock: while waiting it runs on the
    // rest timer, and during the firing clip it continues from its common end with the ending flag
    // set. Without a model the ending starts at 0.
    float sceneTime = t;
    bool ending = false;
    if (video == 1 || video == 2) {
        sceneTime = r.restTimer + 2.1f;
    } else if (video == 3) {
        const kiln::VTAModel* model = r.scenes[0]->getModel();
        sceneTime = t - r.fireStart + (model ? model->getCommonEnd() : 0.0f);
        ending = true;
    }
    r.scenes[0]->enqueue(kiln::Matrix4::translation(r.sceneX[0], r.sceneY[0], r.sceneZ[0]), sceneTime, sceneTime,
                         ending, 0xFFFFFFFF);
}

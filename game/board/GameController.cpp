/*
 * Drives a game through its round modes as a state machine, and owns the modes, the current board
 * and the sound bank. Start builds a board for the first mode; Update then steps the intros, the
 * start sequence, play and the end check, which leads to the next mode or to a win or lose
 * sequence and the results. Round elements take their time from the two draw passes instead, so a
 * frame needs Update as well as DrawBack, DrawBoard and DrawFront. Pointer input reaches the board
 * only during play.
 */
#include "game/board/GameController.h"

#include "game/board/Board.h"
#include "game/board/RoundElementSeams.h"
#include "game/board/RoundMode.h"
#include "game/board/Scorer.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"

namespace {
// Borrowed from the controller that published it; null while there is none, which makes the play
// calls silent.
kiln::SoundBank* g_sounds = nullptr;

// Any negative volume means that the sound keeps the volume it was loaded with.
constexpr float kDefaultVolume = -1.0f;

std::vector<GameSoundEntry> makeSoundTable() {
    std::vector<GameSoundEntry> table = {
        {"sfx_points", "store/sfx/points.wav", kDefaultVolume},
        {"sfx_frenzy", "store/sfx/frenzy.wav", kDefaultVolume},
        {"sfx_wrong_move", "store/sfx/wrong_move.wav", kDefaultVolume},
        {"sfx_tokken_fall", "store/sfx/tokken_fall.wav", 0.5f},
        {"sfx_tokken_select", "store/sfx/tokken_select.wav", kDefaultVolume},
        {"sfx_tokkens_destroy1", "store/sfx/tokkens_destroy1.wav", kDefaultVolume},
        {"sfx_tokkens_destroy2", "store/sfx/tokkens_destroy2.wav", kDefaultVolume},
        {"sfx_tokkens_destroy3", "store/sfx/tokkens_destroy3.wav", kDefaultVolume},
        {"sfx_mix", "store/sfx/mix.wav", kDefaultVolume},
        {"sfx_violet_throw", "store/sfx/Totem_Violet_1.wav", kDefaultVolume},
        {"sfx_red_throw", "store/sfx/Totem_Red_1.wav", kDefaultVolume},
        {"sfx_red_apply", "store/sfx/Totem_Red_2.wav", kDefaultVolume},
        {"sfx_orange_throw", "store/sfx/Totem_Orange_1.wav", kDefaultVolume},
        {"sfx_green_throw", "store/sfx/Totem_Green_1.wav", kDefaultVolume},
        {"sfx_green_apply", "store/sfx/Totem_Green_2.wav", kDefaultVolume},
        {"sfx_blue_throw", "store/sfx/Totem_Blue_1.wav", kDefaultVolume},
        {"sfx_blue_apply", "store/sfx/Totem_Blue_2.wav", kDefaultVolume},
        {"sfx_white_throw", "store/sfx/Totem_Gray_1.wav", 0.7f},
        {"sfx_gray_apply", "store/sfx/Totem_Gray_2.wav", kDefaultVolume},
        {"sfx_yellow_throw", "store/sfx/Totem_Yellow_1.wav", 0.9f},
        {"sfx_yellow_apply", "store/sfx/Totem_Yellow_2.wav", kDefaultVolume},
        {"sfx_crystal_fly", "store/sfx/crystal_fly.wav", 1.1f},
        {"sfx_multiplier", "store/sfx/multiplier.wav", kDefaultVolume},
        {"sfx_bonus", "store/sfx/bonus.wav", kDefaultVolume},
        {"sfx_dudodaruvo_lotok", "store/sfx/dudodaruvo_lotok.wav", 0.9f},
        {"sfx_bonus_dynamite", "store/sfx/Bonus_bomb.wav", 0.9f},
        {"sfx_bonus_lightning", "store/sfx/Bonus_light.wav", kDefaultVolume},
        {"sfx_bonus_extratime", "store/sfx/Bonus_time.wav", 1.1f},
        {"sfx_sacred_fire_token_hit", "store/sfx/sacred_token.wav", kDefaultVolume},
        {"sfx_sacred_fire_progress", "store/sfx/sacred_target.wav", kDefaultVolume},
        {"sfx_frog_token_hit", "store/sfx/frog_hit.wav", kDefaultVolume},
        {"sfx_mosaic_hit", "store/sfx/mosaic_grunt.wav", kDefaultVolume},
        {"sfx_spring_water", "store/sfx/spring_cell.wav", kDefaultVolume},
        {"sfx_spring_win", "store/sfx/spring_win.wav", kDefaultVolume},
        {"sfx_get_pair_match", "store/sfx/pair_destr.wav", 0.5f},
        {"sfx_quest_task_completed", "store/sfx/quest_win.wav", kDefaultVolume},
        {"sfx_ice_hit", "store/sfx/ice_break2.wav", kDefaultVolume},
        {"sfx_valdor_freezing_pb", "store/sfx/valdor_freezing_bar.wav", kDefaultVolume},
        {"sfx_valdor_freezing_gf", "store/sfx/valdor_freezing_pole.wav", kDefaultVolume},
        {"sfx_valdor_howls", "store/sfx/valdor_howls.wav", kDefaultVolume},
        {"sfx_valdor_growl", "store/sfx/valdor_growl.wav", kDefaultVolume},
        {"sfx_win", "store/sfx/win.wav", kDefaultVolume},
        {"sfx_orrik_sneeze", "store/sfx/orrik_apchi.wav", kDefaultVolume},
    };
    // The combo sounds 2 to 10, one after another.
    static const char* const kComboNames[] = {"sfx_combo_2", "sfx_combo_3", "sfx_combo_4", "sfx_combo_5", "sfx_combo_6",
                                              "sfx_combo_7", "sfx_combo_8", "sfx_combo_9", "sfx_combo_10"};
    // Paired with the names by index, and the loop takes its count from the names, so both arrays
    // must grow together and in the same order.
    static const char* const kComboFiles[] = {"store/sfx/combo2.wav", "store/sfx/combo3.wav", "store/sfx/combo4.wav",
                                              "store/sfx/combo5.wav", "store/sfx/combo6.wav", "store/sfx/combo7.wav",
                                              "store/sfx/combo8.wav", "store/sfx/combo9.wav", "store/sfx/combo10.wav"};
    for (size_t i = 0; i < std::size(kComboNames); ++i)
        table.push_back({kComboNames[i], kComboFiles[i], kDefaultVolume});
    table.push_back({"sfx_orrik_defrost", "store/sfx/orrik_defrost.wav", kDefaultVolume});
    return table;
}

}  // namespace

const std::vector<GameSoundEntry>& gameSoundTable() {
    // Built at the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<GameSoundEntry> table = makeSoundTable();
    return table;
}

kiln::SoundBank* gameSoundBank() {
    return g_sounds;
}

void playGameSound(const char* name, bool unlessPlaying) {
    if (!g_sounds) return;
    kiln::Sound* sound = g_sounds->get(name);
    // An unknown name is passed over silently. With unlessPlaying a sound that is still running is
    // left alone and not restarted.
    if (!sound || (unlessPlaying && sound->isPlaying())) return;
    sound->play();
}

void resetRoundRecord() {
    CPlayerProfile::getInstance().roundRecord = RoundRecord{};
}

CGameController::CGameController() : sounds_(std::make_unique<kiln::SoundBank>()) {
    resetRoundRecord();
    for (const GameSoundEntry& entry : gameSoundTable()) {
        // A file that fails to load is skipped and the rest still load; its name then plays
        // nothing.
        if (!sounds_->LoadSound(entry.file, entry.name) || entry.volume < 0) continue;
        if (kiln::Sound* sound = sounds_->get(entry.name)) sound->setVolume(entry.volume);
    }
    // Published after the loop, so playGameSound doesn't meet a half-filled bank.
    g_sounds = sounds_.get();
}

CGameController::~CGameController() {
    // The board goes before the modes because its parts reach the current mode through it, as the
    // effect queue does. Reset and Finish keep the same order.
    board_.reset();
    modes_.clear();
    // Another controller may have published its own bank since; that one must stay.
    if (g_sounds == sounds_.get()) g_sounds = nullptr;
}

void CGameController::SetRoundModes(std::vector<std::unique_ptr<CRoundMode>> modes) {
    modes_.clear();
    for (std::unique_ptr<CRoundMode>& mode : modes) {
        // Null entries are dropped, so currentIndex counts only real modes, in the order given.
        if (!mode) continue;
        mode->controller = this;
        modes_.push_back(std::move(mode));
    }
}

void CGameController::SetRoundMode(std::unique_ptr<CRoundMode> mode) {
    // Filled with push_back because an initializer list would have to copy the unique_ptr.
    std::vector<std::unique_ptr<CRoundMode>> modes;
    modes.push_back(std::move(mode));
    SetRoundModes(std::move(modes));
}

void CGameController::DeleteRoundModes() {
    modes_.clear();
}

void CGameController::Start() {
    paused = false;
    currentIndex = 0;
    RebuildBoard();
}

void CGameController::RebuildBoard() {
    // Destroys the old board first; the assignment alone would build the new one while the old
    // still existed.
    board_.reset();
    board_ = std::make_unique<CBoard>(this);
    // Without a mode the durations stay as they were.
    if (CRoundMode* mode = GetCurrentRoundMode()) mode->GetStateDurations(duration);
    // Every state's timer is cleared, as the new mode passes through the same states again.
    for (float& e : elapsed) e = 0;
    SetState(kIntro1);
}

bool CGameController::NextMode() {
    ++currentIndex;
    // On false the old board is still there and the index stands past the modes; Update answers
    // that with Finish.
    if (!GetCurrentRoundMode()) return false;
    RebuildBoard();
    return true;
}

void CGameController::ForceWin() {
    if (CRoundMode* mode = GetCurrentRoundMode()) mode->ForceWin();
    // Skips the rest of play, but the win still passes through the board's phase in the end check.
    SetState(kEndCheck);
}

void CGameController::Reset() {
    // Unlike Finish, this leaves the pause flag alone and ends in the state without a level.
    board_.reset();
    modes_.clear();
    SetState(kNoLevel);
}

void CGameController::Finish() {
    paused = false;
    board_.reset();
    modes_.clear();
    SetState(kDone);
}

void CGameController::SetState(int32_t n) {
    // A number outside the table is ignored, which protects the elapsed and duration arrays
    // indexed by levelState.
    if (n < 0 || n >= kStateCount) return;
    // Entering a state restarts its timer, even when it is the current state.
    elapsed[n] = 0;
    levelState = n;
}

bool CGameController::AdvanceStateTimer(float dt) {
    if (paused) return false;
    float& e = elapsed[levelState];
    e += dt;
    if (e < duration[levelState]) return false;
    // Held at the limit, so later calls keep answering true. With a duration of 0.5 and steps of
    // 0.2 the third call reaches 0.6, stores 0.5 and answers true. The surplus is not carried into
    // the next state.
    e = duration[levelState];
    return true;
}

void CGameController::Update(float dt) {
    if (paused) return;
    CRoundMode* mode = GetCurrentRoundMode();
    switch (levelState) {
        case kIntro1:
        case kIntro2:
        case kIntro3:
            // Goes to the next number, so the order of the state constants decides what follows
            // each intro.
            if (AdvanceStateTimer(dt)) SetState(levelState + 1);
            break;
        case kStartSequence: {
            // Only keeps the elapsed time; the state ends when the sequence is finished, not when
            // the timer runs out.
            static_cast<void>(AdvanceStateTimer(dt));
            const CRoundElement* start = mode ? mode->GetElement("start_sequence") : nullptr;
            // The board stands still for as long as the sequence asks to come before its start.
            if (board_ && !startSequenceBeforeBoardStart(start)) board_->Update(dt, false);
            if (sequenceFinished(start)) SetState(kPlaying);
            break;
        }
        case kPlaying: {
            static_cast<void>(AdvanceStateTimer(dt));
            CPlayerProfile& profile = CPlayerProfile::getInstance();
            // Counted in this state alone and not while paused, so intros and end sequences add no
            // playing time.
            profile.statistics.totalGameTime += dt;
            profile.roundRecord.playTime += dt;
            // The board's step moves on to the end check when the round is decided.
            if (board_) board_->Update(dt, false);
            break;
        }
        case kEndCheck: {
            static_cast<void>(AdvanceStateTimer(dt));
            // Without a board there is no phase to read, and the state simply stays.
            if (!board_) break;
            board_->Update(dt, true);
            RoundRecord& record = CPlayerProfile::getInstance().roundRecord;
            // A finished board leads to the next mode at once, whereas a won or lost one waits for
            // the mode's end animation. Without a mode there is nothing to wait for.
            if (board_->phase == BOARD_DONE) {
                SetState(kNextMode);
            } else if (board_->phase == BOARD_WON && (!mode || mode->IsEndAnimationDone())) {
                record.won = true;
                // Read here while the board still exists, because Finish destroys it together with
                // its scorer. Leaving the state makes this happen once per result.
                record.score = board_->scorer->GetScore();
                SetState(kWinSequence);
            } else if (board_->phase == BOARD_LOST && (!mode || mode->IsEndAnimationDone())) {
                record.score = board_->scorer->GetScore();
                SetState(kLoseSequence);
            }
            break;
        }
        case kNextMode:
            // Must come before NextMode, which moves the index; afterwards the call would reach
            // the new mode's elements.
            StopElementEffects();
            if (!NextMode()) Finish();
            break;
        case kWinSequence:
        case kLoseSequence: {
            static_cast<void>(AdvanceStateTimer(dt));
            // The board keeps stepping behind the sequence, with the same flag as in the end
            // check.
            if (board_) board_->Update(dt, true);
            const char* key = levelState == kWinSequence ? "win_sequence" : "lose_sequence";
            if (sequenceFinished(mode ? mode->GetElement(key) : nullptr)) SetState(kResults);
            break;
        }
        case kResults:
            // Must come before Finish, which deletes the mode that owns these effects.
            StopElementEffects();
            Finish();
            break;
        default:
            break;
    }
}

void CGameController::SetPaused(bool on) {
    if (CRoundMode* mode = GetCurrentRoundMode()) pauseTimer(mode->GetElement("timer"), on);
    if (board_) board_->hints.SetActive(!on);
}

void CGameController::DrawBack(float dt) {
    if (levelState == kNoLevel) return;
    // False selects the elements behind the board and true, in DrawFront, those before it. Each
    // pass hands on dt, so leaving one out also stops its elements' time.
    if (CRoundMode* mode = GetCurrentRoundMode()) mode->UpdateElements(this, dt, false);
    // The queued back elements have to be drawn before the depth is cleared; after that their
    // depths can't hide the board.
    kiln::flushDrawQueue(0, 0, -1);
    if (kiln::DeviceManager::exists())
        if (kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer()) renderer->clearDepth();
}

void CGameController::DrawBoard() {
    // A range test on the state numbers: the board is hidden in the first intro and shown from the
    // second up to the results. The constants must keep that order.
    if (board_ && levelState >= kIntro2 && levelState <= kResults) board_->Draw();
}

void CGameController::DrawFront(float dt) {
    if (CRoundMode* mode = GetCurrentRoundMode()) mode->UpdateElements(this, dt, true);
    // Drawn after the front elements, so these effects lie over them.
    if (board_ && levelState >= kIntro2 && levelState <= kResults) board_->DrawForegroundEffects();
}

bool CGameController::IsOnBoard(float px, float py) const {
    return CBoard::OnBoard(screenToBoardColumn(px), screenToBoardRow(py));
}

void CGameController::HandleClick(float px, float py) {
    if (levelState != kPlaying || paused || !board_) return;
    const int x = screenToBoardColumn(px), y = screenToBoardRow(py);
    // Clicks beside the board are dropped here, so the board receives only valid cells.
    if (CBoard::OnBoard(x, y)) static_cast<void>(board_->HandleClick(x, y));
}

void CGameController::HandlePointerMove(float px, float py) {
    // The same gate as for clicks: a drag is ignored during intros, pauses and end sequences.
    if (levelState != kPlaying || paused || !board_) return;
    const int x = screenToBoardColumn(px), y = screenToBoardRow(py);
    if (CBoard::OnBoard(x, y)) static_cast<void>(board_->HandleDrag(x, y));
}

void CGameController::Relayout() {
    if (board_) board_->Relayout();
    if (CRoundMode* mode = GetCurrentRoundMode()) mode->Layout();
}

void CGameController::StopElementEffects() {
    if (CRoundMode* mode = GetCurrentRoundMode()) mode->StopElementEffects();
}

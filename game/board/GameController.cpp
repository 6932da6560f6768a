#include "game/board/GameController.h"

#include "game/board/Board.h"
#include "game/board/RoundMode.h"

namespace {
kiln::SoundBank* g_sounds = nullptr;
}

kiln::SoundBank* gameSoundBank() {
    return g_sounds;
}

void playGameSound(const char* name, bool unlessPlaying) {
    if (!g_sounds) return;
    kiln::Sound* sound = g_sounds->get(name);
    if (!sound || (unlessPlaying && sound->isPlaying())) return;
    sound->play();
}

CGameController::CGameController() : sounds_(std::make_unique<kiln::SoundBank>()) {
    g_sounds = sounds_.get();
}

CGameController::~CGameController() {
    board_.reset();
    modes_.clear();
    if (g_sounds == sounds_.get()) g_sounds = nullptr;
}

void CGameController::SetRoundModes(const std::vector<CRoundMode*>& modes) {
    modes_.clear();
    for (CRoundMode* mode : modes) {
        mode->controller = this;
        modes_.emplace_back(mode);
    }
}

void CGameController::Start() {
    paused = false;
    currentIndex = 0;
    RebuildBoard();
}

void CGameController::RebuildBoard() {
    board_.reset();
    board_ = std::make_unique<CBoard>(this);
    SetState(kPlaying);
}

void CGameController::Update(float dt) {
    if (paused || !board_) return;
    if (levelState == kPlaying)
        board_->Update(dt, false);
    else if (levelState == kEndCheck)
        board_->Update(dt, true);
}

void CGameController::DrawBack(float dt) {
    if (levelState == kNoLevel) return;
    if (CRoundMode* mode = GetCurrentRoundMode()) mode->UpdateElements(this, dt, false);
}

void CGameController::DrawBoard() {
    if (board_ && levelState >= 2 && levelState <= 10) board_->Draw();
}

void CGameController::DrawFront(float dt) {
    if (CRoundMode* mode = GetCurrentRoundMode()) mode->UpdateElements(this, dt, true);
    if (board_ && levelState >= 2 && levelState <= 10) board_->DrawForegroundEffects();
}

void CGameController::HandleClick(float px, float py) {
    if (levelState != kPlaying || paused || !board_) return;
    const int x = screenToBoardColumn(px), y = screenToBoardRow(py);
    if (CBoard::OnBoard(x, y)) static_cast<void>(board_->HandleClick(x, y));
}

void CGameController::HandlePointerMove(float px, float py) {
    if (levelState != kPlaying || paused || !board_) return;
    const int x = screenToBoardColumn(px), y = screenToBoardRow(py);
    if (CBoard::OnBoard(x, y)) static_cast<void>(board_->HandleDrag(x, y));
}

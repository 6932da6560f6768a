#include "game/board/EffectQueue.h"

#include <algorithm>

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/GameEffect.h"
#include "game/board/RoundMode.h"

CEffectQueue::~CEffectQueue() {
    Clear();
}

void CEffectQueue::Clear() {
    clock_ = 0;
    for (Entry& e : effects_) delete e.effect;
    for (BonusAction& b : bonuses_) delete b.bonus;
    effects_.clear();
    bonuses_.clear();
}

void CEffectQueue::Add(CGameEffect* effect, float delay, bool atEnd, bool front) {
    if (!effect) return;
    const Entry entry{effect, clock_ + delay, front, 0};
    if (atEnd)
        effects_.push_back(entry);
    else
        effects_.insert(effects_.begin(), entry);
}

void CEffectQueue::AddEffect(CGameEffect* effect, float delay, bool atEnd) {
    Add(effect, delay, atEnd, false);
}

void CEffectQueue::AddForegroundEffect(CGameEffect* effect, float delay, bool atEnd) {
    Add(effect, delay, atEnd, true);
}

void CEffectQueue::QueueBonusAction(CBonus* bonus, int32_t x, int32_t y, uint32_t kind) {
    if (bonus) bonuses_.push_back(BonusAction{bonus, x, y, kind});
}

void CEffectQueue::Update(float dt) {
    clock_ += dt;
    // Effects may queue further effects while they run: walk by index.
    for (size_t i = 0; i < effects_.size(); ++i) {
        Entry& e = effects_[i];
        if (e.state == 0 && clock_ >= e.start) {
            e.state = 1;
            e.effect->Begin();
        } else if (e.state == 1 && e.effect->Advance(dt)) {
            effects_[i].state = 2;  // Finish may have queued more effects
        }
    }
    std::vector<BonusAction> actions;
    actions.swap(bonuses_);
    CRoundMode* mode = board_ ? board_->GetRoundMode() : nullptr;
    for (BonusAction& a : actions) {
        if (mode) mode->OnBonusUsed(a.x, a.y, a.kind, a.bonus);
        a.bonus->Activate(a.x, a.y, a.kind);
        delete a.bonus;
    }
    std::erase_if(effects_, [](const Entry& e) {
        if (e.state != 2) return false;
        delete e.effect;
        return true;
    });
}

bool CEffectQueue::IsBusy() const {
    if (!bonuses_.empty()) return true;
    for (const Entry& e : effects_)
        if (e.state == 0 || (e.state == 1 && e.effect->blocking)) return true;
    return false;
}

void CEffectQueue::Draw() {
    for (Entry& e : effects_)
        if (e.state == 1 && !e.front) e.effect->Draw();
    for (BonusAction& a : bonuses_)
        a.bonus->Draw(boardCellToScreenX(static_cast<float>(a.x)), boardCellToScreenY(static_cast<float>(a.y)), 0);
}

void CEffectQueue::DrawForeground() {
    for (Entry& e : effects_)
        if (e.state == 1 && e.front) e.effect->Draw();
}

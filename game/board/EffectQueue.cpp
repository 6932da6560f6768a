/*
 * Steps the board's timed effects and fired bonuses through one update in a fixed order. Effects
 * go from waiting to running to finished against the queue's clock, then the bonus actions run
 * until none is left, and only then are finished entries erased. Because bonuses follow the
 * effects, one queued by an effect acts in the same update, while an effect added by a bonus can't
 * start before the next.
 */
#include "game/board/EffectQueue.h"

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/GameEffect.h"
#include "game/board/RoundMode.h"
#include "game/data/PlayerProfile.h"

CEffectQueue::~CEffectQueue() {
    Clear();
}

void CEffectQueue::Clear() {
    clock_ = 0;
    for (Entry& e : effects_) e.effect.reset();
    for (BonusAction& b : bonuses_) b.bonus.reset();
    effects_.clear();
    bonuses_.clear();
}

void CEffectQueue::Add(std::unique_ptr<CGameEffect> effect, float delay, bool atEnd, bool front) {
    if (!effect) return;
    // The delay becomes an absolute time on the queue's clock, so waiting entries need no
    // countdown of their own.
    Entry entry{std::move(effect), clock_ + delay, front, kWaiting};
    if (atEnd)
        effects_.push_back(std::move(entry));
    else
        effects_.push_front(std::move(entry));
}

void CEffectQueue::AddEffect(std::unique_ptr<CGameEffect> effect, float delay, bool atEnd) {
    Add(std::move(effect), delay, atEnd, false);
}

void CEffectQueue::AddForegroundEffect(std::unique_ptr<CGameEffect> effect, float delay, bool atEnd) {
    Add(std::move(effect), delay, atEnd, true);
}

void CEffectQueue::QueueBonusAction(std::unique_ptr<CBonus> bonus, int32_t x, int32_t y, uint32_t kind) {
    if (bonus) bonuses_.push_back(BonusAction{std::move(bonus), x, y, kind});
}

void CEffectQueue::Update(float dt) {
    clock_ += dt;
    UpdateEffects(dt);
    RunBonusActions();
    RemoveFinished();
}

void CEffectQueue::UpdateEffects(float dt) {
    // List iterators stay valid while effects add entries before or after them.
    for (auto it = effects_.begin(); it != effects_.end(); ++it) {
        Entry& e = *it;
        if (e.state == kWaiting && e.startTime <= clock_) {
            e.state = kRunning;
            e.effect->Begin();
        }
        // A running effect (one started just now too) advances by dt; at its
        // duration it finishes. Finish may queue further effects.
        if (e.state == kRunning && e.effect->Advance(dt)) e.state = kFinished;
    }
}

void CEffectQueue::RunBonusActions() {
    // Without a board or a mode the bonuses still act and are counted; only the notice is left
    // out.
    CRoundMode* mode = board_ ? board_->GetRoundMode() : nullptr;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    while (!bonuses_.empty()) {
        // Taken out of the list before it runs, so Activate may queue more actions; the loop picks
        // those up too.
        BonusAction a = std::move(bonuses_.front());
        bonuses_.pop_front();
        if (mode) mode->OnBonusUsed(a.x, a.y, a.kind, a.bonus.get());
        a.bonus->Activate(a.x, a.y, a.kind);
        profile.statistics.totalBonusCount += 1;
        profile.roundRecord.bonuses += 1;
        a.bonus.reset();
    }
}

void CEffectQueue::RemoveFinished() {
    for (auto it = effects_.begin(); it != effects_.end();) {
        if (it->state == kFinished) {
            it->effect.reset();
            it = effects_.erase(it);
        } else {
            ++it;
        }
    }
}

// An effect that doesn't block still counts while it waits, and stops counting once it runs.
bool CEffectQueue::IsBusy() const {
    if (!bonuses_.empty()) return true;
    for (const Entry& e : effects_)
        if (e.state == kWaiting || (e.state == kRunning && e.effect->blocking)) return true;
    return false;
}

void CEffectQueue::Draw() {
    for (Entry& e : effects_)
        if (e.state == kRunning && !e.front) e.effect->Draw();
    // Bonuses queued since the last update are still pending here, so each stays visible at its
    // cell until it acts.
    for (BonusAction& a : bonuses_)
        a.bonus->DrawAt(boardCellToScreenX(static_cast<float>(a.x)), boardCellToScreenY(static_cast<float>(a.y)), 0);
}

void CEffectQueue::DrawForeground() {
    for (Entry& e : effects_)
        if (e.state == kRunning && e.front) e.effect->Draw();
}

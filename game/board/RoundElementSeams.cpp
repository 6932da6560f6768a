/*
 * Gives the round core free functions over CRoundElement, so that it can work without the concrete
 * element types. Elements are built through one file-wide factory pointer, read at the moment of
 * creation, so a replacement affects only elements made afterwards. The other functions forward to
 * the element itself or find its concrete type with dynamic_cast; those that cast have a fixed
 * answer for a null or unrelated element.
 */
#include "game/board/RoundElementSeams.h"

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/board/SandElements.h"
#include "game/board/TimerElement.h"

namespace {

std::unique_ptr<CRoundElement> builtInElement(const std::string& key) {
    if (key == "scores") return std::make_unique<CScoresElement>(0, 0, 0);
    if (key == "timer") return std::make_unique<CTimerElement>(0, 0, 0);
    if (key == "sand") return std::make_unique<CSandElement>(0, 0, 0);
    if (key == "jewels") return std::make_unique<CJewelsElement>(0, 0, 0);
    if (key == "background") return std::make_unique<CBackgroundElement>(0, 0, 0);
    if (key == "gamefield") return std::make_unique<CGameFieldElement>(0, 0, 0);
    if (key == "head") return std::make_unique<CHeadElement>(0, 0, 0);
    if (key == "start_sequence") return std::make_unique<CStartSequenceElement>(0, 0, 0);
    if (key == "win_sequence") return std::make_unique<CWinSequenceElement>(0, 0, 0);
    if (key == "lose_sequence") return std::make_unique<CLoseSequenceElement>(0, 0, 0);
    // An unknown key still gives an element, so this factory never answers null. An installed one
    // may, and CRoundMode::AddElement then leaves the key empty.
    return std::make_unique<CRoundElement>();
}

RoundElementFactory g_factory = &builtInElement;

}  // namespace

void setRoundElementFactory(RoundElementFactory factory) {
    // Null is never stored, which is why createStandardElement can call through the pointer
    // without a check.
    g_factory = factory ? factory : &builtInElement;
}

std::unique_ptr<CRoundElement> createStandardElement(const std::string& key) {
    return g_factory(key);
}

void placeElement(CRoundElement& element, float x, float y, float z) {
    element.SetPosition(x, y, z);
}

float elementDepth(const CRoundElement& element) {
    return element.z;
}

void notifyElement(CRoundElement& element, ElementNotice notice) {
    switch (notice) {
        case ElementNotice::kStopEffects:
            element.StopEffects();
            break;
        case ElementNotice::kRoundStarted:
            element.OnRoundStarted();
            break;
        case ElementNotice::kBoardWon:
            element.OnBoardWon();
            break;
        case ElementNotice::kComplete:
            element.OnComplete();
            break;
    }
}

bool startSequenceBeforeBoardStart(const CRoundElement* element) {
    const auto* sequence = dynamic_cast<const CStartSequenceElement*>(element);
    return sequence && sequence->IsBeforeBoardStart();
}

// Tries the start sequence first, then the end sequences through CEndSequenceElement. Null or an
// element of neither type answers true, so a missing sequence holds nothing up.
bool sequenceFinished(const CRoundElement* element) {
    if (const auto* start = dynamic_cast<const CStartSequenceElement*>(element)) return start->IsFinished();
    const auto* end = dynamic_cast<const CEndSequenceElement*>(element);
    return !end || end->IsFinished();
}

// On false, `medal` keeps the value the caller put there.
bool timerMedal(const CRoundElement* element, int32_t& medal) {
    const auto* timer = dynamic_cast<const CTimerElement*>(element);
    if (!timer) return false;
    medal = timer->GetMedal();
    return true;
}

void pauseTimer(CRoundElement* element, bool paused) {
    if (auto* timer = dynamic_cast<CTimerElement*>(element)) timer->SetPaused(paused);
}

void setFieldAnimation(CRoundElement* element, int32_t next, int32_t then) {
    if (auto* field = dynamic_cast<CGameFieldElement*>(element)) {
        field->next = next;
        field->after = then;
    }
}

#include "game/board/RoundElementSeams.h"

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"

namespace {

CRoundElement* builtInElement(const std::string& key) {
    if (key == "jewels") return new CJewelsElement();
    if (key == "start_sequence") return new CTimedSequenceElement(CTimedSequenceElement::kStart);
    if (key == "win_sequence") return new CTimedSequenceElement(CTimedSequenceElement::kWin);
    if (key == "lose_sequence") return new CTimedSequenceElement(CTimedSequenceElement::kLose);
    return new CRoundElement();
}

RoundElementFactory g_factory = &builtInElement;

}  // namespace

void setRoundElementFactory(RoundElementFactory factory) {
    g_factory = factory ? factory : &builtInElement;
}

CRoundElement* createStandardElement(const std::string& key) {
    return g_factory(key);
}

void placeElement(CRoundElement& element, float x, float y, float z) {
    element.x = x;
    element.y = y;
    element.z = z;
}

float elementDepth(const CRoundElement& element) {
    return element.z;
}

void notifyElement(CRoundElement&, ElementNotice) {}

bool startSequenceBeforeBoardStart(const CRoundElement* element) {
    const auto* sequence = dynamic_cast<const CTimedSequenceElement*>(element);
    return sequence && sequence->IsBeforeBoardStart();
}

bool sequenceFinished(const CRoundElement* element) {
    const auto* sequence = dynamic_cast<const CTimedSequenceElement*>(element);
    return !sequence || sequence->IsFinished();
}

bool timerMedal(const CRoundElement*, int32_t&) {
    return false;
}

void pauseTimer(CRoundElement*, bool) {}

void setFieldAnimation(CRoundElement*, int32_t, int32_t) {}

void CTimedSequenceElement::Update(CGameController* controller, float dt) {
    if (!controller) return;
    const int32_t state = controller->levelState;
    const CBoard* board = controller->GetBoard();
    const int32_t phase = board ? board->phase : BOARD_PLAYING;
    bool runs = false;
    switch (kind) {
        case kStart:
            runs = state == CGameController::kStartSequence;
            break;
        case kWin: {
            CRoundMode* mode = controller->GetCurrentRoundMode();
            runs =
                state == CGameController::kWinSequence ||
                (state == CGameController::kEndCheck && phase == BOARD_WON_PENDING && mode && !mode->HasEndAnimation());
            break;
        }
        case kLose:
            runs = state == CGameController::kLoseSequence ||
                   (state == CGameController::kEndCheck && (phase == BOARD_LOST_PENDING || phase == BOARD_LOST));
            break;
    }
    if (runs) time += dt;
}

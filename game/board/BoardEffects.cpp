#include "game/board/BoardEffects.h"

#include "game/board/Board.h"
#include "game/board/Scorer.h"

CMatch3Effect::CMatch3Effect(CBoard* owner, CRoundMode* roundMode, const std::vector<MatchRecord*>& group,
                             bool isDouble)
    : CGameEffect(owner, roundMode), size(static_cast<int32_t>(group.size())), doubleMatch(isDouble) {}

void CMatch3Effect::Start() {
    if (!board || !board->scorer) return;
    CScorer& scorer = *board->scorer;
    scorer.BeginEvent();
    scorer.comboCount += 1;
    scorer.doubleMatch = doubleMatch;
    scorer.chips = size;
    scorer.matchLength = size;
    int32_t points = 0, sizeClass = 0;
    std::u16string a, b, c, d;
    scorer.Evaluate(points, sizeClass, a, b, c, d);
    scorer.AddScore(points, MARK_SOURCE_MATCH);
}

CFlyingScoresTextEffect::CFlyingScoresTextEffect(CBoard* owner, CRoundMode* roundMode, float x, float y, int32_t scored,
                                                 int32_t sizeClass, uint32_t kind, int32_t source)
    : CGameEffect(owner, roundMode), points(scored) {
    if (board && board->scorer) board->scorer->AddScore(points, source);
}

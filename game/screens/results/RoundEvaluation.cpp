#include "game/screens/results/RoundEvaluation.h"

#include "kiln/src/graphics/TextObject.h"

RoundEvaluation::~RoundEvaluation() {
    if (debugLabels != nullptr) debugLabels->release();
    if (debugValues != nullptr) debugValues->release();
}

/*
 * Builds the skip label and computes its pulsing colour from a clock.
 */
#include "game/ui/SkipHint.h"

#include <cmath>

#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

std::unique_ptr<CGuiLabel> makeSkipHint() {
    auto hint = std::make_unique<CGuiLabel>(GuiAnchor(1.0f, 1.0f, 1.0f, 1.0f));
    hint->SetFont("menu_font");
    hint->SetText(kiln::LocaleManager::getInstance().getText("growth_skip"));
    hint->SetSize(layoutWidth(300), layoutHeight(100));
    return hint;
}

uint32_t skipHintColor(float clock) {
    // The sine is moved from -1..1 to 0..1: clock 0 gives alpha 0.5, 0.25 gives 1, 0.75 gives 0.
    return withAlpha((std::sin(2.0f * kPi * clock) + 1.0f) / 2.0f);
}

#include "game/modes/ComboMode.h"

#include <utility>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Picture.h"

namespace {

constexpr const char* kChipAtlas = "chips_jewels_atlas";
constexpr const char* kFilledMark = "goldplate";

void drawPicture(kiln::Picture* picture, float x, float y, float scale) {
    if (picture) picture->enqueue(matrixProduct(scaleMatrix(scale), kiln::Matrix4::translation(x, y, 0)));
}

void drawColour(uint32_t colour, float x, float y, float scale) {
    if (const char* name = getChipPictureName(colour)) drawPicture(elementAtlasPicture(kChipAtlas, name), x, y, scale);
}

}  // namespace

CComboMode::CComboMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    combosLeft = settings.GetInt("combo_mode_combo_count", 4);
    int32_t minimum = settings.GetInt("combo_mode_combo_lenth_min", 2);
    int32_t maximum = settings.GetInt("combo_mode_combo_lenth_max", 5);
    SoundLengths(minimum, maximum);
    for (int32_t i = 0; i < combosLeft; ++i) combos.push_back(MakeCombo(colorsMask, minimum, maximum));
}

void CComboMode::SoundLengths(int32_t& minimum, int32_t& maximum) {
    if (minimum > maximum) {
        kiln::Log::getInstance().warning("Combo: length range %i to %i is reversed, using %i to %i\n", minimum, maximum,
                                         maximum, minimum);
        std::swap(minimum, maximum);
    }
    if (minimum < 1) {
        const int32_t raisedMax = maximum < 1 ? 1 : maximum;
        kiln::Log::getInstance().warning("Combo: length range %i to %i holds empty combos, using 1 to %i\n", minimum,
                                         maximum, raisedMax);
        minimum = 1;
        maximum = raisedMax;
    }
}

CComboMode::Combo CComboMode::MakeCombo(uint32_t mask, int32_t minimum, int32_t maximum) {
    const int32_t length = minimum + kiln::randomInt() % (maximum - minimum + 1);
    Combo combo(static_cast<size_t>(length));
    for (Item& item : combo) item.colour = randomColorFromMask(mask);
    return combo;
}

void CComboMode::OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                         const int32_t*) {
    if (index > 0 || current >= static_cast<int32_t>(combos.size()) || !groups || !groupHasSwap) return;
    std::vector<uint32_t> colours;
    for (int32_t g = 0; g < count; ++g)
        if (groupHasSwap[g] && !groups[g].empty() && groups[g].front())
            colours.push_back(static_cast<uint32_t>(groups[g].front()->colour));
    FillFrom(colours);
}

void CComboMode::FillFrom(const std::vector<uint32_t>& colours) {
    std::vector<bool> spent(colours.size(), false);
    for (size_t i = 0; i < colours.size() && current < static_cast<int32_t>(combos.size()); ++i) {
        if (spent[i]) continue;
        Combo& combo = combos[static_cast<size_t>(current)];
        for (Item& item : combo)
            if (!item.filled && item.colour == colours[i]) {
                item.filled = true;
                spent[i] = true;
                break;
            }
        bool complete = true;
        for (const Item& item : combo) complete = complete && item.filled;
        if (!complete) continue;
        slide.value = 0;
        slide.Add(600.0f, 0.0f, 1.0f);
        --combosLeft;
        ++current;
        listOffset.Add(static_cast<float>(kRowStep), 0.5f, 1.0f);
        // Colours still free may fill the next combo: walk again from the first.
        i = static_cast<size_t>(-1);
    }
}

int32_t CComboMode::GetResult() {
    if (combosLeft <= 0) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CComboMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    static_cast<void>(listOffset.Update(dt));
    static_cast<void>(slide.Update(dt));
    listOffsetPixels = static_cast<int32_t>(listOffset.value);
    if (!elementCanDraw()) return;
    DrawCompletedCombo(static_cast<float>(listOffsetPixels - kRowStep * current),
                       static_cast<float>(static_cast<int32_t>(slide.value)));
    DrawComboList(static_cast<float>(listOffsetPixels));
}

void CComboMode::DrawCompletedCombo(float rowShift, float slideShift) const {
    if (current < 1 || current > static_cast<int32_t>(combos.size())) return;
    const Combo& done = combos[static_cast<size_t>(current - 1)];
    for (size_t i = 0; i < done.size(); ++i)
        drawColour(done[i].colour, 950.0f + slideShift + static_cast<float>(kRowStep * i), 130.0f - rowShift, 1.0f);
}

void CComboMode::DrawComboList(float rowShift) const {
    for (size_t d = static_cast<size_t>(current); d < combos.size(); ++d) {
        const float y = static_cast<float>(kRowStep * d) - rowShift + 200.0f;
        const bool isCurrent = static_cast<int32_t>(d) == current;
        for (size_t i = 0; i < combos[d].size(); ++i) {
            const Item& item = combos[d][i];
            if (isCurrent) {
                const float x = 950.0f + static_cast<float>(kRowStep * i);
                if (item.filled) drawPicture(elementPicture(kFilledMark), x, y, 1.0f);
                drawColour(item.colour, x, y, 1.0f);
            } else {
                drawColour(item.colour, 970.0f + static_cast<float>(50 * i), y, 0.5f);
            }
        }
    }
}

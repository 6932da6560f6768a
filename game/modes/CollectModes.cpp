#include "game/modes/CollectModes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/SandElements.h"
#include "game/board/Scorer.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/resource/LocaleManager.h"

// The working goal texts: "test_font", a box of 300 x 200 pixels at (1000, 50).
kiln::TextObject* goalText(const std::string& words, int32_t horizontalAlign) {
    if (!elementCanDraw()) return nullptr;
    const std::u16string wide = kiln::utf8ToWide(words);
    kiln::TextDescription d;
    d.fontId = "test_font";
    d.text = &wide;
    d.boxWidth = 300;
    d.boxHeight = 200;
    d.horizontalAlign = horizontalAlign;
    d.verticalAlign = kiln::kAlignTop;
    d.color = 0xFFFFFFFF;
    d.x = 1000;
    d.y = 50;
    d.z = 0;
    // Text objects are reference-counted engine objects: release(), never delete.
    return new kiln::TextObject(d);
}

void showCount(kiln::TextObject* text, int32_t n) {
    if (!text) return;
    static_cast<void>(text->setParameter("param", kiln::utf8ToWide(kiln::formatString("%i", n))));
    text->enqueue(kiln::Matrix4::identity());
}

namespace {

int32_t boardScore(const CGameController* controller) {
    const CBoard* board = controller ? controller->GetBoard() : nullptr;
    return board && board->scorer ? board->scorer->GetScore() : 0;
}

void scoreTargetPlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

// The won, lost or open verdict once the goal test has said no.
int32_t openOrLost(const CRoundMode& mode) {
    return roundTimeOver(mode) ? -1 : 0;
}

}  // namespace

bool roundTimeOver(const CRoundMode& mode) {
    const auto* timer = dynamic_cast<const CTimerElement*>(mode.GetElement("timer"));
    return timer && timer->IsTimeOver();
}

int32_t collectedCrystals(const CRoundMode& mode) {
    const auto* jewels = dynamic_cast<const CJewelsElement*>(mode.GetElement("jewels"));
    return jewels ? jewels->crystalCount.value : 0;
}

// ---- get_color -------------------------------------------------------------------------------

CGetColorRoundMode::CGetColorRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    targetCount = settings.GetInt("get_color_chips_to_collect", 20);
    chipKind = settings.GetInt("get_color_chip_type", 1);
    targetText = goalText(TargetText(targetCount, chipKind), kiln::kAlignLeft);
    title.Make(u"Get Color");
}

CGetColorRoundMode::~CGetColorRoundMode() {
    if (targetText) targetText->release();
}

std::string CGetColorRoundMode::PictureFor(int32_t kind) {
    switch (kind) {
        case CHIP_TYPE_RED:
            return "chip_red";
        case CHIP_TYPE_BLUE:
            return "chip_blue";
        case CHIP_TYPE_GREEN:
            return "chip_green";
        case CHIP_TYPE_ORANGE:
            return "chip_orange";
        case CHIP_TYPE_VIOLET:
            return "chip_violet";
        case CHIP_TYPE_YELLOW:
            return "chip_yellow";
        case CHIP_TYPE_GRAY:
            return "chip_gray";
        default:
            return "";
    }
}

std::string CGetColorRoundMode::TargetText(int32_t count, int32_t kind) {
    return kiln::formatString("Target: %i @basecolor @image=%s @newline now: %s", count, PictureFor(kind).c_str(),
                              "%param%");
}

void CGetColorRoundMode::OnChipDestroyed(CChip* chip) {
    if (chip && chip->kind == static_cast<uint32_t>(chipKind)) ++collected;
}

int32_t CGetColorRoundMode::GetResult() {
    if (collected >= targetCount) return 1;
    return openOrLost(*this);
}

void CGetColorRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    showCount(targetText, collected);
    title.Queue();
}

// ---- get_crystals ----------------------------------------------------------------------------

CGetCrystalsRoundMode::CGetCrystalsRoundMode() {
    targetCrystals = CGameSettings::getInstance().GetInt("get_crystals_target_value", 20);
    targetText = goalText(kiln::formatString("crystals left: @color=0xFF0000FF  %s", "%param%"), kiln::kAlignCenter);
    title.Make(u"Get score");
}

CGetCrystalsRoundMode::~CGetCrystalsRoundMode() {
    if (targetText) targetText->release();
}

int32_t CGetCrystalsRoundMode::CrystalsLeft() const {
    return std::max(0, targetCrystals - collectedCrystals(*this));
}

int32_t CGetCrystalsRoundMode::GetResult() {
    if (targetCrystals - collectedCrystals(*this) <= 0) return 1;
    return openOrLost(*this);
}

void CGetCrystalsRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    // The tube of the controller's current mode holds the count.
    const CRoundMode* current = owner ? owner->GetCurrentRoundMode() : nullptr;
    const int32_t left = std::max(0, targetCrystals - collectedCrystals(current ? *current : *this));
    showCount(targetText, left);
    title.Queue();
}

// ---- get_scores ------------------------------------------------------------------------------

CGetScoresRoundMode::CGetScoresRoundMode() {
    targetScore = CGameSettings::getInstance().GetInt("get_scores_target_value", 100000);
    float px, py;
    scoreTargetPlace(px, py);
    auto target = std::make_unique<CGetScoreTargetElement>(px, py, -100);
    target->goalValue = targetScore;
    target->progress = 0;
    AddElement("target", std::move(target));
    title.Make(kiln::LocaleManager::getInstance().getText("mech_get_scores"));
}

void CGetScoresRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    scoreTargetPlace(px, py);
    if (CRoundElement* target = GetElement("target")) target->SetPosition(px, py, -100);
    title.Place();
}

int32_t CGetScoresRoundMode::GetResult() {
    if (targetScore - boardScore(controller) <= 0) return 1;
    return openOrLost(*this);
}

void CGetScoresRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    const int32_t score = boardScore(owner);
    if (auto* target = dynamic_cast<CGetScoreTargetElement*>(GetElement("target")))
        target->progress = std::min(1.0f, static_cast<float>(score) / static_cast<float>(targetScore));
    title.Queue();
}

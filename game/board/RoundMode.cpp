#include "game/board/RoundMode.h"

#include <algorithm>
#include <bit>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/data/GameSettings.h"
#include "kiln/src/app/Random.h"

uint32_t randomColorFromMask(uint32_t mask) {
    const int draw = kiln::randomInt();
    const int n = std::popcount(mask);
    if (n == 0) return 0;
    int k = draw % n;
    for (uint32_t bit = 1; bit != 0; bit <<= 1)
        if ((mask & bit) && k-- == 0) return bit;
    return 0;
}

CRoundMode::CRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    ironMax = settings.GetInt("iron_max", 5);
    ironChance = settings.GetFloat("iron_chance", 0.1f);
    colorsMask = 0;
    for (char c : settings.GetText("colors_mask", "bgoprwy")) {
        switch (c) {
            case 'b':
            case 'B':
                colorsMask |= CHIP_TYPE_BLUE;
                break;
            case 'g':
            case 'G':
                colorsMask |= CHIP_TYPE_GREEN;
                break;
            case 'o':
            case 'O':
                colorsMask |= CHIP_TYPE_ORANGE;
                break;
            case 'p':
            case 'P':
                colorsMask |= CHIP_TYPE_VIOLET;
                break;
            case 'r':
            case 'R':
                colorsMask |= CHIP_TYPE_RED;
                break;
            case 'w':
            case 'W':
                colorsMask |= CHIP_TYPE_GRAY;
                break;
            case 'y':
            case 'Y':
                colorsMask |= CHIP_TYPE_YELLOW;
                break;
            default:
                break;
        }
    }
    if (colorsMask == 0) colorsMask = CHIP_TYPE_RED | CHIP_TYPE_BLUE | CHIP_TYPE_GREEN;
}

CRoundMode::~CRoundMode() = default;

bool CRoundMode::IsColorChip(const CChip* chip) {
    return chip && (chip->kind & kChipColorBits) != 0;
}

CChip* CRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY, int32_t gravity,
                              float startSpeed, float acceleration) {
    const uint32_t colour = randomColorFromMask(colorsMask);
    int32_t iron = 0;
    if (board)
        for (int x = 0; x < kBoardSize; ++x)
            for (int y = 0; y < kBoardSize; ++y) {
                const CChip* chip = board->cells[x][y].chip;
                if (chip && chip->kind == CHIP_TYPE_IRON) ++iron;
            }
    const bool isIron = iron < ironMax && ironChance * 1000.0f > static_cast<float>(kiln::randomInt() % 1000);
    return new CChip(board, isIron ? CHIP_TYPE_IRON : colour, 0, true, isIron ? 5u : 7u, spawnX, spawnY, cellX, cellY,
                     gravity, startSpeed, acceleration);
}

bool CRoundMode::CheckRoundEnd() {
    if (finished) return false;
    const int32_t r = GetResult();
    if (r != 1 && r != -1) return false;
    CBoard* board = nullptr;
    if (controller && controller->GetBoard()) board = controller->GetBoard();
    if (r == 1) finished = true;
    if (board) {
        board->phase = r == 1 ? BOARD_WON_PENDING : BOARD_LOST_PENDING;
        board->fireBonusesAtEnd = fireBonusesAtEnd;
        board->Emit(BoardEvent::kPhase, board->phase);
    }
    return true;
}

CRoundElement* CRoundMode::GetElement(const std::string& key) const {
    auto it = elements_.find(key);
    return it == elements_.end() ? nullptr : it->second.get();
}

void CRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    // Sorted by z; equal z keeps the key order.
    std::vector<CRoundElement*> list;
    for (auto& entry : elements_) {
        CRoundElement* element = entry.second.get();
        auto at = std::find_if(list.begin(), list.end(), [element](CRoundElement* e) { return e->z > element->z; });
        list.insert(at, element);
    }
    for (CRoundElement* element : list)
        if ((element->z > 0) == front) element->Update(owner, dt);
}

void CRoundMode::AddElement(const std::string& key, CRoundElement* element) {
    elements_[key].reset(element);
}

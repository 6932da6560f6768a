/*
 * Builds a round's rules from the level settings and the player's profile, then serves the board
 * during play with new chips, crystals and bonuses. The constructor fixes the colour mask, iron
 * limits and bonus slots and fills the element map, which later calls search by key. A round ends
 * through CheckRoundEnd or ForceWin: a win notifies the elements first and then goes through
 * RecordWin, while a loss only changes the field animation and the board phase. Random choices
 * draw from kiln::randomInt, so adding, dropping or reordering a draw changes the results that
 * follow it.
 */
#include "game/board/RoundMode.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/RoundElementSeams.h"
#include "game/board/SandElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "kiln/src/app/Random.h"

// Layout pairs this list with kElementPlaces by index, so a key added or moved here needs the same
// change there.
const std::array<const char*, 10> kStandardElementKeys = {"scores",       "sand",         "timer", "jewels",
                                                          "background",   "gamefield",    "head",  "start_sequence",
                                                          "win_sequence", "lose_sequence"};

namespace {

// Where the standard elements stand: offsets from the window centre in
// layout units, and depth. In the order of kStandardElementKeys.
struct ElementPlace {
    float dx, dy, z;
};
// The sign of z also picks the update pass: only the three sequences at 200 run in the front pass,
// while a depth of 0 still belongs to the back.
constexpr ElementPlace kElementPlaces[10] = {
    {553, -450, 0}, {200, 438, 0},     {-471, -400, -50}, {679, -465, 0},  {0, 0, -300},
    {0, 0, -100},   {-461, 250, -100}, {203, -50, 200},   {203, -50, 200}, {203, -50, 200},
};

// Settings keys and profile items of the bonus slots, in kind order.
struct SlotSource {
    const char* maxKey;
    const char* minKey;
    int item;
};
// The constructor indexes this table by bonus kind, so the rows must stay in BonusKind order.
constexpr SlotSource kSlotSources[BONUS_KIND_COUNT] = {
    {"bonus_dynamite_stage_max", "bonus_dynamite_stage_min", CPlayerProfile::BonusDynamite},
    {"bonus_lightning_stage_max", "bonus_lightning_stage_min", CPlayerProfile::BonusLightning},
    {"bonus_extra_time_stage_max", "bonus_extra_time_stage_min", CPlayerProfile::BonusExtratime},
    {"bonus_score_multiplier_stage_max", "bonus_score_multiplier_stage_min", CPlayerProfile::BonusMultiplier},
    {"bonus_hint_stage_max", "bonus_hint_stage_min", CPlayerProfile::BonusHint},
    {"bonus_color_discard_stage_max", "bonus_color_discard_stage_min", CPlayerProfile::BonusOnecolor},
};

// The fixed first fills of the first story levels, by row (0 at the bottom)
// and column. R red, B blue, G green, V violet, W gray.
using OpeningLayout = std::array<const char*, 8>;
// Each row needs eight letters, because CreateChip indexes it with a column from 0 to 7. Row 0,
// column 2 is 'V', so cell (2, 0) starts violet.
constexpr OpeningLayout kLayoutA = {"WGVVRRGG", "GVGGVBBR", "RWRGRBGG", "WBWWGWBB",
                                    "VRWBBGWB", "VBGGRRWW", "GWWRWBBR", "BGWRGVGW"};
// Differs from kLayoutA only in rows 2 and 3.
constexpr OpeningLayout kLayoutB = {"WGVVRRGG", "GVGGVBBR", "WRWGGRGG", "RBRWRWRB",
                                    "VRWBBGWB", "VBGGRRWW", "GWWRWBBR", "BGWRGVGW"};
constexpr OpeningLayout kLayoutC = {"VGBVGWBR", "VRWRVWGG", "GWRGWGBB", "GBGVRGGR",
                                    "BRVGRVVG", "BRVRWWVW", "RWRWVWBB", "BWRGBRWW"};

uint32_t layoutKind(char c) {
    switch (c) {
        case 'R':
            return CHIP_TYPE_RED;
        case 'B':
            return CHIP_TYPE_BLUE;
        case 'G':
            return CHIP_TYPE_GREEN;
        case 'V':
            return CHIP_TYPE_VIOLET;
        // Takes 'W' and also any letter without a case of its own.
        default:
            return CHIP_TYPE_GRAY;
    }
}

// The opening layout of the current story level, or null.
const OpeningLayout* openingLayout() {
    if (CPlayerProfile::getInstance().gameKind != CPlayerProfile::GameStory) return nullptr;
    const CStoryStore& story = CStoryStore::getInstance();
    const int32_t s = story.storyCurrentStage, l = story.currentLevel;
    if (s == 0 && (l == 0 || l == 1)) return &kLayoutA;
    if (s == 0 && l == 2) return &kLayoutB;
    if (s == 1 && l == 1) return &kLayoutC;
    return nullptr;
}

bool isFirstStoryLevel() {
    const CStoryStore& story = CStoryStore::getInstance();
    return CPlayerProfile::getInstance().gameKind == CPlayerProfile::GameStory && story.storyCurrentStage == 0 &&
           story.currentLevel == 0;
}

void layoutScale(float& w, float& h, float& k) {
    layoutWindowSize(w, h);
    // Averages a scale from width plus height with one from height alone. A 1920 x 1080 window
    // gives 0.5 * (1 + 1) = 1, and 960 x 540 gives 0.5.
    k = 0.5f * ((w + h) / 3000.0f + h / 1080.0f);
}

std::unique_ptr<CBonus> builtInBonus(int32_t kind, CBoard* board, CRoundMode* mode, int32_t level) {
    return createShopBonus(kind, board, mode, level);
}

BonusFactory g_bonusFactory = &builtInBonus;

}  // namespace

void setBonusFactory(BonusFactory factory) {
    g_bonusFactory = factory ? factory : &builtInBonus;
}

int32_t builtInBonusKind(const CBonus* bonus) {
    return shopBonusKind(bonus);
}

uint32_t randomColorFromMask(uint32_t mask) {
    // Drawn before the empty-mask test, so a call uses up one random number whatever the mask is.
    const int draw = kiln::randomInt();
    const int n = std::popcount(mask);
    if (n == 0) return 0;
    int k = draw % n;
    // k counts down on set bits only, since the && skips the decrement on clear ones. With mask 11
    // (bits 1, 2 and 8) and a draw of 7, k is 7 % 3 = 1: bit 1 is passed over and 2 is returned.
    // The loop ends when the shift pushes the bit out and leaves 0.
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
    // Without a fallback, randomColorFromMask would answer 0 and new chips would have no colour
    // bit.
    if (colorsMask == 0) colorsMask = CHIP_TYPE_RED | CHIP_TYPE_BLUE | CHIP_TYPE_GREEN;

    roundTime = 0;
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    for (int kind = 0; kind < BONUS_KIND_COUNT; ++kind) {
        const SlotSource& source = kSlotSources[kind];
        const int32_t stageMax = settings.GetInt(source.maxKey, 4);
        const int32_t stageMin = settings.GetInt(source.minKey, 0);
        const int32_t owned = profile.itemLevels[static_cast<size_t>(source.item)].current_level;
        // The owned level is capped by the stage maximum, then raised to the stage minimum, which
        // wins if the two conflict. With limits 0 and 4, an owned level of 6 becomes 4 and 0
        // leaves the slot disabled; with a minimum of 1, a player who owns none still gets level
        // 1.
        const int32_t level = std::max(stageMin, std::min(stageMax, owned));
        bonusSlots[static_cast<size_t>(kind)] = BonusSlot{level != 0, level};
    }

    for (const char* key : kStandardElementKeys) AddElement(key, createStandardElement(key));
    // Virtual dispatch does not reach a derived class during construction, so this runs the base
    // Layout even when a mode overrides it. Such a mode has to call its own version afterwards.
    Layout();
    finished = false;
    nextBonusCellSet = false;
}

CRoundMode::~CRoundMode() {
    ReleaseElements();
}

// Can be called again after a resize, since positions are computed afresh from the window size and
// not from the old ones. At 1920 x 1080 the scores land at (960 + 553, 540 - 450) = (1513, 90).
// Only x and y are scaled; depth is passed on as it stands in the table. Keys without an element
// are skipped.
void CRoundMode::Layout() {
    float w, h, k;
    layoutScale(w, h, k);
    for (size_t i = 0; i < kStandardElementKeys.size(); ++i) {
        CRoundElement* element = GetElement(kStandardElementKeys[i]);
        if (!element) continue;
        const ElementPlace& place = kElementPlaces[i];
        placeElement(*element, std::floor(w / 2 + place.dx * k), std::floor(h / 2 + place.dy * k), place.z);
    }
}

bool CRoundMode::IsColorChip(const CChip* chip) {
    return chip && (chip->kind & kChipColorBits) != 0;
}

std::unique_ptr<CChip> CRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                              int32_t gravity, float startSpeed, float acceleration) {
    // The range test protects the lookup into the eight-by-eight layout. A chip from a layout
    // makes no random draw and is never iron.
    if (board && board->firstFill && cellX >= 0 && cellX < 8 && cellY >= 0 && cellY < 8)
        if (const OpeningLayout* layout = openingLayout())
            return std::make_unique<CChip>(board, layoutKind((*layout)[static_cast<size_t>(cellY)][cellX]), 0, true, 7u,
                                           spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);

    // Drawn even when the chip turns out to be iron, so the colour draw always precedes the iron
    // draw.
    const uint32_t colour = randomColorFromMask(colorsMask);
    int32_t iron = 0;
    if (board)
        for (int x = 0; x < kBoardSize; ++x)
            for (int y = 0; y < kBoardSize; ++y) {
                const CChip* chip = board->cells[x][y].chip;
                if (chip && chip->kind == CHIP_TYPE_IRON) ++iron;
            }
    // Once the board holds ironMax iron chips the second draw is skipped altogether. A chance of
    // 0.1 gives a limit of 100, which draws 0 to 99 out of 0 to 999 pass; a chance of 0 never
    // passes, because the comparison is strict.
    const bool isIron = iron < ironMax && ironChance * 1000.0f > static_cast<float>(kiln::randomInt() % 1000);
    return std::make_unique<CChip>(board, isIron ? CHIP_TYPE_IRON : colour, 0, true, isIron ? 5u : 7u, spawnX, spawnY,
                                   cellX, cellY, gravity, startSpeed, acceleration);
}

// Marks chips already on the board, so the new chips must be in their cells before this is called.
// The limits come from the "jewels" element of the controller's current round mode, which need not
// be this object; without that element nothing is placed.
void CRoundMode::PlaceCrystals(const int32_t* codes, int32_t count) {
    if (count <= 0 || !codes || !controller) return;
    CRoundMode* current = controller->GetCurrentRoundMode();
    CBoard* board = controller->GetBoard();
    if (!current || !board) return;
    auto* jewels = dynamic_cast<CJewelsElement*>(current->GetElement("jewels"));
    if (!jewels) return;

    if (isFirstStoryLevel()) {
        // The first story level shows four crystals on the first fill and never more.
        if (!board->firstFill) return;
        static constexpr int kCells[4][2] = {{3, 2}, {2, 2}, {3, 6}, {5, 7}};
        for (const auto& cell : kCells)
            if (CChip* chip = board->cells[cell[0]][cell[1]].chip) chip->crystals = 1;
        jewels->crystalsOnBoard += 4;
        return;
    }

    // What the level may still show: the allowance less the crystals already counted on the board.
    int32_t free = jewels->allowance - jewels->crystalsOnBoard;
    if (free < 1) return;
    // A working copy, because tried codes are removed and the caller's array is const.
    std::vector<int32_t> work(codes, codes + count);
    while (free > 0 && !work.empty()) {
        const size_t j = static_cast<size_t>(kiln::randomInt()) % work.size();
        const int32_t code = work[j];
        // Undoes x + 8 y: code 19 is column 3, row 2.
        const int x = code % 8, y = code / 8;
        CChip* chip = CBoard::OnBoard(x, y) ? board->cells[x][y].chip : nullptr;
        // A chip that already has a crystal, or whose kind is CHIP_TYPE_COIN or higher, is passed
        // over without using up the allowance.
        if (chip && chip->crystals == 0 && chip->kind < CHIP_TYPE_COIN) {
            chip->crystals = 1;
            --free;
            ++jewels->crystalsOnBoard;
        }
        // Overwriting with the last entry and shrinking removes the code cheaply, so each entry is
        // tried at most once and the loop ends even when no chip qualifies.
        work[j] = work.back();
        work.pop_back();
    }
}

void CRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    roundTime += dt;
    // Sorted by depth; equal depths keep the map's key order. The storage is
    // taken from the last call (a call from inside an update makes its own).
    std::vector<std::pair<float, CRoundElement*>> order = std::move(updateOrder_);
    // The reused storage still holds pointers from the previous call, whose elements may be gone
    // by now; clearing drops them and keeps the capacity.
    order.clear();
    for (auto& [key, element] : elements_) {
        const float z = elementDepth(*element);
        // Stepping past equal depths is what keeps ties in key order. At their standard places the
        // back pass runs background, gamefield, head, timer, jewels, sand, scores.
        auto at = order.begin();
        while (at != order.end() && at->first <= z) ++at;
        order.insert(at, {z, element.get()});
    }
    // Depth is read again here, so an element moved by an earlier Update is assigned to a pass by
    // its new depth but keeps its sorted turn. The list holds raw pointers: an Update must not
    // remove or replace elements of this mode.
    for (const auto& [z, element] : order)
        if ((elementDepth(*element) > 0) == front) element->Update(owner, dt);
    updateOrder_ = std::move(order);
}

void CRoundMode::StopElementEffects() {
    for (auto& [key, element] : elements_) notifyElement(*element, ElementNotice::kStopEffects);
}

void CRoundMode::OnRoundStarted() {
    for (auto& [key, element] : elements_) notifyElement(*element, ElementNotice::kRoundStarted);
}

void CRoundMode::OnBoardWon() {
    for (auto& [key, element] : elements_) notifyElement(*element, ElementNotice::kBoardWon);
}

void CRoundMode::OnWin() {
    playGameSound("sfx_win");
    for (auto& [key, element] : elements_) notifyElement(*element, ElementNotice::kComplete);
}

CBoard* CRoundMode::Board() const {
    return controller ? controller->GetBoard() : nullptr;
}

// Both callers run OnWin first, so the medal is read after the elements have heard that the round
// is complete. Without a timer element the record keeps its earlier medal. Setting `finished`
// makes later CheckRoundEnd calls return false at once.
void CRoundMode::RecordWin(CBoard* board) {
    RoundRecord& record = CPlayerProfile::getInstance().roundRecord;
    int32_t medal = 0;
    if (timerMedal(GetElement("timer"), medal)) record.medal = medal;
    finished = true;
    setFieldAnimation(GetElement("gamefield"), 3, 6);
    if (board) {
        board->phase = BOARD_WON_PENDING;
        board->Emit(BoardEvent::kPhase, board->phase);
    }
}

bool CRoundMode::CheckRoundEnd() {
    if (finished) return false;
    const int32_t r = GetResult();
    // Any result other than 1 and -1 counts as undecided.
    if (r != 1 && r != -1) return false;
    CBoard* board = Board();
    // A loss does not set `finished`, so a later call reports it again for as long as GetResult
    // stays at -1.
    if (r == -1) {
        setFieldAnimation(GetElement("gamefield"), 4, 6);
        if (board) {
            board->phase = BOARD_LOST_PENDING;
            board->Emit(BoardEvent::kPhase, board->phase);
        }
    } else {
        OnWin();
        if (board) CPlayerProfile::getInstance().roundRecord.roundTime = board->clock;
        RecordWin(board);
    }
    // Handed over for a win and a loss alike, so a mode chooses through its own field whether
    // leftover bonuses fire.
    if (board) board->fireBonusesAtEnd = fireBonusesAtEnd;
    return true;
}

void CRoundMode::ForceWin() {
    CBoard* board = Board();
    if (board) CPlayerProfile::getInstance().roundRecord.roundTime = board->clock;
    OnWin();
    // Set to true regardless of this mode's fireBonusesAtEnd, unlike in CheckRoundEnd.
    if (board) board->fireBonusesAtEnd = true;
    RecordWin(board);
}

void CRoundMode::GetStateDurations(float (&out)[kStateCount]) {
    for (float& d : out) d = 0;
    out[5] = out[6] = std::numeric_limits<float>::max();
}

CRoundElement* CRoundMode::GetElement(const std::string& key) const {
    auto it = elements_.find(key);
    return it == elements_.end() ? nullptr : it->second.get();
}

// A null element removes the key, which lets a factory leave out a standard element; GetElement
// then answers null and Layout skips it. Replacing an element destroys the old one, so pointers
// obtained earlier from GetElement become invalid.
void CRoundMode::AddElement(const std::string& key, std::unique_ptr<CRoundElement> element) {
    if (element)
        elements_[key] = std::move(element);
    else
        elements_.erase(key);
}

void CRoundMode::ReleaseElements() {
    // Resetting one by one fixes the order of destruction. The keys stay in the map meanwhile, so
    // a lookup from an element's destructor finds null for those already released.
    for (auto& [key, element] : elements_) element.reset();
    elements_.clear();
}

// Four chips choose among dynamite, lightning and hint; five or more choose among all six kinds;
// smaller groups give -1. Disabled slots are left out, and the rest have equal weight. With only
// hint and extra time enabled, a group of four always gives hint, while five gives either one.
int32_t CRoundMode::PickBonusKind(int32_t n) {
    std::vector<int32_t> shortList, longList;
    for (int32_t kind : {BONUS_DYNAMITE, BONUS_LIGHTNING, BONUS_HINT})
        if (bonusSlots[static_cast<size_t>(kind)].enabled) shortList.push_back(kind);
    for (int32_t kind : {BONUS_EXTRA_TIME, BONUS_SCORE_MULTIPLIER, BONUS_COLOR_DISCARD})
        if (bonusSlots[static_cast<size_t>(kind)].enabled) longList.push_back(kind);
    longList.insert(longList.end(), shortList.begin(), shortList.end());
    const std::vector<int32_t>* from = n >= 5 ? &longList : n == 4 ? &shortList : nullptr;
    if (!from || from->empty()) return -1;
    return (*from)[static_cast<size_t>(kiln::randomInt()) % from->size()];
}

void CRoundMode::SpawnBonus(CBoard* board, int32_t groupSize) {
    const int32_t kind = PickBonusKind(groupSize);
    // Returning here leaves a cell set by SetNextBonusCell waiting for the next group that does
    // earn a bonus.
    if (kind < 0 || !board) return;
    const int32_t level = bonusSlots[static_cast<size_t>(kind)].level;
    if (nextBonusCellSet) {
        // Cleared before the chip lookup, so the fixed cell serves one bonus only, even if it
        // turns out to be empty.
        nextBonusCellSet = false;
        // The tutorial's fixed cell takes the bonus, silently. A cell without
        // a chip gets none: there is no chip to carry it.
        if (CChip* chip = board->ChipAt(nextBonusX, nextBonusY)) AttachBonus(board, chip, kind, level);
        return;
    }
    std::vector<int> cells;
    if (!board->CollectPlainChips(cells)) return;
    CChip* chip = nullptr;
    // Draws again until it meets a chip without a bonus. This relies on CollectPlainChips
    // delivering codes x + 8 y of occupied cells, at least one of them free of bonuses.
    do {
        const int code = cells[static_cast<size_t>(kiln::randomInt()) % cells.size()];
        chip = board->cells[code % 8][code / 8].chip;
    } while (!chip->bonuses.empty());
    AttachBonus(board, chip, kind, level);
    playGameSound("sfx_bonus");
}

void CRoundMode::AttachBonus(CBoard* board, CChip* chip, int32_t kind, int32_t level) {
    if (!chip) return;
    // The bonus is tied to the controller's current round mode, and to this object only when there
    // is no controller.
    CRoundMode* current = controller ? controller->GetCurrentRoundMode() : this;
    // The chip owns the bonus from here on. A null from the factory adds nothing.
    if (std::unique_ptr<CBonus> bonus = g_bonusFactory(kind, board, current, level))
        chip->bonuses.push_back(std::move(bonus));
}

int32_t CRoundMode::RandomColorIndex() {
    // Gives an index from 0 to 5 and takes no account of colorsMask.
    return kiln::randomInt() % 6;
}

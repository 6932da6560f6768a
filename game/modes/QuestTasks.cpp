/*
 * Turns a task text into a slot's counter and draws its row. parseQuestTask picks the task type,
 * and the collect constructor maps words to table positions, the codes that later events are
 * compared with. Board events reach the On... handlers, which add to progress or call Bump for a
 * forbidden event; past the limit Bump throws the progress away. Update, in the back pass, joins
 * the scorer for score tasks, clamps the progress and sets the profile flag that IsComplete reads,
 * so a task becomes complete only at the Update after its last event.
 */
#include "game/modes/QuestTasks.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/CaptionWrap.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/MissingTexts.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/LocaleManager.h"

// The position is the code, so moving or inserting an entry shifts the meaning of the rest: 0 to 6
// become chip kinds by 1 << code, 10 to 12 index kUsageBonus and 13 to 16 are computed from a
// match size.
const std::array<QuestWord, 17> kQuestTargets = {{
    {"red", "red_chips"},
    {"blue", "blue_chips"},
    {"green", "green_chips"},
    {"orange", "orange_chips"},
    {"purple", "purple_chips"},
    {"yellow", "yellow_chips"},
    {"white", "white_chips"},
    {"crystal", "crystals"},
    {"score", "scores"},
    {"chip", "chipschip"},
    {"dynamite", "dynamite_usage"},
    {"lighting", "lighting_usage"},
    {"colordiscard", "colordiscard_usage"},
    {"match4", "match_with_4_chips"},
    {"match5", "match_with_5_chips"},
    {"match6", "match_with_6_chips"},
    {"match7", "match_with_7_chips"},
}};

// Positions are compared directly with a chip's markSource and with the source passed to OnScore,
// so the order must follow those values; "match" at 6 has to stay equal to kPlayerMatchSource.
const std::array<QuestWord, 9> kQuestCauses = {{
    {"red", "red_totem"},
    {"blue", "blue_totem"},
    {"green", "green_totem"},
    {"dynamite", "dynamite_bonus"},
    {"lighting", "lighting_bonus"},
    {"colordiscard", "colordiscard_bonus"},
    {"match", "match"},
    {"automatch", "automatic_match"},
    {"anymatch", "any_match"},
}};

// Positions 3 to 9 follow the bits of the chip kinds. Positions 12 to 18 list the totems in that
// same colour order, which differs from the totem colour numbers, hence the translation through
// kTotemOfCondition.
const std::array<QuestWord, 19> kQuestConditions = {{
    {"totem", "totems"},
    {"bonus", "bonuses"},
    {"crystal", "crystals"},
    {"red", "red_match"},
    {"blue", "blue_match"},
    {"green", "green_match"},
    {"orange", "orange_match"},
    {"purple", "purple_match"},
    {"yellow", "yellow_match"},
    {"white", "white_match"},
    {"bigmatch", "match_more_than_3"},
    {"mix", "mixing"},
    {"redtotem", "red_totem"},
    {"bluetotem", "blue_totem"},
    {"greentotem", "green_totem"},
    {"orangetotem", "orange_totem"},
    {"purpletotem", "purple_totem"},
    {"yellowtotem", "yellow_totem"},
    {"whitetotem", "white_totem"},
}};

namespace {

constexpr int32_t kConditionTotem = 0;
constexpr int32_t kConditionBonus = 1;
constexpr int32_t kConditionCrystal = 2;
constexpr int32_t kConditionRedMatch = 3;
constexpr int32_t kConditionWhiteMatch = 9;
constexpr int32_t kConditionBigMatch = 10;
constexpr int32_t kConditionMix = 11;
constexpr int32_t kConditionRedTotem = 12;
constexpr int32_t kConditionGreenTotem = 14;
// Also bounds the shift 1u << target in OnChipDestroyed; the codes above it are not colours.
constexpr int32_t kTargetLastColour = 6;
constexpr int32_t kTargetDynamite = 10;
constexpr int32_t kTargetMatch4 = 13;
constexpr int32_t kPlayerMatchSource = 6;
// The totem colour (0 red, 1 blue, 2 green, 3 orange, 4 yellow, 5 gray,
// 6 violet) each totem condition 12 to 18 counts.
constexpr std::array<int32_t, 7> kTotemOfCondition = {0, 1, 2, 3, 6, 4, 5};
// The bonus names the usage targets 10 to 12 count.
constexpr std::array<const char*, 3> kUsageBonus = {"bonus_dynamite", "bonus_lightning", "bonus_color_discard"};
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr char16_t kNotFound[] = u"Not_Found:";

// The words of a text, one at a time; past the last an empty word.
class Words {
public:
    // Copies the text into the stream, so the string passed in need not outlive this object.
    explicit Words(const std::string& text) : in_(text) {}
    std::string Next() {
        std::string word;
        in_ >> word;
        return word;
    }
    // A decimal integer (its leading digits; 0 for a word without any).
    int32_t Number() {
        const std::string word = Next();
        // Stays 0 when from_chars fails, for a word without digits as well as for a number too
        // large for int32_t. "12abc" gives 12 and "-3" gives -3.
        int32_t n = 0;
        const char* begin = word.data();
        // from_chars takes a minus sign but rejects a plus, so a leading plus is stepped over
        // first.
        if (!word.empty() && word[0] == '+') ++begin;
        static_cast<void>(std::from_chars(begin, word.data() + word.size(), n));
        return n;
    }

private:
    std::istringstream in_;
};

// Negative numbers are shown as 0, because the cast to uint64_t would turn them into huge values.
std::u16string shortNumber(int32_t n) {
    return kiln::utf8ToWide(kiln::formatShortNumber(static_cast<uint64_t>(std::max(0, n))));
}

// A text without the placeholder is left as it is, and a second occurrence stays unreplaced.
void replaceFirst(std::u16string& text, std::u16string_view placeholder, const std::u16string& value) {
    const size_t at = text.find(placeholder);
    if (at != std::u16string::npos) text.replace(at, placeholder.size(), value);
}

bool isMissing(const std::u16string& text) {
    // rfind with position 0 can only match at the very start, so this is a prefix test that does
    // not scan the whole text.
    return text.rfind(kNotFound, 0) == 0;
}

// Makes a code usable as an index, or -1. The sentinels lie beyond their tables on purpose: target
// 18 against 17 entries, cause 10 against 9, condition 20 against 19. A table that grows past its
// sentinel would give the sentinel a meaning.
int32_t tag(int32_t code, size_t tableSize) {
    return code >= 0 && static_cast<size_t>(code) < tableSize ? code : -1;
}

// Null while there is no controller or no board, which lets Update simply ask again on the next
// pass.
CScorer* boardScorer(CGameController* controller) {
    CBoard* board = controller ? controller->GetBoard() : nullptr;
    return board ? board->scorer.get() : nullptr;
}

}  // namespace

std::unique_ptr<QuestTaskBase> parseQuestTask(const std::string& text, int32_t slot) {
    std::istringstream in(text);
    std::string first;
    in >> first;
    if (first.empty()) return std::make_unique<EmptyQuestTask>(slot);
    if (first == "collect") {
        std::string rest;
        // Reading up to a NUL instead of a newline keeps the words of a text that spans several
        // lines.
        std::getline(in, rest, '\0');
        return std::make_unique<CollectQuestTask>(slot, rest);
    }
    // The slot is logged counting from 1, while the code counts from 0.
    kiln::Log::getInstance().warning("Quest: task %i \"%s\" is not a known task, the slot stays empty\n", slot + 1,
                                     text.c_str());
    return std::make_unique<EmptyQuestTask>(slot);
}

// ---- the task ----------------------------------------------------------------------------------

CollectQuestTask::CollectQuestTask(int32_t slot, const std::string& text) : QuestTaskBase(slot) {
    // The words are consumed strictly in order, so a cause is recognised only before "nomore". For
    // "red 30 cause match nomore mix 2" this gives target 0, required 30, cause 6, condition 11
    // and limit 2.
    Words words(text);
    const int32_t code = questWordCode(kQuestTargets, words.Next());
    // An unknown word gets a code that no handler matches, so such a task never gains progress.
    target = code < 0 ? kQuestTargetUnknown : code;
    required = words.Number();
    std::string word = words.Next();
    if (word == "cause") {
        const int32_t c = questWordCode(kQuestCauses, words.Next());
        // An unknown cause keeps kQuestCauseAny, so the task then counts its target whatever the
        // source. An unknown condition likewise leaves the task without one.
        if (c >= 0) cause = c;
        word = words.Next();
    }
    if (word == "nomore") {
        const int32_t c = questWordCode(kQuestConditions, words.Next());
        if (c >= 0) condition = c;
        limit = words.Number();
        conditionCount = 0;
    }
    // The caption and the count are built from target and required, so both must follow the
    // parsing.
    MakeCaption();
    MakeCount();
    glowScene_ = elementScene("target_glow_vta");
    glowTimeline.AddSegment(1.0f);
    // Starts the glow as already over; otherwise the first Update would play it for a task that
    // has just begun. Update resets it on completion.
    glowTimeline.Finish();
    checkScene_ = elementScene("check_vta");
}

CollectQuestTask::~CollectQuestTask() {
    // Drops the reference held since MakeCount; the pointer is null when nothing can be drawn.
    if (countText_) countText_->release();
}

void CollectQuestTask::LeaveScorer() {
    // Clearing scorer_ makes a second call harmless, but it also means that a later back-pass
    // Update of a score task registers again if the board still has a scorer.
    if (scorer_) scorer_->RemoveListener(this);
    scorer_ = nullptr;
}

// Depends on the target and on whether required is below 2, so 0 and 1 share the singular text.
// Target 0 with 30 to reach gives "collect_N_red_chips_short".
std::string CollectQuestTask::ShortKey() const {
    const int32_t t = tag(target, kQuestTargets.size());
    return std::string(required < 2 ? "collect_1_" : "collect_N_") + (t < 0 ? "unknown" : kQuestTargets[t].keyPart) +
           "_short";
}

// Sentinel codes leave their part out. "collect red 30 cause match nomore mix 2" gives
// "collect_N_red_chips_cause_match_nomore_N_mixing".
std::string CollectQuestTask::LongKey() const {
    const int32_t t = tag(target, kQuestTargets.size());
    std::string key =
        std::string(required < 2 ? "collect_1_" : "collect_N_") + (t < 0 ? "unknown" : kQuestTargets[t].keyPart);
    if (const int32_t c = tag(cause, kQuestCauses.size()); c >= 0)
        key += std::string("_cause_") + kQuestCauses[c].keyPart;
    if (const int32_t c = tag(condition, kQuestConditions.size()); c >= 0)
        key += std::string(limit < 1 ? "_nomore_0_" : "_nomore_N_") + kQuestConditions[c].keyPart;
    return key;
}

std::u16string CollectQuestTask::GetShortText() const {
    const std::string key = ShortKey();
    std::u16string text = kiln::LocaleManager::getInstance().getText(key);
    if (isMissing(text)) noteMissingText(kQuestShortDetailFile, key);
    // The number goes in only for the plural keys, matching the choice made in ShortKey.
    if (required > 1) replaceFirst(text, u"%param%", shortNumber(required));
    return text;
}

std::u16string CollectQuestTask::GetText() {
    const std::string key = LongKey();
    std::u16string text = kiln::LocaleManager::getInstance().getText(key);
    // The flag keeps repeated calls from noting the same key again, since the screens may ask for
    // this text many times.
    if (isMissing(text) && !textKeyLogged) {
        noteMissingText(kQuestDetailFile, key);
        textKeyLogged = true;
    }
    if (required > 1) replaceFirst(text, u"%param%", shortNumber(required));
    if (condition != kQuestConditionNone && limit > 0) replaceFirst(text, u"%param1%", shortNumber(limit));
    return text;
}

// ---- counting ----------------------------------------------------------------------------------

void CollectQuestTask::Bump() {
    // With limit 2 the third event resets, with limit 0 the first. Once progress has reached
    // required nothing is lost any more, even before Update has set the record's flag.
    ++conditionCount;
    if (conditionCount > limit && progress < required) {
        conditionCount = 0;
        progress = 0;
        // Read by OnScore, which wipes the progress once more at the next score event. Tasks with
        // another target never register with the scorer here, so for them the flag stays without
        // effect.
        resetPending = true;
    }
}

// Reads the stored flag rather than progress, so a task built for a slot already marked done is
// complete at once, with its progress still 0. A slot outside the record counts as not done.
bool CollectQuestTask::IsComplete() {
    const RoundRecord& record = CPlayerProfile::getInstance().roundRecord;
    return index >= 0 && index < static_cast<int32_t>(record.questTaskDone.size()) && record.questTaskDone[index] != 0;
}

void CollectQuestTask::OnChipDestroyed(CChip* chip) {
    if (!chip) return;
    const bool causeOk = cause == kQuestCauseAny || chip->markSource == cause;
    const bool crystals = chip->crystals > 0;
    // Progress is added before the condition checks below, so a chip that brings 9 of 10 to 10
    // finishes the task and its own condition event can no longer reset it.
    if (causeOk) {
        if (target <= kTargetLastColour && chip->kind == (1u << target)) ++progress;
        if (target == kQuestTargetChip) ++progress;
        // Counts chips that carry crystals, not the crystals: a chip with 3 of them adds 1.
        if (target == kQuestTargetCrystal && crystals) ++progress;
    }
    // Conditions are tested without regard to the cause, which narrows only what adds progress.
    if (crystals && condition == kConditionCrystal) Bump();
    if (chip->markSource == kPlayerMatchSource && condition >= kConditionRedMatch &&
        condition <= kConditionWhiteMatch && chip->kind == (1u << (condition - kConditionRedMatch)))
        Bump();
    if (condition >= kConditionRedTotem && condition <= kConditionGreenTotem &&
        chip->markSource == condition - kConditionRedTotem)
        Bump();
}

bool CollectQuestTask::OnTotemActivated(CGameController*, int32_t colour, int32_t) {
    if (condition == kConditionTotem) Bump();
    // The range keeps the array index valid and shuts out kQuestConditionNone, as 20 is not below
    // 19. Condition 16 has index 4 and so waits for totem colour 6.
    if (condition >= kConditionRedTotem &&
        condition < kConditionRedTotem + static_cast<int32_t>(kTotemOfCondition.size()) &&
        kTotemOfCondition[static_cast<size_t>(condition - kConditionRedTotem)] == colour)
        Bump();
    return true;
}

void CollectQuestTask::OnBonusUsed(int32_t, int32_t, uint32_t, CBonus* bonus) {
    // Counts the use even when bonus is null; only the name comparison below needs the object.
    if (condition == kConditionBonus) Bump();
    if (bonus && target >= kTargetDynamite && target < kTargetDynamite + static_cast<int32_t>(kUsageBonus.size()) &&
        bonus->name == kUsageBonus[static_cast<size_t>(target - kTargetDynamite)])
        ++progress;
}

void CollectQuestTask::OnMatch(MatchGroup* groups, int32_t count, int32_t callIndex, const uint8_t* groupHasSwap,
                               const int32_t*) {
    // Only the first call, with index 0, is looked at, so later calls add nothing.
    if (callIndex != 0 || !groups || !groupHasSwap) return;
    // Stops at the first group without a swap, so the groups made by the swap must come first:
    // flags 1, 1, 0, 1 count groups 0 and 1 only.
    for (int32_t g = 0; g < count && groupHasSwap[g]; ++g) {
        const auto size = static_cast<int32_t>(groups[g].size());
        // A group of 5 gives 13 + 5 - 4 = 14, the code of match5. A group of 8 matches no target,
        // yet still counts as a big match below.
        if (size >= 4 && size <= 7 && target == kTargetMatch4 + size - 4) ++progress;
        if (size >= 4 && condition == kConditionBigMatch) Bump();
    }
}

void CollectQuestTask::OnShuffle(bool automatic) {
    if (!automatic && condition == kConditionMix) Bump();
}

void CollectQuestTask::OnScore(int32_t points, int32_t source) {
    // Must come before the reset below, so that the points of this event are dropped too: after a
    // reset, an event of 50 points leaves progress at 0, and counting starts with the event after
    // it.
    if (target == kQuestTargetScore && (cause == kQuestCauseAny || source == cause)) progress += points;
    if (resetPending) {
        resetPending = false;
        conditionCount = 0;
        progress = 0;
    }
}

// ---- the row -----------------------------------------------------------------------------------

void CollectQuestTask::MakeCaption() {
    const std::u16string text = GetShortText();
    std::function<float(const std::u16string&)> measure = [](const std::u16string&) { return 0.0f; };
    if (elementCanDraw()) {
        for (auto* label : {&caption1_, &caption2_}) {
            *label = std::make_unique<CGuiLabel>(GuiAnchor(0.0f, 0.0f, 0.0f, 0.5f));
            (*label)->SetFont("gui_font");
            (*label)->SetAlignment(kGuiAlignLeft | kGuiAlignTop);
            (*label)->SetScale(0.5f, 0.5f);
        }
        // These widths serve the wrapping only; PlaceCaption then sets wider boxes, 300 and 240,
        // for drawing.
        caption1_->SetSize(layoutUnits(240), layoutUnits(40));
        caption2_->SetSize(layoutUnits(140), layoutUnits(40));
        CGuiLabel* label = caption1_.get();
        // Measures by putting each trial line into the first label, which is why its real text is
        // set again after wrapping. The measured width is multiplied by the label's scale to
        // compare it with the box width.
        measure = [label](const std::u16string& line) {
            label->SetText(line);
            return label->MeasureText() * label->GetScaleX();
        };
    }
    const float firstWidth = caption1_ ? caption1_->width : 0.0f;
    const float secondWidth = caption2_ ? caption2_->width : 0.0f;
    const CaptionLines lines = wrapCaption(text, firstWidth, secondWidth, measure);
    line1 = lines.first;
    line2 = lines.second;
    if (!caption1_) return;
    caption1_->SetText(line1);
    caption2_->SetText(line2);
    PlaceCaption();
}

// Shared by MakeCaption and Relayout. It moves and sizes the two lines but does not wrap the text
// again, so the line break chosen at construction stays.
void CollectQuestTask::PlaceCaption() {
    if (!caption1_) return;
    caption1_->SetX(layoutUnits(-154));
    caption1_->SetY(layoutUnits(20));
    caption1_->SetSize(layoutUnits(300), layoutUnits(40));
    caption2_->SetX(layoutUnits(-154));
    caption2_->SetY(layoutUnits(50));
    caption2_->SetSize(layoutUnits(240), layoutUnits(40));
}

void CollectQuestTask::MakeCount() {
    if (!elementCanDraw()) return;
    // Only the number to reach is written here; %param% stays in the text for Update to fill with
    // the current progress.
    const std::u16string text = u"%param%/" + shortNumber(required);
    kiln::TextDescription d;
    d.fontId = "info_font";
    d.text = &text;
    d.boxWidth = layoutUnits(500);
    d.boxHeight = layoutUnits(200);
    d.horizontalAlign = kiln::kAlignRight;
    d.verticalAlign = kiln::kAlignMiddle;
    d.color = kWhite;
    d.x = layoutUnits(80);
    d.y = layoutUnits(45);
    d.z = 0;
    // Text objects are reference-counted engine objects: release(), never delete.
    countText_ = new kiln::TextObject(d);
    countText_->setScale(0.6f, 0.6f);
}

void CollectQuestTask::Relayout() {
    PlaceCaption();
    if (!countText_) return;
    // Repeats the position and box from MakeCount, so a change to one has to be made in both.
    countText_->setPosition(layoutUnits(80), layoutUnits(45), 0);
    countText_->setBoxWidth(layoutUnits(500));
    countText_->setBoxHeight(layoutUnits(200));
}

void CollectQuestTask::Update(CGameController* controller, float dt, bool front) {
    // All work belongs to the back pass, so that dt is added once for a pair of passes.
    if (front) return;
    if (target == kQuestTargetScore)
        if (CScorer* scorer = boardScorer(controller); scorer && scorer != scorer_) {
            scorer->AddListener(this);
            scorer_ = scorer;
        }

    // The row hangs under the quest target: rows 75 units apart, row 1 at 40 units above it.
    float ax = 0, ay = 0, az = 0;
    if (CRoundMode* mode = controller ? controller->GetCurrentRoundMode() : nullptr)
        if (const CRoundElement* anchor = mode->GetElement("target")) {
            ax = anchor->x;
            ay = anchor->y;
            az = anchor->z;
        }
    // Slot 0 lies at 115 units above the target, slot 1 at 40 above and slot 2 at 35 below.
    const float rowY = ay - layoutUnits(40) + static_cast<float>(index - 1) * layoutUnits(75);
    const kiln::Matrix4 row = kiln::Matrix4::translation(ax, rowY, az);
    if (caption1_) {
        // The labels are drawn immediately rather than queued, so the projection has to be set
        // before them.
        setElementProjection();
        caption1_->DrawImmediate(row);
        caption2_->DrawImmediate(row);
    }

    // Clamped before it is shown and tested: 950 plus 120 points of 1000 shows 1000 and still
    // satisfies the completion test.
    progress = std::min(progress, required);
    if (countText_) {
        static_cast<void>(countText_->setParameter("param", shortNumber(progress)));
        countText_->enqueue(row);
    }

    RoundRecord& record = CPlayerProfile::getInstance().roundRecord;
    if (index < 0 || index >= static_cast<int32_t>(record.questTaskDone.size())) return;
    // The flag makes this happen once per slot; a task created with the flag already set shows its
    // check mark without glow or sound.
    if (!record.questTaskDone[index] && progress >= required) {
        record.questTaskDone[index] = 1;
        glowTimeline.Reset();
        playGameSound("sfx_quest_task_completed", true);
    }
    if (record.questTaskDone[index]) {
        const float length = checkScene_ && checkScene_->getModel() ? checkScene_->getModel()->getDuration() : 0.0f;
        // Runs the check mark to its end and holds the last frame. Without a model the length is 0
        // and the time does not move.
        if (checkTime < length) checkTime = std::min(checkTime + dt, length);
        if (checkScene_)
            checkScene_->enqueue(
                matrixProduct(scaleMatrix(0.7f),
                              kiln::Matrix4::translation(ax + layoutUnits(112), rowY + layoutUnits(28), az)),
                checkTime, checkTime, false, kWhite);
    }
    if (!glowTimeline.IsFinished()) {
        // Advances even without a scene, so the timeline also ends when nothing is drawn.
        glowTimeline.Advance(dt);
        if (glowScene_)
            glowScene_->enqueue(kiln::Matrix4::translation(ax - layoutUnits(12), rowY + layoutUnits(32), az),
                                glowTimeline.time, glowTimeline.time, false, kWhite);
    }
}

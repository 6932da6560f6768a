/*
 * Turns the round record in the player profile into pay, medals, unlocks, badges and button
 * states, and leaves in a RoundEvaluation what the results screen needs. evaluateRound sets
 * starting values, lets the branch for the game kind fill the result, and only then applies rank
 * and pay, saves the profile and builds the developer overlay. The branches update the stores and
 * statistics directly but merely note experience and rings; applyRankAndPay moves those into the
 * profile's totals. applyExperience is a separate path that adds experience without a round.
 */
#include "game/screens/results/RoundEvaluation.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/Services.h"
#include "game/data/StoryStore.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/TextObject.h"

// Gives back the one reference makeOverlayText handed out for each text. buildDebugOverlay nulls
// the pointers of texts it has released, so those are not released again here.
RoundEvaluation::~RoundEvaluation() {
    if (debugLabels != nullptr) debugLabels->release();
    if (debugValues != nullptr) debugValues->release();
}

namespace {

// Achievement counters the evaluation feeds.
enum Counter {
    // The values index profile.achievements directly, so a number changed here makes the
    // evaluation feed a different achievement.
    kCounterRings = 5,
    kCounterRounds = 15,
    kCounterMosaicGold = 18,
    kCounterSpring = 20,
    kCounterRank100 = 21,
    kCounterRank50 = 22,
    kCounterLevelMedals = 23,
    kCounterBossWon = 24,
    kCounterStoryGold = 28,
    kCounterQuestGold = 30,
};

constexpr const char* kBossFight = "dooms_day";

CAchievementCounter& counter(CPlayerProfile& profile, Counter index) {
    return profile.achievements[static_cast<size_t>(index)];
}

// The mechanics whose first round shows a badge, with the lock each clears.
struct BadgeLock {
    const char* mechanics;
    // A pointer to a bool member of the profile: through `profile.*b.lock` evaluateRound both
    // reads the flag and clears it in place. While it is true, the badge is still owed.
    bool CPlayerProfile::*lock;
    MechanicBadge badge;
};
// The boss fight has two rows because it owes two badges. evaluateRound goes through the whole
// table without stopping at a match, so one round can make both pending.
constexpr BadgeLock kBadgeLocks[] = {
    {"dudodaruvo", &CPlayerProfile::storyLockDudodaruvo, BadgeDudodaruvo},
    {"spring", &CPlayerProfile::storyLockSpring, BadgeSpring},
    {"ice", &CPlayerProfile::storyLockIce, BadgeIce},
    {"catch_the_frog", &CPlayerProfile::storyLockCatchTheFrog, BadgeCatchTheFrog},
    {"archeology", &CPlayerProfile::storyLockArcheology, BadgeArcheology},
    {kBossFight, &CPlayerProfile::storyLock3Mechanics, BadgeThreeMechanics},
    {kBossFight, &CPlayerProfile::storyLockQuest, BadgeQuest},
};

// The experience and light rings of one medal: paid on every win (base) or
// once, when a level first reaches the medal (bonus).
struct Pay {
    // Rings come before experience, and storyPay and questPay fill this struct by position. Both
    // fields have the same type, so swapping them would exchange the rewards without a compile
    // error.
    int32_t rings = 0;
    int32_t exp = 0;
};

struct MedalPay {
    Pay base[4];   // by medal 1..3; [0] pays nothing
    Pay bonus[4];  // by medal 1..3
};

// Story levels and quest steps keep their rewards in different forms; storyPay and questPay bring
// both into one table indexed by medal number, so that payBase and payFirstReach serve both game
// kinds.
MedalPay storyPay(const StoryLevel& l) {
    MedalPay pay;
    pay.base[1] = {l.bronze_base_light_rings, l.bronze_base_exp};
    pay.base[2] = {l.silver_base_light_rings, l.silver_base_exp};
    pay.base[3] = {l.gold_base_light_rings, l.gold_base_exp};
    pay.bonus[1] = {l.bronze_bonus_light_rings, l.bronze_bonus_exp};
    pay.bonus[2] = {l.silver_bonus_light_rings, l.silver_bonus_exp};
    pay.bonus[3] = {l.gold_bonus_light_rings, l.gold_bonus_exp};
    return pay;
}

MedalPay questPay(const QuestStep& s) {
    const auto& r = s.rewards;
    MedalPay pay;
    pay.base[1] = {r[QuestStep::BronzeBaseLightRings], r[QuestStep::BronzeBaseExp]};
    pay.base[2] = {r[QuestStep::SilverBaseLightRings], r[QuestStep::SilverBaseExp]};
    pay.base[3] = {r[QuestStep::GoldBaseLightRings], r[QuestStep::GoldBaseExp]};
    pay.bonus[1] = {r[QuestStep::BronzeBonusLightRings], r[QuestStep::BronzeBonusExp]};
    pay.bonus[2] = {r[QuestStep::SilverBonusLightRings], r[QuestStep::SilverBonusExp]};
    pay.bonus[3] = {r[QuestStep::GoldBonusLightRings], r[QuestStep::GoldBonusExp]};
    return pay;
}

// Assigns instead of adding, so it has to run before payFirstReach, which adds its bonuses on top;
// in the other order the bonuses would be lost. Callers skip it when there is no medal, which
// keeps the zeros set by evaluateRound.
void payBase(RoundEvaluation& result, const MedalPay& pay, int medal) {
    result.expGained = pay.base[medal].exp;
    result.ringsGained = pay.base[medal].rings;
}

// The bonus of every medal reached for the first time: from the medal after
// `before` up to `now`.
void payFirstReach(RoundEvaluation& result, const MedalPay& pay, int before, int now) {
    // The clamps keep the index within 1 to 3. Going from bronze (1) to gold (3) pays bonus[2] and
    // bonus[3]; a level at -1 starts at 1 instead of 0; a repeated or lower medal leaves before
    // equal to now, so the range is empty.
    for (int i = std::max(before + 1, 1); i <= std::min(now, 3); ++i) {
        result.expGained += pay.bonus[i].exp;
        result.ringsGained += pay.bonus[i].rings;
    }
}

// Repeated medals are counted too, unlike the bonuses of payFirstReach.
void countMedal(ProfileStatistics& statistics, int medal) {
    if (medal == 3) ++statistics.goldReward;
    if (medal == 2) ++statistics.silverReward;
    if (medal == 1) ++statistics.bronzeReward;
}

uint64_t roundScore(const RoundRecord& record) {
    // A negative score becomes 0, because casting -5 straight to the unsigned type would give a
    // number near 2^64 that wins every best-score comparison.
    return record.score > 0 ? static_cast<uint64_t>(record.score) : 0;
}

// The best counts any single level reached.
void raiseLevelBests(ProfileStatistics& s, const RoundRecord& record) {
    s.levelCrystalCount = std::max(s.levelCrystalCount, record.crystals);
    s.levelChipsCount = std::max(s.levelChipsCount, record.chips);
    s.levelTotemCount = std::max(s.levelTotemCount, record.totems);
    s.levelBonusCount = std::max(s.levelBonusCount, record.bonuses);
    s.levelFrenzyCount = std::max(s.levelFrenzyCount, record.frenzies);
}

// The timer medal of the round as a level medal: 3 gold, 2 silver, 1 bronze,
// 0 none.
int medalOfTimer(int32_t timerMedal) {
    // The two scales run in opposite directions: a lower timer medal is better, a higher level
    // medal is better. Comparisons such as `level.state < medal` need the second scale. Any other
    // timer value counts as no medal.
    switch (timerMedal) {
        case 0:
            return 3;
        case 1:
            return 2;
        case 2:
            return 1;
        default:
            return 0;
    }
}

// The stage that finishing the frontier stage opens: the colour whose stage
// number is one less than the new progress gets its bit in the new-totem set.
void markNewTotem(CStoryStore& story) {
    struct Bit {
        const char* colour;
        uint32_t bit;
    };
    static constexpr Bit kBits[] = {{"blue", 32}, {"green", 2}, {"orange", 64}, {"purple", 1},
                                    {"red", 16},  {"white", 4}, {"yellow", 8}};
    // Relies on storyProgress having been raised already: when it has just become 3, the colour
    // whose resource says 2 is marked. One bit at most is added, bits set earlier stay, and
    // without a matching colour the set is left as it is.
    for (const Bit& b : kBits) {
        if (resourceInt(std::string(b.colour) + "_totem_progress") + 1 == story.storyProgress) {
            story.storyNewUnlockTotem |= b.bit;
            return;
        }
    }
}

// A null `onlyMechanics` checks all levels. With a name, levels of other modes are passed over, so
// a mode that no level uses also answers true.
bool allStoryLevelsGold(const CStoryStore& story, const char* onlyMechanics) {
    for (const StoryStage& stage : story.stages)
        for (const StoryLevel& level : stage.levels)
            if ((onlyMechanics == nullptr || level.roundmode == onlyMechanics) && level.state != 3) return false;
    return true;
}

void evaluateStory(RoundEvaluation& result, CPlayerProfile& profile) {
    const RoundRecord& record = profile.roundRecord;
    if (profile.mechanicsName == kBossFight) {
        // A boss fight ends here without pay or any change to a stage. Next has to be on, because
        // replay is off and resultsButtonStates closes the levels button for boss fights.
        result.nextEnabled = true;
        result.replayEnabled = false;
        counter(profile, kCounterLevelMedals).ResetUnlessComplete();
        if (record.won) counter(profile, kCounterBossWon).Add(1);
        return;
    }
    CStoryStore& story = CStoryStore::getInstance();
    StoryStage& stage = story.FindStage(getTotemColourForStage(story.storyCurrentStage));
    // currentLevel counts from 0 while the levels are named from "1", so index 4 looks up level
    // "5". `stage` and `level` are references, so the writes below go straight into what the store
    // returned.
    StoryLevel& level = story.FindLevel(stage, std::to_string(story.currentLevel + 1));
    if (!record.won) return;

    // Has to be read before the state is raised below: it decides whether this is the first win
    // and tells payFirstReach where to start. -1 means not yet won, 0 won without a medal, 1 to 3
    // the best medal.
    const int before = level.state;
    const bool firstWin = before == -1;
    grantUnlock(level.unlockType);
    // A provisional value, taken before this win changes the level. Its one use is in deciding
    // replayEnabled near the end of the function, after which nextEnabled becomes true for any
    // win.
    if (!stage.AllLevelsOpen()) result.nextEnabled = true;
    result.unlockType = level.unlockType;
    const std::string unlockName = CStoryStore::GetUnlockTypeName(level.unlockType);
    // The unlock itself is granted on each win, but its name is shown on the first win only, and
    // not when the type has no name or is called "none".
    result.unlockText = !unlockName.empty() && unlockName != "none" && firstWin ? localeText(unlockName) : u"";

    const MedalPay pay = storyPay(level);
    const int medal = medalOfTimer(record.medal);
    if (medal > 0) {
        countMedal(profile.statistics, medal);
        if (level.state < medal) {
            level.previousState = level.state;
            level.stateChanged = true;
            level.state = medal;
        } else if (medal == 3) {
            level.previousState = level.state;
        }
        result.medal = medal;
        payBase(result, pay, medal);

        raiseLevelBests(profile.statistics, record);
        const uint64_t score = roundScore(record);
        level.bestResult = std::max(level.bestResult, score);
        // Whole seconds of play in this round.
        const auto seconds = static_cast<int32_t>(std::max(0.0f, record.playTime));
        // A best time of 0 or less means none is stored yet, so the first time is taken as it is.
        // After that the smaller one stays: 95 is replaced by 80, and a later 120 changes nothing.
        level.bestTime = level.bestTime <= 0 ? seconds : std::min(level.bestTime, seconds);
        result.score = score;
        profile.statistics.totalStoryScore += score;
        profile.statistics.totalStoryCoins += static_cast<uint64_t>(static_cast<int64_t>(pay.base[medal].rings));
    } else {
        // A win without a medal still moves the level from -1 to 0, so the next win is no longer a
        // first win. The bronze bonus stays open, since payFirstReach from 0 still begins at 1.
        if (level.state < 0) level.state = 0;
        result.medal = 0;
    }
    payFirstReach(result, pay, before, level.state);

    const bool lastOfStage = story.currentLevel + 1 == 14;
    // Only the last level of the frontier stage completes a stage. Once storyProgress has gone up
    // it no longer equals this stage's number, so winning the same level again does not advance
    // the story a second time.
    if (lastOfStage && story.storyProgress < 7 && story.storyCurrentStage == story.storyProgress) {
        ++story.storyProgress;
        markNewTotem(story);
        result.stageCompleted = true;
        if (story.storyProgress >= 7) {
            story.storyCompleted = true;
            story.storyShowCompleteAnimation = true;
        }
    } else if (!lastOfStage && firstWin) {
        stage.newUnlockedLevel = true;
    }

    // These checks come after level.state was raised, so the win that turns the last missing level
    // to gold already counts. Later wins add again as long as all the levels stay gold.
    if (allStoryLevelsGold(story, "mosaic")) counter(profile, kCounterMosaicGold).Add(1);
    if (allStoryLevelsGold(story, nullptr)) counter(profile, kCounterStoryGold).Add(1);
    if (level.roundmode == "spring") counter(profile, kCounterSpring).Add(1);
    counter(profile, kCounterLevelMedals).ResetUnlessComplete();

    // The order of these lines matters: replayEnabled needs the provisional nextEnabled from
    // above, which the last line overwrites.
    result.replayEnabled = !(result.stageCompleted && result.nextEnabled);
    result.shopEnabled = !result.stageCompleted;
    result.nextEnabled = true;
}

void evaluatePuzzle(RoundEvaluation& result, CPlayerProfile& profile) {
    const RoundRecord& record = profile.roundRecord;
    CPuzzleStore& puzzles = CPuzzleStore::getInstance();
    PuzzleStage& stage = puzzles.FindStage(puzzles.GetStageName(puzzles.playingStage));
    // stage.level is 0-based like the story's currentLevel. The level is looked up before
    // stage.level is raised below, so the unlock and pay belong to the round just played and not
    // to the one that follows.
    const PuzzleLevel& level = puzzles.FindLevel(stage, std::to_string(stage.level + 1));
    if (record.won) {
        grantUnlock(level.unlockType);
        ++stage.level;
        raiseLevelBests(profile.statistics, record);
        result.expGained = level.commonExp;
        result.ringsGained = level.commonLightRings;
        result.nextEnabled = true;
        result.score = roundScore(record);
        if (level.roundMode == "spring") counter(profile, kCounterSpring).Add(1);
    } else {
        // A lost puzzle round offers replay in place of next; a won one has moved on to the next
        // level and leaves replay off.
        result.replayEnabled = true;
    }
    counter(profile, kCounterLevelMedals).ResetUnlessComplete();
    if (stage.name == "big_boom") {
        result.showTime = true;
        result.timeShown = record.roundTime;
    }
}

bool allQuestStepsGold(const CQuestStore& quests) {
    return std::all_of(quests.GetSteps().begin(), quests.GetSteps().end(),
                       [](const QuestStep& s) { return s.status == QuestStep::kGold; });
}

void evaluateQuest(RoundEvaluation& result, CPlayerProfile& profile) {
    const RoundRecord& record = profile.roundRecord;
    CQuestStore& quests = CQuestStore::getInstance();
    QuestStep* step = quests.FindStep(quests.currentPath, quests.currentStep);
    // Without a step the pay stays zero and next and replay stay off, but evaluateRound carries
    // on: the round is still counted and the profile saved.
    if (step == nullptr) {
        KILN_WARNING("evaluateRound(): quest %d has no step %d; the quest round pays nothing\n", quests.currentPath,
                     static_cast<int>(quests.currentStep));
        return;
    }
    if (record.won) {
        grantUnlock(step->unlockType);
        // Tested before the status is raised below, so next is switched on only by the win that
        // takes the step out of its opened state, provided a task was done.
        if (step->status == QuestStep::kOpened) result.nextEnabled = true;
        raiseLevelBests(profile.statistics, record);
        const int done = static_cast<int>(
            std::count_if(record.questTaskDone.begin(), record.questTaskDone.end(), [](uint8_t d) { return d != 0; }));
        // In a quest the medal is the number of tasks done, with no regard to the timer: two tasks
        // give silver (2), and three or more give gold (3).
        const int medal = std::min(done, 3);
        const int before = step->status;
        const MedalPay pay = questPay(*step);
        if (medal > 0) {
            countMedal(profile.statistics, medal);
            if (step->status < medal) {
                // Adds only the improvement, so it must run before the status is overwritten:
                // going from bronze to gold adds 2, and repeating a medal never gets here.
                counter(profile, kCounterLevelMedals).Add(medal - step->status);
                step->status = medal;
            }
            result.medal = medal;
            payBase(result, pay, medal);
        }
        payFirstReach(result, pay, before, step->status);
        const uint64_t score = roundScore(record);
        result.score = score;
        step->bestScore = std::max(step->bestScore, score);
        quests.UpdateStepStates();
        quests.totalTasksDone += done;
        if (allQuestStepsGold(quests)) counter(profile, kCounterQuestGold).Add(1);
    }
    result.replayEnabled = true;
    result.taskTexts = record.questTaskTexts;
    // Runs for lost rounds too, so the task rows show what was achieved either way. The record
    // keeps its flags as bytes, and any value but zero counts as done.
    for (size_t i = 0; i < result.taskDone.size(); ++i) result.taskDone[i] = record.questTaskDone[i] != 0;
}

void applyRankAndPay(RoundEvaluation& result, CPlayerProfile& profile) {
    // A negative reward takes at most what the player has: the experience and
    // the light rings are unsigned totals, and a larger loss would wrap them
    // round to a huge figure (the top rank, its achievements).
    if (result.expGained < 0 && static_cast<uint64_t>(-result.expGained) > result.expBefore)
        result.expGained = -static_cast<int64_t>(result.expBefore);
    if (result.ringsGained < 0 &&
        static_cast<uint64_t>(-static_cast<int64_t>(result.ringsGained)) > profile.light_rings)
        result.ringsGained = -static_cast<int32_t>(profile.light_rings);
    // The new rank is looked up only after the losses above were limited, so a penalty larger than
    // the player's experience cannot distort it.
    const uint64_t after = result.expAfter();
    const int32_t rankBefore = profile.FindRank(result.expBefore).rank;
    const RankRecord& rankAfter = profile.FindRank(after);
    result.rankChanged = rankAfter.rank != rankBefore;
    // Rank 100 passes both tests. Each further round evaluated at such a rank adds to the counters
    // again, whether or not the rank changed.
    if (rankAfter.rank >= 50) counter(profile, kCounterRank50).Add(1);
    if (rankAfter.rank >= 100) counter(profile, kCounterRank100).Add(1);
    profile.zigguratLevel = rankAfter.zigguratLevel;
    // A negative gain works through unsigned wrap-around: 500 plus the cast of -20 gives 480. This
    // holds only because the gain was limited to what the player has.
    profile.experience += static_cast<uint64_t>(result.expGained);
    profile.light_rings += static_cast<uint64_t>(static_cast<int64_t>(result.ringsGained));
    counter(profile, kCounterRings).Add(result.ringsGained);
    counter(profile, kCounterRounds).Add(1);
}

kiln::TextObject* makeOverlayText(const std::u16string& text, float x, float top, int32_t align) {
    kiln::TextDescription d;
    d.fontId = "test_font";
    d.text = &text;
    d.boxWidth = 1600;
    d.boxHeight = 1500;
    d.horizontalAlign = align;
    d.verticalAlign = kiln::kAlignTop;
    d.color = 0xFFFFFFFF;
    d.x = x;
    d.y = top;
    // A graphic object is reference-counted: the caller's reference goes
    // back through release().
    auto* object = new kiln::TextObject(d);
    object->setScale(0.5f, 0.5f);
    return object;
}

// The score breakdown for developers: on when the resource lists turn
// "DebugStatistics" on and the developer marker file was found.
void buildDebugOverlay(RoundEvaluation& result, const RoundRecord& record) {
    // The old texts go first and their pointers become null even when the overlay is switched off,
    // so a repeated evaluation neither leaks them nor leaves stale numbers on display.
    for (kiln::TextObject** text : {&result.debugLabels, &result.debugValues}) {
        if (*text != nullptr) (*text)->release();
        *text = nullptr;
    }
    if (resourceInt("DebugStatistics") <= 0 || !kiln::isMarkerFilePresent()) return;
    // Used when no device manager exists; at this size the position formulas below give exactly
    // 100, 10 and 350.
    unsigned width = 1920;
    unsigned height = 1080;
    if (kiln::DeviceManager::exists()) {
        width = kiln::DeviceManager::getInstance().getWidth();
        height = kiln::DeviceManager::getInstance().getHeight();
    }
    static const char* const kLabels[] = {
        "Debug Statistics", "Match:",        "Bonus:",      "Special:",     "Combo:", "Chip:",
        "Crystal:",         "Crystal Mult:", "Bonus Mult:", "Frenzy Mult:", "Total:", "Time:"};
    auto part = [](int64_t v) { return std::to_string(static_cast<uint64_t>(v)); };
    // Entries pair up with kLabels by position, and the loop below runs over the length of
    // kLabels. A new line must be added at the same place in both lists, or the loop would read
    // past the end of this one.
    const std::string values[] = {"Value",
                                  part(record.matchScore),
                                  part(record.bonusScore),
                                  part(record.praiseScore),
                                  part(record.comboScore),
                                  part(record.chipScore),
                                  part(record.crystalScore),
                                  part(record.crystalMultiplierExtra),
                                  part(record.bonusMultiplierExtra),
                                  part(record.frenzyExtra),
                                  part(record.score),
                                  [&] {
                                      char text[32];
                                      std::snprintf(text, sizeof text, "%.1f", static_cast<double>(record.playTime));
                                      return std::string(text);
                                  }()};
    std::string labels;
    std::string numbers;
    for (size_t i = 0; i < std::size(kLabels); ++i) {
        const char* separator = i == 0 ? "" : " @newline ";
        labels += separator + std::string(kLabels[i]);
        numbers += separator + values[i];
    }
    // Whole-number arithmetic that multiplies before dividing: a height of 720 gives 66, whereas
    // dividing 100 by 1080 first would always give 0.
    const auto top = static_cast<float>(height * 100 / 1080);
    result.debugLabels =
        makeOverlayText(kiln::utf8ToWide(labels), static_cast<float>(width * 10 / 1920), top, kiln::kAlignLeft);
    result.debugValues =
        makeOverlayText(kiln::utf8ToWide(numbers), static_cast<float>(width * 350 / 1920), top, kiln::kAlignRight);
}

}  // namespace

bool unlockTypeTarget(int32_t unlockType, int& item, int& level) {
    // Four levels per item, in the order of the unlock-type names.
    static constexpr CPlayerProfile::Item kItems[] = {
        CPlayerProfile::TotemGreen,     CPlayerProfile::TotemPurple,     CPlayerProfile::TotemWhite,
        CPlayerProfile::TotemYellow,    CPlayerProfile::TotemRed,        CPlayerProfile::TotemBlue,
        CPlayerProfile::TotemOrange,    CPlayerProfile::BonusDynamite,   CPlayerProfile::BonusCrystals,
        CPlayerProfile::BonusOnecolor,  CPlayerProfile::BonusSupermode,  CPlayerProfile::BonusExtratime,
        CPlayerProfile::BonusLightning, CPlayerProfile::BonusMultiplier, CPlayerProfile::BonusHint};
    // Fifteen items with four levels each make the range 1 to 60. Type 30 gives (30 - 1) / 4 = 7,
    // BonusDynamite, and 29 % 4 + 1 = 2, its second level. Outside the range `item` and `level`
    // stay untouched.
    if (unlockType < 1 || unlockType > 60) return false;
    item = kItems[(unlockType - 1) / 4];
    level = (unlockType - 1) % 4 + 1;
    return true;
}

void grantUnlock(int32_t unlockType) {
    int item = 0;
    int level = 0;
    // A type outside 1 to 60, including 0, grants nothing, so callers may pass a level's unlock
    // type without checking it.
    if (!unlockTypeTarget(unlockType, item, level)) return;
    static_cast<void>(CPlayerProfile::getInstance().itemLevels[static_cast<size_t>(item)].RaiseMaxLevel(level));
}

void evaluateRound(RoundEvaluation& result) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    result.evaluated = true;
    result.badgePending.fill(false);
    for (const BadgeLock& b : kBadgeLocks) {
        if (profile.mechanicsName == b.mechanics && profile.*b.lock) {
            // The lock is cleared in the profile and saved further down, so later rounds with the
            // same mechanics no longer make this badge pending.
            profile.*b.lock = false;
            result.badgePending[b.badge] = true;
        }
    }

    // The branches set only what differs from these values. A puzzle win relies on replay being
    // off already, for instance, and a quest round on the shop being open.
    result.nextEnabled = false;
    result.replayEnabled = false;
    result.shopEnabled = true;
    result.expBefore = profile.experience;
    result.expGained = 0;
    result.ringsGained = 0;
    result.medal = -1;
    result.unlockText = u"none";
    result.unlockType = 0;
    result.showTime = false;
    result.timeShown = 0;
    result.score = 0;
    result.stageCompleted = false;  // an evaluation run again starts afresh

    switch (profile.gameKind) {
        case CPlayerProfile::GameStory:
            evaluateStory(result, profile);
            break;
        case CPlayerProfile::GamePuzzle:
            evaluatePuzzle(result, profile);
            break;
        case CPlayerProfile::GameQuest:
            evaluateQuest(result, profile);
            break;
        default:
            break;  // developer rounds pay nothing
    }
    // Needs the finished pay of the branch above, and has to come before Save so that the new
    // totals, rank counters and temple level are stored with the round.
    applyRankAndPay(result, profile);
    static_cast<void>(profile.Save());
    buildDebugOverlay(result, profile.roundRecord);
}

void applyExperience(RoundEvaluation& result) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    result.expBefore = profile.experience;
    const RankRecord& before = profile.FindRank(result.expBefore);
    const int32_t rankBefore = before.rank;
    // Adding the full span of the current rank keeps the distance already covered: with start
    // 1000, span 500 and experience 1200 the total becomes 1700, which is 200 past the end of that
    // rank. Nothing is saved and no achievement is counted here.
    result.expGained = static_cast<int64_t>(before.exp);
    profile.experience += before.exp;
    const RankRecord& after = profile.FindRank(profile.experience);
    profile.zigguratLevel = after.zigguratLevel;
    // `before` and `rankBefore` were taken from the old total, so this comparison tells whether
    // the added experience led to another rank.
    result.rankChanged = after.rank != rankBefore;
}

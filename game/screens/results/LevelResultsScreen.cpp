/*
 * Shows a round's outcome and leads on to the next screen. Load builds the widgets from `result`;
 * Update then runs the show in a fixed order: task rows, reward rows, the experience count with
 * its level-up and temple growth, badges, and at last the buttons. The fields of `result` are also
 * the state of that show: gained experience is set to zero once counted, which lets Update go on.
 * Draw paints whatever stage has been reached. A button's press stores its screen in
 * `pendingScreen`, and HandleEvent switches to it; the shop is pushed on top instead.
 */
#include "game/screens/results/LevelResultsScreen.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/data/ShopUpgrades.h"
#include "game/data/StoryStore.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/PauseScreen.h"
#include "game/screens/round/RoundPopups.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/Ambience.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "kiln/src/sound/Sound.h"
#include "platform/particles/MagicParticles.h"

namespace {

constexpr const char* kResultsAtlas = "level_results_atlas";
constexpr const char* kExpBarAtlas = "exp_bar_atlas";
constexpr const char* kLevelUpAtlas = "lvl_up_atlas";
constexpr const char* kQuestInfoAtlas = "quest_info_atlas";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kPi = 3.14159265358979f;

// Widens byte by byte, which is right for ASCII text such as digits; other UTF-8 text would come
// out wrong.
std::u16string wide(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// makeVtaScene's new scene, owned.
std::unique_ptr<kiln::VTAScene> makeScene(const std::string& id) {
    return makeVtaScene(id);
}

std::unique_ptr<CGuiImage> makeImage(const GuiAnchor& anchor, const char* atlas, const char* name, float depth) {
    auto image = std::make_unique<CGuiImage>(anchor);
    image->SetPicture(atlasPicture(atlas, name));
    image->SetDepth(depth);
    return image;
}

// Width and height are taken in window pixels, so callers convert reference units first and Reload
// has to repeat those sizes.
std::unique_ptr<CGuiLabel> makeLabel(const GuiAnchor& anchor, const char* font, const std::u16string& text, float width,
                                     float height) {
    auto label = std::make_unique<CGuiLabel>(anchor);
    label->SetFont(font);
    label->SetText(text);
    label->SetSize(width, height);
    return label;
}

// Fills the text's "param" slot; a null label or one without a text object is passed over.
void setParam(CGuiLabel* label, const std::u16string& value) {
    if (label && label->textObject) static_cast<void>(label->textObject->setParameter("param", value));
}

// The menu music comes from the shared bank and not from the screen's `sounds`, so clearing those
// does not touch it.
kiln::Sound* menuMusic() {
    return kiln::SoundBank::getShared("music_main_menu");
}

// A sound that was not found counts as not playing.
bool playing(kiln::Sound* sound) {
    return sound && sound->isPlaying();
}

// The new upgrade marker of the shop: some item waits to show its unlock.
bool shopHasNewUpgrade() {
    return shop::hasNewShopUpgrade(CPlayerProfile::getInstance());
}

// The centre of a widget in whole pixels.
void widgetCentre(CGuiContainer* widget, float& x, float& y) {
    const GuiRect r = widget->GetRect();
    // The middle is rounded down to whole pixels.
    x = std::floor((r.left + r.right) / 2);
    y = std::floor((r.top + r.bottom) / 2);
}

// Queues a scene in window pixels: the next flush sorts it over the widgets
// queued before it.
void queueSceneAt(kiln::VTAScene* scene, float x, float y, float time) {
    if (!scene) return;
    scene->enqueue(kiln::Matrix4::translation(x, y, 0), time, time, false, kWhite);
}

// The base matrix of the panels' frame scene: the scenery camera shows the
// panels smaller, and a little moved, in the narrower window shapes.
kiln::Matrix4 panelFrameMatrix(bool quest) {
    struct Fit {
        float scale, x, z;
    };
    // 4:3, 5:4 and 16:10 windows; wide windows take the scene as it is.
    static constexpr Fit kQuest[3] = {{0.78f, 0, 0}, {0.72f, 0, -5}, {0.9f, 0, 0}};
    static constexpr Fit kOther[3] = {{0.72f, 5, 10}, {0.7f, 0, 10}, {0.9f, 0, 5}};
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    // The number is the index into both tables; -1 stands for other shapes and returns the
    // identity. A quest round in a 5:4 window gets index 1: scale 0.72 and -5 along z.
    const int shape = device.isAspect4x3() ? 0 : device.isAspect5x4() ? 1 : device.isAspect16x10() ? 2 : -1;
    kiln::Matrix4 m = kiln::Matrix4::identity();
    if (shape < 0) return m;
    const Fit& fit = (quest ? kQuest : kOther)[shape];
    applyUniformScale(m, fit.scale);
    // Elements 12 and 14 hold the matrix's move along x and z; y stays 0.
    m.m[12] = fit.x;
    m.m[14] = fit.z;
    return m;
}

}  // namespace

LevelResultsScreen::LevelResultsScreen() {
    result.medal = 0;
    result.unlockText.clear();
    // The experience count takes 1.5 seconds at normal speed.
    expTimeline.AddSegment(1.5f);
    // The level-up runs through four segments: 0.5 s with the scene on the bar, 0.5 s in which the
    // badge fades in, 2 s that show it, and 0.5 s at the end. UpdateExperience and Draw test the
    // segment's index, so inserting or removing one means changing both.
    levelUpTimeline.AddSegment(0.5f);
    levelUpTimeline.AddSegment(0.5f);
    levelUpTimeline.AddSegment(2.0f);
    levelUpTimeline.AddSegment(0.5f);
    // The half second between the closing of the level-up hint and the opening of the temple
    // growth popup; Draw darkens the window during it.
    growthDelayTimeline.AddSegment(0.5f);
}

LevelResultsScreen::~LevelResultsScreen() {
    // A screen deleted without its Unload (the manager's reset) leaves nothing behind.
    DeleteWidgets();
    pendingScreen.reset();
}

void LevelResultsScreen::EvaluateRound(CGameController&) {
    evaluateRound(result);
}

void LevelResultsScreen::GrantUnlock(int32_t unlockType) {
    grantUnlock(unlockType);
}

// The badge, the hints and the bar are built from the ranks before and after, so new experience
// needs a full rebuild. The timelines are reset first, so that the count and level-up start from
// the beginning. Unload may start the menu music again; StartJingle, called by Load, stops it.
void LevelResultsScreen::ApplyExperience() {
    applyExperience(result);
    levelUpTimeline.Reset();
    growthDelayTimeline.Reset();
    expTimeline.Reset();
    Unload();
    Load();
}

bool LevelResultsScreen::IsNarrow() const {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return device.isAspect4x3() || device.isAspect5x4();
}

// The order of the steps matters. Frames hang on the background, buttons on the frames, the shop
// notice on the shop button, and rows on their panels. BuildHints reads the shop button's place in
// the window, so it comes after PlaceLayout has set the frames' final anchors.
void LevelResultsScreen::Load() {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const std::string& mechanics = profile.mechanicsName;
    const bool quest = isQuestRound(mechanics);
    scaleSoundPlayed = false;

    background = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    background->SetDepth(-0.8f);
    // Made before BuildButtons, which gives the four buttons raw pointers to this one scene.
    hoverScene = makeScene("pause_more_hover_vta");
    static constexpr const char* kFrames[4] = {"button_frame1.png", "button_frame2.png", "button_frame3.png",
                                               "button_frame4.png"};
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = makeImage(GuiAnchor(0.5f, 0.5f, background.get()), kResultsAtlas, kFrames[i], -0.6f);
    // Quest rounds have a panel of tasks on the left and rewards on the right. In other rounds
    // leftPanel and the task labels stay null, and Update and Draw go by that.
    if (quest) {
        resultPanel = makeImage(GuiAnchor(0.7f, 0.5336f), kResultsAtlas, "results_panel_right.png", -0.5f);
        leftPanel = makeImage(GuiAnchor(0.3f, 0.5336f), kResultsAtlas, "results_panel_left.png", -0.5f);
    } else {
        resultPanel = makeImage(GuiAnchor(0.7f, 0.4336f), kResultsAtlas, "results_panel.png", -0.5f);
    }
    BuildButtons();
    // The buttons are built disabled; Update enables them once, after the show has ended.
    buttonsPending = true;
    shopNotice = makeImage(GuiAnchor(0.8f, 0.0f, shopButton.get()), kResultsAtlas, "update_notification.png", -0.4f);
    notifierScene = makeScene("level_results_notifier_vta");
    title = makeLabel(GuiAnchor(0.5f, 0.105f, background.get()), "header_font",
                      localeText(isBossFight(mechanics) ? "level_results_boss_fight" : "level_results"), 0, 0);
    title->SetScale(0.9f, 0.9f);
    BuildExperienceBlock();
    if (quest) BuildTaskRows();
    BuildRewardRows();

    if (kiln::MP_Manager* particles = kiln::MP_Manager::current()) {
        if (kiln::MP_Emitter* source = particles->findEmitter("emitter_scene_particles")) {
            // The screen works on its own copy, so that its scale, state and position do not
            // change the source emitter, and Unload can delete the copy alone. A zero handle means
            // that no copy was made, and the screen then runs without these particles.
            const HM_EMITTER copy = particles->duplicateEmitter(source->id, 0);
            sceneParticles = copy ? particles->getEmitter(copy) : nullptr;
            if (sceneParticles) {
                // The scale follows the window's height: 1.5 at 1080 pixels, 1.0 at 720.
                static_cast<void>(Magic_SetScale(sceneParticles->id, guiWindowHeight() * 1.5f / 1080.0f));
                sceneParticles->setState(1);
            }
        }
    }
    if (!sceneParticles) KILN_WARNING("LevelResultsScreen: the emitter 'emitter_scene_particles' is missing\n");

    // The order is fixed by DrawScenes: the first two scenes are drawn behind the panels, the rest
    // in front, and the table of periods there has its entries in the same order.
    static constexpr const char* kAmbient[9] = {"bug_1_vta",       "bug_3_vta",       "butterfly_1_vta",
                                                "butterfly_2_vta", "butterfly_3_vta", "leaf_1_vta",
                                                "leaf_2_vta",      "leaf_3_vta",      "leaf_4_vta"};
    for (size_t i = 0; i < ambientScenes.size(); ++i) ambientScenes[i] = makeScene(kAmbient[i]);
    BuildLevelUp();
    PlaceLayout();
    StartJingle();
    // A press on an earlier show must not speed up this one.
    skipAnimations = false;
    levelUpScene = makeScene("lvl_up_vta");
    glowScene = makeScene("text_glow_vta");
    sparksScene = makeScene("emitter_time_sparks_vta");
    BuildHints();
    // Zero starts the glow on the shop notice; a negative value means that it is off.
    if (shopHasNewUpgrade()) noticeGlowTime = 0;
    reveal.Restart();
}

// Builds the four buttons from one table. They share the hover scene and the listener, and differ
// in frame, pictures, caption and tooltip.
void LevelResultsScreen::BuildButtons() {
    const bool questKind = CPlayerProfile::getInstance().gameKind == CPlayerProfile::GameQuest;
    struct Spec {
        std::unique_ptr<CGuiButton>* button;
        size_t frame;
        const char* number;
        const char* caption;
        const char* tooltip;
    };
    // `frame` picks both the parent frame and the anchor within it, while `number` picks the
    // pictures: the next button sits on frame 1 and uses the pictures ending in 01. The fourth
    // button reads "map" in the quest game and "levels" otherwise.
    const Spec specs[4] = {
        {&nextButton, 1, "01", "next", "level_result_next_button"},
        {&replayButton, 2, "02", "replay", "level_result_replay_button"},
        {&shopButton, 3, "03", "shop", "level_result_shop_button"},
        {&levelsButton, 0, "04", questKind ? "map" : "levels",
         questKind ? "level_result_map_button" : "level_result_level_button"},
    };
    static constexpr float kButtonAnchor[4][2] = {
        {0.5016f, 0.563f}, {0.5f, 0.4605f}, {0.5251f, 0.465f}, {0.4903f, 0.5042f}};
    for (const Spec& spec : specs) {
        auto button = std::make_unique<CGuiButton>(
            GuiAnchor(kButtonAnchor[spec.frame][0], kButtonAnchor[spec.frame][1], frames[spec.frame].get()));
        // The number completes four file names, one for each state of the button.
        const std::string n = spec.number;
        button->SetPicture(atlasPicture(kResultsAtlas, ("buttons_active_" + n + ".png").c_str()));
        button->SetDisabledPicture(atlasPicture(kResultsAtlas, ("buttons_inactive_" + n + ".png").c_str()));
        button->SetPressedPicture(atlasPicture(kResultsAtlas, ("buttons_pressed_" + n + ".png").c_str()));
        button->SetHoverPicture(atlasPicture(kResultsAtlas, ("buttons_hover_" + n + ".png").c_str()));
        button->SetHoverScene(hoverScene.get());
        button->SetListener(this, 0);
        button->SetFont("menu_font");
        button->SetText(localeText(spec.caption));
        button->SetTooltipText(localeText(spec.tooltip));
        button->SetPressOffset(layoutWidth(-2), layoutHeight(2));
        button->SetDepth(-0.55f);
        // Stays disabled until Update reaches the end of the show and asks resultsButtonStates.
        button->SetEnabled(false);
        *spec.button = std::move(button);
    }
}

// Makes the number, title, text and bar show the experience `v`. UpdateExperience calls it for
// each step of the count, so passing a rank's bound changes the rank shown at that moment.
void LevelResultsScreen::ShowExperience(uint64_t v) {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const RankRecord& rank = profile.FindRank(v);
    setParam(rankLabel.get(), wide(std::to_string(static_cast<uint32_t>(rank.rank))));
    if (expLabel) {
        // At rank 100 the text is the maximum message, without a number.
        if (rank.rank >= 100) {
            expLabel->SetText(localeText("level_results_exp_max"));
        } else {
            // The text is set again only when it differs, so that a running count changes the
            // parameter alone.
            if (expLabel->GetText() != localeText("level_results_exp"))
                expLabel->SetText(localeText("level_results_exp"));
            setParam(expLabel.get(), wide(std::to_string(v)));
        }
    }
    if (rankTitleLabel && rankTitleLabel->GetText() != rank.title) rankTitleLabel->SetText(rank.title);
    const float fill = experienceBarFill(rank, v);
    if (liquid) {
        // The distance of the fill's end from the liquid's centre, where Draw puts the sparks.
        // With a width of 400 a fill of 0.75 gives 100 to the right, and a fill of 0.25 gives 100
        // to the left.
        expBarOffset = liquid->GetWidth() * (fill - 0.5f);
        // Crops the liquid from the left to the filled part.
        if (kiln::Picture* p = liquid->GetPicture()) p->setVisibleArea(0, 0, fill, 1);
    }
}

// Quest rounds need the space below for two panels, so rank, bar and title stand side by side at
// one height; in other rounds they stand in a column on the left.
void LevelResultsScreen::BuildExperienceBlock() {
    const bool quest = isQuestRound(CPlayerProfile::getInstance().mechanicsName);
    rankLabel = makeLabel(quest ? GuiAnchor(0.2f, 0.2936f) : GuiAnchor(0.27f, 0.3f), "gui_font",
                          localeText("level_results_rank"), layoutWidth(500), layoutHeight(50));
    expBar = makeImage(quest ? GuiAnchor(0.5f, 0.2936f) : GuiAnchor(0.27f, 0.43f), kExpBarAtlas, "xp_bar.png", -0.5f);
    expBar->SetTooltipText(localeText("statistic_screen_expascale"));
    // The depths rise by 0.01 from bar to text, so the liquid, glass, brackets and number are
    // layered in that order.
    liquid = makeImage(GuiAnchor(0.523f, 0.5f, expBar.get()), kExpBarAtlas, "liquid.png", -0.49f);
    glass = makeImage(GuiAnchor(0.523f, 0.5f, expBar.get()), kExpBarAtlas, "glass.png", -0.48f);
    brackets = makeImage(GuiAnchor(0.523f, 0.5f, expBar.get()), kExpBarAtlas, "brackets.png", -0.47f);
    expLabel = makeLabel(GuiAnchor(0.5f, 0.5f, expBar.get()), "time_font", localeText("level_results_exp"),
                         layoutWidth(500), layoutHeight(50));
    expLabel->SetDepth(-0.46f);
    rankTitleLabel = makeLabel(quest ? GuiAnchor(0.8f, 0.2936f) : GuiAnchor(0.27f, 0.56f), "gui_font", u"",
                               layoutWidth(500), layoutHeight(50));
    // Starts from the experience before the round; this also fills the rank title, which was
    // created empty.
    ShowExperience(result.expBefore);
}

void LevelResultsScreen::BuildTaskRows() {
    const float w = guiWindowWidth();
    for (size_t i = 0; i < 3; ++i) {
        // Sizes follow the window's width for the height too: 1280 pixels give a box of 300 by 46.
        // Reload repeats these formulas, so both places must change together.
        taskLabels[i] =
            makeLabel(GuiAnchor(0.12f, 0.3f + 0.21f * static_cast<float>(i), 0.0f, 0.5f, leftPanel.get()), "info_font",
                      result.taskTexts[i], std::floor(w * 450 / 1920), std::floor(w * 70 / 1920));
        CGuiLabel* label = taskLabels[i].get();
        label->SetAlignment(kGuiAlignLeft);
        label->SetScale(0.6f, 0.6f);
        label->SetLineGap(-std::floor(w * 15 / 1920));
        label->SetDepth(-0.45f);
        // Icon and plate hang on the label's right edge and so move with it.
        taskIcons[i] = makeImage(GuiAnchor(1.0f, 0.5f, 0.0f, 0.5f, label), kQuestInfoAtlas,
                                 result.taskDone[i] ? "complete.png" : "incomplete.png", -0.43f);
        taskIcons[i]->SetColor(kWhite);
        taskPlates[i] =
            makeImage(GuiAnchor(0.5f, 0.6f, taskIcons[i].get()), kQuestInfoAtlas, "confirmation_panel.png", -0.44f);
        taskPlates[i]->SetColor(kWhite);
        taskTimelines[i].Clear();
        taskTimelines[i].AddSegment(1.0f);
        // Finished from the start, so that no glow shows; Update resets the timeline when the row
        // is revealed.
        taskTimelines[i].Finish();
    }
}

// Appends one line to the reward panel. Its height comes from the number of rows already there, so
// the order of the calls is the order on the window: 0.25, 0.41, 0.57 and so on, or 0.27, 0.47,
// 0.67 in quest rounds.
void LevelResultsScreen::AddRewardRow(const std::u16string& caption, const std::u16string& value, const char* icon) {
    const bool quest = isQuestRound(CPlayerProfile::getInstance().mechanicsName);
    const float y = (quest ? 0.27f : 0.25f) + (quest ? 0.2f : 0.16f) * static_cast<float>(rewardRows.size());
    RewardRow row;
    row.caption = makeLabel(GuiAnchor(quest ? 0.23f : 0.21f, y, 0.0f, 0.5f, resultPanel.get()), "info_font", caption,
                            layoutWidth(550), layoutHeight(50));
    row.caption->SetAlignment(kGuiAlignLeft);
    row.caption->SetScale(0.9f, 0.9f);
    row.caption->SetDepth(-0.45f);
    // The first row's value gets a narrower box, 350 against 500; Reload makes the same
    // distinction by index.
    row.value = makeLabel(GuiAnchor(0.88f, y, 1.0f, 0.5f, resultPanel.get()), "info_font", value,
                          layoutWidth(rewardRows.empty() ? 350 : 500), layoutHeight(50));
    row.value->SetAlignment(kGuiAlignRight);
    row.value->SetScale(0.9f, 0.9f);
    row.value->SetDepth(-0.45f);
    row.icon = makeImage(GuiAnchor(-0.1f, 0.5f, row.caption.get()), kResultsAtlas, icon ? icon : "", -0.44f);
    // A row without an icon still has the image widget, with no picture. Draw uses row.icon
    // without a check and centres the glow on it.
    if (!icon) row.icon->SetPicture(nullptr);
    row.glow.AddSegment(1.0f);
    // No glow until Update resets it for the newly shown row.
    row.glow.Finish();
    rewardRows.push_back(std::move(row));
}

// Adds one to four rows: the score or time, the medal or the count of gold levels, the coins, and
// the unlock. Rounds of other game kinds than story and quest have no medal row.
void LevelResultsScreen::BuildRewardRows() {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const bool boss = isBossFight(profile.mechanicsName);
    std::u16string value;
    // The cases are tried in this order: a boss fight shows the story's total score, a timed round
    // its time, a round with a medal its score, and one without a medal a text in place of the
    // number.
    if (boss)
        value = wide(kiln::formatShortNumber(profile.statistics.totalStoryScore));
    else if (result.showTime)
        value = minutesAndSeconds(result.timeShown);
    else if (result.medal != 0)
        value = wide(kiln::formatShortNumber(result.score));
    else
        value = localeText("result_no_score_reward");
    AddRewardRow(localeText(boss              ? "level_results_boss_fight_score"
                            : result.showTime ? "level_results_time"
                                              : "level_results_score"),
                 value, "scores.png");

    if (profile.gameKind == CPlayerProfile::GameStory || profile.gameKind == CPlayerProfile::GameQuest) {
        if (boss) {
            // Counts the story levels whose state is 3, over all stages.
            uint64_t golds = 0;
            for (const StoryStage& stage : CStoryStore::getInstance().GetStages())
                for (const StoryLevel& level : stage.levels)
                    if (level.state == 3) ++golds;
            AddRewardRow(localeText("level_results_boss_fight_golds"), wide(kiln::formatShortNumber(golds)),
                         "gold.png");
        } else {
            static constexpr const char* kMedalText[4] = {"level_results_none", "level_results_bronze",
                                                          "level_results_silver", "level_results_gold"};
            static constexpr const char* kMedalIcon[4] = {nullptr, "bronze.png", "silver.png", "gold.png"};
            // A medal outside 1 to 3 becomes 0, which keeps the index inside both tables: 2 gives
            // silver with its icon, 5 gives the "none" text without one.
            const int m = result.medal >= 1 && result.medal <= 3 ? result.medal : 0;
            AddRewardRow(
                localeText(isQuestRound(profile.mechanicsName) ? "level_results_quest_reward" : "level_results_reward"),
                localeText(kMedalText[m]), kMedalIcon[m]);
        }
    }
    // The boss fight shows the story's total coins even when this round gained none; other rounds
    // leave the row out at 0.
    if (result.ringsGained != 0 || boss)
        AddRewardRow(localeText(boss ? "level_results_boss_fight_rings" : "level_results_coins"),
                     boss ? wide(kiln::formatShortNumber(profile.statistics.totalStoryCoins))
                          : wide(std::to_string(result.ringsGained)),
                     "coin.png");
    // Both an empty text and the word "none" mean that nothing was unlocked.
    if (!result.unlockText.empty() && result.unlockText != u"none") AddRewardRow(result.unlockText, u"", "star.png");
}

// Prepares the level-up badge on each Load, whether or not the rank has changed; Draw shows it
// while result.rankChanged is set.
void LevelResultsScreen::BuildLevelUp() {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const RankRecord& before = profile.FindRank(result.expBefore);
    const RankRecord& after = profile.FindRank(result.expAfter());
    // The rank reached picks the metal: up to 29 bronze, 30 to 59 silver, from 60 on the third
    // set.
    const int tier = after.rank <= 29 ? 0 : after.rank <= 59 ? 1 : 2;
    // When the new rank also raises the temple's level, the temple's badge and scene replace the
    // plain rank ones, and the number and title move to fit that badge.
    const bool temple = after.zigguratLevel > before.zigguratLevel;
    static constexpr const char* kTempleBadge[3] = {"badge_ziggurat_bronze.png", "badge_ziggurat_silver.png",
                                                    "badge_ziggurat.png"};
    static constexpr const char* kRankBadge[3] = {"badge_lvl_bronze.png", "badge_lvl_silver.png", "badge_lvl.png"};
    static constexpr const char* kTempleScene[3] = {"ziggurate_up_bronze_vta", "ziggurate_up_silver_vta",
                                                    "ziggurate_up_gold_vta"};
    static constexpr const char* kRankScene[3] = {"lvl_up_bronze_vta", "lvl_up_silver_vta", "lvl_up_gold_vta"};
    levelUpBadge =
        makeImage(GuiAnchor(0.5f, 0.5f), kLevelUpAtlas, temple ? kTempleBadge[tier] : kRankBadge[tier], -0.2f);
    levelUpNumber = makeLabel(GuiAnchor(0.5f, temple ? 0.63f : 0.48f, levelUpBadge.get()), "big_white_font",
                              wide(std::to_string(after.rank)), layoutWidth(300), layoutHeight(200));
    levelUpTitle = makeLabel(GuiAnchor(0.5f, temple ? 0.89f : 0.88f, levelUpBadge.get()), "small_white_font",
                             after.title, layoutWidth(500), layoutHeight(50));
    levelUpNumber->SetDepth(-0.19f);
    levelUpTitle->SetDepth(-0.19f);
    levelUpBadgeScene = makeScene(temple ? kTempleScene[tier] : kRankScene[tier]);
    reveal.Restart();
    // The shades are reference-counted: released, never deleted.
    levelUpShade = new kiln::ColorRect(layoutWidth(1920), layoutHeight(1080));
    // Colour 0 is fully transparent; Draw sets the alpha from the timelines.
    levelUpShade->setColor(0);
    growthShade = new kiln::ColorRect(layoutWidth(1920), layoutHeight(1080));
    growthShade->setColor(0);
}

// Creates the three hints whether they are needed or not; the last argument says which case it is,
// and is false for a hint whose condition holds.
void LevelResultsScreen::BuildHints() {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    // The hint applies when this round unlocked the item and the player has not bought a level of
    // it yet.
    const bool dynamite =
        result.unlockType == 29 && profile.itemLevels[CPlayerProfile::BonusDynamite].current_level <= 0;
    const bool red = result.unlockType == 17 && profile.itemLevels[CPlayerProfile::TotemRed].current_level <= 0;
    unlockHintDynamite =
        std::make_unique<TutorialPopupScreen>(6, GuiAnchor(0.5f, 0.0f, 0.75f, 1.5f, shopButton.get()), !dynamite);
    unlockHintRed =
        std::make_unique<TutorialPopupScreen>(14, GuiAnchor(0.5f, 0.7f, 0.5f, 1.0f, resultPanel.get()), !red);
    // The level-up hint explains the temple growth: it stays pending on the
    // results of a round that grows no temple.
    const bool growth =
        profile.FindRank(result.expAfter()).zigguratLevel > profile.FindRank(result.expBefore).zigguratLevel;
    levelUpHint =
        std::make_unique<TutorialPopupScreen>(18, GuiAnchor(0.5f, 0.0f, 0.75f, 1.5f, shopButton.get()), !growth);
    levelUpHint->closeButtonVisible = true;
    for (TutorialPopupScreen* hint : {unlockHintDynamite.get(), unlockHintRed.get()}) {
        // The pointer aims at the middle of the shop button's top edge, and the button's box is
        // the pass-through area, so the button under the hint can still be pressed. Both are
        // window pixels and are set again in Reload.
        const GuiRect r = shopButton->GetRect();
        hint->SetPointer(std::floor((r.left + r.right) / 2), r.top, 0);
        hint->SetPassThroughArea(r.left, r.top, r.right, r.bottom);
    }
}

// Anchors and pixel sizes that follow the window's shape and size.
void LevelResultsScreen::PlaceLayout() {
    const bool narrow = IsNarrow();
    if (background) background->SetPicture(pictureResource(narrow ? "menu_bg_5x4" : "menu_bg_8x5"));
    // Without a picture the background takes the window's size, since the frames and the title are
    // anchored to it.
    if (background && !background->GetPicture()) background->SetSize(guiWindowWidth(), guiWindowHeight());
    static constexpr float kWide[4][2] = {{0.17f, 0.834f}, {0.498f, 0.7263f}, {0.4951f, 0.8558f}, {0.8342f, 0.8466f}};
    static constexpr float kNarrow[4][2] = {{0.17f, 0.824f}, {0.498f, 0.7363f}, {0.4951f, 0.8458f}, {0.8342f, 0.8366f}};
    // The rows of both tables follow the order of `frames`.
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i])
            frames[i]->SetAnchor(GuiAnchor(narrow ? kNarrow[i][0] : kWide[i][0], narrow ? kNarrow[i][1] : kWide[i][1],
                                           background.get()));
    if (title) {
        title->SetAnchor(GuiAnchor(0.5f, narrow ? 0.075f : 0.105f, background.get()));
        title->SetSize(layoutWidth(800), layoutHeight(50));
    }
    // The scene depends on the window's shape, so it is made anew on each call; the old one is
    // freed first.
    frameScene.reset();
    frameScene = makeScene(narrow ? "pause_more_frame_4x3_vta" : "pause_more_frame_vta");
    panelFrameScene.reset();
    panelFrameScene =
        makeScene(isQuestRound(CPlayerProfile::getInstance().mechanicsName) ? "level_results_quest_frame_vta"
                                                                            : "level_results_frame_vta");
}

// Loads the screen's sounds, silences the menu music and plays the jingle for a won or a failed
// round. Update brings the menu music back when the jingle has ended.
void LevelResultsScreen::StartJingle() {
    std::printf("LevelResultsScreen(): music init...\n");
    static_cast<void>(sounds.LoadSound("store/music/game_result_1.wav", "result_win"));
    static_cast<void>(sounds.LoadSound("store/music/game_result_2.wav", "result_fail"));
    static_cast<void>(sounds.LoadSound("store/sfx/level_up.wav", "result_level_up"));
    static_cast<void>(sounds.LoadSound("store/sfx/expa_scale.wav", "expa_scale"));
    if (kiln::Sound* scale = sounds.get("expa_scale")) scale->setVolume(0.8f);
    std::printf("LevelResultsScreen(): music init finished\n");
    if (kiln::Sound* menu = menuMusic(); playing(menu)) menu->stop();
    // Decided by the medal in the profile's round record and kept, because Update must know which
    // of the two jingles to wait for.
    winJingle = isWinJingle(CPlayerProfile::getInstance().roundRecord.medal);
    std::printf("LevelResultsScreen(): start music playing\n");
    if (kiln::Sound* jingle = sounds.get(winJingle ? "result_win" : "result_fail")) jingle->play();
    std::printf("LevelResultsScreen(): music is playing...\n");
}

// Shared by Unload and the destructor. It leaves null pointers and an empty list, so a second run
// has nothing left to free.
void LevelResultsScreen::DeleteWidgets() {
    background.reset();
    for (std::unique_ptr<CGuiImage>& frame : frames) frame.reset();
    resultPanel.reset();
    leftPanel.reset();
    shopNotice.reset();
    nextButton.reset();
    replayButton.reset();
    shopButton.reset();
    levelsButton.reset();
    title.reset();
    rankLabel.reset();
    rankTitleLabel.reset();
    expLabel.reset();
    expBar.reset();
    liquid.reset();
    glass.reset();
    brackets.reset();
    for (size_t i = 0; i < 3; ++i) {
        taskLabels[i].reset();
        taskIcons[i].reset();
        taskPlates[i].reset();
    }
    for (RewardRow& row : rewardRows) {
        row.caption.reset();
        row.value.reset();
        row.icon.reset();
    }
    // Must end empty: AddRewardRow places a row by the number of rows present.
    rewardRows.clear();
    levelUpBadge.reset();
    levelUpNumber.reset();
    levelUpTitle.reset();
    for (kiln::ColorRect** shade : {&levelUpShade, &growthShade}) {
        // The screen gives up its reference; the null that follows keeps a later call from
        // releasing it twice.
        if (*shade) (*shade)->release();
        *shade = nullptr;
    }
    for (std::unique_ptr<kiln::VTAScene>* scene : {&hoverScene, &frameScene, &panelFrameScene, &notifierScene,
                                                   &levelUpScene, &glowScene, &sparksScene, &levelUpBadgeScene})
        scene->reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : ambientScenes) scene.reset();
    unlockHintDynamite.reset();
    unlockHintRed.reset();
    levelUpHint.reset();
}

void LevelResultsScreen::Unload() {
    if (sceneParticles) {
        // The emitter is deleted through the manager, by id. If the manager is already gone there
        // is nothing to call, and the pointer is dropped either way.
        if (kiln::MP_Manager* particles = kiln::MP_Manager::current())
            static_cast<void>(particles->deleteEmitter(sceneParticles->id));
        sceneParticles = nullptr;
    }
    // The jingles stop before their sounds are cleared below.
    for (const char* jingle : {"result_win", "result_fail"})
        if (kiln::Sound* sound = sounds.get(jingle)) sound->stop();
    // Hands the menu music back to the next screen, without restarting it when it is already
    // playing.
    if (kiln::Sound* menu = menuMusic(); menu && !menu->isPlaying()) menu->playLooped();
    sounds.clear();
    DeleteWidgets();
}

// Fits the existing widgets to a new window size without rebuilding them, so the show goes on
// where it was. Sizes in pixels were worked out once and are computed again here; anchors are
// fractions and need new values just where the layout depends on the window's shape.
void LevelResultsScreen::Reload() {
    PlaceLayout();
    if (title) title->SetSize(layoutWidth(800), layoutHeight(50));
    for (CGuiLabel* label : {rankLabel.get(), rankTitleLabel.get(), expLabel.get()})
        if (label) label->SetSize(layoutWidth(500), layoutHeight(50));
    const float w = guiWindowWidth();
    for (const std::unique_ptr<CGuiLabel>& label : taskLabels)
        if (label) {
            label->SetSize(std::floor(w * 450 / 1920), std::floor(w * 70 / 1920));
            label->SetLineGap(-std::floor(w * 15 / 1920));
        }
    // The widths must match those in AddRewardRow, with the narrower box for the first value.
    for (size_t i = 0; i < rewardRows.size(); ++i) {
        rewardRows[i].caption->SetSize(layoutWidth(550), layoutHeight(50));
        rewardRows[i].value->SetSize(layoutWidth(i == 0 ? 350 : 500), layoutHeight(50));
    }
    if (levelUpNumber) levelUpNumber->SetSize(layoutWidth(300), layoutHeight(200));
    if (levelUpTitle) levelUpTitle->SetSize(layoutWidth(500), layoutHeight(50));
    // A shade gets its size on construction, so it is replaced. It starts transparent, and Draw
    // gives it the current alpha again.
    for (kiln::ColorRect** shade : {&levelUpShade, &growthShade}) {
        if (*shade) (*shade)->release();
        *shade = new kiln::ColorRect(guiWindowWidth(), guiWindowHeight());
        (*shade)->setColor(0);
    }
    // Reads the button's new place, so it has to follow PlaceLayout at the top. The level-up hint
    // has no pointer and is left out.
    if (shopButton)
        for (TutorialPopupScreen* hint : {unlockHintDynamite.get(), unlockHintRed.get()})
            if (hint) {
                const GuiRect r = shopButton->GetRect();
                hint->SetPointer(std::floor((r.left + r.right) / 2), r.top, 0);
                hint->SetPassThroughArea(r.left, r.top, r.right, r.bottom);
            }
}

void LevelResultsScreen::Show() {
    // Starts the particles again after OnEvent stopped them for the shop.
    if (sceneParticles) sceneParticles->setState(1);
    active = true;
}

void LevelResultsScreen::Hide() {
    // Ends the dark shade that Draw keeps up after the growth popup has been pushed.
    growthShown = false;
    active = false;
    if (shopButton) shopButton->ClearHover();
}

void LevelResultsScreen::FixedUpdate(float step) {
    if (shopButton) shopButton->Update(step);
    if (expBar) expBar->Update(step);
    // The clock of the scenes, flames and sparks stands still while the screen is hidden, so they
    // go on from the same point afterwards.
    if (active) shownTime += step;
}

// One step of the experience stage, called while result.expGained is not zero. It counts the
// number up, then plays the level-up if the rank has changed, then waits for the hint and opens
// the temple growth popup if the temple has grown. The stage ends by setting expGained to 0, which
// lets Update move on to the badges.
void LevelResultsScreen::UpdateExperience(float dt, float fast, float twice) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // After a press the count runs five times as fast: 0.3 seconds instead of 1.5.
    expTimeline.Advance(skipAnimations ? fast : dt);
    const float p = expTimeline.GetSegmentProgress(0, 6);
    const uint64_t v = shownExperience(result.expBefore, result.expGained, p);
    ShowExperience(v);
    // The glow runs for a little over two seconds and then switches itself off with -1.
    if (noticeGlowTime >= 0) noticeGlowTime = noticeGlowTime > 2 ? -1 : noticeGlowTime + dt;

    // Taken before the fields below are changed, so that the branches that settle the result store
    // the right total.
    const uint64_t target = result.expAfter();
    // Tested before the level-up branch: result.rankChanged is still set while the growth is
    // pending, and that branch would otherwise go on running the badge.
    if (growthPending) {
        if (levelUpHint) levelUpHint->Update(dt);
        // The delay starts after the player has closed the hint.
        if (levelUpHint && !levelUpHint->IsDismissed()) return;
        growthDelayTimeline.Advance(skipAnimations ? twice : dt);
        if (!growthDelayTimeline.IsFinished()) return;
        ScreenRequest growth;
        growth.route = ScreenRoute::TempleGrowth;
        growth.kind = 5;
        growth.offerReplay = true;
        // The popup may not exist. The state below is settled in both cases, so the results do not
        // wait for it forever.
        if (std::unique_ptr<BaseScreen> popup = openScreenRoute(growth)) {
            pushScreen(std::move(popup), true, false, 1.0f);
        } else {
            KILN_WARNING("LevelResultsScreen: the temple has grown, but there is no temple growth popup to show\n");
        }
        // The gained experience is now part of the starting value, and nothing is left to count.
        result.expBefore = target;
        result.expGained = 0;
        expTimeline.Reset();
        result.rankChanged = false;
        growthPending = false;
        // Makes Update return for this frame, and keeps the shade drawn until Hide.
        growthShown = true;
        return;
    }
    if (result.rankChanged) {
        // The level-up waits until the running count has entered the new rank, so the badge does
        // not come before the bar has reached it.
        if (profile.FindRank(v).rank != profile.FindRank(target).rank) return;
        // Plays once per Load. If the same sound is still running, the flag stays unset and the
        // next frame tries again.
        if (!scaleSoundPlayed) {
            kiln::Sound* scale = sounds.get("expa_scale");
            if (!playing(scale)) {
                if (scale) scale->play();
                scaleSoundPlayed = true;
            }
        }
        // The level-up is sped up by two, not five, after a press, so that the badge can still be
        // read.
        levelUpTimeline.Advance(skipAnimations ? twice : dt);
        if (levelUpTimeline.IsFinished()) result.rankChanged = false;
        const int newTemple = profile.FindRank(target).zigguratLevel;
        // Index 3 is the last segment, reached after 3 seconds at normal speed. If the temple's
        // level has risen, it is stored in the profile and the growth stage takes over from the
        // next call on.
        if (levelUpTimeline.index == 3 && newTemple != profile.FindRank(result.expBefore).zigguratLevel) {
            profile.zigguratLevel = newTemple;
            growthPending = true;
        }
        return;
    }
    // Reached when no rank change is left to show: the finished count is settled and Update goes
    // on to the next stage.
    if (expTimeline.IsFinished()) {
        result.expBefore = target;
        result.expGained = 0;
        expTimeline.Reset();
    }
}

// Drives the show, one stage per frame. The chain of branches below is its order, and a stage is
// reached when the earlier ones report that nothing is left to do.
void LevelResultsScreen::Update(float dt) {
    for (CGuiButton* button : {nextButton.get(), replayButton.get(), shopButton.get(), levelsButton.get()})
        if (button) button->UpdateHover(dt);
    for (CGuiButton* button : {nextButton.get(), replayButton.get(), levelsButton.get()})
        if (button) button->Update(dt);
    // Stays 0 when the method returns early, so Draw does not advance the particles of a hidden
    // screen.
    frameDt = 0;
    if (!active) return;
    frameDt = dt;
    // The two faster steps used after a press: at 0.02 seconds per frame they are 0.1 and 0.04.
    const float fast = 5 * dt, twice = 2 * dt;
    const float glowStep = skipAnimations ? fast : twice;
    // Rows not yet revealed have finished timelines, so advancing them has no visible effect.
    for (RewardRow& row : rewardRows) row.glow.Advance(glowStep);
    for (int32_t i = 0; i < reveal.taskRows && i < 3; ++i) taskTimelines[static_cast<size_t>(i)].Advance(glowStep);

    const std::string& mechanics = CPlayerProfile::getInstance().mechanicsName;
    // Set by reveal.Advance when a row has just appeared; its glow is then started by resetting
    // its timeline.
    bool shown = false;
    const ResultsReveal::Phase phase =
        reveal.Advance(dt, fast, skipAnimations, taskLabels[0] != nullptr, rewardRows.size(), shown);
    if (phase == ResultsReveal::kTaskRow) {
        // The count already includes the new row, hence the minus one: the first row has a count
        // of 1 and index 0.
        if (shown) taskTimelines[static_cast<size_t>(reveal.taskRows - 1)].Reset();
    } else if (phase == ResultsReveal::kRewardRow) {
        if (shown) rewardRows[reveal.rewardRows - 1].glow.Reset();
    } else if (result.expGained != 0) {
        // Runs over many frames, until the gained experience has been set to 0.
        UpdateExperience(dt, fast, twice);
        // The growth popup has just been pushed, so the music below is left alone.
        if (growthShown) return;
    } else if (result.evaluated) {
        // Takes one badge per frame; a negative number means that there is none to show.
        const int32_t badge = takeNextBadge(result, mechanics);
        if (badge >= 0) {
            // A badge without a screen is passed over, but its sound still plays.
            if (std::unique_ptr<BaseScreen> popup = createBadgeScreen(badge))
                pushScreen(std::move(popup), false, false, 1.0f);
            if (kiln::Sound* scale = sounds.get("expa_scale")) scale->play();
        }
    } else {
        // Done once per Load, since the states depend on the finished result; the flag keeps later
        // frames from setting them again.
        if (buttonsPending) {
            buttonsPending = false;
            const ResultsButtonStates states = resultsButtonStates(result, mechanics);
            if (nextButton) nextButton->SetEnabled(states.next);
            if (replayButton) replayButton->SetEnabled(states.replay);
            if (shopButton) shopButton->SetEnabled(states.shop);
            if (levelsButton) levelsButton->SetEnabled(states.levels);
        }
        // The hints follow one another: the second gets no time until the first has finished.
        if (unlockHintDynamite) {
            unlockHintDynamite->Update(dt);
            if (unlockHintDynamite->IsFinished() && unlockHintRed) unlockHintRed->Update(dt);
        }
    }

    kiln::Sound* win = sounds.get("result_win");
    kiln::Sound* fail = sounds.get("result_fail");
    kiln::Sound* menu = menuMusic();
    // The menu music returns when the jingle chosen in StartJingle has ended. A jingle that failed
    // to load counts as ended, so the music then starts at once.
    if (menu && !menu->isPlaying() && !playing(winJingle ? win : fail)) {
        menu->playLooped();
        if (win) win->stop();
        if (fail) fail->stop();
    }
}

// Passes an event through the open hints first, then to the buttons. A hint that returns false
// keeps the event from everything behind it.
void LevelResultsScreen::HandleEvent(const InputEvent& event) {
    // This hint takes part only while the temple growth waits for it.
    if (growthPending && levelUpHint && !levelUpHint->IsDismissed() && !levelUpHint->HandleEvent(&event)) return;
    // The first open hint alone gets the event; the second has its turn after the first is
    // dismissed.
    for (TutorialPopupScreen* hint : {unlockHintDynamite.get(), unlockHintRed.get()})
        if (hint && !hint->IsDismissed()) {
            if (!hint->HandleEvent(&event)) return;
            break;
        }
    // Stands before the return below, because the press that speeds up the show comes while the
    // buttons are still closed. The flag holds until the next Load.
    if (event.type == kInputButtonDown || event.type == kInputKeyDown) skipAnimations = true;
    // The buttons and the bar take no input while experience is being counted, the level-up is
    // shown or the screen is hidden.
    if (result.expGained != 0 || !active || result.rankChanged) return;
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(nextButton.get()), static_cast<CGuiContainer*>(replayButton.get()),
          static_cast<CGuiContainer*>(shopButton.get()), static_cast<CGuiContainer*>(levelsButton.get()),
          static_cast<CGuiContainer*>(expBar.get())})
        if (widget) static_cast<void>(widget->HandleEvent(&event));
    // The switch waits until the loop is over, so no widget of this screen is still handling the
    // event when the screen is replaced.
    if (pendingScreen) switchScreen(std::move(pendingScreen), true, true, 1.0f);
}

// Turns a target into a screen. A replay makes the round's screen directly; the others are opened
// by route, and the result is null when the route has no screen, so callers must expect that.
std::unique_ptr<BaseScreen> LevelResultsScreen::MakeTarget(ResultsTarget target) {
    ScreenRequest request;
    const char* what = nullptr;
    switch (target) {
        case ResultsTarget::Replay:
            return std::make_unique<GameScreen>();
        case ResultsTarget::StoryMap:
            request.route = ScreenRoute::StoryMap;
            what = "story map";
            break;
        case ResultsTarget::StoryLevels:
        case ResultsTarget::StoryLevelsOnNext:
            request.route = ScreenRoute::StoryLevels;
            // One route serves both targets; the flag tells the screen whether the next button led
            // to it.
            request.fromNext = target == ResultsTarget::StoryLevelsOnNext;
            what = "story level choice";
            break;
        case ResultsTarget::QuestMap:
            request.route = ScreenRoute::QuestMap;
            what = "quest map";
            break;
        case ResultsTarget::PuzzleScreen:
        case ResultsTarget::PuzzleScreenOpening:
            request.route = ScreenRoute::PuzzleHub;
            // The same screen again, with the flag telling it whether to play its opening.
            request.playOpening = target == ResultsTarget::PuzzleScreenOpening;
            what = "puzzle screen";
            break;
        case ResultsTarget::DebugStart:
            request.route = ScreenRoute::DebugStart;
            what = "developer start screen";
            break;
        case ResultsTarget::Shop:
            request.route = ScreenRoute::Shop;
            what = "shop";
            break;
    }
    std::unique_ptr<BaseScreen> screen = openScreenRoute(request);
    if (!screen) KILN_WARNING("LevelResultsScreen: there is no %s to go to\n", what);
    return screen;
}

void LevelResultsScreen::OnEvent(CGuiContainer* sender, int, int) {
    // A button that has been reset is a null pointer, and a null sender would compare equal to it
    // below.
    if (!sender) return;
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const int32_t storyLevel = CStoryStore::getInstance().currentLevel;
    // The destination of the next and levels buttons depends on the game kind, the mechanics, the
    // story level and whether the stage was completed.
    auto target = [&](ResultsButton button) {
        return resultsTarget(button, profile.gameKind, profile.mechanicsName, storyLevel, result.stageCompleted);
    };
    // The way on is taken once, after the press; a second press before it
    // replaces the screen made for the first.
    auto goOn = [this](std::unique_ptr<BaseScreen> screen) { pendingScreen = std::move(screen); };
    if (sender == replayButton.get()) {
        goOn(MakeTarget(ResultsTarget::Replay));
    } else if (sender == levelsButton.get()) {
        std::unique_ptr<BaseScreen> levels = MakeTarget(target(ResultsButton::Levels));
        // Until the level choice of the game kind exists, the main menu is
        // the way on.
        if (!levels) levels = openScreenRoute(ScreenRoute::MainMenu);
        goOn(std::move(levels));
    } else if (sender == shopButton.get()) {
        // The unlock hints point at the shop and let nothing else through:
        // once followed they close, even when the shop cannot open.
        for (TutorialPopupScreen* hint : {unlockHintDynamite.get(), unlockHintRed.get()})
            if (hint && !hint->IsDismissed()) {
                hint->Dismiss();
                // Gives the hint ten seconds in one step, so its closing does not wait for later
                // frames.
                hint->Update(10.0f);
            }
        std::unique_ptr<BaseScreen> shop = MakeTarget(ResultsTarget::Shop);
        // Without a shop the results stay as they are, and their particles keep running.
        if (!shop) return;
        // Unlike the other ways on, the shop is pushed over this screen, which stays alive below
        // it. The particles are stopped meanwhile, and Show starts them again.
        if (sceneParticles) sceneParticles->setState(0);
        pushScreen(std::move(shop), true, true, 1.0f);
    } else if (sender == nextButton.get()) {
        goOn(MakeTarget(target(ResultsButton::Next)));
    }
}

// Draws one flame picture as three layers, each twice side by side. Scale and alpha of a layer
// swing with shownTime, and the delay `d` puts the layers out of step, so that they do not flicker
// together.
void LevelResultsScreen::DrawFlames() {
    kiln::Picture* flame = pictureResource("flame_picture");
    if (!flame) return;
    const float w = flame->getWidth(), h = guiWindowHeight();
    // A sine of `f` swings per second, shifted by `d` seconds and moved into the range 0 to 1.
    auto wave = [this](float f, float d) { return (std::sin(2 * kPi * f * (shownTime + d)) + 1) / 2; };
    // The same wave squeezed into 0.5 to 1, so that a product of several does not fall to 0.
    auto g = [&](float f, float d) { return (wave(f, d) + 1) / 2; };
    struct Layer {
        float d, base, a, b, r;
    };
    const Layer layers[3] = {
        {0.0f, 1.1f, 0, -(540 + 200), 1420}, {0.2f, 1.0f, -100, 150 - 540, 1620}, {0.4f, 0.9f, -200, 300 - 540, 1820}};
    // Added to what lies below, so overlapping layers grow brighter.
    flame->additive = 1;
    for (int k = 0; k < 3; ++k) {
        const Layer& l = layers[k];
        // The size swings by 0.05 above the layer's base, once in ten seconds: 1.1 to 1.15 for the
        // first layer.
        const float s = l.base + 0.05f * wave(0.1f, l.d);
        float alpha = 0;
        // The three factors are at least 0.5 each, so the first layer's alpha stays between 15 and
        // 127 after truncation; the other two layers reach down to 9 and 10.
        if (k == 0) alpha = 127.5f * g(1.1f, l.d) * g(0.4f, l.d) * g(2.5f, l.d);
        if (k == 1) alpha = 127.5f * (0.3f + 0.7f * wave(1.1f, l.d)) * g(0.4f, l.d) * (wave(2.5f, l.d) + 1) / 2;
        if (k == 2) alpha = 127.5f * (0.2f + 0.8f * wave(1.1f, l.d)) * g(0.4f, l.d) * (0.2f * wave(2.5f, l.d) + 0.8f);
        // The alpha goes into the top byte over white: 127 gives 0x7FFFFFFF.
        flame->setColor(static_cast<uint32_t>(static_cast<int>(alpha)) << 24 | 0x00FFFFFF);
        // The second copy stands further right by the layer's `r` in reference pixels.
        for (int copy = 0; copy < 2; ++copy) {
            kiln::Matrix4 m = kiln::Matrix4::identity();
            if (copy == 1) m = kiln::Matrix4::translation(layoutWidth(l.r), 0, 0);
            // The matrices must be multiplied in this order: a scale between two moves gives
            // another result when it is put before or after them.
            kiln::Matrix4 step = kiln::Matrix4::translation(w / 2 + layoutWidth(l.a), layoutHeight(l.b), 0);
            kiln::multiplyMatrices(m, m, step);
            kiln::Matrix4 scale = kiln::Matrix4::identity();
            scale.m[0] = scale.m[5] = scale.m[10] = s;
            kiln::multiplyMatrices(m, m, scale);
            step = kiln::Matrix4::translation(-w / 2, h, 0);
            kiln::multiplyMatrices(m, m, step);
            flame->drawNow(m);
        }
    }
    // The picture is not owned by this method, so its colour is set back to opaque white;
    // otherwise the last alpha would stay on it.
    flame->setColor(kWhite);
}

// Called twice by Draw: first for the two scenes behind the panels, then for the frames and the
// other seven in front.
void LevelResultsScreen::DrawScenes(kiln::Renderer& renderer, bool front) {
    // A start offset and a period in seconds for each ambient scene, in the order in which Load
    // creates them.
    static constexpr float kPeriods[9][2] = {{10, 30}, {5, 25}, {10, 15}, {10, 25}, {5, 25},
                                             {0, 20},  {3, 18}, {5, 22},  {7, 16}};
    const kiln::Matrix4 base = kiln::Matrix4::identity();
    // The scenery uses its own camera, and depth from the flat widgets must not hide it.
    renderer.clearDepth();
    applyAmbienceCamera(renderer);
    if (front) {
        if (frameScene) frameScene->enqueue(menuFrameMatrix(), shownTime, shownTime, false, kWhite);
        if (panelFrameScene)
            panelFrameScene->enqueue(panelFrameMatrix(isQuestRound(CPlayerProfile::getInstance().mechanicsName)),
                                     shownTime, shownTime, false, kWhite);
    }
    // The bugs behind the panels, drawn at once; the butterflies and leaves in front.
    for (size_t i = front ? 2 : 0; i < (front ? ambientScenes.size() : 2); ++i) {
        kiln::VTAScene* scene = ambientScenes[i].get();
        if (!scene) continue;
        // The scene's place in its cycle. With an offset of 10 and a period of 15, a clock of 8
        // gives 18, which is 3 seconds into the second cycle.
        const float t = std::fmod(shownTime + kPeriods[i][0], kPeriods[i][1]);
        // A period may be longer than the animation; for the rest of the cycle the scene is not
        // drawn, which makes the pause between two flights.
        if (t >= scene->getModel()->getDuration()) continue;
        if (front)
            scene->enqueue(base, t, t, false, kWhite);
        else
            scene->drawNow(base, t, t, false, kWhite);
    }
    // Draws the queued scenes while the scenery camera is still set.
    if (front) kiln::flushDrawQueue(0, 1024, 0);
    // Returns to the flat drawing of the widgets and drops the scenes' depth, so that it cannot
    // hide what Draw paints next.
    renderer.clearDepth();
    beginPopupDraw();
}

// Paints from back to front, with a flush between groups so that a later group covers an earlier
// one. The level-up, the shades, the tooltips and the hints come last.
void LevelResultsScreen::Draw() {
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    beginPopupDraw();
    if (renderer) {
        kiln::Matrix4 view;
        renderer->getTransform(1, &view);
        // Hands the renderer's current view matrix to the particle library, which is given it
        // separately.
        Magic_SetViewMatrix(view.m);
    }
    if (background) background->Draw();
    // The background must be out before DrawScenes changes the camera.
    kiln::flushDrawQueue(0, 0, -1);
    if (renderer) DrawScenes(*renderer, false);

    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(rankLabel.get()), static_cast<CGuiContainer*>(expBar.get()),
          static_cast<CGuiContainer*>(liquid.get()), static_cast<CGuiContainer*>(glass.get()),
          static_cast<CGuiContainer*>(brackets.get()), static_cast<CGuiContainer*>(expLabel.get()),
          static_cast<CGuiContainer*>(rankTitleLabel.get())})
        if (widget) widget->Draw();
    if (liquid) {
        float x = 0, y = 0;
        widgetCentre(liquid.get(), x, y);
        // This scene plays over the bar in the level-up's first segment, before the badge fades
        // in.
        if (levelUpTimeline.index == 0 && levelUpScene) queueSceneAt(levelUpScene.get(), x, y, levelUpTimeline.time);
        // The sparks sit where the liquid ends, using the offset that ShowExperience stored.
        queueSceneAt(sparksScene.get(), std::floor(x + expBarOffset), y, shownTime);
    }
    kiln::flushDrawQueue(0, 0, -1);
    DrawFlames();

    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(title.get()), static_cast<CGuiContainer*>(resultPanel.get()),
          static_cast<CGuiContainer*>(leftPanel.get())})
        if (widget) widget->Draw();
    for (const std::unique_ptr<CGuiImage>& frame : frames)
        if (frame) frame->Draw();
    for (CGuiButton* button : {nextButton.get(), replayButton.get(), shopButton.get()})
        if (button) button->Draw();
    if (shopNotice && shopHasNewUpgrade()) {
        kiln::Matrix4 tilt = kiln::Matrix4::identity();
        // A quick shake of at most 0.03 radians, under two degrees, nearly five times a second.
        const float a = std::sin(shownTime * 30) * 0.03f;
        tilt.m[0] = std::cos(a);
        tilt.m[1] = std::sin(a);
        tilt.m[4] = -std::sin(a);
        tilt.m[5] = std::cos(a);
        shopNotice->DrawWithMatrix(tilt);
        // Negative means that the glow is off.
        if (noticeGlowTime >= 0) {
            float x = 0, y = 0;
            widgetCentre(shopNotice.get(), x, y);
            queueSceneAt(notifierScene.get(), x, y, noticeGlowTime);
        }
    }
    // Drawn after the shop notice, unlike the other three buttons.
    if (levelsButton) levelsButton->Draw();
    kiln::flushDrawQueue(0, 0, -1);

    // Rows appear as `reveal` counts them; the second bound keeps the index inside the list.
    for (uint32_t i = 0; i < reveal.rewardRows && i < rewardRows.size(); ++i) {
        RewardRow& row = rewardRows[i];
        row.icon->Draw();
        row.caption->Draw();
        row.value->Draw();
        if (!row.glow.IsFinished()) {
            float x = 0, y = 0;
            widgetCentre(row.icon.get(), x, y);
            queueSceneAt(glowScene.get(), x, y, row.glow.time);
        }
    }
    for (int32_t i = 0; i < reveal.taskRows && i < 3; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Rounds without tasks have null labels here.
        if (!taskLabels[k]) continue;
        taskLabels[k]->Draw();
        taskPlates[k]->Draw();
        taskIcons[k]->Draw();
        if (!taskTimelines[k].IsFinished()) {
            const GuiRect r = taskLabels[k]->GetRect();
            // The glow starts at the label's left edge, at half its height.
            queueSceneAt(glowScene.get(), r.left, std::floor((r.top + r.bottom) / 2), taskTimelines[k].time);
        }
    }
    kiln::flushDrawQueue(0, 0, -1);
    if (renderer) DrawScenes(*renderer, true);

    const bool particles = renderer && kiln::MP_Manager::current();
    if (sceneParticles && particles) {
        sceneParticles->setScale(1.0f);
        // The emitter stands at the middle of the bottom edge: 960, 1080 in a layout of 1920 by
        // 1080.
        sceneParticles->setPosition(layoutWidth(960), layoutHeight(1080), 0);
        sceneParticles->setDirection(kiln::makeEmitterDirection(3));
        // The emitter takes milliseconds: a frame of 0.016 seconds becomes 16. A hidden screen has
        // a frameDt of 0, so its particles stand still.
        sceneParticles->update(static_cast<double>(frameDt) * 1000.0);
        renderer->setOrthoScaled(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight()), -10000.0f,
                                 10000.0f, 1.0f);
        static_cast<void>(kiln::MP_Manager::getInstance().renderEmitters(0));
        // The particles set their own projection; this brings back the one for widgets.
        beginPopupDraw();
    }
    // Under another screen the rest is left out, unless the level-up hint is still open and has to
    // be seen.
    if (!active && (!levelUpHint || levelUpHint->IsDismissed())) return;

    if (result.rankChanged) {
        // The badge's alpha follows segment 1 while the index is 0 or 1, and segment 3 after that,
        // which covers both the showing and the end.
        const float p = levelUpTimeline.index <= 1 ? levelUpTimeline.GetSegmentProgress(1, 2)
                                                   : levelUpTimeline.GetSegmentProgress(3, 3);
        if (levelUpShade) {
            // The shade reaches half darkness at most: an alpha of 127 when p is 1.
            levelUpShade->setColor(static_cast<uint32_t>(255 * 0.5f * p) << 24);
            levelUpShade->drawNow(kiln::Matrix4::translation(layoutWidth(960), layoutHeight(540), -0.3f));
        }
        // One alpha for the badge, its number and its title, so they fade together.
        const uint32_t white = static_cast<uint32_t>(255 * p) << 24 | 0x00FFFFFF;
        if (levelUpBadge) {
            if (kiln::Picture* picture = levelUpBadge->GetPicture()) picture->setColor(white);
            levelUpBadge->Draw();
        }
        for (CGuiLabel* label : {levelUpNumber.get(), levelUpTitle.get()})
            if (label) {
                label->SetColor(white);
                label->Draw();
            }
        queueSceneAt(levelUpBadgeScene.get(), layoutWidth(960), layoutHeight(540), levelUpTimeline.GetTimeInSegment(1));
        // The badge must be on the window before the particles of layer 5 are drawn over it.
        kiln::flushDrawQueue(0, 0, -1);
        if (particles) static_cast<void>(kiln::MP_Manager::getInstance().renderEmitters(5));
    }
    // Darkens the window to full black over the half second before the growth popup. It is still
    // drawn after the popup has been pushed, until Hide clears growthShown.
    if ((growthPending || growthShown) && growthShade) {
        const float p = growthDelayTimeline.GetSegmentProgress(0, 2);
        growthShade->setColor(static_cast<uint32_t>(255 * p) << 24);
        growthShade->drawNow(kiln::Matrix4::translation(layoutWidth(960), layoutHeight(540), -0.1f));
        kiln::flushDrawQueue(0, 0, -1);
    }
    if (particles)
        for (int layer = 0; layer < kiln::kAllEmitterLayers; ++layer) kiln::updateEmitterLayer(layer, frameDt);
    // Tooltips come after the widgets and shades, so that nothing painted above covers them.
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(shopButton.get()), static_cast<CGuiContainer*>(expBar.get()),
          static_cast<CGuiContainer*>(nextButton.get()), static_cast<CGuiContainer*>(replayButton.get()),
          static_cast<CGuiContainer*>(levelsButton.get())})
        if (widget) widget->DrawTooltip();
    // The hints lie over the tooltips too, in keeping with HandleEvent, where they get the input
    // first.
    for (TutorialPopupScreen* hint : {unlockHintDynamite.get(), unlockHintRed.get(), levelUpHint.get()})
        if (hint) hint->Draw();
    // These two texts are optional; null ones are skipped.
    for (kiln::TextObject* text : {result.debugLabels, result.debugValues})
        if (text) text->drawNow(kiln::Matrix4::identity());
}

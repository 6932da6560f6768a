/*
 * Builds the statistics screen from the current profile and draws it over the animated menu
 * backdrop. Load creates parents before the children anchored to them, then PlaceZiggurat sets the
 * temple and marker by rank and BuildStatisticsTable adds the rows to the frame. Update keeps the
 * clock and the frame time, which Draw later uses for scenes and particles. Draw works from back
 * to front and flushes the queue before it changes the camera. The widgets exist between Load and
 * Unload, and the profile is read while loading.
 */
#include "game/screens/records/StatsScreen.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"

namespace {

constexpr const char* kControlsAtlas = "hiscore_stats_controls_atlas";
constexpr const char* kExpBarAtlas = "exp_bar_atlas";
constexpr const char* kBackAtlas = "back_button_atlas";
constexpr const char* kMaskPicture = "ziggurat_mask_picture";
// From this rank on the bar is full and its text is the maximum message instead of a number.
constexpr int kLastRank = 100;

// The more menu's scenery around the records' panel: the panel's frame
// scaled to the window by itself, the foliage moved per window shape.
MenuBackdropVariant statisticsBackdrop() {
    MenuBackdropVariant v;
    v.frameScene = "hiscores_frame_vta";
    v.frameScene4x3 = "hiscores_frame_4x3_vta";
    v.scaledBase = false;
    v.frameUsesSceneMatrix = false;
    v.frameScale5x4 = 0.94f;
    v.frameScale16x10 = 0.9f;
    v.foliage4x3 = {-15, 0, -20};
    v.foliage5x4 = {-15, 0, -10};
    v.foliage16x10 = {30, 0, 20};
    v.frameInSceneQueue = false;
    return v;
}

// True for 4:3 and 5:4 windows. Load then takes the 5x4 background and other anchors for the title
// and the back button.
bool narrowWindow() {
    const BackdropAspect aspect = MenuBackdrop::currentAspect();
    return aspect == BackdropAspect::k4x3 || aspect == BackdropAspect::k5x4;
}

// Draws what has been queued so far. Draw calls it before switching cameras, so that queued
// pictures come out under the projection they were queued for.
void flush() {
    kiln::flushDrawQueue(0, 0, -1);
}

// Lets later drawing ignore the depth of what is already on the window; without a renderer it does
// nothing.
void clearDepth() {
    if (kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer()) renderer->clearDepth();
}

// Elements 0, 5 and 10 are the matrix diagonal, so one factor scales the three axes alike. Scale
// and move do not commute: for a factor other than 1, swapping them would change how far the scene
// is moved.
kiln::Matrix4 scaledAndMoved(float s, float x, float y, float z) {
    kiln::Matrix4 scale = kiln::Matrix4::identity();
    scale.m[0] = scale.m[5] = scale.m[10] = s;
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, scale, kiln::Matrix4::translation(x, y, z));
    return out;
}

// The table's frame scene per window shape.
kiln::Matrix4 statisticsFrameMatrix(BackdropAspect aspect) {
    switch (aspect) {
        case BackdropAspect::k4x3:
            return scaledAndMoved(0.75f, 8, 0, -5);
        case BackdropAspect::k5x4:
            return scaledAndMoved(0.7f, 8, 0, -5);
        case BackdropAspect::k16x10:
            return scaledAndMoved(0.88f, 10, 0, 0);
        case BackdropAspect::kWide:
            return scaledAndMoved(1.0f, 5, 0, 0);
        // Without a known shape the scene keeps its own size and place.
        case BackdropAspect::kNone:
            break;
    }
    return kiln::Matrix4::identity();
}

std::unique_ptr<CGuiImage> makeImage(const GuiAnchor& anchor, kiln::Picture* picture, float depth = 0) {
    auto image = std::make_unique<CGuiImage>(anchor);
    image->SetPicture(picture);
    image->SetDepth(depth);
    return image;
}

// Width and height are given in reference units, such as 500 by 50, and converted to the window's
// size here.
std::unique_ptr<CGuiLabel> makeLabel(const GuiAnchor& anchor, const char* font, const std::u16string& text, float width,
                                     float height) {
    auto label = std::make_unique<CGuiLabel>(anchor);
    label->SetFont(font);
    label->SetText(text);
    label->SetSize(layoutWidth(width), layoutHeight(height));
    return label;
}

// Fills the text's "param" slot. A label without a text object is left as it is.
void setNumberParameter(CGuiLabel* label, uint64_t value) {
    if (label->textObject)
        static_cast<void>(label->textObject->setParameter("param", kiln::utf8ToWide(std::to_string(value))));
}

// Where the drawn text ends: the left edge of the label's box plus the measured width times the
// horizontal scale. A text 200 wide at scale 0.7 in a box starting at 100 ends at 240. The box's
// width plays no part, as it can be far wider than the text.
float textEnd(CGuiLabel* label) {
    return label->GetRect().left + label->MeasureText() * label->GetScaleX();
}

// A value of the table as the player reads it.
std::u16string shortNumber(uint64_t n) {
    return kiln::utf8ToWide(kiln::formatShortNumber(n));
}

std::u16string fullNumber(uint64_t n) {
    return kiln::utf8ToWide(std::to_string(n));
}

// The longest form is the day count plus 13 characters, so 64 bytes leave ample room.
std::u16string playTime(float seconds) {
    char buffer[64];
    formatPlayTime(buffer, sizeof buffer, seconds);
    return kiln::utf8ToWide(buffer);
}

}  // namespace

// Splits the whole seconds by division and remainder: 3725 gives 1 hour, 2 minutes and 5 seconds
// and prints "01h 02m 05s"; 90061 prints "1d 01h 01m 01s".
void formatPlayTime(char* buffer, size_t size, float seconds) {
    const long long s = static_cast<long long>(seconds);
    // Seconds and minutes wrap at 60 and hours at 24, the rest being carried into the next larger
    // part; the days do not wrap.
    const int sec = static_cast<int>(s % 60), min = static_cast<int>(s / 60 % 60),
              hours = static_cast<int>(s / 3600 % 24);
    const long long days = s / 86400;
    // A bound belongs to the longer form: 59 prints "59s", 60 prints "01m 00s". Tens and units are
    // printed as separate digits, which keeps the leading zero.
    if (s < 60)
        std::snprintf(buffer, size, "%d%ds", sec / 10, sec % 10);
    else if (s < 3600)
        std::snprintf(buffer, size, "%d%dm %d%ds", min / 10, min % 10, sec / 10, sec % 10);
    else if (s < 86400)
        std::snprintf(buffer, size, "%d%dh %d%dm %d%ds", hours / 10, hours % 10, min / 10, min % 10, sec / 10,
                      sec % 10);
    else
        std::snprintf(buffer, size, "%lldd %d%dh %d%dm %d%ds", days, hours / 10, hours % 10, min / 10, min % 10,
                      sec / 10, sec % 10);
}

StatsScreen::StatsScreen() : backdrop(statisticsBackdrop()) {
    opaque = true;
}

// In a destructor this call reaches the class's own Unload. After an earlier Unload the widget
// pointers are null already, and resetting them again changes nothing.
StatsScreen::~StatsScreen() {
    Unload();
}

// With a growing rank the lowering falls from 0.8 to 0 in steps of 0.16, and markerY falls in
// steps of 0.116, which moves the marker up the scale. A bound belongs to the lower stage: rank 20
// gives a lowering of 0.64, rank 21 gives 0.48.
ZigguratStage StatsScreen::zigguratStage(int rank) {
    if (rank <= 5) return {0.8f, 0.79f};
    if (rank <= 20) return {0.64f, 0.674f};
    if (rank <= 40) return {0.48f, 0.558f};
    if (rank <= 60) return {0.32f, 0.442f};
    if (rank <= 90) return {0.16f, 0.326f};
    return {0.0f, 0.21f};
}

float StatsScreen::experienceFill(const RankRecord& rank, uint64_t experience) {
    // The last rank returns before the division, so its record's exp does not matter.
    if (rank.rank >= kLastRank) return 1.0f;
    // The values are unsigned, so experience below the rank's start must become 0 here; a plain
    // subtraction would wrap to a huge number and fill the bar.
    const uint64_t into = experience > rank.start ? experience - rank.start : 0;
    // With a start of 1000 and an exp of 400, an experience of 1100 is 100 into the rank and fills
    // 0.25 of the bar.
    const float fill = static_cast<float>(static_cast<double>(into) / static_cast<double>(rank.exp));
    return fill > 1.0f ? 1.0f : fill;
}

// ---- Life.

void StatsScreen::Load() {
    const bool narrow = narrowWindow();
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const RankRecord& rank = profile.FindRank(profile.experience);
    // Made before the back button, which is given a raw pointer to this scene.
    backHoverScene = makeVtaScene("backbutton_hover_vta");
    background =
        makeImage(GuiAnchor(0.5f, 0.5f), pictureResource(narrow ? "hiscores_bg_5x4" : "hiscores_bg_8x5"), -0.8f);
    title = makeLabel(GuiAnchor(0.5f, narrow ? 0.075f : 0.105f, background.get()), "header_font",
                      localeText("statistics"), 500, 100);
    title->SetScale(0.9f, 0.9f);
    // The rank's record and the experience are handed on together, so that number, title and bar
    // describe the same state.
    loadRankPanel(rank, profile.experience);
    statisticsFrame = makeImage(GuiAnchor(0.7f, 0.54f), atlasPicture(kControlsAtlas, "stats_frame.png"), -0.3f);
    separationLine = makeImage(GuiAnchor(0.5077f, 0.543f, statisticsFrame.get()),
                               atlasPicture(kControlsAtlas, "stat_separation_line.png"), -0.3f);
    loadZiggurat();
    // Needs the marker and the temple picture that loadZiggurat has just made.
    PlaceZiggurat();
    loadBackButton(narrow);
    statisticsFrameScene = makeVtaScene("stats_frame_vta");
    backdrop.create();
    // Comes after the frame, because the rows are anchored to it and their dots are counted from
    // measured positions.
    BuildStatisticsTable();
}

void StatsScreen::loadRankPanel(const RankRecord& rank, uint64_t experience) {
    rankLabel = makeLabel(GuiAnchor(0.25f, 0.25f), "gui_font", localeText("level_results_rank"), 350, 50);
    setNumberParameter(rankLabel.get(), static_cast<uint64_t>(rank.rank));
    loadExperienceBar(rank, experience);
    rankTitleLabel = makeLabel(GuiAnchor(0.25f, 0.47f), "gui_font", rank.title, 500, 50);
}

void StatsScreen::loadExperienceBar(const RankRecord& rank, uint64_t experience) {
    experienceBar = makeImage(GuiAnchor(0.25f, 0.3548f), atlasPicture(kExpBarAtlas, "xp_bar.png"));
    experienceBar->SetTooltipText(localeText("statistic_screen_expascale"));
    experienceBar->SetTooltipPlacement(2);
    experienceBar->SetTooltipDelay(1.0f);
    kiln::Picture* liquid = atlasPicture(kExpBarAtlas, "liquid.png");
    // Crops the liquid from the left: a fill of 0.25 leaves its left quarter visible.
    if (liquid) liquid->setVisibleArea(0, 0, experienceFill(rank, experience), 1);
    // Liquid, glass and brackets share one centre on the bar; drawPanel draws them in this order,
    // so the glass and the brackets lie over the liquid.
    experienceFillImage = makeImage(GuiAnchor(0.523f, 0.5f, experienceBar.get()), liquid);
    experienceGlass = makeImage(GuiAnchor(0.523f, 0.5f, experienceBar.get()), atlasPicture(kExpBarAtlas, "glass.png"));
    experienceBrackets =
        makeImage(GuiAnchor(0.523f, 0.5f, experienceBar.get()), atlasPicture(kExpBarAtlas, "brackets.png"));
    const bool last = rank.rank >= kLastRank;
    experienceText = makeLabel(GuiAnchor(0.5f, 0.5f, experienceBar.get()), "time_font",
                               localeText(last ? "level_results_exp_max" : "level_results_exp"), 500, 50);
    // The number is set for the ordinary text; the last rank's message is left without one.
    if (!last) setNumberParameter(experienceText.get(), experience);
}

void StatsScreen::loadZiggurat() {
    zigguratTarget =
        makeImage(GuiAnchor(0.2434f, 0.6936f), atlasPicture(kControlsAtlas, "ziggurat_target.png"), -0.76f);
    kiln::Picture* temple = atlasPicture(kControlsAtlas, "ziggurat_full.png");
    kiln::Picture* mask = pictureResource(kMaskPicture);
    // The temple needs both pictures. If one is missing zigguratPicture stays null, and
    // PlaceZiggurat and drawZiggurat leave it out.
    if (temple && mask) {
        // The screen holds this reference until Unload releases it.
        zigguratPicture = new kiln::PictureOfDoubleTexture(*temple);
        zigguratPicture->setSecondPicture(*mask, 0, 0);
        zigguratPicture->alphaBlend = 1;
    }
    zigguratScale = makeImage(GuiAnchor(0.4051f, 0.671f), atlasPicture(kControlsAtlas, "ziggurat_progress.png"), -0.7f);
    // The vertical anchor is a starting value; PlaceZiggurat replaces it with the one for the
    // rank.
    zigguratMarker =
        makeImage(GuiAnchor(0.05f, 0.21f, zigguratScale.get()), atlasPicture(kControlsAtlas, "ziggurat_bar.png"), 0.1f);
    zigguratMarker->SetTooltipText(localeText("statistic_screen_zicarrow"));
    zigguratMarker->SetTooltipDelay(1.0f);
    // Anchored to the marker, so the strip follows when PlaceZiggurat moves it.
    markerStrip = makeImage(GuiAnchor(0.3f, 0.5f, 1.0f, 0.5f, zigguratMarker.get()),
                            atlasPicture(kControlsAtlas, "strip_720.png"));
}

void StatsScreen::PlaceZiggurat() {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const ZigguratStage stage = zigguratStage(profile.FindRank(profile.experience).rank);
    kiln::Picture* mask = pictureResource(kMaskPicture);
    if (zigguratPicture && mask) {
        // The mask is shifted up by as much as drawZiggurat draws the temple lower, so the two
        // moves cancel and the mask keeps its place in the window. A picture 300 high at rank 3
        // gives an offset of 240: the mask goes to -240 and the temple 240 down.
        maskOffset = zigguratPicture->getHeight() * stage.lowering;
        zigguratPicture->setSecondPicture(*mask, 0, -maskOffset);
    }
    // The anchor is read, changed and set again, so that its parent and horizontal place are kept.
    GuiAnchor anchor = zigguratMarker->GetAnchor();
    anchor.anchorY = stage.markerY;
    zigguratMarker->SetAnchor(anchor);
}

void StatsScreen::loadBackButton(bool narrow) {
    backButton = std::make_unique<CGuiButton>(
        GuiAnchor(narrow ? 0.05391f : 0.05547f, narrow ? 0.8906f : 0.8525f, background.get()));
    backButton->SetPicture(atlasPicture(kBackAtlas, "back_active.png"));
    backButton->SetDisabledPicture(atlasPicture(kBackAtlas, "back_inactive.png"));
    backButton->SetPressedPicture(atlasPicture(kBackAtlas, "back_pressed.png"));
    backButton->SetHoverPicture(atlasPicture(kBackAtlas, "back_hover.png"));
    backButton->SetHoverScene(backHoverScene.get());
    // Presses of the button arrive in OnEvent.
    backButton->SetListener(this, kBackButtonId);
    backButton->SetTooltipText(localeText("back_button"));
}

void StatsScreen::Unload() {
    title.reset();
    background.reset();
    backButton.reset();
    // Freed after the button, which holds a raw pointer to it.
    backHoverScene.reset();
    backdrop.destroy();
    statisticsFrame.reset();
    statisticsFrameScene.reset();
    // Counted by reference, so it is released and not deleted. The null afterwards keeps a second
    // Unload from releasing it again.
    if (zigguratPicture) zigguratPicture->release();
    zigguratPicture = nullptr;
    for (std::unique_ptr<CGuiImage>* image :
         {&zigguratTarget, &zigguratScale, &zigguratMarker, &markerStrip, &experienceBar, &experienceFillImage,
          &experienceGlass, &experienceBrackets, &separationLine})
        image->reset();
    for (std::unique_ptr<CGuiLabel>* label : {&rankLabel, &rankTitleLabel, &experienceText, &levelHeader, &totalHeader})
        label->reset();
    for (StatsRow& row : rows)
        for (std::unique_ptr<CGuiLabel>* label : {&row.name, &row.firstValue, &row.secondValue, &row.leader})
            label->reset();
    // addRow appends, so rows left here would be drawn together with those of the next Load.
    rows.clear();
}

// ---- The table.

void StatsScreen::BuildStatisticsTable() {
    levelHeader = makeLabel(GuiAnchor(0.64f, 0.125f, statisticsFrame.get()), "header_font",
                            localeText("statistics_level_header"), 400, 50);
    levelHeader->SetScale(0.5f, 0.5f);
    totalHeader = makeLabel(GuiAnchor(0.82f, 0.125f, statisticsFrame.get()), "header_font",
                            localeText("statistics_total_header"), 400, 50);
    totalHeader->SetScale(0.5f, 0.5f);

    const ProfileStatistics& s = CPlayerProfile::getInstance().statistics;
    struct Line {
        const char* key;
        std::u16string first, second;  // first empty: a one-value row
        float nameY, valueY;
    };
    // The first five rows carry the last level's count and the total, the other five a total
    // alone. Rows are 0.06 of the frame's height apart, with 0.09 between the two groups. The
    // frenzy counts keep all their digits, while the other counts go through the short form.
    const Line lines[] = {
        {"statistics_crystal", shortNumber(s.levelCrystalCount), shortNumber(s.totalCrystalCount), 0.26f, 0.259f},
        {"statistics_chip", shortNumber(s.levelChipsCount), shortNumber(s.totalChipsCount), 0.32f, 0.319f},
        {"statistics_totems", shortNumber(s.levelTotemCount), shortNumber(s.totalTotemCount), 0.38f, 0.379f},
        {"statistics_bonuses", shortNumber(s.levelBonusCount), shortNumber(s.totalBonusCount), 0.44f, 0.439f},
        {"statistics_frenzy", fullNumber(s.levelFrenzyCount), fullNumber(s.totalFrenzyCount), 0.5f, 0.499f},
        {"statistics_total_score", u"", shortNumber(s.totalScoreCount), 0.59f, 0.589f},
        {"statistics_game_time", u"", playTime(s.totalGameTime), 0.65f, 0.649f},
        {"statistics_gold_reward", u"", shortNumber(s.goldReward), 0.71f, 0.709f},
        {"statistics_silver_reward", u"", shortNumber(s.silverReward), 0.77f, 0.769f},
        {"statistics_bronze_reward", u"", shortNumber(s.bronzeReward), 0.83f, 0.829f},
    };
    for (const Line& line : lines) addRow(line.key, line.first, line.second, line.nameY, line.valueY);
}

void StatsScreen::addRow(const char* key, const std::u16string& first, const std::u16string& second, float nameY,
                         float valueY) {
    auto valueLabel = [this, valueY](float x, const std::u16string& text) {
        std::unique_ptr<CGuiLabel> label =
            makeLabel(GuiAnchor(x, valueY, statisticsFrame.get()), "info_font", text, 400, 50);
        label->SetScale(0.9f, 0.9f);
        label->SetAlignment(33);
        return label;
    };
    StatsRow row;
    row.name =
        makeLabel(GuiAnchor(0.13f, nameY, 0.0f, 0.5f, statisticsFrame.get()), "info_font", localeText(key), 600, 50);
    row.name->SetScale(0.7f, 0.7f);
    row.name->SetAlignment(33);
    if (first.empty()) {
        // A single value stands at 0.82, where the two-value rows have their first value, and the
        // dots run from the name up to it.
        row.secondValue = valueLabel(0.82f, second);
        FillDottedLeader(row.name.get(), row.secondValue.get());
    } else {
        row.secondValue = valueLabel(1.0f, second);
        row.firstValue = valueLabel(0.82f, first);
        // A second label, empty at first, holds the dots between the two values. It shares the
        // first value's anchor and is moved right by that value's drawn width plus 10 reference
        // pixels, so the dots start just after the number.
        row.leader = makeLabel(GuiAnchor(0.82f, valueY, statisticsFrame.get()), "info_font", u"", 400, 50);
        row.leader->SetX(row.firstValue->MeasureText() * row.firstValue->GetScaleX() + layoutWidth(10));
        row.leader->SetScale(0.7f, 0.7f);
        row.leader->SetAlignment(33);
        // Texts, scales and positions must be final by now, since the dots are added by measuring
        // them. Two runs are filled: name to first value, then first value to second.
        FillDottedLeader(row.name.get(), row.firstValue.get());
        FillDottedLeader(row.leader.get(), row.secondValue.get());
    }
    rows.push_back(std::move(row));
}

// Adds pairs while the text ends short of the limit, so the last pair may pass it by less than its
// own width. With a target at 500 and a margin of 20 the limit is 480; a text ending at 470 with
// pairs 8 wide grows to 478, then to 486, and stops.
void StatsScreen::FillDottedLeader(CGuiLabel* label, CGuiContainer* target) {
    const float limit = target->GetRect().left - layoutWidth(20);
    float end = textEnd(label);
    for (int pairs = 0; limit > end && pairs < kMaxLeaderPairs; ++pairs) {
        label->SetText(label->GetText() + u" .");
        end = textEnd(label);
    }
}

// ---- Frame.

void StatsScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    // The sender alone decides; the kind and id are not read.
    if (sender == backButton.get()) popScreen(true, true);
}

void StatsScreen::Update(float dt) {
    clock += dt;
    // Kept for Draw, which has no time argument and steps the emitter and particles by it.
    lastFrameTime = dt;
    if (backButton) backButton->UpdateHover(dt);
}

void StatsScreen::FixedUpdate(float step) {
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(zigguratMarker.get()), static_cast<CGuiContainer*>(backButton.get()),
          static_cast<CGuiContainer*>(experienceBar.get())})
        if (widget) widget->Update(step);
}

void StatsScreen::HandleEvent(const InputEvent& event) {
    // Load makes these three widgets together and Unload clears them together, so the back
    // button's presence stands for the others.
    if (!backButton) return;
    experienceBar->HandleEvent(&event);
    zigguratMarker->HandleEvent(&event);
    backButton->HandleEvent(&event);
}

void StatsScreen::Draw() {
    // The background stands for the loaded state; the widgets below are used without a check of
    // their own.
    if (!background) return;
    backdrop.makeCamera();
    beginPopupDraw();
    background->Draw();
    zigguratTarget->Draw();
    drawZiggurat();
    // The background and the temple must be out before the camera changes for the insects.
    flush();
    backdrop.applyCamera(false);
    backdrop.drawInsects(clock);
    beginPopupDraw();
    title->Draw();
    flush();
    beginPopupDraw();
    // Drops the depth left so far, so that it cannot hide the flames and the panel drawn next.
    clearDepth();
    backdrop.drawFlames(clock);
    drawPanel();
    flush();
    clearDepth();
    backdrop.applyCamera(true);
    queueFrames();
    flush();
    beginPopupDraw();
    clearDepth();
    // Drawn after the frame scenes and with cleared depth, so that they do not cover the button.
    backButton->Draw();
    flush();
    clearDepth();
    backdrop.applyCamera(true);
    backdrop.queueScenes(clock);
    backdrop.flushScenes();
    backdrop.stepEmitter(lastFrameTime);
    // Tooltips get their own projection and come after the scenes, so that the foliage does not
    // cover them.
    backdrop.setTooltipProjection();
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(zigguratMarker.get()), static_cast<CGuiContainer*>(backButton.get()),
          static_cast<CGuiContainer*>(experienceBar.get())})
        widget->DrawTooltip();
    flush();
    backdrop.drawParticles(lastFrameTime);
}

// The temple at the target's centre, lowered under its mask.
void StatsScreen::drawZiggurat() {
    if (!zigguratPicture) return;
    const GuiRect r = zigguratTarget->GetRect();
    // Rounded down so that the picture lands on whole pixels.
    const float cx = std::floor((r.left + r.right) / 2), cy = std::floor((r.top + r.bottom) / 2);
    // This offset is the one PlaceZiggurat gave the mask with the opposite sign; changing one
    // without the other would move the mask in the window.
    zigguratPicture->enqueue(kiln::Matrix4::translation(cx, cy + maskOffset, 0));
}

void StatsScreen::drawPanel() {
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(rankLabel.get()), static_cast<CGuiContainer*>(statisticsFrame.get()),
          static_cast<CGuiContainer*>(separationLine.get()), static_cast<CGuiContainer*>(experienceBar.get()),
          static_cast<CGuiContainer*>(experienceFillImage.get()), static_cast<CGuiContainer*>(experienceGlass.get()),
          static_cast<CGuiContainer*>(experienceBrackets.get()), static_cast<CGuiContainer*>(experienceText.get()),
          static_cast<CGuiContainer*>(rankTitleLabel.get()), static_cast<CGuiContainer*>(levelHeader.get()),
          static_cast<CGuiContainer*>(totalHeader.get())})
        widget->Draw();
    // One-value rows have null pointers for the first value and the leader, hence the check.
    for (const StatsRow& row : rows)
        for (CGuiLabel* label : {row.name.get(), row.secondValue.get(), row.firstValue.get(), row.leader.get()})
            if (label) label->Draw();
    // Strip, scale, marker: the marker comes last and lies on top of the scale.
    for (CGuiImage* image : {markerStrip.get(), zigguratScale.get(), zigguratMarker.get()}) image->Draw();
}

// Queues both frames with the same clock; they appear when Draw flushes afterwards.
void StatsScreen::queueFrames() {
    const BackdropAspect aspect = MenuBackdrop::currentAspect();
    if (statisticsFrameScene)
        statisticsFrameScene->enqueue(statisticsFrameMatrix(aspect), clock, clock, false, 0xFFFFFFFF);
    backdrop.queueFrame(clock);
}

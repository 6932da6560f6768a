/*
 * Shows one stage's levels as icons on a turning wheel, with a preview in the middle and buttons
 * to play, shop or go back. Load reads the stage from the story store, decides which levels are
 * open and where the wheel has to turn, and SelectLevel prepares the chosen level and its preview.
 * Update then runs three phases one after another: the wait for a changed medal, the turn of the
 * wheel and, when coming from the results, the automatic start. Drawing and hit testing share one
 * matrix per icon, so a click lands where the icon is seen.
 */
#include "game/screens/story/StoryLevelScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "game/board/ElementDrawing.h"
#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/data/ShopUpgrades.h"
#include "game/data/StoryStore.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/Ambience.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/MenuMusic.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "kiln/src/sound/Sound.h"

namespace {

constexpr const char* kWheelAtlas = "story_level_select_atlas";
constexpr const char* kInterfaceAtlas = "story_level_interface_atlas";
constexpr const char* kIconsAtlas = "story_level_icons_atlas";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kPi = 3.14159265358979f;
// The angle between two neighbouring levels. Wheel positions are counted in levels and become
// angles only when multiplied by this.
constexpr float kStep = 2 * kPi / kStoryLevelCount;

std::unique_ptr<CGuiImage> makeImage(const GuiAnchor& anchor, kiln::Picture* picture) {
    auto image = std::make_unique<CGuiImage>(anchor);
    image->SetPicture(picture);
    return image;
}

// Any state outside 1 to 3 gets the open icon, including -1, which Load treats as the point where
// the open levels end.
const char* iconName(int state) {
    switch (state) {
        case 1:
            return "level_bronze.png";
        case 2:
            return "level_silver.png";
        case 3:
            return "level_gold.png";
        default:
            return "level_open.png";
    }
}

// The left factor acts first: multiplied(a, b) applies a to a point and then b. Swapping the two
// would turn an icon in place instead of carrying it round the wheel.
kiln::Matrix4 multiplied(const kiln::Matrix4& a, const kiln::Matrix4& b) {
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, a, b);
    return out;
}

// Adds to the translation part directly, so the shift is along the window's axes however far the
// matrix is turned.
kiln::Matrix4 moved(kiln::Matrix4 m, float dx, float dy) {
    m.m[12] += dx;
    m.m[13] += dy;
    return m;
}

// The shop has something new to show.
bool shopHasNewUpgrade() {
    return shop::hasNewShopUpgrade(CPlayerProfile::getInstance());
}

}  // namespace

// Static, so the value outlives a single screen: an instance opened while it is true does no hover
// search until a release clears it.
bool StoryLevelScreen::pointerHeld = false;

// ---------------------------------------------------------------- geometry

kiln::Matrix4 levelPlacement(int level, float radius) {
    // Pushes the icon up by the radius first and then turns it about the wheel's centre. Level 0
    // stays at the top, and level 2 ends two steps round from it.
    return multiplied(kiln::Matrix4::translation(0, -radius, 0), rotationZMatrix(static_cast<float>(level) * kStep));
}

kiln::Matrix4 wheelTurn(float position) {
    // Turns against the levels' own angles, so the level equal to the position comes to the top:
    // level 3 at position 3 gives 3 - 3 = 0 steps.
    return rotationZMatrix(-position * kStep);
}

// Moves the start by a whole circle when the direct way is longer than half of it. From the last
// level to level 0 the start becomes -1, so the wheel turns one step forward instead of all the
// way back. The shifted start looks the same on the wheel, so nothing jumps.
float shortWayStart(int from, int to) {
    float start = static_cast<float>(from);
    if (to - from > kStoryLevelCount / 2) start += kStoryLevelCount;
    if (to - from < -kStoryLevelCount / 2) start -= kStoryLevelCount;
    return start;
}

// Gauss-Jordan elimination on the matrix with the identity beside it; once the left half is the
// identity, the right half is the inverse. The result is written back only at the end, so m is
// unchanged when false is returned for a singular matrix.
bool invertMatrix(kiln::Matrix4& m) {
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m.at(r, c);
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int col = 0; col < 4; ++col) {
        // Takes the row with the largest entry in this column as pivot. A matrix can be invertible
        // and still have a zero on its diagonal, as a quarter turn has, and dividing by that would
        // fail.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (a[pivot][col] == 0.0f) return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        // Copied before the loop, because the loop itself overwrites this entry with 1 and the
        // later columns still need the old value.
        const float scale = a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] /= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // Copied for the same reason: the entry becomes zero while the row is being reduced.
            const float f = a[r][col];
            if (f == 0.0f) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.at(r, c) = a[r][c + 4];
    return true;
}

// Takes dx and dy off the whole size, half on each side. Only left and top are rounded down; right
// and bottom follow from the exact size. With left 100, right 500 and dx 241, left is floor(220.5)
// = 220 and right is 220 + 159 = 379.
GuiRect insetRect(const GuiRect& rect, float dx, float dy) {
    GuiRect out;
    out.left = std::floor(rect.left + dx / 2);
    out.right = out.left + (rect.right - rect.left - dx);
    out.top = std::floor(rect.top + dy / 2);
    out.bottom = out.top + (rect.bottom - rect.top - dy);
    return out;
}

// ---------------------------------------------------------------- the preview

namespace {

// The art shown in the middle of the wheel for one round mode: a still picture and the animated
// scene behind it.
struct PreviewArt {
    const char* roundmode;
    const char* picture;
    const char* scene;
};

constexpr PreviewArt kPreviews[] = {
    {"archeology", "archeology.png", "story_level_select_archeology_vta"},
    {"catch_the_frog", "frog.png", "story_level_select_frog_vta"},
    {"get_scores", "get_score.png", "story_level_select_get_scores_vta"},
    {"ice", "ice.png", "story_level_select_ice_vta"},
    {"mosaic", "mosaic.png", "story_level_select_puzzle_vta"},
    {"sacred_fire", "sacred_fire.png", "story_level_select_fire_vta"},
    {"dudodaruvo", "dudodaruvo.png", "story_level_select_dudodaruvo_vta"},
    {"spring", "spring.png", "story_level_select_spring_vta"},
};

// Compares the whole string, so a mode must be spelled exactly as in the table. The pointer
// returned leads into the constant table and stays valid; an unknown mode gives null.
const PreviewArt* previewArt(const std::string& roundmode) {
    for (const PreviewArt& art : kPreviews)
        if (roundmode == art.roundmode) return &art;
    return nullptr;
}

}  // namespace

const char* LevelPreview::PictureName(const std::string& roundmode) {
    const PreviewArt* art = previewArt(roundmode);
    return art ? art->picture : nullptr;
}

LevelPreview::LevelPreview(const StoryLevel& level) {
    timeline.Clear();
    timeline.AddSegment(0.5f);
    // A mode without a table entry gets neither picture nor scene, and Draw tests for each before
    // using it.
    if (const PreviewArt* art = previewArt(level.roundmode)) {
        picture = atlasPicture(kIconsAtlas, art->picture);
        scene = makeVtaScene(art->scene);
    }
    timeline.Reset();
}

LevelPreview::~LevelPreview() = default;

void LevelPreview::Update(float dt) {
    // The chosen preview plays forwards, an outgoing one backwards until it stops at 0.
    // BuildPreview starts the outgoing clock at 0.3, so it rewinds for 0.3 s and rests for what is
    // left of its 0.5 s fade.
    clock = current ? clock + dt : std::max(0.0f, clock - dt);
    timeline.Advance(dt);
}

void LevelPreview::Draw(const kiln::Matrix4& placement) {
    // The same segment serves both directions: rising for the preview that comes in, falling for
    // the one that leaves. Only the picture uses the value; the scene is drawn at full strength.
    const float f = timeline.GetSegmentProgress(0, current ? kiln::kCurveCosineRise : kiln::kCurveCosineFall);
    const float shift = layoutWidth(3);
    kiln::Matrix4 p = moved(placement, -shift, shift);
    if (scene) {
        // The scene gets half a turn of its own before it is placed, and the queue is flushed so
        // that it is drawn before the picture.
        scene->enqueue(multiplied(rotationZMatrix(kPi), p), clock, clock, false, kWhite);
        kiln::flushDrawQueue(0, 0, -1);
    }
    p.m[14] += 0.01f;
    if (!picture) return;
    picture->setColor(withAlpha(f));
    // Sways the picture with a period of 2 s. At clock 0.5 the sine is 1 and the angle is 0.03 x
    // pi / 2, about 0.047 radians.
    picture->enqueue(multiplied(rotationZMatrix(std::sin(kPi * clock) * 0.03f * kPi / 2), p));
}

// ---------------------------------------------------------------- the screen

StoryLevelScreen::StoryLevelScreen(bool fromNextValue) : fromNext(fromNextValue) {
    opaque = true;
    // Starting values for the automatic run from the results: 2 s of wait and 1 s before the level
    // starts by itself. Load may still change the wait.
    changeDelay = fromNext ? 2.0f : 0.0f;
    autoStart = fromNext ? 1.0f : 0.0f;
    for (kiln::Matrix4& placement : placements) placement = kiln::Matrix4::identity();
    // -1 means no medal to show; Load fills in the state of the open levels.
    shownStates.fill(-1);
    static_cast<void>(sounds.LoadSound("store/sfx/level_select.wav", "sfx_level_select"));
    static_cast<void>(sounds.LoadSound("store/sfx/level_unlock.wav", "sfx_level_unlock"));
    if (kiln::Sound* select = sounds.get("sfx_level_select")) select->setVolume(0.9f);
}

StoryLevelScreen::~StoryLevelScreen() {
    Unload();
}

void StoryLevelScreen::Load() {
    static constexpr const char* kAmbient[5] = {"story_level_select_dust_vta", "story_level_select_rays_vta",
                                                "story_level_select_sand_1_vta", "story_level_select_sand_2_vta",
                                                "story_level_select_powder_vta"};
    for (size_t i = 0; i < ambientScenes.size(); ++i) ambientScenes[i] = makeVtaScene(kAmbient[i]);

    CStoryStore& story = CStoryStore::getInstance();
    stageName = getTotemColourForStage(story.storyCurrentStage);
    background = makeImage(GuiAnchor(0.5f, 0.5f), pictureResource("story_level_background_picture"));
    // The stage equal to the story's progress gets the inactive totem, any other stage the active
    // one.
    const std::string totemId = "story_level_totem_" + stageName +
                                (story.storyProgress == story.storyCurrentStage ? "_inactive" : "_active") + "_picture";
    totem = makeImage(GuiAnchor(0.5f, 0.5f), pictureResource(totemId.c_str()));
    circle = makeImage(GuiAnchor(0.5f, 0.56f), atlasPicture(kWheelAtlas, "circle.png"));
    selectionFrame =
        makeImage(GuiAnchor(0.5139f, 0.191f, circle.get()), atlasPicture(kWheelAtlas, "circle_select.png"));
    gears[0] = makeImage(GuiAnchor(0.91f, 0.669f, circle.get()), atlasPicture(kWheelAtlas, "gear_large.png"));
    gears[1] = makeImage(GuiAnchor(0.1243f, 0.7284f, circle.get()), atlasPicture(kWheelAtlas, "gear_middle.png"));
    gears[2] = makeImage(GuiAnchor(0.07f, 0.6075f, circle.get()), atlasPicture(kWheelAtlas, "gear_small.png"));
    wheel = makeImage(GuiAnchor(0.512f, 0.543f, circle.get()), atlasPicture(kWheelAtlas, "levels_close.png"));

    StoryStage& stage = story.FindStage(stageName);
    selectedLevel = stage.lastSelectedLevel;
    // Start, target and position agree, so the wheel rests on the level chosen last unless the
    // code below asks for a turn.
    rotationStart = rotationTarget = wheelPosition = static_cast<float>(stage.lastSelectedLevel);
    rotationProgress = 0;
    changedLevel = -1;
    // Stays true up to and including the first level with state -1; the ones after it are locked.
    // States 2, 1, -1, -1 leave the first three open and lock the fourth. With unlockall it never
    // turns false.
    bool open = true;
    PlaceIcons();
    for (int i = 0; i < kStoryLevelCount; ++i) {
        // The store names levels from "1", while the screen counts from 0.
        StoryLevel& level = story.FindLevel(stage, std::to_string(i + 1));
        shownStates[i] = -1;
        previousIcons[i] = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f, wheel.get()));
        currentIcons[i] = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f, wheel.get()));
        CGuiImage* previous = previousIcons[i].get();
        CGuiImage* current = currentIcons[i].get();
        // Holds the wheel for 2 s so that the medal change can be seen first. If several levels
        // changed, the last of them is the one animated.
        if (level.stateChanged) {
            changedLevel = i;
            changeDelay = 2.0f;
        }
        if (open) {
            // Runs again for each open level, so the last open one ends up selected. The turn then
            // takes 1 s, as rotationProgress counts down from 1.
            if ((i > 0 && stage.newUnlockedLevel) || fromNext) {
                selectedLevel = i;
                rotationTarget = static_cast<float>(i);
                rotationProgress = 1;
            }
            // The two icon sets differ only for a changed level: the old state here, the new one
            // in currentIcons. DrawWheel switches to the second set once the wait is over.
            previous->SetPicture(
                atlasPicture(kWheelAtlas, iconName(level.stateChanged ? level.previousState : level.state)));
            current->SetPicture(atlasPicture(kWheelAtlas, iconName(level.state)));
            shownStates[i] = level.state;
            if (level.state == -1 && !story.unlockall) open = false;
            previous->SetTooltipText(localeText("story_level_unlock"));
        } else {
            // A locked level's icon is hidden and disabled, so LevelAt cannot return it. Its
            // current icon gets no picture, which DrawWheel checks before drawing.
            previous->SetPicture(atlasPicture(kWheelAtlas, "level_open.png"));
            previous->SetVisible(false);
            previous->SetEnabled(false);
            previous->SetTooltipText(localeText("story_level_locked"));
        }
        previous->SetTooltipPlacement(1);
        // Clears the mark in the store, so the change is played once and not again on the next
        // visit.
        level.stateChanged = false;
    }
    static constexpr const char* kMedals[3] = {"lvl_bronze_vta", "lvl_silver_vta", "lvl_gold_vta"};
    for (size_t i = 0; i < medalScenes.size(); ++i) medalScenes[i] = makeVtaScene(kMedals[i]);

    // Must follow the loop, which reads newUnlockedLevel for each level. Clearing it here makes
    // the turn to the new level happen once.
    if (stage.newUnlockedLevel) {
        stage.lastSelectedLevel = selectedLevel;
        stage.newUnlockedLevel = false;
    } else if (fromNext) {
        changeDelay = 0;
        // With every level open there is no newest one to go to, so this replaces the loop's
        // choice with the level after the last one, wrapping round. From the last level t is 0 and
        // the start is -1, one step of turning.
        if (open) {
            const int s = stage.lastSelectedLevel, t = (s + 1) % kStoryLevelCount;
            rotationStart = wheelPosition = shortWayStart(s, t);
            selectedLevel = t;
            rotationTarget = static_cast<float>(t);
            rotationProgress = 1;
            hoveredLevel = -1;
        }
    }

    hoverImage = makeImage(GuiAnchor(0.5f, 0.5f, wheel.get()), atlasPicture(kWheelAtlas, "levels_selelcted.png"));
    textField = makeImage(GuiAnchor(0.5f, 0.0f, 0.5f, 0.0f), atlasPicture(kInterfaceAtlas, "text_field.png"));
    leftFrame = makeImage(GuiAnchor(0.235f, 1.0f, 0.5f, 1.0f), atlasPicture(kInterfaceAtlas, "button_frame_l.png"));
    rightFrame = makeImage(GuiAnchor(0.7602f, 1.0f, 0.5f, 1.0f), atlasPicture(kInterfaceAtlas, "button_frame_r.png"));

    // The hover scenes, the frames and the back plate must exist before the table below, which
    // copies their raw pointers.
    buttonHoverScene = makeVtaScene("main_big_hover_vta");
    struct ButtonSpec {
        // Points at the member that will own the button, so one loop can build all three.
        std::unique_ptr<CGuiButton>* button;
        GuiAnchor anchor;
        const char* atlas;
        const char* normal;
        const char* disabled;
        const char* pressed;
        const char* hover;
        kiln::VTAScene* scene;
        const char* caption;
        const char* tooltip;
    };
    backPlate = makeImage(GuiAnchor(0.0f, 0.0f, 0.0f, 0.0f), atlasPicture(kInterfaceAtlas, "back.png"));
    backHoverScene = makeVtaScene("backbutton_hover_vta");
    const ButtonSpec specs[3] = {
        {&shopButton, GuiAnchor(0.5032f, 0.3292f, leftFrame.get()), "main_buttons_atlas", "buttons_active_04.png",
         "buttons_inactive_04.png", "buttons_pressed_04.png", "buttons_hover_04.png", buttonHoverScene.get(),
         "story_shop_button", "shop_button"},
        {&playButton, GuiAnchor(0.51f, 0.36f, rightFrame.get()), "main_buttons_atlas", "buttons_active_05.png",
         "buttons_inactive_05.png", "buttons_pressed_05.png", "buttons_hover_05.png", buttonHoverScene.get(),
         "story_play_button", "story_play_button"},
        {&backButton, GuiAnchor(0.4098f, 0.6484f, backPlate.get()), "back_button_atlas", "back_active.png",
         "back_inactive.png", "back_pressed.png", "back_hover.png", backHoverScene.get(), nullptr, "back_button"},
    };
    for (const ButtonSpec& spec : specs) {
        auto button = std::make_unique<CGuiButton>(spec.anchor);
        button->SetPicture(atlasPicture(spec.atlas, spec.normal));
        button->SetDisabledPicture(atlasPicture(spec.atlas, spec.disabled));
        button->SetPressedPicture(atlasPicture(spec.atlas, spec.pressed));
        button->SetHoverPicture(atlasPicture(spec.atlas, spec.hover));
        button->SetHoverScene(spec.scene);
        // All three report with the same id 0; OnEvent tells them apart by the sender's address.
        button->SetListener(this, 0);
        if (spec.caption) {
            button->SetFont("menu_font");
            button->SetText(localeText(spec.caption));
            button->SetPressOffset(layoutWidth(-2), layoutHeight(2));
        }
        button->SetTooltipText(localeText(spec.tooltip));
        // During the automatic run the buttons are off, since the screen starts the level itself.
        button->SetEnabled(!fromNext);
        *spec.button = std::move(button);
    }
    notification = makeImage(GuiAnchor(0.8f, 0.0f, shopButton.get()),
                             atlasPicture("level_results_atlas", "update_notification.png"));
    notifierScene = makeVtaScene("level_results_notifier_vta");
    // A negative notifier clock means idle. Setting 0 arms the animation, which Update starts to
    // advance when the panel has slid in.
    if (shopHasNewUpgrade()) notifierClock = 0;

    label = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.55f, textField.get()));
    label->SetFont("gui_font");
    label->SetScale(0.7f, 0.7f);
    label->SetSize(layoutWidth(500), layoutHeight(100));
    label->SetText(u"");

    // Needs the label, whose text it sets, and the final selectedLevel from the code above.
    SelectLevel();

    panelTimeline.Clear();
    panelTimeline.AddSegment(0.5f);
    panelTimeline.Reset();

    // The hint is held back unless this is the very first level of the first stage. It is worked
    // out after SelectLevel, which has just stored the selected level as currentLevel.
    const bool suppressed = story.storyProgress > 0 || story.storyCurrentStage != 0 || story.currentLevel > 0;
    hint = std::make_unique<TutorialPopupScreen>(1, GuiAnchor(0.5f, 0.0f, 0.5f, 1.5f, rightFrame.get()), suppressed);
    if (hint->skipBox) hint->skipBox->SetChecked(false);
    AimHint();

    startMenuMusic();
}

void StoryLevelScreen::PlaceIcons() {
    // The radius is in window pixels, so a new window size needs the placements worked out again;
    // Reload does that.
    const float radius = layoutHeight(258);
    for (int i = 0; i < kStoryLevelCount; ++i) placements[i] = levelPlacement(i, radius);
}

void StoryLevelScreen::AimHint() {
    // Reload can also call this, so it does nothing until the widgets it measures exist.
    if (!hint || !rightFrame || !playButton) return;
    const GuiRect frame = rightFrame->GetRect();
    // Points at the middle of the right frame's top edge and lets clicks through over the play
    // button, the one thing the hint asks the player to press.
    hint->SetPointer(std::floor((frame.left + frame.right) / 2), frame.top, 0);
    const GuiRect play = playButton->GetRect();
    hint->SetPassThroughArea(play.left, play.top, play.right, play.bottom);
}

void StoryLevelScreen::Reload() {
    PlaceIcons();
    AimHint();
}

// The hint goes before the frame it is anchored to, and the buttons before the hover scenes they
// hold as raw pointers. Resetting an empty pointer does nothing, so a second call from the
// destructor is harmless.
void StoryLevelScreen::Unload() {
    hint.reset();
    preview.reset();
    outgoingPreview.reset();
    for (std::unique_ptr<CGuiImage>& icon : previousIcons) icon.reset();
    for (std::unique_ptr<CGuiImage>& icon : currentIcons) icon.reset();
    for (std::unique_ptr<CGuiImage>& gear : gears) gear.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : medalScenes) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : ambientScenes) scene.reset();
    label.reset();
    shopButton.reset();
    playButton.reset();
    backButton.reset();
    notification.reset();
    for (std::unique_ptr<CGuiImage>* image : {&background, &backPlate, &totem, &circle, &selectionFrame, &wheel,
                                              &textField, &leftFrame, &rightFrame, &hoverImage})
        image->reset();
    for (std::unique_ptr<kiln::VTAScene>* scene : {&buttonHoverScene, &backHoverScene, &notifierScene}) scene->reset();
    pendingScreen.reset();
}

bool StoryLevelScreen::PrepareLevel(int level) {
    return prepareLevel(storyLevelStart(level));
}

void StoryLevelScreen::SelectLevel() {
    // The result is kept because StartLevel enters the level only if this succeeded.
    selectionPrepared = PrepareLevel(selectedLevel);
    // A refused level changed nothing; the title still names the level now
    // at the top of the wheel.
    CStoryStore::getInstance().currentLevel = selectedLevel;
    if (label) label->SetText(CStoryStore::getInstance().GetLevelLabel());
    BuildPreview();
}

void StoryLevelScreen::BuildPreview() {
    CStoryStore& story = CStoryStore::getInstance();
    story.currentLevel = selectedLevel;
    StoryStage& stage = story.FindStage(getTotemColourForStage(story.storyCurrentStage));
    const StoryLevel& level = story.FindLevel(stage, std::to_string(selectedLevel + 1));
    // The old preview is kept to fade out under the new one. Its timeline starts again for a full
    // 0.5 s fade, and clearing current reverses both its clock and its curve. On the first call
    // there is none to move.
    if (preview) {
        outgoingPreview = std::move(preview);
        outgoingPreview->clock = 0.3f;
        outgoingPreview->timeline.Reset();
        outgoingPreview->current = false;
    }
    preview = std::make_unique<LevelPreview>(level);
}

// Reached from the play button, from a click on the wheel's centre and from the automatic start.
void StoryLevelScreen::StartLevel() {
    // The selection prepared the level; one it refused is not entered.
    if (!selectionPrepared) return;
    enterLevel(storyLevelStart(selectedLevel));
}

kiln::Matrix4 StoryLevelScreen::IconPlacement(int level) const {
    // The icon's fixed place followed by the wheel's turn, which adds up to (level - position)
    // steps from the top. Level 4 at position 3.5 stands half a step away.
    return multiplied(placements[level], wheelTurn(wheelPosition));
}

// The area that starts the level: 60 percent comes off each dimension, leaving the middle 40
// percent. A wheel from 0 to 600 gives 180 to 420.
GuiRect StoryLevelScreen::InnerCentre() {
    if (!wheel) return {};
    const GuiRect r = wheel->GetRect();
    return insetRect(r, 0.6f * (r.right - r.left), 0.6f * (r.bottom - r.top));
}

// The icon widgets all sit at the wheel's centre and only their drawing is moved. So the pointer
// is carried back through the inverse of each icon's matrix and tested against the unmoved widget.
int StoryLevelScreen::LevelAt(float x, float y) {
    if (!hoverImage) return -1;
    const GuiRect hr = hoverImage->GetRect();
    // The highlight has the same anchor on the wheel as the icons, so its centre is also theirs.
    const float cx = std::floor((hr.left + hr.right) / 2), cy = std::floor((hr.top + hr.bottom) / 2);
    int found = -1;
    for (int i = 0; i < kStoryLevelCount; ++i) {
        CGuiImage* icon = previousIcons[i].get();
        if (!icon) continue;
        // Moves the centre to the origin, applies the placement and moves back. For an icon at the
        // top with radius 258, a pointer 258 above the centre maps onto the centre.
        const kiln::Matrix4 q = multiplied(multiplied(kiln::Matrix4::translation(-cx, -cy, 0), IconPlacement(i)),
                                           kiln::Matrix4::translation(cx, cy, 0));
        icon->SetTooltipTransform(q);
        kiln::Matrix4 inverse = q;
        float mx = 0, my = 0;
        // If the matrix has no inverse or w is 0, the mapped point stays at 0, 0.
        if (invertMatrix(inverse)) {
            const float w = inverse.m[3] * x + inverse.m[7] * y + inverse.m[15];
            if (w != 0) {
                mx = (inverse.m[0] * x + inverse.m[4] * y + inverse.m[12]) / w;
                my = (inverse.m[1] * x + inverse.m[5] * y + inverse.m[13]) / w;
            }
        }
        InputEvent mapped;
        mapped.type = kInputPointerMoved;
        mapped.x = mx;
        mapped.y = my;
        // Each icon gets the mapped move, hit or not, so that one the pointer has left hears of it
        // too. That is why the loop does not stop at the first match; where icons overlap, the
        // last one wins.
        static_cast<void>(icon->HandleEvent(&mapped));
        if (icon->IsEnabled() && icon->HitTest(mx, my)) found = i;
    }
    return found;
}

void StoryLevelScreen::SwitchPending() {
    // OnEvent only stores the next screen. It is opened here after the buttons have handled the
    // event, so the change does not happen inside the back button's own callback.
    if (!pendingScreen) return;
    switchScreen(std::move(pendingScreen), true, true, 1.0f);
}

void StoryLevelScreen::HandleEvent(const InputEvent& event) {
    // The hint sees the event first, and a false from it ends the handling here.
    if (hint && !hint->HandleEvent(&event)) return;
    // Any press or key makes Update run the automatic sequence three times as fast.
    if (event.type == kInputButtonDown || event.type == kInputKeyDown) inputSeen = true;
    if (selectionFrame) static_cast<void>(selectionFrame->HandleEvent(&event));
    if (backButton) static_cast<void>(backButton->HandleEvent(&event));
    // An event the shop button takes goes no further, so the same click cannot also choose a level
    // on the wheel.
    if (shopButton && shopButton->HandleEvent(&event)) return;
    if (playButton) static_cast<void>(playButton->HandleEvent(&event));
    SwitchPending();

    const GuiRect inner = InnerCentre();
    const bool inCentre =
        event.x >= inner.left && event.x < inner.right && event.y >= inner.top && event.y < inner.bottom;
    switch (event.type) {
        case kInputButtonDown:
            // A new choice is refused while the wheel turns or an automatic start is pending. Both
            // tests are for exactly 0, which Update makes sure to reach.
            if (hoveredLevel >= 0 && hoveredLevel != selectedLevel && rotationProgress == 0 && autoStart == 0) {
                rotationStart = wheelPosition = shortWayStart(selectedLevel, hoveredLevel);
                rotationProgress = 1;
                selectedLevel = hoveredLevel;
                rotationTarget = static_cast<float>(hoveredLevel);
                // The icon is about to turn away from under the pointer, so the highlight goes
                // until the next pointer move finds a level again.
                hoveredLevel = -1;
                SelectLevel();
            } else if (!centrePressed && inCentre) {
                // A press in the centre only arms the start; it takes a release that is also in
                // the centre to begin the level.
                centrePressed = true;
            } else {
                pointerHeld = true;
            }
            break;
        case kInputButtonUp:
            if (centrePressed && active && rotationProgress == 0 && autoStart == 0 && inCentre) {
                centrePressed = false;
                StartLevel();
            } else {
                pointerHeld = false;
            }
            break;
        case kInputPointerMoved:
            hoveredLevel = -1;
            // No hover search while a press that began elsewhere is held, so no level is
            // highlighted during it.
            if (!pointerHeld) hoveredLevel = LevelAt(event.x, event.y);
            // Leaving the centre cancels the press for good; coming back before the release does
            // not arm it again.
            if (centrePressed && !inCentre) centrePressed = false;
            break;
        default:
            break;
    }
}

void StoryLevelScreen::OnEvent(CGuiContainer* sender, int kind, int) {
    if (kind != kClicked) return;
    if (sender == backButton.get()) {
        pendingScreen.reset();
        // Stored, not opened: HandleEvent passes it to SwitchPending once the remaining buttons
        // have had the event.
        pendingScreen = std::make_unique<StoryScreen>(false);
    } else if (sender == playButton.get()) {
        StartLevel();
    } else if (sender == shopButton.get()) {
        if (std::unique_ptr<BaseScreen> shop = openScreenRoute(ScreenRoute::Shop))
            pushScreen(std::move(shop), true, true, 1.0f);
        else
            KILN_WARNING("StoryLevelScreen: there is no shop to open; the player stays on the level choice\n");
    }
}

void StoryLevelScreen::Update(float dt) {
    if (hint) {
        hint->Update(dt);
        if (!hint->IsFinished()) markScreenStackChanged();
    }
    // Taken before dt is tripled below, so the ambience and the particles keep their normal speed
    // during a hurried run.
    clock += dt;
    lastFrameTime = dt;
    for (CGuiButton* button : {shopButton.get(), playButton.get(), backButton.get()})
        if (button) button->UpdateHover(dt);
    // Plays once: the clock waits for the panel, runs until it has passed 2 s and then becomes -1,
    // which DrawPanel reads as nothing to draw.
    if (notifierClock >= 0 && panelTimeline.IsFinished()) notifierClock = notifierClock > 2 ? -1 : notifierClock + dt;
    for (const std::unique_ptr<CGuiImage>& icon : previousIcons)
        if (icon) icon->Update(dt);
    // Speeds up everything below: 1 s of turning and 1 s of waiting take about 0.67 s together.
    if (fromNext && inputSeen) dt *= 3;
    // The panel slides in only after the medal change has been shown, and not at all on the
    // automatic run.
    if (!fromNext && changeDelay == 0) panelTimeline.Advance(dt);
    if (preview) preview->Update(dt);
    if (outgoingPreview) {
        outgoingPreview->Update(dt);
        if (outgoingPreview->timeline.IsFinished()) outgoingPreview.reset();
    }
    // One phase at a time: the wait, then the turn, then the automatic start. Clamping to 0
    // matters, as other code compares these timers with exactly 0.
    if (changeDelay > 0) {
        changeDelay = std::max(0.0f, changeDelay - dt);
    } else if (rotationProgress > 0) {
        rotationProgress = std::max(0.0f, rotationProgress - dt);
        // Eases the turn at both ends. At progress 1 k is 1 and the wheel is at its start, at 0.5
        // it is halfway, at 0 it is on the target.
        const float k = (1 - std::cos(rotationProgress * kPi)) / 2;
        const float position = (1 - k) * rotationTarget + k * rotationStart;
        const float change = position - wheelPosition;
        // Adds up only real movement. wheelPosition can jump by a whole circle in shortWayStart,
        // which the wheel does not show, but a gear turning at half speed would visibly leap by
        // half a turn.
        accumulatedRotation += change;
        wheelPosition = position;
        kiln::Sound* click = sounds.get("sfx_level_select");
        // Started again only when the last click has ended, which gives a steady ticking while the
        // wheel moves.
        if (change != 0 && click && !click->isPlaying()) click->play();
    } else if (autoStart > 0) {
        autoStart -= dt;
        if (autoStart <= 0) {
            autoStart = 0;
            if (fromNext) {
                StartLevel();
                SwitchPending();
            }
        }
    }
}

void StoryLevelScreen::FixedUpdate(float step) {
    // The qualified call runs the container's own update and bypasses any override in the button;
    // the hover effect is advanced in Update instead.
    for (CGuiButton* button : {backButton.get(), shopButton.get(), playButton.get()})
        if (button) button->CGuiContainer::Update(step);
}

void StoryLevelScreen::Draw() {
    kiln::Renderer* renderer = beginPopupDraw(100.0f);
    if (background) background->Draw();
    if (totem) totem->Draw();
    // Draws the queued background with the window camera before DrawAmbience sets another one.
    kiln::flushDrawQueue(0, 0, -1);
    DrawAmbience(renderer);
    if (renderer) {
        // Brings the flat window projection back after the ambience camera and clears the depth,
        // so that the scenes' depth values cannot hide the wheel.
        renderer->setOrthoScaled(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight()), -1000.0f,
                                 1000.0f, 1.0f);
        renderer->clearDepth();
    }
    DrawWheel();
    DrawPanel();
    DrawPreviews();
    DrawParticles(renderer);
    // Tooltips come after all the widgets and the hint last, so neither is covered by the panel or
    // the wheel.
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(backButton.get()), static_cast<CGuiContainer*>(shopButton.get()),
          static_cast<CGuiContainer*>(playButton.get())})
        if (widget) widget->DrawTooltip();
    for (const std::unique_ptr<CGuiImage>& icon : previousIcons)
        if (icon) icon->DrawTooltip();
    if (hint) hint->Draw();
}

void StoryLevelScreen::DrawAmbience(kiln::Renderer* renderer) {
    if (renderer) applyAmbienceCamera(*renderer);
    for (size_t i = 0; i < ambientScenes.size(); ++i) {
        // The two sand scenes stay hidden until the wheel has moved, since it is the turning that
        // stirs them up.
        if (!ambientScenes[i] || ((i == 2 || i == 3) && accumulatedRotation == 0)) continue;
        ambientScenes[i]->enqueue(kiln::Matrix4::identity(), clock, clock, false, kWhite);
    }
    kiln::flushDrawQueue(0, 0, -1);
}

void StoryLevelScreen::DrawWheel() {
    // Turns per turn of the wheel; the negative one runs the other way. When the wheel moves one
    // step, the large gear moves half a step.
    static constexpr float kGearTurn[3] = {0.5f, -1.0f, 1.5f};
    for (size_t g = 0; g < gears.size(); ++g)
        if (gears[g]) gears[g]->DrawWithMatrix(rotationZMatrix(accumulatedRotation * kStep * kGearTurn[g]));
    if (circle) circle->Draw();
    if (wheel) {
        wheel->Draw();
        wheel->DrawWithMatrix(wheelTurn(wheelPosition));
    }
    for (int i = 0; i < kStoryLevelCount; ++i) {
        const kiln::Matrix4 placement = IconPlacement(i);
        // The old states show during the wait and the new ones after it.
        CGuiImage* icon = changeDelay > 0 ? previousIcons[i].get() : currentIcons[i].get();
        if (icon && icon->IsVisible() && icon->GetPicture()) {
            // DrawStateChange leaves its alpha in the current icon, so the colour is set back
            // before each normal draw.
            icon->SetColor(kWhite);
            icon->DrawWithMatrix(placement);
        }
        // The first 0.5 s of the 2 s wait shows the old icon alone; the new one fades in over it
        // during the last 1.5 s.
        if (changeDelay > 0 && changeDelay < 1.5f && i == changedLevel) DrawStateChange(i, placement);
        if (i == hoveredLevel && hoverImage) hoverImage->DrawWithMatrix(placement);
        // Flushed for each level, so its icon, medal and highlight are drawn before the next
        // level's.
        kiln::flushDrawQueue(0, 0, -1);
    }
    if (selectionFrame) selectionFrame->Draw();
}

void StoryLevelScreen::DrawStateChange(int level, const kiln::Matrix4& placement) {
    if (!currentIcons[level]) return;
    // Alpha from the time left: 0 at 1.5 s, 0.5 at 0.75 s and 1 when the wait ends.
    const float a = std::min(1.0f, (1.5f - changeDelay) * 2.0f / 3.0f);
    kiln::Sound* unlock = sounds.get("sfx_level_unlock");
    if (a < 0.5f && unlock && !unlock->isPlaying()) unlock->play();
    currentIcons[level]->SetColor(withAlpha(a));
    currentIcons[level]->DrawWithMatrix(placement);
    const int state = shownStates[level];
    // Only bronze, silver and gold have a medal scene, stored from index 0, so state 3 uses scene
    // 2. Its time is counted from the start of the fade.
    if (state >= 1 && state <= 3 && medalScenes[state - 1])
        medalScenes[state - 1]->enqueue(moved(placement, layoutWidth(970), layoutHeight(640)), 1.5f - changeDelay,
                                        1.5f - changeDelay, false, kWhite);
}

void StoryLevelScreen::DrawPanel() {
    const float slide = layoutHeight(340) * panelTimeline.GetSegmentProgress(0, kiln::kCurveCosineFall);
    // On the automatic run the frames stay at the full offset; otherwise they move from there to
    // 0. The buttons are anchored to the frames, so the frames get their offset before the buttons
    // are drawn.
    const float y = fromNext ? layoutHeight(340) : slide;
    for (CGuiImage* frame : {rightFrame.get(), leftFrame.get()})
        if (frame) {
            frame->SetY(y);
            frame->Draw();
        }
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(shopButton.get()), static_cast<CGuiContainer*>(playButton.get()),
          static_cast<CGuiContainer*>(textField.get()), static_cast<CGuiContainer*>(label.get()),
          static_cast<CGuiContainer*>(backPlate.get()), static_cast<CGuiContainer*>(backButton.get())})
        if (widget) widget->Draw();
    // Asked again on each draw, so the mark goes away as soon as the shop has nothing new.
    if (notification && shopHasNewUpgrade()) {
        // A fast shake of at most 0.03 radians, nearly five times a second.
        notification->DrawWithMatrix(rotationZMatrix(std::sin(clock * 30) * 0.03f));
        if (notifierClock >= 0 && notifierScene) {
            const GuiRect r = notification->GetRect();
            notifierScene->enqueue(
                kiln::Matrix4::translation(std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2), 0),
                notifierClock, notifierClock, false, kWhite);
        }
    }
    kiln::flushDrawQueue(0, 0, -1);
}

void StoryLevelScreen::DrawPreviews() {
    kiln::Matrix4 place = kiln::Matrix4::translation(layoutWidth(970), layoutHeight(640), 0);
    if (centrePressed)
        for (int k : {0, 5, 10}) place.m[k] = 0.95f;
    // Scaling only the diagonal shrinks the preview about its own place while the centre is
    // pressed. The outgoing preview is drawn first, so the new one appears over it.
    if (outgoingPreview) outgoingPreview->Draw(place);
    if (preview) preview->Draw(place);
    kiln::flushDrawQueue(0, 0, -1);
}

void StoryLevelScreen::DrawParticles(kiln::Renderer* renderer) {
    if (renderer) handViewToParticles(*renderer);
    kiln::MP_Manager* particles = renderer ? kiln::MP_Manager::current() : nullptr;
    // The emitters move on here with the frame time saved by Update, because Draw is given none.
    // They advance even when there is no renderer to draw them.
    for (int layer : {0, 1}) {
        if (particles) static_cast<void>(particles->renderEmitters(layer));
        kiln::updateEmitterLayer(layer, lastFrameTime);
    }
}

/*
 * Runs the story map: Load builds widgets, scenes and sounds, Update drives the timed sequences,
 * and input chooses the next screen. A pending unlock bit starts a totem video; its end lets the
 * crystal timelines run, and their end may open a conversation and the boss portal. Totem and back
 * clicks only park a screen in pendingScreen, which HandleEvent switches to once the widgets have
 * had the event. Progress and the marks of shown dialogs live in the shared CStoryStore, while
 * conversationOpen keeps a second dialog from opening over the first.
 */
#include "game/screens/story/StoryScreen.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/data/StoryDialogs.h"
#include "game/data/StoryStore.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/story/ConversationScreen.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/screens/story/StoryMapRules.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/MenuMusic.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "kiln/src/sound/Sound.h"

using storymap::kColourCount;
using storymap::kColours;

namespace {

constexpr const char* kStoryAtlas = "story_atlas";

// A picture resource, or null (no log line) when the lists do not define it.
kiln::Picture* optionalPicture(const std::string& id) {
    if (!kiln::ResourceManager::getInstance().hasValue(id)) return nullptr;
    return pictureResource(id.c_str());
}

void logWarning(const char* text) {
    kiln::Log::getInstance().warning("%s", text);
}

bool playing(kiln::Sound* sound) {
    return sound && sound->isPlaying();
}

struct TotemAnchor {
    float x, y;
};
// Dialog index order.
constexpr TotemAnchor kTotemAnchors[kColourCount] = {
    {0.751438f, 0.4488f}, {0.236187f, 0.4343f}, {0.906562f, 0.5703f}, {0.094688f, 0.5703f},
    {0.630562f, 0.4706f}, {0.391781f, 0.4557f}, {0.523219f, 0.5551f},
};

// The videos of an unlock sequence: "<colour>_totem" and its light.
std::string unlockClip(int colour, const char* suffix) {
    // Colour 0 with "_totem.mkv" gives "screens/story/totems_unlock/blue_totem.mkv".
    return std::string("screens/story/totems_unlock/") + kColours[colour].name + suffix;
}

kiln::WebMVideo* startVideo(const std::string& colourStream, const std::string& alphaStream) {
    // Videos and rectangles are reference-counted: released, never deleted.
    auto* video = new kiln::WebMVideo();
    // Held over the whole set-up, so that a thread taking the same lock cannot meet a video with
    // its streams set but its flags not.
    std::lock_guard<std::recursive_mutex> hold(video->videoLock());
    video->setStreams(colourStream, alphaStream);
    // Both callers here name an alpha stream, so the flag comes out 0 for the unlock clips.
    video->noAlpha = alphaStream.empty() ? 1 : 0;
    video->loop = 0;
    video->play();
    return video;
}

}  // namespace

StoryScreen::StoryScreen(bool fromDebugValue) : fromDebug(fromDebugValue) {
    opaque = true;
}

StoryScreen::~StoryScreen() {
    // A screen deleted without its Unload (the manager's reset) leaves nothing behind.
    FreeAll();
}

// The colour is set as soon as an unlock starts, so it does not tell the phase by itself: the
// video must also be gone and its overlay timeline run out.
bool StoryScreen::CrystalPhase() const {
    return crystalPhaseTotem != -1 && unlockVideo == nullptr && videoOverlayTimeline.IsFinished();
}

// ---- Load.

void StoryScreen::Load() {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    CStoryStore& story = CStoryStore::getInstance();
    profile.gameKind = CPlayerProfile::GameStory;

    backgroundImage = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    backgroundImage->SetPicture(optionalPicture("story_screen_background_picture"));
    if (!backgroundImage->GetPicture()) logWarning("StoryScreen: no map picture \"story_screen_background_picture\"");

    difficultyLabel = std::make_unique<CGuiLabel>(GuiAnchor(1.0f, 0.0f, 1.0f, 0.0f));
    difficultyLabel->SetFont("info_font");
    difficultyLabel->SetText(localeText("difficulty_level_label"));
    if (difficultyLabel->textObject)
        static_cast<void>(difficultyLabel->textObject->setParameter(
            "param", localeText(profile.difficultuHard ? "difficulty_level_hard" : "difficulty_level_easy")));
    difficultyLabel->SetSize(layoutWidth(500), layoutWidth(60));
    difficultyLabel->SetX(layoutWidth(-20));
    difficultyLabel->SetY(layoutWidth(20));
    difficultyLabel->SetScale(0.8f, 0.8f);
    difficultyLabel->SetAlignment(6);
    difficultyLabel->SetTooltipText(localeText("profiles_difficult_selectino_comment"));
    difficultyLabel->SetTooltipPlacement(3);

    static constexpr const char* kParts[4] = {"background_parts_1.png", "background_parts_2.png",
                                              "background_parts_3.png", "background_parts_4.png"};
    // Three of the parts, like the totem buttons further down, are anchored to backgroundImage by
    // raw pointer, so the image has to be made first.
    const GuiAnchor partAnchors[4] = {
        GuiAnchor(0.0f, 0.0f, 0.0f, 0.0f), GuiAnchor(0.6859f, 0.5761f, backgroundImage.get()),
        GuiAnchor(0.5242f, 0.6746f, backgroundImage.get()), GuiAnchor(0.0f, 0.852f, 0.0f, 1.0f, backgroundImage.get())};
    for (int i = 0; i < 4; ++i) {
        backgroundParts[i] = std::make_unique<CGuiImage>(partAnchors[i]);
        backgroundParts[i]->SetPicture(atlasPicture(kStoryAtlas, kParts[i]));
    }

    namePlateImage = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.0f, 0.5f, 0.0f));
    namePlateImage->SetPicture(atlasPicture(kStoryAtlas, "screen_name_plate.png"));
    headerLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.49f, 0.53f, namePlateImage.get()));
    headerLabel->SetFont("header_font");
    headerLabel->SetText(localeText("story"));
    headerLabel->SetSize(layoutWidth(500), layoutHeight(150));
    headerLabel->SetDepth(namePlateImage->GetDepth() + 0.01f);
    headerLabel->SetScale(0.55f, 0.55f);

    // The same file is loaded under two names: the hover sound is turned down to 0.6 below, while
    // the portal sound is started and checked on its own.
    static_cast<void>(sounds.LoadSound("store/sfx/stage_select.wav", "sfx_totem_selected"));
    static_cast<void>(sounds.LoadSound("store/sfx/stage_select.wav", "sfx_portal"));
    static_cast<void>(sounds.LoadSound("store/sfx/totem_alive.wav", "sfx_totem_unlock"));
    static_cast<void>(sounds.LoadSound("store/sfx/take_crystal.wav", "sfx_crystal_unlock"));
    if (kiln::Sound* s = sounds.get("sfx_totem_selected")) s->setVolume(0.6f);
    if (kiln::Sound* s = sounds.get("sfx_totem_unlock")) s->setVolume(1.1f);
    if (kiln::Sound* s = sounds.get("sfx_crystal_unlock")) s->setVolume(1.2f);

    for (int c = 0; c < kColourCount; ++c) {
        totemButtons[c] =
            std::make_unique<CGuiButton>(GuiAnchor(kTotemAnchors[c].x, kTotemAnchors[c].y, backgroundImage.get()));
        totemButtons[c]->SetDepth(-50.0f);
        totemButtons[c]->SetHoverSound(sounds.get("sfx_totem_selected"));
    }
    // Gives the buttons their pictures, listener, tooltips and enabled state from the store.
    // UpdateVideoPhase repeats the call in the middle of an unlock.
    RefreshTotemButtons();

    // The screen owns this scene; the back button here and the outro button below are both handed
    // its raw pointer.
    backHoverScene = makeVtaScene("backbutton_hover_vta", true);
    backButton = std::make_unique<CGuiButton>(GuiAnchor(0.3413f, 0.6f, backgroundParts[0].get()));
    backButton->SetPicture(atlasPicture("back_button_atlas", "back_active.png"));
    backButton->SetDisabledPicture(atlasPicture("back_button_atlas", "back_inactive.png"));
    backButton->SetPressedPicture(atlasPicture("back_button_atlas", "back_pressed.png"));
    backButton->SetHoverPicture(atlasPicture("back_button_atlas", "back_hover.png"));
    backButton->SetHoverScene(backHoverScene.get());
    backButton->SetListener(this, 0);
    backButton->SetTooltipText(localeText("back_button"));

    for (int c = 0; c < kColourCount; ++c) {
        const std::string colour = kColours[c].name;
        frontEffects[c] = makeVtaScene("vta_effects_" + colour + "_unlocked_front", true);
        backEffects[c] = makeVtaScene("vta_effects_" + colour + "_unlocked_back", true);
    }
    cometScene = makeVtaScene("vta_crystal_comet", true);

    // SetTime(1) puts this one-second clock at its end, so it is already run out when the map
    // opens. It is sent back to 0 when an unlock video ends and again when the crystal phase ends.
    unlockClock.Clear();
    unlockClock.AddSegment(1.0f);
    unlockClock.SetTime(1.0f);

    // Each stand is started at its index times 0.1, so blue begins at 0 and yellow, index 6, at
    // 0.6.
    for (int c = 0; c < kColourCount; ++c) {
        const std::string base = std::string("vta_crystal_") + kColours[c].name;
        CrystalScenes& s = crystalScenes[c];
        s.crystal = makeVtaScene(base, true);
        s.stand = makeVtaScene(base + "_stand", true);
        s.door = makeVtaScene(base + "_door", true);
        s.flash = makeVtaScene(base + "_flash", true);
        s.razlom = makeVtaScene(base + "_razlom", true);
        s.slot = makeVtaScene(base + "_slot", true);
        // The seven stands do not move in step.
        if (s.stand) s.stand->update(kiln::Matrix4::identity(), static_cast<float>(c) * 0.1f, false, 0xFFFFFFFF);
    }

    fadeInTimeline.Clear();
    fadeInTimeline.AddSegment(0.5f);
    // Reference-counted like the videos: Reload and FreeAll give it up with release(), not delete.
    fullScreenRect = new kiln::ColorRect(guiWindowWidth(), guiWindowHeight());

    static constexpr const char* kAmbient[8] = {"story_frame_vta", "story_bug1_vta",   "story_bug2_vta",
                                                "story_bug3_vta",  "story_powder_vta", "story_ray_vta",
                                                "story_sand_vta",  "story_dust_vta"};
    for (size_t i = 0; i < ambientScenes.size(); ++i) ambientScenes[i] = makeVtaScene(kAmbient[i], true);
    portalScene = makeVtaScene("portal_1_vta", true);
    portalLoopScene = makeVtaScene("portal_2_vta", true);
    if (portalLoopScene && portalLoopScene->getModel()) portalLoopScene->getModel()->setDepthWrite(true);
    portalTimeline.Clear();
    portalTimeline.AddSegment(2.0f);
    // Segment 0 is the two-second opening, segment 1 the rest of the model, which UpdateBossArea
    // repeats. Without a model the length counts as 4, giving 2 and 2; a length of 1.5 would leave
    // -0.5, so the lower bound makes it 0.1.
    const float portalLength = portalScene && portalScene->getModel() ? portalScene->getModel()->getLength() : 4.0f;
    portalTimeline.AddSegment(std::max(0.1f, portalLength - 2.0f));
    bossAreaOpen = false;
    skipPortalIntro = false;

    PlaceBossArea();
    portalSelectorImage = std::make_unique<CGuiImage>(GuiAnchor(0.0f, 0.0f, 0.0f, 0.0f));
    portalSelectorImage->SetPicture(optionalPicture("portal_selector_picture"));
    portalSelectorImage->SetX(layoutWidth(230));
    portalSelectorImage->SetY(layoutWidth(160));
    portalSelectorImage->SetColor(0x80FFFFFF);
    if (kiln::Picture* selector = portalSelectorImage->GetPicture()) selector->additive = 1;
    bossAreaHovered = false;

    // A finished story whose completion animation is still due is left out here: its portal opens
    // through OpenBossArea at the end of the last crystal phase.
    if (story.storyCompleted && !story.storyShowCompleteAnimation && !story.bossFightComplete) {
        // The portal was already open: it waits for a click.
        if (kiln::Sound* portal = sounds.get("sfx_portal")) portal->play();
        portalSoundPlayed = true;
        bossAreaOpen = true;
        skipPortalIntro = true;
        portalTimeline.Reset();
        // The opening segment and this one second must pass first. UpdateBossArea then sets the
        // countdown to exactly 0, the value HandleEvent asks for before it takes a click on the
        // portal.
        bossCountdown = 1.0f;
    }

    const int purple = storymap::kPurple;
    tutorialHint = std::make_unique<TutorialPopupScreen>(
        0, GuiAnchor(1.0f, 0.5f, -0.25f, 0.5f, totemButtons[purple].get()), story.storyProgress > 0);
    PlaceHint();
    // A deferred hint is neither updated nor given events. Show clears the flag when the map comes
    // back from a conversation.
    tutorialDeferred = (story.conversationsShowed & kColours[purple].afterDialogBit) == 0 &&
                       story.storyCurrentStage == 0 && profile.storyLock3Mechanics;

    // Stays set while the map is loaded; Unload clears it.
    keepEmitters() = true;

    // Taken from the store once. The outro widgets exist only if the boss fight was complete at
    // this moment, so the later methods test this flag and not the store.
    outroAvailable = story.bossFightComplete;
    if (outroAvailable) {
        outroBackdropImage = std::make_unique<CGuiImage>(GuiAnchor(0.8f, 1.0f, 0.0f, 1.0f));
        outroBackdropImage->SetPicture(atlasPicture(kStoryAtlas, "back.png"));
        outroBackdropImage->SetDepth(-0.8f);
        outroButton = std::make_unique<CGuiButton>(GuiAnchor(0.463f, 0.3723f, outroBackdropImage.get()));
        outroButton->SetPicture(atlasPicture(kStoryAtlas, "video_active.png"));
        outroButton->SetPressedPicture(atlasPicture(kStoryAtlas, "video_pressed.png"));
        outroButton->SetHoverPicture(atlasPicture(kStoryAtlas, "video_hover.png"));
        outroButton->SetHoverScene(backHoverScene.get());
        outroButton->SetListener(this, 0);
        outroButton->SetTooltipText(localeText("stage_outro_button"));
        // Until the replay has been pointed out once, the button starts out lit. Update ends the
        // hover after three seconds and marks the profile, so this happens on one visit only.
        if (!profile.replayAnimationShown) outroButton->SetHovered(true);
    }

    startMenuMusic();
}

// The click area of the portal: a bare container without a picture, used for its HitTest. Both
// sides are layoutWidth(400), so it is square. Load and Reload both call this, and each call
// builds it anew with the current layout values.
void StoryScreen::PlaceBossArea() {
    bossArea.reset();
    bossArea = std::make_unique<CGuiContainer>(GuiAnchor(0.0f, 0.0f, 0.0f, 0.0f));
    bossArea->SetX(layoutWidth(250));
    bossArea->SetY(layoutCenterOffset(150));
    bossArea->SetSize(layoutWidth(400), layoutWidth(400));
}

// Points the hint at the middle of the purple totem's right edge and lets input through over the
// totem itself. The rectangle's numbers are copied, so this has to run again when the layout
// changes. A top of 400 and a bottom of 501 give a pointer height of floor(450.5) = 450.
void StoryScreen::PlaceHint() {
    if (!tutorialHint) return;
    CGuiButton* purple = totemButtons[storymap::kPurple].get();
    const GuiRect r = purple->GetRect();
    tutorialHint->SetPointer(r.right, std::floor((r.top + r.bottom) / 2), 1.5707964f);
    tutorialHint->SetPassThroughArea(r.left, r.top, r.right, r.bottom);
}

// A totem has three states. With progress 3, stages below 3 are done and coloured, stage 3 is open
// but uncoloured, and stages from 4 on are disabled. The unlock-all option enables those later
// stages too, but they stay uncoloured, because the colour depends on progress alone.
void StoryScreen::SetupTotemButton(CGuiButton* button, int colour, int stage) {
    const CStoryStore& story = CStoryStore::getInstance();
    const std::string name = kColours[colour].name;
    button->SetDisabledPicture(optionalPicture("totem_" + name + "_inactive_picture"));
    if (storymap::totemCompleted(story.storyProgress, stage)) {
        button->SetPicture(optionalPicture("totem_" + name + "_color_inactive_picture"));
        button->SetHoverPicture(optionalPicture("totem_" + name + "_color_active_picture"));
    } else {
        button->SetPicture(optionalPicture("totem_" + name + "_inactive_picture"));
        button->SetHoverPicture(optionalPicture("totem_" + name + "_active_picture"));
    }
    button->SetListener(this, colour);
    const bool open = storymap::totemOpen(story.storyProgress, stage, story.unlockall);
    button->SetEnabled(open);
    button->SetTooltipText(localeText(open ? "story_statue_unlock" : "story_statue_locked"));
    button->SetTooltipDelay(1.0f);
}

void StoryScreen::RefreshTotemButtons() {
    for (int c : storymap::kButtonOrder)
        if (totemButtons[c]) SetupTotemButton(totemButtons[c].get(), c, storymap::totemStageNumber(c));
}

// ---- Unload.

void StoryScreen::FreeAll() {
    // Everything freed here is left null, so the destructor can run this again after Unload and
    // find nothing to do. The back and outro buttons go before backHoverScene, whose raw pointer
    // they were given.
    for (std::unique_ptr<CGuiImage>* image :
         {&backgroundImage, &outroBackdropImage, &portalSelectorImage, &namePlateImage})
        image->reset();
    for (std::unique_ptr<CGuiImage>& part : backgroundParts) part.reset();
    for (std::unique_ptr<CGuiButton>& button : totemButtons) button.reset();
    backButton.reset();
    outroButton.reset();
    bossArea.reset();
    difficultyLabel.reset();
    headerLabel.reset();
    tutorialHint.reset();
    for (CrystalScenes& s : crystalScenes)
        for (std::unique_ptr<kiln::VTAScene>* scene : {&s.crystal, &s.stand, &s.door, &s.flash, &s.razlom, &s.slot})
            scene->reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : frontEffects) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : backEffects) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : ambientScenes) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>* scene : {&cometScene, &portalScene, &portalLoopScene, &backHoverScene})
        scene->reset();
    ReleaseVideos();
    if (fullScreenRect) fullScreenRect->release();
    fullScreenRect = nullptr;
    pendingScreen.reset();
}

// Walks the members by address so that they end up null. A null unlockVideo is what tells Update
// and CrystalPhase that the video phase is over.
void StoryScreen::ReleaseVideos() {
    for (kiln::WebMVideo** video : {&unlockVideo, &unlockLightVideo}) {
        if (!*video) continue;
        (*video)->stop();
        (*video)->release();
        *video = nullptr;
    }
}

void StoryScreen::Unload() {
    keepEmitters() = false;
    sounds.clear();
    FreeAll();
}

// Sets again the sizes and offsets that Load worked out from the window. The full-screen rectangle
// is made with a fixed size, so it is replaced, not resized.
void StoryScreen::Reload() {
    if (headerLabel) headerLabel->SetSize(layoutWidth(500), layoutHeight(150));
    if (fullScreenRect) fullScreenRect->release();
    fullScreenRect = new kiln::ColorRect(guiWindowWidth(), guiWindowHeight());
    PlaceBossArea();
    if (portalSelectorImage) {
        portalSelectorImage->SetX(layoutWidth(230));
        portalSelectorImage->SetY(layoutWidth(160));
    }
    PlaceHint();
}

// ---- Show and input.

void StoryScreen::Show() {
    BaseScreen::Show();
    // The flag still being set means the map is coming back from a conversation, not being shown
    // for the first time.
    if (conversationOpen) {
        conversationOpen = false;
        tutorialDeferred = false;
        // Once the boss fight is complete, OpenAutomaticConversations opens nothing but the final
        // line, and the end of that line is the cue for the outro.
        if (CStoryStore::getInstance().bossFightComplete) {
            // The outro leads on to the credits and the main menu by itself.
            switchScreen(std::make_unique<MoveScreen>(1), true, true, 0.25f);
        }
    }
    // OpenConversation turned the button off; this gives it back.
    if (backButton) backButton->SetEnabled(true);
}

void StoryScreen::HandleEvent(const InputEvent& event) {
    // During an unlock sequence input is dropped altogether, the back button's included.
    if (UnlockRunning()) return;
    // Here false ends the handling. That is the reverse of the buttons below, where true means
    // that the button took the event.
    if (!tutorialDeferred && tutorialHint && !tutorialHint->HandleEvent(&event)) return;

    bossAreaHovered = false;
    const bool pointer =
        event.type == kInputButtonDown || event.type == kInputButtonUp || event.type == kInputPointerMoved;
    // A running countdown blocks the portal. In the 0.1 seconds after the question was confirmed,
    // for example, another click cannot bring up a second question.
    if (pointer && bossArea && bossArea->HitTest(event.x, event.y) && bossCountdown == 0.0f && bossAreaOpen) {
        bossAreaHovered = true;
        if (event.type == kInputButtonDown) {
            auto question = std::make_unique<ConfirmationScreen>(this, 0);
            question->SetText(localeText("boss_fight_request"));
            pushScreen(std::move(question), false, false, 1.0f);
        }
        // The return below keeps this event from the totems, so a hover they already had would
        // stay lit under the portal. It is cleared by hand.
        for (int c : {storymap::kRed, storymap::kYellow, storymap::kBlue})
            if (totemButtons[c]) totemButtons[c]->ClearHover();
        return;
    }

    bool outroTook = false;
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(backgroundParts[3].get()), static_cast<CGuiContainer*>(backButton.get()),
          static_cast<CGuiContainer*>(difficultyLabel.get())})
        if (widget) static_cast<void>(widget->HandleEvent(&event));
    // The outro button is asked before the totems. If it takes the event no totem sees it, so one
    // click cannot choose both.
    if (outroAvailable) {
        if (outroBackdropImage) static_cast<void>(outroBackdropImage->HandleEvent(&event));
        if (outroButton) outroTook = outroButton->HandleEvent(&event);
    }
    if (!outroTook) {
        // Neighbouring totems overlap: the one that takes the pointer ends
        // its neighbour's hover.
        struct Overlap {
            int taker, neighbour;
        };
        // In each pair the neighbour comes before the taker in kButtonOrder, purple before green
        // for instance. It has therefore already handled this event when the taker clears its
        // hover. If the order were turned round, the neighbour could light up again afterwards.
        static constexpr Overlap kOverlaps[] = {{storymap::kGreen, storymap::kPurple},
                                                {storymap::kYellow, storymap::kWhite},
                                                {storymap::kRed, storymap::kYellow},
                                                {storymap::kBlue, storymap::kRed},
                                                {storymap::kOrange, storymap::kBlue}};
        for (int c : storymap::kButtonOrder) {
            CGuiButton* button = totemButtons[c].get();
            if (!button || !button->HandleEvent(&event)) continue;
            for (const Overlap& o : kOverlaps)
                if (o.taker == c && totemButtons[o.neighbour] && totemButtons[o.neighbour]->IsHovered())
                    totemButtons[o.neighbour]->ClearHover();
        }
    }

    // OnEvent only parks a totem's or the back button's screen. The switch waits until the loops
    // above have finished with the widgets.
    if (pendingScreen) switchScreen(std::move(pendingScreen), true, true, 1.0f);
}

void StoryScreen::OnEvent(CGuiContainer* sender, int kind, int) {
    if (UnlockRunning() || kind != IEventCallback::kClicked) return;
    CStoryStore& story = CStoryStore::getInstance();
    if (sender == backButton.get()) {
        pendingScreen.reset();
        if (fromDebug) {
            // A null launcher falls through to the main menu, the same way out as for a map not
            // opened from the launcher.
            if (std::unique_ptr<BaseScreen> launcher = openScreenRoute(ScreenRoute::DebugLauncher)) {
                pendingScreen = std::move(launcher);
                return;
            }
            logWarning("StoryScreen: no developer screen launcher; back to the main menu");
        }
        pendingScreen = std::make_unique<MainScreen>(false);
        return;
    }
    // Without the outro the pointer is null and would match a null sender, hence the second test.
    if (sender == outroButton.get() && outroButton) {
        // The replay leads back to the story map.
        switchScreen(std::make_unique<MoveScreen>(2), true, true, 0.25f);
        return;
    }
    for (int c = 0; c < kColourCount; ++c) {
        if (sender != totemButtons[c].get()) continue;
        const int stage = storymap::totemStageNumber(c);
        // Unlock-all counts as 7, the highest progress UnlockNextStage can reach.
        const int progress = story.unlockall ? 7 : story.storyProgress;
        if (progress < stage) return;
        // StoryLevelScreen is given no stage here, so the choice is left in the store before the
        // screen is made.
        story.storyCurrentStage = stage;
        pendingScreen = std::make_unique<StoryLevelScreen>(false);
        return;
    }
}

// Result 1 is the player's yes. The fight does not start from here: the short countdown lets
// UpdateBossArea start it once the map is active again.
void StoryScreen::OnScreenResult(BaseScreen*, int, intptr_t result) {
    if (result != 1) return;
    bossConfirmed = true;
    bossCountdown = 0.1f;
}

void StoryScreen::FixedUpdate(float step) {
    if (difficultyLabel) difficultyLabel->Update(step);
    if (backButton) backButton->Update(step);
    for (int c : storymap::kButtonOrder)
        if (totemButtons[c]) totemButtons[c]->Update(step);
    if (outroAvailable && outroButton) outroButton->Update(step);
}

// ---- Update.

void StoryScreen::Update(float dt) {
    CStoryStore& story = CStoryStore::getInstance();
    CPlayerProfile& profile = CPlayerProfile::getInstance();

    if (!tutorialDeferred && tutorialHint) {
        tutorialHint->Update(dt);
        if (!tutorialHint->IsFinished() && active) markScreenStackChanged();
    }
    fadeInTimeline.Advance(dt);

    // True means that the fight or the dialog before it has just been asked for, so nothing else
    // may start in this frame.
    if (UpdateBossArea(dt)) return;

    timeSinceLoad += dt;
    lastFrameTime = dt;
    if (backButton) backButton->UpdateHover(dt);
    if (outroAvailable && outroButton) {
        outroButton->UpdateHover(dt);
        if (timeSinceLoad > 3.0f && !profile.replayAnimationShown) {
            outroButton->ClearHover();
            profile.replayAnimationShown = true;
        }
    }

    if (!UnlockRunning()) {
        // One unlock runs at a time and further bits wait their turn. With blue (32) and purple
        // (1) both pending the mask is 33, and blue plays first because it has the lower dialog
        // index.
        const int next = storymap::nextUnlockColour(story.storyNewUnlockTotem);
        if (next >= 0) StartUnlock(next);
    }

    unlockClock.Advance(dt);
    if (unlockVideo) UpdateVideoPhase(dt);
    // Not an else: when UpdateVideoPhase has just released the video, the crystal phase takes its
    // first step in the same frame. Until then its timelines stand still.
    if (!unlockVideo && crystalPhaseTotem != -1) UpdateCrystalPhase(dt);

    // Tested after the phases, so a conversation opened by UpdateCrystalPhase in this frame keeps
    // the automatic one back.
    if (!UnlockRunning() && !conversationOpen) OpenAutomaticConversations();
}

// Keeps the open portal moving and, after its opening, counts down to the boss fight. The
// countdown runs only while the map is active with no conversation open. If it reaches 0 without
// bossConfirmed it stays there, and the portal waits for a click.
bool StoryScreen::UpdateBossArea(float dt) {
    CStoryStore& story = CStoryStore::getInstance();
    if (!bossAreaOpen || story.bossFightComplete) return false;
    portalTimeline.Advance(dt);
    // Goes back to segment 1, not 0, so the opening is not played again.
    if (portalTimeline.IsFinished()) portalTimeline.SeekToSegment(1);
    if (portalTimeline.index != 1 || !active || conversationOpen || bossCountdown <= 0.0f) return false;
    bossCountdown -= dt;
    if (bossCountdown > 0.0f) return false;
    bossCountdown = 0.0f;
    if (!bossConfirmed) return false;
    // The after-dialog of orange serves as the talk before the fight; UpdateCrystalPhase leaves it
    // out for that reason.
    const uint32_t orangeAfter = kColours[storymap::kOrange].afterDialogBit;
    if (story.conversationsShowed & orangeAfter) {
        if (!conversationOpen) StartBossFight();
        return true;
    }
    // Set again for the return from the dialog. bossConfirmed is still true and the orange bit is
    // now set, so a second later the branch above starts the fight. If the dialog has no lines,
    // the fight starts at once.
    bossCountdown = 1.0f;
    if (!OpenConversation(storymap::kOrange, false) && !conversationOpen) StartBossFight();
    return true;
}

void StoryScreen::StartUnlock(int colour) {
    CStoryStore& story = CStoryStore::getInstance();
    const storymap::TotemColour& c = kColours[colour];
    // For blue the fade lasts 5.7 + 1 = 6.7 seconds and the overlay 0.25 + 5.4 + 0.25 = 5.9. The
    // overlay is thus over before the fade lets the video phase end, as CrystalPhase needs.
    videoFadeTimeline.Clear();
    videoFadeTimeline.AddSegment(c.videoSeconds);
    videoFadeTimeline.AddSegment(1.0f);
    videoOverlayTimeline.Clear();
    videoOverlayTimeline.AddSegment(0.25f);
    videoOverlayTimeline.AddSegment(c.overlayMiddle);
    videoOverlayTimeline.AddSegment(0.25f);
    unlockingTotemBit = c.unlockBit;
    unlockingTotem = colour;
    crystalPhaseTotem = colour;
    if (kiln::Sound* s = sounds.get("sfx_totem_unlock")) s->play();

    // The two pointers are about to be overwritten, and a video still held there would lose its
    // release().
    ReleaseVideos();
    unlockVideo = startVideo(unlockClip(colour, "_totem.mkv"), unlockClip(colour, "_totem_alpha.mkv"));
    const std::string light = unlockClip(colour, "_totem_light.mkv");
    if (!light.empty()) unlockLightVideo = startVideo(light, unlockClip(colour, "_totem_light_alpha.mkv"));

    // The bit moves from pending to unlocked when the video starts, not when it ends. Left
    // pending, it would make Update start the same unlock again after the sequence.
    story.storyNewUnlockTotem &= ~c.unlockBit;
    story.storyUnlockTotem |= c.unlockBit;
    // The button keeps its old pictures until the overlay reaches its last segment.
    refreshButtonsPending = true;

    // These timelines are set now but first advance once the video is gone. The rise timeline ends
    // the phase after 1.5 + 0.5 + 2.5 + 3 = 7.5 seconds. The slot timeline (10.5) and the break
    // timeline (9.5) are longer and simply stop where they are.
    auto set = [](kiln::CSegmentTimeline& timeline, std::initializer_list<float> segments) {
        timeline.Clear();
        for (float s : segments) timeline.AddSegment(s);
    };
    set(crystalDoorTimeline, {4.0f});
    set(crystalRiseTimeline, {1.5f, 0.5f, 2.5f, 3.0f});
    set(crystalSlotTimeline, {2.25f, 0.25f, 8.0f});
    set(crystalFlashTimeline, {4.2f, 2.0f});
    set(crystalBreakTimeline, {4.5f, 1.0f, 2.0f, 2.0f});
}

void StoryScreen::UpdateVideoPhase(float dt) {
    videoFadeTimeline.Advance(dt);
    videoOverlayTimeline.Advance(dt);
    // Index 2 is the closing quarter second of the overlay, which for blue begins at 0.25 + 5.4 =
    // 5.65 seconds. The flag makes the change of pictures happen once per unlock.
    if (videoOverlayTimeline.index == 2 && refreshButtonsPending) {
        RefreshTotemButtons();
        refreshButtonsPending = false;
    }
    // Only the colour video is asked, so the light video cannot hold the phase open. The lock is
    // given up again before the loop below locks each video in turn.
    const bool streaming = [this] {
        std::lock_guard<std::recursive_mutex> hold(unlockVideo->videoLock());
        return !unlockVideo->hasEnded();
    }();
    if (streaming) {
        for (kiln::WebMVideo* video : {unlockVideo, unlockLightVideo}) {
            if (!video) continue;
            std::lock_guard<std::recursive_mutex> hold(video->videoLock());
            if (video->playing) video->advance(dt);
        }
        return;
    }
    // A video that ends early still waits here for the fade timeline.
    if (!videoFadeTimeline.IsFinished()) return;
    unlockClock.Reset();
    ReleaseVideos();
}

void StoryScreen::UpdateCrystalPhase(float dt) {
    CStoryStore& story = CStoryStore::getInstance();
    crystalRiseTimeline.Advance(dt);
    crystalSlotTimeline.Advance(dt);
    crystalDoorTimeline.Advance(dt);
    crystalFlashTimeline.Advance(dt);
    crystalBreakTimeline.Advance(dt);
    // Within the first 1.5 seconds the sound is started again whenever it has run out; after that
    // it is left to end.
    if (crystalRiseTimeline.index == 0 && !crystalRiseTimeline.IsFinished()) {
        kiln::Sound* crystal = sounds.get("sfx_crystal_unlock");
        if (crystal && !crystal->isPlaying()) crystal->play();
    }
    if (crystalBreakTimeline.IsFinished()) crystalBreakTimeline.SeekToSegment(3);
    if (!crystalRiseTimeline.IsFinished()) return;

    unlockClock.Reset();
    const int colour = crystalPhaseTotem;
    // Orange is left out because UpdateBossArea opens its after-dialog just before the fight.
    if (!conversationOpen && colour != storymap::kOrange &&
        (story.conversationsShowed & kColours[colour].afterDialogBit) == 0)
        static_cast<void>(OpenConversation(colour, false));
    crystalPhaseTotem = -1;
    unlockingTotemBit = 0;
    // Set by UnlockNextStage and used up here, so the portal opens by itself once. Later visits
    // take the already-open branch in Load.
    if (story.storyShowCompleteAnimation) {
        story.storyShowCompleteAnimation = false;
        OpenBossArea();
    }
}

// Sets bossConfirmed itself, so the first time the fight follows without a click or a question:
// two seconds of opening, then the one-second countdown.
void StoryScreen::OpenBossArea() {
    portalTimeline.Reset();
    bossAreaOpen = true;
    kiln::Sound* portal = sounds.get("sfx_portal");
    if (!portalSoundPlayed && !playing(portal)) {
        if (portal) portal->play();
        portalSoundPlayed = true;
    }
    bossCountdown = 1.0f;
    bossConfirmed = true;
}

void StoryScreen::OpenAutomaticConversations() {
    const CStoryStore& story = CStoryStore::getInstance();
    if (story.bossFightComplete) {
        if (storymap::finalLinePending(story.conversationsShowed)) static_cast<void>(OpenConversation(-1, true));
        return;
    }
    const int colour = storymap::beforeDialogColour(story.storyProgress, story.conversationsShowed);
    // This is asked again every frame outside an unlock or a conversation; the before bit set by
    // OpenConversation is what stops a dialog from opening twice.
    if (colour >= 0) static_cast<void>(OpenConversation(colour, true));
}

bool StoryScreen::OpenConversation(int colour, bool before) {
    CStoryStore& story = CStoryStore::getInstance();
    const GuiAnchor placement(0.35f, 1.0f, 1.0f, 1.0f);
    std::unique_ptr<ConversationScreen> conversation;
    // Here -1 stands for the final line, not for a missing colour, and the before argument plays
    // no part.
    if (colour == -1) {
        story.conversationsShowed |= storymap::kFinalDialogBit;
        conversation = std::make_unique<ConversationScreen>();
        conversation->SetBackground(placement);
        conversation->AddLine(2, localeText("orrik_text_23"));
    } else {
        if (colour < 0 || colour >= kColourCount) return false;
        const TotemDialogs* dialogs = CStoryDialogs::getInstance().FindTotem(static_cast<int16_t>(colour));
        if (!dialogs) return false;
        const std::vector<DialogSpeech>& lines = before ? dialogs->before : dialogs->after;
        // Leaves before the bit is set, so a dialog without lines does not count as shown. The
        // false result lets UpdateBossArea go straight to the fight.
        if (lines.empty()) return false;
        conversation = std::make_unique<ConversationScreen>();
        conversation->SetBackground(placement);
        story.conversationsShowed |= before ? kColours[colour].beforeDialogBit : kColours[colour].afterDialogBit;
        for (const DialogSpeech& line : lines) conversation->AddLine(line.speaker, line.text);
    }
    // Stays set until Show runs on the way back. Until then no other dialog opens by itself and
    // the boss countdown stands still.
    conversationOpen = true;
    pushScreen(std::move(conversation), false, false, 1.0f);
    if (backButton) backButton->SetEnabled(false);
    return true;
}

void StoryScreen::StartBossFight() {
    CStoryStore& story = CStoryStore::getInstance();
    LevelStart level;
    level.mechanics = "dooms_day";
    level.gameKind = CPlayerProfile::GameStory;
    level.setsStoryPlace = true;
    level.storyStage = -1;
    level.storyLevel = -1;
    level.loadsRoundModeGroup = true;
    level.roundModeLevel = bossFightRoundModeLevel();
    // The store is touched only after a successful start, so a failure leaves the current stage
    // and level as they were.
    if (!startLevel(level)) {
        logWarning("StoryScreen: the boss fight could not start; the map stays");
        return;
    }
    story.storyCurrentStage = -1;
    story.currentLevel = -1;
}

void StoryScreen::UnlockNextStage() {
    CStoryStore& story = CStoryStore::getInstance();
    // Going from 2 to 3 marks the colour of stage 2, the stage just finished, and the next Update
    // plays its unlock. From 7 the count wraps to 0 and the lookup asks for stage -1; when no
    // colour has the stage, only the buttons are refreshed.
    story.storyProgress = (story.storyProgress + 1) % 8;
    const int colour = storymap::colourOfStage(story.storyProgress - 1);
    if (colour >= 0)
        story.storyNewUnlockTotem |= kColours[colour].unlockBit;
    else
        RefreshTotemButtons();
    // True only for 7, the highest value the remainder above can give. storyCompleted is the
    // lasting mark, while the other flag is a single order to open the portal once the crystal
    // phase ends.
    if (story.storyProgress > 6) {
        story.storyCompleted = true;
        story.storyShowCompleteAnimation = true;
    }
}

/*
 * Builds a popup of labelled cheat buttons over the screen below and applies each press directly
 * to the player profile, the story store or that screen. A constant table gives each option its
 * text, its place on the panel and a test on the screen below; Load runs these tests once, so
 * visibility stays fixed while the popup is open. Input passes from HandleEvent to the buttons,
 * which report back through OnEvent, and OnEvent either closes the popup or calls perform. Options
 * that act on the screen below look it up again at the press and do nothing when its class does
 * not match.
 */
#include "game/screens/debug/CheatingScreen.h"

#include <memory>
#include <string>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"

namespace {

constexpr int kKeyEsc = 27;
constexpr int kKeyF1 = 112;
constexpr uint32_t kDimmerColour = 0x4D000000;
constexpr uint64_t kRingsGift = 100000;
constexpr int16_t kTopUpgradeLevel = 4;
constexpr float kDimmerDepth = -99.0f;

// A dynamic_cast of a null pointer gives null, so with no screen below this is false and options
// that need a certain screen stay hidden.
template <typename Screen>
bool isA(const BaseScreen* screen) {
    return dynamic_cast<const Screen*>(screen) != nullptr;
}

// Has the same signature as isA, so that rows without a condition fit the same function pointer in
// the table.
bool anyScreen(const BaseScreen*) {
    return true;
}

// One row per option, indexed by the Option value: a new option needs its row at the same
// position, or its button would carry another option's text and condition.
struct OptionRow {
    const char* text;
    float x, y;  // on the panel
    bool (*shownOver)(const BaseScreen* below);
};

// In the order of CheatingScreen::Option; rows sharing a place never show together.
constexpr OptionRow kOptions[CheatingScreen::kOptionCount] = {
    {"+100,000 rings", 0.4f, 0.4f, anyScreen},
    {"Unlock upgrades", 0.4f, 0.55f, anyScreen},
    {"Get new level", 0.85f, 0.4f, isA<LevelResultsScreen>},
    {"Unlock Stage", 0.85f, 0.55f, isA<StoryScreen>},
    {"Win Level", 0.85f, 0.55f, isA<GameScreen>},
    {"Slow Game", 0.85f, 0.4f, isA<GameScreen>},
    {"Unlock Story", 0.85f, 0.7f, anyScreen},
    {"Unlock Quest/Puzzle", 0.4f, 0.7f, anyScreen},
};

// Widens each char to one UTF-16 unit without decoding, which is right only for ASCII text such as
// the captions in the table.
std::u16string plainText(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Every button registers with id 0, so the listener can tell them apart only by the sender
// pointer.
std::unique_ptr<CGuiButton> makeButton(const GuiAnchor& anchor, const char* atlas, const char* normal,
                                       const char* hover, const char* pressed, IEventCallback* listener) {
    auto button = std::make_unique<CGuiButton>(anchor);
    button->SetPicture(atlasPicture(atlas, normal));
    button->SetHoverPicture(atlasPicture(atlas, hover));
    button->SetPressedPicture(atlasPicture(atlas, pressed));
    button->SetListener(listener, 0);
    return button;
}

// The screen just under the popup when it is of class Screen, else null.
template <typename Screen>
Screen* screenBelow() {
    return dynamic_cast<Screen*>(getScreenBelowTop());
}

void unlockModes(CPlayerProfile& profile) {
    for (bool* lock :
         {&profile.storyLockSpring, &profile.storyLockIce, &profile.storyLockDudodaruvo, &profile.storyLockCatchTheFrog,
          &profile.storyLockArcheology, &profile.storyLock3Mechanics, &profile.storyLockQuest})
        *lock = false;
}

// Raises only the ceiling of each item to 4; no other field of the item is touched here.
void unlockUpgrades(CPlayerProfile& profile) {
    for (ItemLevel& item : profile.itemLevels) item.max_level = kTopUpgradeLevel;
}

}  // namespace

void unlockWholeStory() {
    // Seven low bits set, one for each of the seven stages counted below.
    constexpr uint32_t kAllTotems = 0x7F;
    constexpr int32_t kStageCount = 7;
    CStoryStore& story = CStoryStore::getInstance();
    for (StoryStage& stage : story.GetStages())
        for (StoryLevel& level : stage.levels) {
            // The former state must be saved before it is overwritten. A level at -1 ends with
            // previousState -1 and state 0; a level at 2 keeps state 2 and also gets 2 as its
            // previous state.
            level.previousState = level.state;
            if (level.state < 0) level.state = 0;
            level.stateChanged = false;
        }
    // With no stages there is nothing to complete, so the totem and progress fields keep their
    // values.
    if (story.GetStages().empty()) return;
    story.storyUnlockTotem = kAllTotems;
    story.storyProgress = kStageCount;
    story.storyCompleted = true;
    story.storyShowCompleteAnimation = false;
}

CheatingScreen::CheatingScreen() = default;

// The qualified name fixes the call to this class's own Unload, as virtual dispatch in a
// destructor would not reach a derived one. Running it after an earlier Unload does no harm, since
// all pointers are null by then.
CheatingScreen::~CheatingScreen() {
    CheatingScreen::Unload();
}

void CheatingScreen::Load() {
    const BaseScreen* below = getTopScreen();
    dimmer = makeDimRect(kDimmerColour);

    panel = makeAtlasImage(GuiAnchor(0.5f, 0.5f, 0.5f, 0.5f), kPopupAtlas, "popup.png", -0.9f);
    closeButton = makeButton(GuiAnchor(0.94f, 0.18f, 0.5f, 0.5f, panel.get()), "conversation_atlas", "active.png",
                             "hover.png", "pressed.png", this);
    title = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.25f, 0.5f, 0.5f, panel.get()));
    title->SetFont("menu_font");
    title->SetText(u"CHEATING SCREEN");
    title->SetScale(0.8f, 0.8f);
    title->SetSize(300.0f, 100.0f);

    for (int option = 0; option < kOptionCount; ++option) buildOption(option);
    showOnlyAvailable(below);
    // The table's caption suits normal speed only; slow motion may still be on from an earlier
    // visit, so the text is set again from the current factor.
    if (isA<GameScreen>(below)) showSpeed();
}

void CheatingScreen::buildOption(int option) {
    const OptionRow& row = kOptions[option];
    auto label = std::make_unique<CGuiLabel>(GuiAnchor(row.x, row.y, 0.5f, 0.5f, panel.get()));
    label->SetText(plainText(row.text));
    label->SetFont("info_font");
    label->SetSize(layoutWidth(300), layoutHeight(100));
    label->SetAlignment(kGuiAlignLeft);
    label->SetScale(0.6f, 0.6f);
    // The button is anchored to its label, so the label has to exist first. Moving the label into
    // the array afterwards moves only the ownership; the object stays at its address and the
    // anchor's pointer remains valid.
    buttons[option] = makeButton(GuiAnchor(0.0f, 0.5f, 1.1f, 0.5f, label.get()), kPopupAtlas, "button_1_active.png",
                                 "button_1_hover.png", "button_1_pressed.png", this);
    labels[option] = std::move(label);
    // The atlas pictures are shared: a fade elsewhere may have left them tinted.
    colourButtonPictures(buttons[option].get(), 0xFFFFFFFF);
}

// Over a round this leaves "Win Level" and "Slow Game" in the right column, over the level results
// "Get new level". HandleEvent offers input to hidden buttons too, so the enabled state is
// switched together with the visibility.
void CheatingScreen::showOnlyAvailable(const BaseScreen* below) {
    for (int option = 0; option < kOptionCount; ++option) {
        const bool shown = kOptions[option].shownOver(below);
        labels[option]->SetVisible(shown);
        buttons[option]->SetVisible(shown);
        buttons[option]->SetEnabled(shown);
    }
}

void CheatingScreen::Unload() {
    // The one reference held is given back and the pointer cleared, so that a second Unload does
    // not release it twice.
    if (dimmer) dimmer->release();
    dimmer = nullptr;
    // Children before the widgets they are placed on.
    for (std::unique_ptr<CGuiButton>& button : buttons) button.reset();
    for (std::unique_ptr<CGuiLabel>& label : labels) label.reset();
    closeButton.reset();
    title.reset();
    panel.reset();
}

void CheatingScreen::Update(float dt) {
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->UpdateHover(dt);
    if (closeButton) closeButton->UpdateHover(dt);
}

void CheatingScreen::Draw() {
    if (!beginPopupDraw(100.0f)) return;
    if (dimmer) {
        kiln::Matrix4 centre =
            windowCentreMatrix(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight()));
        // Overwrites the z translation of the centring matrix, which moves the dimmer in depth
        // without shifting it on the window.
        centre.m[14] = kDimmerDepth;
        dimmer->enqueue(centre);
    }
    if (panel) panel->Draw();
    if (title) title->Draw();
    for (int option = 0; option < kOptionCount; ++option) {
        if (labels[option]) labels[option]->Draw();
        if (buttons[option]) buttons[option]->Draw();
    }
    if (closeButton) closeButton->Draw();
    kiln::flushDrawQueue(0, 0, -1);
}

void CheatingScreen::HandleEvent(const InputEvent& event) {
    // Key presses end here and never reach the buttons.
    if (event.type == kInputKeyDown) {
        if (event.code == kKeyF1 || event.code == kKeyEsc) Close();
        return;
    }
    // A press can run OnEvent, and through it Close, inside this loop. The widgets must outlive
    // the loop, which holds because Close only queues the pop.
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->HandleEvent(&event);
    if (closeButton) closeButton->HandleEvent(&event);
}

void CheatingScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender == closeButton.get()) {
        Close();
        return;
    }
    for (int option = 0; option < kOptionCount; ++option)
        if (sender == buttons[option].get()) perform(option);
}

void CheatingScreen::Close() {
    // A second close in the same frame would pop the screen below too.
    if (closing) return;
    // Set before the pop is asked for and never cleared, so one instance can be closed only once.
    closing = true;
    popScreen(false, false);
    cheatScreenOpened() = false;
}

// The popup itself is on top of the stack by now, so the target is the screen under it, unlike in
// Load, where that screen was still the top one.
void CheatingScreen::perform(int option) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    switch (option) {
        case kRings:
            profile.light_rings += kRingsGift;
            break;
        case kUpgrades:
            unlockUpgrades(profile);
            break;
        case kNewLevel:
            if (auto* results = screenBelow<LevelResultsScreen>()) results->ApplyExperience();
            break;
        case kUnlockStage:
            if (auto* map = screenBelow<StoryScreen>()) map->UnlockNextStage();
            break;
        case kWinLevel:
            if (auto* round = screenBelow<GameScreen>()) round->ForceWinRound();
            break;
        case kSpeed:
            // The toggle comes first because showSpeed reads the factor it changes.
            toggleSlowMotion();
            showSpeed();
            break;
        case kUnlockStory:
            unlockWholeStory();
            if (auto* map = screenBelow<StoryScreen>()) {
                // The map is rebuilt in place so that it shows the changed store; over another
                // screen only the store changes.
                map->Unload();
                map->Load();
            }
            break;
        case kUnlockModes:
            unlockModes(profile);
            break;
        default:
            break;
    }
}

// The caption names what the next press will do: at factor 1.0 it offers "Slow Game", at any other
// factor "Normal Game".
void CheatingScreen::showSpeed() {
    labels[kSpeed]->SetText(roundSpeedFactor == 1.0f ? u"Slow Game" : u"Normal Game");
}

std::unique_ptr<BaseScreen> createCheatingScreen() {
    return std::make_unique<CheatingScreen>();
}

// The screen manager gets the factory as a function pointer and so needs no knowledge of this
// class.
void installCheatingScreenHook() {
    screenManagerHooks().createCheatScreen = createCheatingScreen;
}

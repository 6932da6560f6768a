/*
 * Shows a fixed grid of buttons and turns each press into a new screen, a sample popup or a pair
 * of queued event plates. A press travels from HandleEvent to the button and back through OnEvent,
 * where ButtonOf finds its index and OpeningFor builds the screen together with the way to open
 * it. OnEvent then hands the screen to the screen manager, either pushed or switched to. Button
 * order is shared state between the enum, the place table and the button array, so these have to
 * change together.
 */
#include "game/screens/debug/DebugInterfacesScreen.h"

#include <algorithm>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/screens/records/StatsScreen.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/PauseScreen.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/screens/story/ConversationScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EditScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/GuiButton.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Widget.h"

namespace {

using Opening = DebugInterfacesScreen::Opening;

// The row's position is the button's number: row 0 is "Return", row 8 "Profile", row 20
// "Conversation". Too many rows fail to compile, but a missing one would leave the last button
// with a null caption at the window's corner.
struct ButtonPlace {
    const char16_t* caption;
    float x, y;  // anchor, fractions of the window
};
// By DebugInterfacesScreen::Button.
constexpr ButtonPlace kPlaces[DebugInterfacesScreen::kButtonCount] = {
    {u"Return", 0.22f, 0.9f},       {u"Main", 0.22f, 0.2f},          {u"Pause", 0.22f, 0.34f},
    {u"More", 0.22f, 0.48f},        {u"Options", 0.22f, 0.62f},      {u"Story", 0.5f, 0.2f},
    {u"Help", 0.5f, 0.34f},         {u"Level results", 0.5f, 0.48f}, {u"Profile", 0.22f, 0.76f},
    {u"Achievements", 0.5f, 0.62f}, {u"Shop", 0.5f, 0.76f},          {u"'Exit'", 0.78f, 0.2f},
    {u"Edit", 0.78f, 0.34f},        {u"Cheating", 0.78f, 0.48f},     {u"MessageBox", 0.78f, 0.62f},
    {u"Hi-Scores", 0.78f, 0.76f},   {u"Quest", 0.78f, 0.9f},         {u"Notify", 0.5f, 0.9f},
    {u"Puzzle", 0.22f, 0.08f},      {u"Stats", 0.5f, 0.08f},         {u"Conversation", 0.78f, 0.08f},
};

constexpr const char* kAtlas = "ui_buttons_atlas";
// The longer captions are wider than the button at the font's own size.
constexpr float kCaptionScale = 0.7f;
constexpr AtlasButtonPictures kPictures{kAtlas, "buttons_default.png", "buttons_disabled.png", "buttons_pressed.png",
                                        "buttons_hovered.png"};

constexpr const char16_t* kStoryTooltip =
    u"Играя в каждую из механик вы заполняете Круг. Когда Круг полностью заполнен, из него появится "
    u"коллекционный предмет.";
constexpr const char16_t* kHelpTooltip = u"Hello";

// Keeps the launcher on the stack under the new screen, with both fades.
Opening push(std::unique_ptr<BaseScreen> screen) {
    return {std::move(screen), true, true};
}

// Replaces the stack, the launcher included, with both fades.
Opening switchTo(std::unique_ptr<BaseScreen> screen) {
    return {std::move(screen), false, true};
}

// Pushed at once, without waiting for a fade-out and without fading in.
Opening popUp(std::unique_ptr<BaseScreen> screen) {
    return {std::move(screen), true, false};
}

// A sample popup without listener: its answer reaches no one.
std::unique_ptr<ConfirmationScreen> samplePopup(const char16_t* text, int buttonMode) {
    auto popup = std::make_unique<ConfirmationScreen>();
    popup->SetText(text);
    popup->SetButtons(buttonMode);
    return popup;
}

std::unique_ptr<ConversationScreen> sampleConversation() {
    auto conversation = std::make_unique<ConversationScreen>();
    conversation->SetBackground(GuiAnchor(0.35f, 1.0f, 1.0f, 1.0f));
    conversation->AddLine(0, u"Hello");
    conversation->AddLine(1, u"Hello again");
    conversation->AddLine(2, u"Hello again2");
    conversation->AddLine(3, u"bugaga");
    return conversation;
}

// The screen a developer factory made (handed over as a plain pointer the
// caller owns), or null with a log line naming it.
std::unique_ptr<BaseScreen> fromFactory(std::unique_ptr<BaseScreen> screen, const char* what) {
    // The null pointer is passed on and makes an Opening without a screen, which OnEvent ignores.
    if (!screen) KILN_WARNING("DebugInterfacesScreen: no %s screen yet; the launcher stays\n", what);
    return screen;
}

}  // namespace

// As a virtual call in a destructor stops at this class anyway, the qualified name just makes that
// plain. It repeats harmlessly after an explicit Unload, as resetting an empty slot does nothing.
DebugInterfacesScreen::~DebugInterfacesScreen() {
    DebugInterfacesScreen::Unload();
}

void DebugInterfacesScreen::Load() {
    CPlayerProfile::getInstance().gameKind = kGameKind;
    for (int i = 0; i < kButtonCount; ++i) {
        buttons[i] = makeAtlasButton(GuiAnchor(kPlaces[i].x, kPlaces[i].y, 0.5f, 0.5f), kPictures, nullptr, this);
        buttons[i]->SetFont("menu_font");
        buttons[i]->SetTextScale(kCaptionScale, kCaptionScale);
        buttons[i]->SetText(kPlaces[i].caption);
    }
    // Only these two buttons have tooltips, which is why FixedUpdate and the second pass of Draw
    // visit just them. A tooltip given to another button needs an entry in both places.
    buttons[kStory]->SetTooltipText(kStoryTooltip);
    buttons[kHelp]->SetTooltipText(kHelpTooltip);
}

void DebugInterfacesScreen::Unload() {
    for (std::unique_ptr<CGuiButton>& button : buttons) button.reset();
}

void DebugInterfacesScreen::Update(float dt) {
    // Done before the hover updates, so that the widgets marked active are collected anew for this
    // frame.
    kiln::clearActiveWidgets();
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->UpdateHover(dt);
}

// Runs in the fixed step, apart from the per-frame hover update, and covers just the buttons with
// a tooltip. The null checks allow a step before Load or after Unload.
void DebugInterfacesScreen::FixedUpdate(float step) {
    for (CGuiButton* button : {buttons[kHelp].get(), buttons[kStory].get()})
        if (button) button->Update(step);
}

void DebugInterfacesScreen::Draw() {
    if (!beginPopupDraw(1000.0f)) return;
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->Draw();
    // Empties the queue of buttons before any tooltip is queued; with a single flush at the end,
    // the two passes would share one queue and the tooltips could end up among the buttons.
    kiln::flushDrawQueue(0, 0, -1);
    // After every button, so that a shown tooltip lies over them all.
    for (CGuiButton* button : {buttons[kStory].get(), buttons[kHelp].get()})
        if (button) button->DrawTooltip();
    kiln::flushDrawQueue(0, 0, -1);
}

// The first button that takes the event ends the loop, so one event triggers at most one button,
// and enum order decides where several could take it.
void DebugInterfacesScreen::HandleEvent(const InputEvent& event) {
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button && button->HandleEvent(&event)) return;
}

// The index is the distance from the start of the array; with no match find_if returns the end,
// whose distance is 21, the value of kButtonCount. A null sender is turned away first, because it
// would match the first empty slot after Unload.
int DebugInterfacesScreen::ButtonOf(const CGuiContainer* sender) const {
    if (!sender) return kButtonCount;
    return static_cast<int>(std::find_if(buttons.begin(), buttons.end(),
                                         [sender](const std::unique_ptr<CGuiButton>& b) { return b.get() == sender; }) -
                            buttons.begin());
}

// "Notify" is handled before OpeningFor, which has no screen for it. An unknown sender gives
// kButtonCount, falls to the default case there and opens nothing.
void DebugInterfacesScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    const int button = ButtonOf(sender);
    if (button == kNotify) {
        Notify();
        return;
    }
    Opening opening = OpeningFor(button);
    if (!opening.screen) return;
    // The one animated flag serves as both fade arguments, so a screen opened from here either
    // fades both ways or not at all. Ownership of the screen passes to the manager.
    if (opening.push)
        pushScreen(std::move(opening.screen), opening.animated, opening.animated, 1.0f);
    else
        switchScreen(std::move(opening.screen), opening.animated, opening.animated, 1.0f);
}

// Builds a fresh screen at each call and touches no launcher, so it can be called without an
// instance. The caller owns the result, and the screen is destroyed if it is not handed on.
DebugInterfacesScreen::Opening DebugInterfacesScreen::OpeningFor(int button) {
    switch (button) {
        case kPuzzle:
            return push(std::make_unique<PuzzleScreen>(true, false, false));
        case kStats:
            return push(std::make_unique<StatsScreen>());
        case kConversation:
            return popUp(sampleConversation());
        case kMain:
            return switchTo(std::make_unique<MainScreen>(true));
        case kStory:
            return switchTo(std::make_unique<StoryScreen>(true));
        // Quits nothing, despite its caption: it shows the sample popup with both answer buttons.
        case kExit:
            return popUp(samplePopup(u"Hi there. Don't look surprised! It's MAGIC!", ConfirmationScreen::kBoth));
        case kPause:
            return push(std::make_unique<PauseScreen>());
        case kHelp:
            return push(std::make_unique<HelpScreen>());
        case kEdit:
            return push(std::make_unique<EditScreen>());
        case kMore:
            return push(std::make_unique<MoreScreen>());
        case kLevelResults:
            return switchTo(std::make_unique<LevelResultsScreen>());
        case kCheating:
            // The factory may return null, so the result goes through fromFactory, which logs that
            // and lets the launcher stay.
            return push(fromFactory(createCheatingScreen(), "cheat"));
        case kOptions:
            return push(std::make_unique<OptionsScreen>());
        case kAchievements:
            return switchTo(std::make_unique<AchievementsScreen>(true));
        case kMessageBox:
            return popUp(samplePopup(u"You've clicked me? You've clicked ME!!! F...K!!!!", ConfirmationScreen::kYes));
        case kProfile:
            return push(std::make_unique<ProfileScreen>());
        case kShop:
            return push(std::make_unique<ShopScreen>());
        case kHiscores:
            return push(std::make_unique<HiscoresScreen>());
        case kReturn:
            return switchTo(fromFactory(createDebugStartScreen(), "debug start"));
        case kQuest:
            return switchTo(std::make_unique<QuestScreen>());
        // Reached by kNotify and by kButtonCount. The empty braces give a null screen, with push
        // and animated at their default of true.
        default:
            return {};
    }
}

// The depth is set before the plates are queued. They go in as 14, then 10, each with parameter 1,
// and the launcher stays on top, since no screen is opened.
void DebugInterfacesScreen::Notify() {
    CEventNotifier& notifier = CEventNotifier::getInstance();
    notifier.setPlateDepth(kNotifyPlateDepth);
    for (int type : kNotifyPlates) notifier.PushEvent(type, 1);
}

// Returns the screen as its base class, so callers can open the launcher without including its
// header.
std::unique_ptr<BaseScreen> createDebugInterfacesScreen() {
    return std::make_unique<DebugInterfacesScreen>();
}

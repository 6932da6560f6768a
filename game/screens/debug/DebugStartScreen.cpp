/*
 * Lays out the developer's buttons from one constant table and turns a click into a round or a
 * change of screen. Load makes the title and the buttons, OnEvent finds the sender's index by
 * pointer, and that index picks either a fixed screen or the mechanics name that startRound needs.
 * A damaged profile takes a second path: Load pushes a notice, OnScreenResult notes the answer in
 * profileResetConfirmed, and Show acts on that flag. The table's rows have to stay in the order of
 * the Button enum, since the index alone ties a widget to its row.
 */
#include "game/screens/debug/DebugStartScreen.h"

#include <memory>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/MenuMusic.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr const char* kFont = "menu_font";
constexpr float kDrawDepth = 1000.0f;
// The share of a button's width its caption may take.
constexpr float kCaptionRoom = 0.9f;
constexpr AtlasButtonPictures kButtonPictures = {"ui_buttons_atlas", "buttons_default.png", "buttons_disabled.png",
                                                 "buttons_pressed.png", "buttons_hovered.png"};

// One button's constant data. A row without mechanics is handled by its enum value in OnEvent, so
// a new row of that sort needs its own case there; without one a click on it does nothing.
struct ButtonRow {
    const char16_t* caption;
    float x, y;             // anchor, in fractions of the window
    const char* mechanics;  // null: the button leads to a screen
    // True hides and disables the button unless gatedButtonsOpen answers true.
    bool gated;
};

// Indexed by DebugStartScreen::Button.
constexpr ButtonRow kRows[DebugStartScreen::kButtonCount] = {
    {u"Quest", 0.85f, 0.9f, "quest", false},
    {u"Main Menu", 0.13f, 0.9f, nullptr, false},
    {u"Dudodaruvo", 0.22f, 0.34f, "dudodaruvo", false},
    {u"Get Pair", 0.5f, 0.76f, "memory_game", false},
    {u"Ice", 0.22f, 0.48f, "ice", false},
    {u"Get Scores", 0.22f, 0.2f, "get_scores", false},
    {u"Spring", 0.22f, 0.62f, "spring", false},
    {u"Sacred Fire", 0.5f, 0.2f, "sacred_fire", false},
    {u"Mosaic", 0.22f, 0.76f, "mosaic", false},
    {u"Harvest", 0.5f, 0.62f, "harvest", false},
    {u"Big Boom", 0.78f, 0.34f, "big_boom", false},
    {u"Catch the Frog", 0.5f, 0.48f, "catch_the_frog", false},
    {u"Save the Frog", 0.78f, 0.48f, "save_the_frog", true},
    {u"Snake Hunter", 0.608f, 0.9f, "snake_hunter", true},
    {u"Archeology", 0.5f, 0.34f, "archeology", false},
    {u"Dark Mode", 0.78f, 0.62f, "dark_mode", true},
    {u"Puzzle", 0.78f, 0.76f, "puzzle", true},
    {u"Boss Fight", 0.78f, 0.2f, "dooms_day", false},
    {u"VTA Viewer", 0.78f, 0.08f, nullptr, true},
    {u"Interfaces", 0.37f, 0.9f, nullptr, false},
};

// Read once for each buildButtons, so a changed value shows only after the buttons are built
// again.
bool gatedButtonsOpen() {
    return kiln::ResourceManager::getInstance().getInt("DebugScreenOpenAll") > 0;
}

// The plain captions are longer than the menu font fits on the button: a
// wider one is scaled down to a single line.
void fitCaption(CGuiButton& button) {
    // A button without a caption counts as width 0 and is left alone. With a button 200 wide the
    // room is 180: a caption measuring 240 is scaled by 180 / 240 = 0.75, one measuring 100 keeps
    // its size. The same factor on both axes keeps the letters' proportions.
    CGuiLabel* caption = button.GetCaption();
    const float width = caption ? caption->MeasureText() : 0.0f;
    const float room = button.GetWidth() * kCaptionRoom;
    if (width > room) button.SetTextScale(room / width, room / width);
}

void switchTo(std::unique_ptr<BaseScreen> screen) {
    switchScreen(std::move(screen), true, true, 1.0f);
}

}  // namespace

DebugStartScreen::DebugStartScreen() = default;

DebugStartScreen::~DebugStartScreen() {
    // The class name is spelled out because a destructor does not dispatch to overrides of derived
    // classes. Running after an earlier Unload is harmless, as resetting an empty pointer does
    // nothing.
    DebugStartScreen::Unload();
}

// An index out of range, kButtonCount included, gives null, so OnEvent can pass on an unknown
// sender's index unchecked. The names are string literals and stay valid for the whole run.
const char* DebugStartScreen::MechanicsOf(int button) {
    return button >= 0 && button < kButtonCount ? kRows[button].mechanics : nullptr;
}

void DebugStartScreen::Load() {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    profile.gameKind = CPlayerProfile::GameOther;
    title = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.1f, 0.5f, 0.5f));
    title->SetText(u"Choose mechanic:");
    title->SetFont(kFont);
    title->SetSize(350.0f, 50.0f);
    buildButtons();
    applySoundVolumes(profile.sound_volume, profile.music_volume);
    // Comes last, so the notice is pushed over a screen whose title and buttons already exist.
    if (profile.corrupted) pushCorruptNotice();
}

void DebugStartScreen::buildButtons() {
    const bool open = gatedButtonsOpen();
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonRow& row = kRows[i];
        std::unique_ptr<CGuiButton> button =
            makeAtlasButton(GuiAnchor(row.x, row.y, 0.5f, 0.5f), kButtonPictures, nullptr, this);
        // Font and text have to be set before fitCaption, which measures the caption as it stands
        // at that moment.
        button->SetFont(kFont);
        button->SetText(row.caption);
        fitCaption(*button);
        if (row.gated) {
            button->SetEnabled(open);
            button->SetVisible(open);
        }
        buttons[i] = std::move(button);
    }
}

void DebugStartScreen::pushCorruptNotice() {
    // This screen is the notice's callback; the request id is what OnScreenResult later recognises
    // the answer by.
    auto notice = std::make_unique<ConfirmationScreen>(this, kCorruptNoticeRequest);
    notice->SetText(kiln::LocaleManager::getInstance().getText("corrupted_file"));
    notice->SetButtons(ConfirmationScreen::kYes);
    pushScreen(std::move(notice), false, false, 1.0f);
}

void DebugStartScreen::Unload() {
    title.reset();
    for (std::unique_ptr<CGuiButton>& button : buttons) button.reset();
}

void DebugStartScreen::Show() {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    // Both conditions are needed: the flag alone stays true for the rest of this object's life, so
    // the profile's own corrupted mark is what stops later calls once it is cleared.
    if (!profileResetConfirmed || !profile.corrupted) return;
    auto screen = std::make_unique<ProfileScreen>();
    // The slot is handed over before the push, while this function still owns the screen; after
    // the move the pointer is empty.
    screen->DropCorruptProfile(static_cast<int16_t>(profile.slot));
    pushScreen(std::move(screen), true, true, 1.0f);
}

void DebugStartScreen::Update(float dt) {
    // The buttons are null before Load and after Unload, hence the check here and in the other
    // loops.
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->UpdateHover(dt);
}

void DebugStartScreen::Draw() {
    if (!beginPopupDraw(kDrawDepth)) return;
    if (title) title->Draw();
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->Draw();
    kiln::flushDrawQueue(0, 0, -1);
}

// Offers the event in enum order and stops at the first button that takes it, so one click can't
// set off two buttons.
void DebugStartScreen::HandleEvent(const InputEvent& event) {
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button && button->HandleEvent(&event)) return;
}

// Compares addresses only. The null check on the sender matters because an unloaded button's
// pointer is null too and would otherwise match it.
int DebugStartScreen::buttonIndex(const CGuiContainer* sender) const {
    for (int i = 0; i < kButtonCount; ++i)
        if (sender && sender == buttons[i].get()) return i;
    return kButtonCount;
}

void DebugStartScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    const int button = buttonIndex(sender);
    switch (button) {
        case kMainMenu:
            return switchTo(std::make_unique<MainScreen>(true));
        case kVtaViewer:
            return chooseFileForVtaViewer();
        case kInterfaces:
            if (std::unique_ptr<BaseScreen> launcher = createDebugInterfacesScreen())
                return switchTo(std::move(launcher));
            KILN_WARNING("DebugStartScreen: no screen launcher yet; the screen stays\n");
            return;
        default:
            // Covers the buttons with mechanics as well as an unknown sender, for which
            // MechanicsOf gives null and nothing starts.
            if (const char* mechanics = MechanicsOf(button)) startRound(mechanics);
            return;
    }
}

// Only the mechanics and the game kind are filled in; the other fields of LevelStart keep their
// defaults.
void DebugStartScreen::startRound(const char* mechanics) {
    LevelStart level;
    level.mechanics = mechanics;
    level.gameKind = CPlayerProfile::GameOther;
    static_cast<void>(startLevel(level));
}

void DebugStartScreen::OnScreenResult(BaseScreen* /*sender*/, int requestId, intptr_t result) {
    // Only records the answer; the profile screen is pushed by Show. A result of 0 leaves the flag
    // as it was.
    if (requestId == kCorruptNoticeRequest && result != 0) profileResetConfirmed = true;
}

std::unique_ptr<BaseScreen> createDebugStartScreen() {
    return std::make_unique<DebugStartScreen>();
}

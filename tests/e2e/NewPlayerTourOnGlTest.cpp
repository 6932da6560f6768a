// A new player's tour of the front end, beside the main road, from the
// program's own start-up on the GL device and the shipped content, with a
// fresh save folder and the tutorials on (no hint shown yet), the player's
// input arriving as the window's own mouse and keyboard events:
//
// - the main menu asks for a name and the player types one;
// - the locked quest and puzzle buttons each tell why they are locked, in a
//   notice of one button that closes back to the menu, and start no flight;
// - the achievements open in place of the menu with their hint, which holds
//   the back button's click until the hint's own close button closes it;
//   then the back button leads to the main menu;
// - the more menu opens over the menu, and each of its screens (profiles,
//   hiscores, statistics, help with every page turned, options, credits)
//   over it; each one's way back leads to the more menu that opened it, and
//   the more menu's own back button to the main menu.
//
// A step sends its input once its screen has settled (on top, its fade at
// rest, for some frames) and then waits on the program's state: the screen on
// top, the screen below it, a widget's state. Each wait is bounded in
// frames; a click that does not lead to what its step awaits within its
// bound ends the run, and the failure names the step, what it awaited, what
// stood there instead and the log's last lines. Each step's frame is kept as
// tour_<n>_<step>.png in the test's build folder (and in G4_SHOT_DIR when
// that is set).
//
// What the player must see is probed in a step's picture, taken on a held
// clock: each thing that must stand (the notices' messages and OK buttons,
// every help page's texts, the more menu's buttons, the options' slider
// thumbs) is left out for a frame, its colours go where it stands and
// nothing changes elsewhere; every help page's texts lie inside the page's
// frame. A probe's fault names its step. Each key typed into the name must
// show in it within a bound: a dropped key fails its step.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Startup.h"
#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/CreditsScreen.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/screens/records/StatsScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiSlider.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/e2e/LogFaults.h"
#include "tests/e2e/RunReport.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/WindowInput.h"
#include "tests/support/ScreenProbes.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::fullyShown;
using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
// A safety stop far past the whole tour; each step has its own bound below.
constexpr int kMaxFrames = 8000;
// Frames the top screen stands, its fade at rest, before the tour clicks on it
// or keeps its picture.
constexpr int kSettleFrames = 10;
// Frames a step's screen is given to settle and show the control its input needs.
constexpr int kReadyFrames = 300;
// Frames a click is given to lead where its step expects (a push or a switch
// with its fade takes some twenty), and a typed key to show in the name.
constexpr int kActFrames = 150;
// Frames a click that must be swallowed is watched for a change.
constexpr int kHeldFrames = 15;
// Frames a step that only waits (a hint's delay and fade-in) is given.
constexpr int kWaitFrames = 300;
const std::u16string kName = u"Tiko";

std::string text(const std::u16string& value) {
    return kiln::wideToUtf8(value);
}

std::string locale(const char* key) {
    return text(kiln::LocaleManager::getInstance().getText(key));
}

// A typed key for a message: 'k' or backspace.
std::string keyName(char16_t key) {
    return key == u'\b' ? std::string("backspace") : "'" + text(std::u16string(1, key)) + "'";
}

// What stands on the screen stack now.
std::string stackNow() {
    BaseScreen* screen = getTopScreen();
    return "the top screen is " + (screen ? screenClassName(*screen) : std::string("none")) + " (" +
           std::to_string(screenStackSize()) + " stacked)";
}

// A file name's part from a step's name.
std::string slug(const std::string& name) {
    std::string out;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

// The popup on top once it has darkened the screens below.
ConfirmationScreen* openNotice() {
    auto* notice = top<ConfirmationScreen>();
    return notice && notice->timeline.IsFinished() ? notice : nullptr;
}

// A click on the centre of a control the player can use; false (nothing
// sent) when it is missing, hidden or disabled.
bool clickOn(CGuiContainer* control) {
    if (!control || !control->IsVisible() || !control->IsEnabled()) return false;
    windowinput::clickCentre(control->GetRect());
    return true;
}

// What a step's picture must show: the things that stand in it and the
// checks of the frame as it is.
struct Probes {
    std::vector<e2e::Standing> standing;
    e2e::ProbedPicture::Reader reader;
};

// What a step expects of its input.
enum class Expect {
    kActs,  // the click leads to the awaited state within kActFrames
    kHeld,  // the click is swallowed: the awaited state still holds kHeldFrames later
    kWaits  // no input: the awaited state comes within kWaitFrames
};

struct TourStep {
    // Names the step in a failure and in its picture's file name.
    std::string name;
    Expect expect = Expect::kActs;
    // What must stand before the input goes, for a failure's message.
    std::string readyFor;
    // Sends the step's input once the top screen has stood settled for a
    // while; answers false (nothing sent, asked again next frame) while what
    // it needs is not there yet.
    std::function<bool()> input;
    // The state the step awaits, for a failure's message, and its test.
    std::string awaited;
    std::function<bool()> arrived;
    // What stands there now beside the stack, for a failure's message.
    std::function<std::string()> detail;
    // The step's frame is ready to be kept (none: at once).
    std::function<bool()> shotReady;
    // What its picture must show, read once the frame is ready (none: only
    // its colours are counted).
    std::function<Probes()> probes;
    // Runs once the step has arrived.
    std::function<void()> then;
};

struct Shot {
    std::string name;
    size_t colours = 0;               // colour boxes on a grid of every eighth pixel
    std::vector<std::string> faults;  // what its probes found wrong
};

// The more menu's buttons, the screen each opens and how that screen is left.
struct MoreEntry {
    int button;
    const char* name;
    std::function<bool()> opened;     // its screen is on top
    std::function<bool()> pressBack;  // its way back, once it has settled
    std::function<bool()> shotReady;  // its frame is ready to be kept
};

struct TourDriver {
    std::vector<TourStep> steps;
    size_t index = 0;
    enum class Phase { kInput, kAwait, kShot } phase = Phase::kInput;
    int frames = 0, phaseFrames = 0;
    // The top screen, its fade, and the frames both have stood unchanged.
    BaseScreen* lastTop = nullptr;
    float lastFade = 0;
    int topFrames = 0;
    BaseScreen* topAtInput = nullptr;
    int stackAtInput = 0;
    // The screens the way back must lead to.
    MainScreen* menu = nullptr;
    MoreScreen* more = nullptr;
    int moreStack = 0;
    // The first failure ends the run.
    std::string failedStep, failure;
    std::vector<Shot> shots;
    // The picture being taken, on the clock it holds.
    e2e::HoldableClock clock;
    e2e::ProbedPicture picture;
    // The key typed last into the name, the name before it and the one it
    // must make, and the frames it has been out (none out: 0).
    char16_t typedKey = 0;
    std::u16string nameBeforeKey, nameAfterKey;
    int keyFrames = 0;

    TourDriver() { planTour(); }

    bool finished() const { return index == steps.size(); }

    void frame() {
        clock.install();
        ++frames;
        ++phaseFrames;
        BaseScreen* now = getTopScreen();
        const float fade = now ? now->fade : 0.0f;
        topFrames = now == lastTop && fade == lastFade ? topFrames + 1 : 0;
        lastTop = now;
        lastFade = fade;
        if (finished() || !failure.empty()) return;
        if (frames >= kMaxFrames) return fail("the run's " + std::to_string(kMaxFrames) + " frames ran out");
        TourStep& s = steps[index];
        switch (phase) {
            case Phase::kInput:
                return sendInput(s);
            case Phase::kAwait:
                return await(s);
            case Phase::kShot:
                return keepShot(s);
        }
    }

    void go(Phase next) {
        phase = next;
        phaseFrames = 0;
    }

    void sendInput(TourStep& s) {
        if (s.expect == Expect::kWaits || (topFrames >= kSettleFrames && s.input())) {
            topAtInput = getTopScreen();
            stackAtInput = screenStackSize();
            return go(Phase::kAwait);
        }
        if (phaseFrames > kReadyFrames)
            fail("not ready for its input within " + std::to_string(kReadyFrames) + " frames: awaited " + s.readyFor +
                 "; " + here(s));
    }

    void await(TourStep& s) {
        if (s.expect == Expect::kHeld) {
            if (phaseFrames < kHeldFrames) return;
            if (!s.arrived())
                return fail("the click that must be swallowed went through: awaited " + s.awaited + " " +
                            std::to_string(kHeldFrames) + " frames after it; " + here(s));
            return arrive(s);
        }
        if (s.arrived()) return arrive(s);
        const int bound = s.expect == Expect::kWaits ? kWaitFrames : kActFrames;
        if (phaseFrames < bound) return;
        if (s.expect == Expect::kWaits)
            return fail("awaited " + s.awaited + " for " + std::to_string(bound) + " frames; " + here(s));
        const bool moved = getTopScreen() != topAtInput || screenStackSize() != stackAtInput;
        fail(std::string(moved ? "the click led elsewhere" : "the click did not act (the same screen stayed on top)") +
             " within " + std::to_string(bound) + " frames: awaited " + s.awaited + "; " + here(s));
    }

    void arrive(TourStep& s) {
        if (s.then) s.then();
        go(Phase::kShot);
    }

    // The frame is kept once the screen on top has settled and drawn a frame
    // of the step's outcome; its probes follow on a held clock.
    void keepShot(TourStep& s) {
        if (!picture.active()) {
            const bool ready = phaseFrames >= 2 && topFrames >= kSettleFrames && (!s.shotReady || s.shotReady());
            if (!ready) {
                if (phaseFrames > kReadyFrames)
                    fail("its outcome did not settle for its picture within " + std::to_string(kReadyFrames) +
                         " frames; " + here(s));
                return;
            }
            Probes probes = s.probes ? s.probes() : Probes{};
            picture.start(clock, kWidth, kHeight, std::move(probes.standing), std::move(probes.reader));
        }
        if (!picture.advance()) return;
        const std::vector<uint32_t>& pixels = picture.frame.pixels;
        if (pixels.size() != static_cast<size_t>(kWidth) * kHeight)
            return fail("its picture could not be read from the window");
        const std::string number = (index + 1 < 10 ? "0" : "") + std::to_string(index + 1);
        roundgl::keepShot("tour_" + number + "_" + slug(s.name) + ".png", kWidth, kHeight, pixels);
        shots.push_back({s.name, roundgl::colourBoxCount(pixels, kWidth, kHeight), picture.faults});
        ++index;
        go(Phase::kInput);
        if (finished()) roundgl::endRun();
    }

    std::string here(const TourStep& s) const { return stackNow() + (s.detail ? "; " + s.detail() : std::string()); }

    void fail(const std::string& what) {
        if (!failure.empty()) return;
        failedStep = finished() ? std::string("(after the last step)") : steps[index].name;
        failure = what;
        roundgl::endRun();
    }

    // ---- The tour.

    void add(TourStep step) { steps.push_back(std::move(step)); }

    // A click on the control `pick` answers, expected to lead to `awaited`.
    void click(const std::string& name, const std::string& readyFor, std::function<CGuiContainer*()> pick,
               const std::string& awaited, std::function<bool()> arrived, Expect expect = Expect::kActs) {
        TourStep step;
        step.name = name;
        step.expect = expect;
        step.readyFor = readyFor;
        step.input = [pick = std::move(pick)] { return clickOn(pick()); };
        step.awaited = awaited;
        step.arrived = std::move(arrived);
        add(std::move(step));
    }

    bool menuOnTop() const { return menu && getTopScreen() == menu && screenStackSize() == 1; }

    // The menu when it is still on the stack (on top or under a popup), else null.
    MainScreen* liveMenu() const {
        return menu && (getTopScreen() == menu || getScreenBelowTop() == menu) ? menu : nullptr;
    }

    void planTour() {
        planNaming();
        planLockedModes();
        planAchievements();
        planMoreMenu();
    }

    // The menu asks the new player for a name: the popup comes preset with a
    // default name, which backspace clears; the name goes a key at a time,
    // each once the one before it shows; then OK. A key must show in the
    // name within kActFrames: one that is dropped or types something else
    // fails the step.
    void planNaming() {
        TourStep naming;
        naming.name = "name popup: a name typed, OK";
        naming.readyFor = "the name popup open over the main menu, its name becoming \"" + text(kName) + "\"";
        naming.input = [this] {
            auto* popup = top<ProfileCreationScreen>();
            if (!popup || !popup->open) return false;
            const std::u16string name = popup->GetName();
            if (typedKey != 0 && name != nameAfterKey) {
                const bool dropped = name == nameBeforeKey;
                if (!dropped || ++keyFrames > kActFrames)
                    fail("the key " + keyName(typedKey) + " typed into \"" + text(nameBeforeKey) + "\" " +
                         (dropped ? "did not show within " + std::to_string(kActFrames) + " frames"
                                  : "made \"" + text(name) + "\"") +
                         " (it must make \"" + text(nameAfterKey) + "\")");
                return false;
            }
            typedKey = 0;
            if (name == kName) return clickOn(popup->okButton.get());
            const bool onTheWay = name.size() < kName.size() && kName.compare(0, name.size(), name) == 0;
            typedKey = onTheWay ? kName[name.size()] : u'\b';
            nameBeforeKey = name;
            nameAfterKey = onTheWay ? name + typedKey : name.substr(0, name.size() - 1);
            keyFrames = 0;
            windowinput::typeCharacter(typedKey);
            return false;
        };
        naming.awaited = "the main menu on top with the typed name approved";
        naming.arrived = [this] {
            const CPlayerProfile& profile = CPlayerProfile::getInstance();
            menu = top<MainScreen>();
            return menu && screenStackSize() == 1 && !profile.nameNotApproved && profile.name == kName;
        };
        naming.detail = [] {
            const CPlayerProfile& profile = CPlayerProfile::getInstance();
            return "the profile's name is \"" + text(profile.name) + "\"" +
                   (profile.nameNotApproved ? ", not approved" : ", approved");
        };
        add(std::move(naming));

        // What makes the tour a new player's: hints pending, modes locked.
        TourStep fresh;
        fresh.name = "main menu";
        fresh.expect = Expect::kWaits;
        fresh.awaited =
            "the main menu with its profile panel in, the tutorials on, the achievements' hint not shown yet and the "
            "quest and puzzle modes locked";
        fresh.arrived = [this] {
            const CTutorialFlags& flags = CTutorialFlags::getInstance();
            return menuOnTop() && menu->slideDirection == 0 && flags.enableFlag &&
                   flags.IsPending(AchievementsScreen::kHint) && menu->questLocked && menu->puzzleLocked;
        };
        fresh.detail = [this] {
            const CTutorialFlags& flags = CTutorialFlags::getInstance();
            const MainScreen* shown = liveMenu();
            return std::string(shown && shown->slideDirection == 0 ? "the profile panel at rest, "
                                                                   : "the profile panel sliding, ") +
                   "tutorials " + (flags.enableFlag ? "on" : "off") + ", the achievements' hint " +
                   (flags.IsPending(AchievementsScreen::kHint) ? "pending" : "shown") +
                   (shown ? std::string(", quest ") + (shown->questLocked ? "locked" : "open") + ", puzzle " +
                                (shown->puzzleLocked ? "locked" : "open")
                          : std::string());
        };
        add(std::move(fresh));
    }

    // A locked mode's button tells why in a notice of one button, over the
    // menu; no flight starts, and the notice's button closes it.
    void planLockedModes() {
        struct Mode {
            const char* name;
            std::unique_ptr<CGuiButton> MainScreen::*button;
            const char* reason;
        };
        for (const Mode& mode : {Mode{"quest", &MainScreen::questButton, "locked_mech_quest"},
                                 Mode{"puzzle", &MainScreen::puzzleButton, "locked_mech_puzzle"}}) {
            TourStep notice;
            notice.name = std::string(mode.name) + " button: locked notice";
            notice.readyFor = "the main menu settled";
            notice.input = [this, button = mode.button] { return menuOnTop() && clickOn((menu->*button).get()); };
            notice.awaited = std::string("a notice of one button over the main menu telling why the ") + mode.name +
                             " mode is locked (the text of \"" + mode.reason + "\"), no flight started";
            notice.arrived = [this, reason = mode.reason] {
                auto* popup = top<ConfirmationScreen>();
                const std::string why = locale(reason);
                return popup && getScreenBelowTop() == menu && popup->message &&
                       text(popup->message->GetText()) == why && why.find(reason) == std::string::npos &&
                       popup->buttonMode == ConfirmationScreen::kYes && menu->flightTarget == MainScreen::kNoFlight;
            };
            notice.detail = [this] {
                auto* popup = top<ConfirmationScreen>();
                std::string d =
                    "flight " + (liveMenu() ? std::to_string(liveMenu()->flightTarget) : "none (the menu has left)");
                if (popup && popup->message)
                    d += ", the notice says \"" + text(popup->message->GetText()) + "\" with buttons " +
                         std::to_string(popup->buttonMode);
                return d;
            };
            notice.shotReady = [] { return openNotice() != nullptr; };
            notice.probes = [] {
                ConfirmationScreen* popup = openNotice();
                return Probes{
                    {e2e::standingText("the notice's message", popup ? popup->message.get() : nullptr),
                     e2e::standingWidget("the notice's OK button", popup ? popup->widgets.left.get() : nullptr)},
                    {}};
            };
            add(std::move(notice));

            click(
                std::string(mode.name) + " notice: OK", "the notice open",
                [] {
                    ConfirmationScreen* popup = openNotice();
                    return popup ? popup->widgets.left.get() : nullptr;
                },
                "the main menu the notice stood over, on top again with no flight",
                [this] { return menuOnTop() && menu->flightTarget == MainScreen::kNoFlight; });
        }
    }

    // The achievements replace the menu; their hint shows after a second and
    // takes every click but its own close button's.
    void planAchievements() {
        click(
            "achievements button", "the main menu settled",
            [this] { return menuOnTop() ? menu->achievementsButton.get() : nullptr; },
            "the achievements screen in place of the main menu",
            [] { return top<AchievementsScreen>() && screenStackSize() == 1; });

        TourStep hint;
        hint.name = "achievements: hint";
        hint.expect = Expect::kWaits;
        hint.awaited = "the achievements' hint fully shown, with its close button";
        hint.arrived = [] {
            TutorialPopupScreen* panel = achievementsHint();
            return fullyShown(panel) && panel->closeButtonVisible;
        };
        hint.detail = [] {
            const TutorialPopupScreen* panel = achievementsHint();
            if (!panel) return std::string("no hint queued");
            return "the hint at opacity " + std::to_string(panel->GetAlpha()) + ", its close button " +
                   (panel->closeButtonVisible ? "shown" : "hidden");
        };
        add(std::move(hint));

        click(
            "achievements: back under the hint", "the hint fully shown",
            [] {
                auto* screen = top<AchievementsScreen>();
                return screen && fullyShown(achievementsHint()) ? screen->backButton.get() : nullptr;
            },
            "the achievements screen still on top, its hint still showing",
            [] {
                auto* screen = top<AchievementsScreen>();
                return screen && !screen->pendingScreen && fullyShown(achievementsHint());
            },
            Expect::kHeld);

        click(
            "achievements: hint closed", "the hint fully shown",
            [] {
                TutorialPopupScreen* panel = achievementsHint();
                return fullyShown(panel) ? panel->closeButton.get() : nullptr;
            },
            "the hint gone and marked shown, the tutorials still on",
            [] {
                auto* screen = top<AchievementsScreen>();
                const CTutorialFlags& flags = CTutorialFlags::getInstance();
                return screen && screen->hintQueue.empty() && !flags.IsPending(AchievementsScreen::kHint) &&
                       flags.enableFlag;
            });

        click(
            "achievements: back", "the achievements screen settled, its hint gone",
            [] {
                auto* screen = top<AchievementsScreen>();
                return screen && screen->hintQueue.empty() ? screen->backButton.get() : nullptr;
            },
            "the main menu in place of the achievements",
            [this] {
                menu = top<MainScreen>();
                return menu && screenStackSize() == 1;
            });
    }

    static TutorialPopupScreen* achievementsHint() {
        auto* screen = top<AchievementsScreen>();
        return screen && !screen->hintQueue.empty() ? screen->hintQueue.front().get() : nullptr;
    }

    // The more menu over the main menu, each of its screens over it, and the
    // way back from each.
    void planMoreMenu() {
        const std::vector<MoreEntry> entries = {
            {MoreScreen::kProfiles,
             "profiles",
             [] { return top<ProfileScreen>() != nullptr; },
             [] {
                 auto* screen = top<ProfileScreen>();
                 return screen && clickOn(screen->backButton.get());
             },
             {}},
            {MoreScreen::kHiscores,
             "hiscores",
             [] { return top<HiscoresScreen>() != nullptr; },
             [] {
                 auto* screen = top<HiscoresScreen>();
                 return screen && clickOn(screen->back.button.get());
             },
             {}},
            {MoreScreen::kStatistics,
             "statistics",
             [] { return top<StatsScreen>() != nullptr; },
             [] {
                 auto* screen = top<StatsScreen>();
                 return screen && clickOn(screen->backButton.get());
             },
             {}},
            {MoreScreen::kHelp,
             "help",
             [] { return top<HelpScreen>() != nullptr; },
             [] {
                 auto* screen = top<HelpScreen>();
                 return screen && clickOn(screen->backButton.get());
             },
             {}},
            {MoreScreen::kOptions,
             "options",
             [] { return top<OptionsScreen>() != nullptr; },
             [] {
                 auto* screen = top<OptionsScreen>();
                 return screen && clickOn(screen->back.button.get());
             },
             {}},
            // The credits end at a click anywhere; their text rises from the
            // window's bottom half and shows once it has risen a while.
            {MoreScreen::kCredits, "credits", [] { return top<CreditsScreen>() != nullptr; },
             [] {
                 if (!top<CreditsScreen>()) return false;
                 windowinput::click(kWidth / 2, kHeight / 2);
                 return true;
             },
             [] {
                 auto* credits = top<CreditsScreen>();
                 return credits && credits->scrollOffset <= CreditsScreen::StartOffset(kHeight) - kHeight / 4.0f;
             }},
        };
        click(
            "more button", "the main menu settled", [this] { return menuOnTop() ? menu->moreButton.get() : nullptr; },
            "the more menu over the main menu",
            [this] {
                more = top<MoreScreen>();
                moreStack = screenStackSize();
                return more && getScreenBelowTop() == menu;
            });
        // Each of its buttons stands.
        steps.back().probes = [this, entries] {
            Probes probes;
            for (const MoreEntry& entry : entries)
                probes.standing.push_back(e2e::standingWidget("the " + std::string(entry.name) + " button",
                                                              more->buttons[entry.button].get()));
            return probes;
        };
        for (const MoreEntry& entry : entries) planMoreEntry(entry);

        click(
            "more menu: back", "the more menu settled",
            [this] { return getTopScreen() == more ? more->back.button.get() : nullptr; },
            "the main menu that opened the more menu, on top again", [this] { return menuOnTop(); });
        steps.back().detail = [this] {
            return std::string(getTopScreen() == menu ? "the main menu that opened it is on top"
                                                      : "the main menu that opened it is not on top");
        };
    }

    void planMoreEntry(const MoreEntry& entry) {
        const std::string name = entry.name;
        TourStep open;
        open.name = "more menu: " + name;
        open.readyFor = "the more menu settled on top";
        open.input = [this, button = entry.button] {
            return getTopScreen() == more && clickOn(more->buttons[button].get());
        };
        open.awaited = "the " + name + " screen over the more menu";
        open.arrived = [this, opened = entry.opened] { return opened() && getScreenBelowTop() == more; };
        open.shotReady = entry.shotReady;
        if (entry.button == MoreScreen::kHelp) {
            // The book opens on its first page; every page is turned to.
            open.awaited += ", on page 1 of a book of two pages or more";
            open.arrived = [this] {
                auto* help = top<HelpScreen>();
                return help && getScreenBelowTop() == more && help->currentPage == 1 && help->pageCount >= 2;
            };
            open.then = [this] { planHelpPages(top<HelpScreen>()->pageCount); };
            open.probes = helpPageProbes;
        }
        if (entry.button == MoreScreen::kOptions)
            open.probes = [] {
                auto* options = top<OptionsScreen>();
                if (!options) return Probes{};
                return Probes{{e2e::sliderThumb("the music slider's thumb", options->musicSlider.get()),
                               e2e::sliderThumb("the effects slider's thumb", options->soundSlider.get())},
                              {}};
            };
        add(std::move(open));

        TourStep back;
        back.name = name + ": back";
        back.readyFor = "the " + name + " screen settled on top";
        back.input = entry.pressBack;
        back.awaited = "the more menu that opened the " + name + " screen, on top again";
        back.arrived = [this] { return getTopScreen() == more && screenStackSize() == moreStack; };
        back.detail = [this] {
            return std::string(getTopScreen() == more ? "the more menu that opened it is on top"
                                                      : "the more menu that opened it is not on top");
        };
        add(std::move(back));
    }

    // Each text of the help page shown stands, its words inside the page's
    // golden frame. Every page has texts: one without any fails its step.
    static Probes helpPageProbes() {
        Probes probes;
        auto* help = top<HelpScreen>();
        if (!help || help->pageTexts.empty()) {
            const std::string fault =
                help ? "page " + std::to_string(help->currentPage) + ": no text to probe (the page shows none)"
                     : "no help screen on top: no page to probe";
            probes.reader = [fault](const e2e::Frame&) { return std::vector<std::string>{fault}; };
            return probes;
        }
        const std::string page = "page " + std::to_string(help->currentPage);
        const auto textName = [page](size_t i) { return page + "'s text " + std::to_string(i + 1); };
        for (size_t i = 0; i < help->pageTexts.size(); ++i)
            probes.standing.push_back(e2e::standingText(textName(i), help->pageTexts[i].get()));
        probes.reader = [help, textName](const e2e::Frame&) {
            std::vector<std::string> faults;
            const GuiRect frame = help->goldenFrame->GetRect();
            for (size_t i = 0; i < help->pageTexts.size(); ++i) {
                const GuiRect words = roundgl::laidOutText(*help->pageTexts[i]).rect;
                if (!roundgl::inside(words, frame))
                    faults.push_back(textName(i) + ": its words take " + roundgl::describe(words) +
                                     ", not inside the page's frame " + roundgl::describe(frame));
            }
            return faults;
        };
        return probes;
    }

    // Inserted once the help has opened, before its way back: the next-page
    // button to every page, then the previous-page button once.
    void planHelpPages(unsigned pageCount) {
        std::vector<TourStep> pages;
        const auto turn = [](unsigned to, bool forwards) {
            TourStep step;
            step.name = "help: " + std::string(forwards ? "next" : "previous") + " to page " + std::to_string(to);
            step.readyFor = "the help screen settled";
            step.input = [forwards] {
                auto* help = top<HelpScreen>();
                return help && clickOn(forwards ? help->nextButton.get() : help->previousButton.get());
            };
            step.awaited = "page " + std::to_string(to) + " shown with its texts or pictures";
            step.arrived = [to] {
                auto* help = top<HelpScreen>();
                return help && help->currentPage == to && (!help->pageTexts.empty() || !help->pageImages.empty());
            };
            step.detail = [] {
                auto* help = top<HelpScreen>();
                return help ? "page " + std::to_string(help->currentPage) + " of " + std::to_string(help->pageCount)
                            : std::string();
            };
            step.probes = helpPageProbes;
            return step;
        };
        for (unsigned page = 2; page <= pageCount; ++page) pages.push_back(turn(page, true));
        pages.push_back(turn(pageCount - 1, false));
        steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(index) + 1, pages.begin(), pages.end());
    }
};

}  // namespace

TEST(NewPlayerTourOnGl, TheMenusLockedModesAchievementsAndEveryMoreScreenLeadBackWhereTheyCameFrom) {
    G4_NEEDS_DISPLAY_GL();
    // The player's own folders stay untouched; the GL driver keeps its shader
    // cache apart.
    testsupport::TempDir home, dataHome, cacheHome;
    testsupport::ScopedEnv homeEnv("HOME", home.path().c_str());
    testsupport::ScopedEnv dataEnv("XDG_DATA_HOME", dataHome.path().c_str());
    testsupport::ScopedEnv cacheEnv("XDG_CACHE_HOME", cacheHome.path().c_str());

    TourDriver driver;
    std::string log;
    // The main menu first, over a fresh profile: no name, tutorials on.
    const RunResult result =
        roundgl::runProgram([] { roundgl::showFirst(new MainScreen(false)); }, [&driver] { driver.frame(); }, log);
    ASSERT_EQ(result, RunResult::Finished) << "the log's last lines:\n" << e2e::logTail(log);
    // The pictures the run took, also when it stopped on the way.
    for (const Shot& shot : driver.shots) {
        // A painted screen, not an empty or flat one.
        EXPECT_GE(shot.colours, 40u) << shot.name;
        EXPECT_EQ(shot.faults, std::vector<std::string>{}) << "step \"" << shot.name << "\"";
    }
    ASSERT_TRUE(driver.failure.empty()) << "step \"" << driver.failedStep << "\": " << driver.failure
                                        << "\nthe log's last lines:\n"
                                        << e2e::logTail(log);
    ASSERT_TRUE(driver.finished()) << "the run ended at step \"" << driver.steps[driver.index].name << "\" after "
                                   << driver.frames << " frames\nthe log's last lines:\n"
                                   << e2e::logTail(log);
    EXPECT_EQ(e2e::faultItems(log), std::vector<std::string>{});
}

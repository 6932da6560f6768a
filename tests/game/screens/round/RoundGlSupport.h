#pragma once
// What the tests that run the program's own start-up into a round share:
// finding a swap that makes a line, clicking a board cell or a widget and
// typing a key through the device manager's events as the window would, and
// running the application with the first screen replaced by a test's own
// start (in the test only) and a call after every drawn frame; the step
// machine of a driver that clicks its way through the menus, and the tour
// of a screen's looks.
//
// Needs a display with OpenGL 3.3; callers start with G4_NEEDS_DISPLAY_GL().

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/board/Board.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiContainer.h"
#include "game/ui/ScreenManager.h"

class CGuiLabel;
class CPlayerProfile;
class GameScreen;
class TutorialPopupScreen;

namespace roundgl {

struct Move {
    int ax = -1, ay = -1, bx = -1, by = -1;
};

// A swap of neighbours that makes a line, or none (ax < 0).
Move findMove(CBoard& board);

// A click on the centre of a board cell.
void clickCell(int cellX, int cellY);
// A click at window pixels.
void clickAt(int x, int y);
// A click on the centre of a widget's rectangle.
void clickCentre(const GuiRect& rect);
// The pointer moved, without a click, to the centre of a widget's rectangle.
void pointAtCentre(const GuiRect& rect);
// A key pressed and released through the device manager's key events, as
// the window would send it for a typed character (backspace is u'\b').
void typeKey(char16_t c);

// Passes the start-up's intro and trailer as a player does, from a frame
// callback: one click on each splash page once it is fully shown, one on
// the trailer. Answers true while one of them (or the loading screen
// between) is still on top.
bool clickThroughStart();

// Counts a drawn frame; at the `limit`th it ends the run
// (kiln::DeviceManager::quit) and answers true.
bool frameLimitReached(int& frames, int limit);

// The round screen on top while its level plays (its controller has a board
// and is in kPlaying), else null.
GameScreen* playingRound();

// Runs the application windowed on a fresh save folder from the working
// folder, on a clock of 40 ms a frame, with window focus changes ignored
// (other windows on the shared display may take the focus; the round would
// then wait behind its pause). `start` replaces the first screen (the
// particle presets are loaded before it, as the first loading does); `frame`
// runs after each drawn frame and ends the run with
// kiln::DeviceManager::quit. `output` receives the program's log text.
// `afterRun`, when given, runs after the shutdown while the save folder
// (APPDATA) still holds what the program left.
RunResult runProgram(const std::function<void()>& start, const std::function<void()>& frame, std::string& output,
                     const std::function<void()>& afterRun = {});

// The clock the run of runProgram reads (milliseconds); a frame callback may
// take it over. Empty outside a run.
std::function<uint64_t()>& runClock();

// The window of the next runProgram is `width` x `height`: the display
// offers that mode alone, on a desktop larger than it (a window must be
// smaller than the desktop it opens on).
void windowOfSize(int width, int height);

// Reads the window's pixels (0xAARRGGBB, rows from the top) after a frame.
bool readWindow(int width, int height, std::vector<uint32_t>& pixels);

// Writes pixels that readWindow read as the PNG `name` beside the test's
// output (and in G4_SHOT_DIR when that is set).
void keepShot(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels);

// The level start of a developer round of the plain mechanics "common".
void startCommonRound();

// runProgram from `start` with `driver.frame()` after each frame.
template <class Driver>
RunResult runDriver(const std::function<void()>& start, Driver& driver, std::string& output) {
    return runProgram(
        start, [&driver] { driver.frame(); }, output);
}

// runDriver from `start`: a success once the run has finished with the
// driver at step `done`, else a failure that tells where it stopped, with
// the log.
template <class Driver, class Step>
testing::AssertionResult runsToStep(const std::function<void()>& start, Driver& driver, Step done,
                                    std::string& output) {
    const RunResult result = runDriver(start, driver, output);
    if (result != RunResult::Finished)
        return testing::AssertionFailure() << "the run ended with " << static_cast<int>(result) << "\n" << output;
    if (driver.step != done) return testing::AssertionFailure() << "stopped at step " << driver.step << "\n" << output;
    return testing::AssertionSuccess();
}

// runDriver from startCommonRound.
template <class Driver>
RunResult runCommonRound(Driver& driver, std::string& output) {
    return runDriver(startCommonRound, driver, output);
}

// The profile of a player named "Ayla" whose name is approved, for a start
// that prepares the rest of it before it shows its first screen.
CPlayerProfile& namedPlayer();

// `screen` shown as the first screen, at once.
void showFirst(BaseScreen* screen);

// The top screen when it is a `Screen`, else null.
template <class Screen>
Screen* top() {
    return dynamic_cast<Screen*>(getTopScreen());
}

// Clicks the button `pick` finds on the top screen when that is a `Screen`
// that has stood `settleFrames` frames, once the button is enabled; answers
// whether it clicked.
template <class Screen, class Pick>
bool pressWhenSettled(int shownFrames, int settleFrames, Pick pick) {
    Screen* screen = top<Screen>();
    CGuiButton* button = screen && shownFrames >= settleFrames ? pick(*screen) : nullptr;
    if (!button || !button->IsEnabled()) return false;
    clickCentre(button->GetRect());
    return true;
}

// Ends the run (kiln::DeviceManager::quit).
void endRun();

// The step a driver of the program's screens is at, with the frames drawn
// in the run and since the step began.
template <class Step>
struct StepMachine {
    Step step{};
    int frames = 0, stepFrames = 0;

    void go(Step next) {
        step = next;
        stepFrames = 0;
    }
    // Counts a drawn frame; answers false once the `limit`th has ended the run.
    bool tick(int limit) {
        if (frameLimitReached(frames, limit)) return false;
        ++stepFrames;
        return true;
    }
    // Counts a drawn frame and runs the step's action on `driver`: `actions`
    // holds one a step, in the order of Step; the steps after them have none.
    template <class Driver, size_t N>
    void act(Driver& driver, void (Driver::*const (&actions)[N])(), int limit) {
        if (tick(limit) && static_cast<size_t>(step) < N) (driver.*actions[step])();
    }
    // pressWhenSettled on the step's frames; a click goes on to `next`.
    template <class Screen, class Pick>
    void press(int settleFrames, Pick pick, Step next) {
        if (pressWhenSettled<Screen>(stepFrames, settleFrames, pick)) go(next);
    }
    // Goes to `done` and ends the run.
    void finish(Step done) {
        go(done);
        endRun();
    }
};

// Takes the top screen `Screen` through its looks from a frame callback, one
// look a frame once the screen manager's fade-in is past; the run ends at
// its 300th frame.
template <class Screen>
struct LookTour {
    using Look = std::function<void(Screen&)>;
    int frames = 0;
    size_t look = 0;

    // The screen once every look has had its frame, else null (the fade-in
    // runs, or the next look is set for this frame).
    Screen* next(const std::vector<Look>& looks) {
        Screen* screen = top<Screen>();
        if (frameLimitReached(frames, 300) || !screen || frames < 40) return nullptr;
        if (look == looks.size()) return screen;
        looks[look++](*screen);
        return nullptr;
    }
};

// A label's text as laid out now: its line count and the rectangle its
// words take in window pixels.
struct LaidOutText {
    size_t lines = 0;
    GuiRect rect;
};
LaidOutText laidOutText(CGuiLabel& label);

// "(left, top) - (right, bottom)".
std::string describe(const GuiRect& rect);
// The rectangles share some area.
bool overlap(const GuiRect& a, const GuiRect& b);
// `inner` lies wholly inside `outer`.
bool inside(const GuiRect& inner, const GuiRect& outer);

// The hint is live, not dismissed, and has faded fully in.
bool fullyShown(const TutorialPopupScreen* hint);

// The log's lines that name a resource no list defines, or show a text key
// the locale lacks.
std::vector<std::string> missingResources(const std::string& log);

// A pixel of a window read as `width` pixels a row, made opaque.
inline uint32_t shotPixel(const std::vector<uint32_t>& shot, int width, int x, int y) {
    return shot[static_cast<size_t>(y) * width + x] | 0xFF000000u;
}

// How many colour boxes the pixels of a `width` x `height` shot fall into
// on a grid of `spacing` pixels: a painted screen shows many, an empty or
// flat one few.
size_t colourBoxCount(const std::vector<uint32_t>& shot, int width, int height, int spacing = 8);

// The colour's box when each channel is cut to its top three bits: pixels
// that count as different colours.
inline uint32_t colourBox(uint32_t argb) {
    return (argb >> 21 & 0x7) << 6 | (argb >> 13 & 0x7) << 3 | (argb >> 5 & 0x7);
}

}  // namespace roundgl

/*
 * Runs the whole program under a test's control and gives that test ways to act on it. runProgram
 * hands the application a services object that calls the test's start in place of the first screen
 * and then its callback on each frame event. Inside that callback the helpers look at the top
 * screen, send pointer and key events through the device manager singleton, read pixels back, and
 * finally call endRun, which lets the run return. The clock held by runClock is shared by the
 * services and the callbacks, and is set only while a run lasts.
 */
#include "tests/game/screens/round/RoundGlSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include "app/AppServices.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/menu/IntroScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/Renderer.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace roundgl {

// Looks only right and up from each cell, so a pair is tried once and the cell with the smaller
// coordinate comes first. The bounds test precedes each board call, as the last column and row
// have no such neighbour.
Move findMove(CBoard& board) {
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            if (x + 1 < kBoardSize && board.IsSwapRightMove(x, y, false)) return Move{x, y, x + 1, y};
            if (y + 1 < kBoardSize && board.IsSwapUpMove(x, y, false)) return Move{x, y, x, y + 1};
        }
    return Move{};
}

void clickAt(int x, int y) {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    device.firePointerMoveEvent(x, y);
    device.fireButtonEvent(false, 1, x, y);
    device.fireButtonEvent(true, 1, x, y);
}

void clickCentre(const GuiRect& rect) {
    // The cast cuts the fraction off: edges 10 and 15 give 12.
    clickAt(static_cast<int>((rect.left + rect.right) / 2), static_cast<int>((rect.top + rect.bottom) / 2));
}

void pointAtCentre(const GuiRect& rect) {
    kiln::DeviceManager::getInstance().firePointerMoveEvent(static_cast<int>((rect.left + rect.right) / 2),
                                                            static_cast<int>((rect.top + rect.bottom) / 2));
}

void typeKey(char16_t c) {
    KeyEventData key;
    // The virtual key of a letter is its capital; backspace is 8 either way.
    key.virtualKey = static_cast<uint16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
    // The character keeps its case while the virtual key does not: u'a' is sent as character 97
    // with virtual key 65.
    key.character = c;
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    device.fireKeyEvent(key);
    key.up = 1;
    device.fireKeyEvent(key);
}

bool clickThroughStart() {
    BaseScreen* top = getTopScreen();
    auto* intro = dynamic_cast<IntroScreen*>(top);
    auto* movie = dynamic_cast<MoveScreen*>(top);
    if (intro && intro->pageTimeline.index == 2) clickAt(640, 360);
    if (movie && !movie->skipRequested) clickAt(640, 360);
    // Judged by the screen that was on top at entry, so a click above that changes screens still
    // answers true for this frame.
    return intro || movie || dynamic_cast<LoadingScreen*>(top);
}

bool frameLimitReached(int& frames, int limit) {
    // With a limit of 3 the first two calls answer false and the third ends the run; further calls
    // answer true again.
    if (++frames < limit) return false;
    endRun();
    return true;
}

GameScreen* playingRound() {
    auto* screen = dynamic_cast<GameScreen*>(getTopScreen());
    CGameController* controller = screen ? screen->GetController() : nullptr;
    if (!controller || !controller->GetBoard() || controller->levelState != CGameController::kPlaying) return nullptr;
    return screen;
}

void clickCell(int cellX, int cellY) {
    clickAt(static_cast<int>(boardCellToScreenX(static_cast<float>(cellX))),
            static_cast<int>(boardCellToScreenY(static_cast<float>(cellY))));
}

namespace {

// The program of runProgram: the test's start in place of the first screen,
// the run's clock, and window focus changes ignored.
class ProgramServices : public AppServices {
public:
    // Both functions are held by reference, so they must outlive this object; runProgram's own
    // parameters do.
    ProgramServices(const std::function<void()>& start, const std::function<void()>& frame)
        : start_(start), frame_(frame) {}

    void windowEvent(int event) override {
        if (event != kiln::kWindowActivated && event != kiln::kWindowDeactivated) AppServices::windowEvent(event);
    }
    void showFirstScreen() override {
        // The first loading screen's preset step, which the test's start replaces.
        loadParticlePresets();
        // The start goes before the listener is registered, so the frame callback does not run
        // until the start has returned.
        start_();
        kiln::DeviceManager::getInstance().registerListener(kiln::PlainListenerFn([this] { frame_(); }),
                                                            kiln::kFrameEvent, false);
    }
    // The first call fetches the function and the second runs it. An empty clock would throw
    // std::bad_function_call, so this must be set before the application starts.
    uint64_t nowMs() override { return runClock()(); }

private:
    const std::function<void()>& start_;
    const std::function<void()>& frame_;
};

}  // namespace

std::function<uint64_t()>& runClock() {
    static std::function<uint64_t()> clock;
    return clock;
}

RunResult runProgram(const std::function<void()>& start, const std::function<void()>& frame, std::string& output,
                     const std::function<void()>& afterRun) {
    // Locals are destroyed in reverse order, so the save folder is the last of these to go, after
    // the APPDATA setting that names it.
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData("APPDATA", saves.path().c_str());
    testsupport::ScopedEnv windowed("G4_WINDOWED", "1");
    testsupport::ScopedCwd cwd(buildpaths::runDir());
    uint64_t clock = 0;
    // Time moves on with each reading, not by itself: the first reading gives 40, the second 80.
    runClock() = [&clock] { return clock += 40; };
    ProgramServices services(start, frame);
    testsupport::CapturedOutput out;
    const RunResult result = runApplication(services);
    // The clock refers to a local variable, so it must be emptied before this function returns.
    // This also drops a clock that a frame callback put in its place.
    runClock() = nullptr;
    output = out.text();
    if (afterRun) afterRun();
    return result;
}

void windowOfSize(int width, int height) {
    kiln::DeviceManagerHooks hooks;
    // The size is captured by value because the hooks are used after this function has returned. A
    // 1280 x 720 window gets a 1920 x 1080 desktop.
    hooks.screenSize = [width, height] { return win32::Size{width + 640, height + 360}; };
    hooks.displayModes = [width, height] { return std::vector<win32::DisplayMode>{{width, height}}; };
    kiln::DeviceManager::getInstance().setHooks(std::move(hooks));
}

bool readWindow(int width, int height, std::vector<uint32_t>& pixels) {
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    // Without a renderer the caller's pixels stay untouched; a failed read below leaves them
    // resized.
    if (!renderer) return false;
    pixels.resize(static_cast<size_t>(width) * height);
    return renderer->getDevice()->readRenderTarget(d3d9::Rect{0, 0, width, height}, pixels.data()) == d3d9::Result::Ok;
}

void keepShot(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) {
    // The alpha is forced to opaque. The index is not checked, so pixels must hold width x height
    // entries.
    const auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x] | 0xFF000000u; };
    graphicstest::writePng(buildpaths::outputDir() + "/" + name, width, height, pixel);
    if (const char* shots = std::getenv("G4_SHOT_DIR"))
        graphicstest::writePng(std::string(shots) + "/" + name, width, height, pixel);
}

void startCommonRound() {
    LevelStart level;
    level.mechanics = "common";
    level.gameKind = 3;
    // A failed assertion leaves only this function; the run goes on until the frame callback ends
    // it.
    ASSERT_TRUE(startLevel(level));
}

CPlayerProfile& namedPlayer() {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    profile.name = u"Ayla";
    profile.nameNotApproved = false;
    return profile;
}

void showFirst(BaseScreen* screen) {
    switchScreen(screen, true, false, false, 1.0f);
}

void endRun() {
    kiln::DeviceManager::getInstance().quit();
}

LaidOutText laidOutText(CGuiLabel& label) {
    LaidOutText text;
    static_cast<void>(label.GetTextHeight());  // lays the text out as it stands
    // Checked after the layout call above; a label without a text object gives zero lines.
    if (!label.textObject) return text;
    const GuiRect box = label.GetRect();
    const float cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    bool first = true;
    for (const kiln::TextLine& line : label.textObject->getLines()) {
        // Lines without words are not counted, and front() and back() below need at least one
        // word.
        if (line.words.empty()) continue;
        ++text.lines;
        // Word and line positions are relative to the box's centre. With the centre at x 200, a
        // first word at -40 and a last one at 10 that is 30 wide, the line spans 160 to 240.
        const GuiRect words{cx + line.words.front().left, cy + line.centerY - line.height / 2,
                            cx + line.words.back().left + line.words.back().width, cy + line.centerY + line.height / 2};
        // The first line seeds the union, so the default rectangle does not stretch it.
        if (first) text.rect = words;
        text.rect = {std::min(text.rect.left, words.left), std::min(text.rect.top, words.top),
                     std::max(text.rect.right, words.right), std::max(text.rect.bottom, words.bottom)};
        first = false;
    }
    return text;
}

std::string describe(const GuiRect& rect) {
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ") - (" + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

bool overlap(const GuiRect& a, const GuiRect& b) {
    // Strict comparisons: 0 to 10 and 10 to 20 share only an edge and do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const GuiRect& inner, const GuiRect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool fullyShown(const TutorialPopupScreen* hint) {
    return hint && hint->IsActive() && !hint->IsDismissed() && hint->GetAlpha() == 255;
}

std::vector<std::string> missingResources(const std::string& log) {
    std::vector<std::string> missing;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Not found") != std::string::npos || line.find("Not_Found:") != std::string::npos)
            missing.push_back(line);
    return missing;
}

size_t colourBoxCount(const std::vector<uint32_t>& shot, int width, int height, int spacing) {
    std::set<uint32_t> boxes;
    // The spacing must be positive or the loops never end. At 8, a 1280 x 720 shot gives 160 x 90
    // samples, which fall into at most 512 boxes.
    for (int y = 0; y < height; y += spacing)
        for (int x = 0; x < width; x += spacing) boxes.insert(colourBox(shotPixel(shot, width, x, y)));
    return boxes.size();
}

}  // namespace roundgl

// The real program on the shipped content, on the test's X display, with a
// scratch save folder: it starts, draws frames, lets a second start leave it
// alone, ends cleanly on SIGTERM and on a closed terminal's hang-ups, asks
// before a close request ends it (a screenshot of the question is kept in the
// test's build folder) and saves the profile; a lost display (on an X server
// of the test's own) saves the profile and ends the game without a crash; a
// start without a display, or that cannot open its device, fails loudly.
//
// The runs on the display need an OpenGL 3.3 context there: without one they
// skip, or fail when G4_REQUIRE_GL=1 (scripts/test). They wait for what they
// look for (a window, a drawn pixel, an exit) with generous deadlines, so a
// loaded machine only makes them slower.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Glimmerstone 4";
constexpr const char* kTail = "\t</ul>\n</body>\n</html>\n";
constexpr uint32_t kClearColour = 0x2BC1FF;
// How long a run may take to show its window, draw or end on a busy machine.
constexpr auto kPatience = 120s;

std::string savesOf(const testsupport::TempDir& home) {
    return home.path() + "/BrindlewoodEntertainment/NQD/Glimmerstone4/saves";
}

// Asks `condition` every `step` while the program works toward it: the
// patience starts again whenever the program's output in `file` grows, so a
// loaded machine that is still loading the content is waited for, and a
// program that falls silent short of the state fails after kPatience (CTest's
// limit bounds the whole wait).
bool waitWhileWriting(const std::function<bool()>& condition, const std::string& file, std::chrono::milliseconds step) {
    const auto sizeOf = [&file] {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        return error ? std::uintmax_t{0} : size;
    };
    std::uintmax_t written = sizeOf();
    for (;;) {
        if (testsupport::waitUntil(condition, kPatience, step)) return true;
        const std::uintmax_t now = sizeOf();
        if (now == written) return false;
        written = now;
    }
}

// The last `count` lines of the program's output in `file`: what it did
// last when a wait on it ran out.
std::string lastLines(const std::string& file, int count = 40) {
    const std::string text = testsupport::readFile(file);
    size_t at = text.size();
    for (int n = 0; n <= count && at != std::string::npos && at > 0; ++n) at = text.rfind('\n', at - 1);
    return "... the program's last lines:\n" + text.substr(at == std::string::npos ? 0 : at + 1);
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A started program: its environment is the test's with `overrides` (a null
// value removes the variable); its standard output and error go to `output`.
// It starts with the default actions for the termination signals, whatever
// the test run inherited (`nohup scripts/test` ignores SIGHUP, and the game
// keeps a signal ignored at its start ignored).
class Process {
public:
    Process(const std::string& exe, const std::vector<std::string>& args,
            const std::map<std::string, const char*>& overrides, const std::string& output) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!overrides.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
        }
        for (const auto& [name, value] : overrides)
            if (value) env.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStore{exe};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : argStore) argv.push_back(arg.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, exe.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (pid_ > 0 && !exitCode_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int number) const { ::kill(pid_, number); }

    // The exit code once the program ended within `limit` (-1 for an end by
    // a signal); nothing when it still runs.
    std::optional<int> waitExit(std::chrono::milliseconds limit) {
        testsupport::waitUntil(
            [this] {
                int status = 0;
                if (!exitCode_ && ::waitpid(pid_, &status, WNOHANG) == pid_)
                    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return exitCode_.has_value();
            },
            limit);
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// The test's X display: finds the game's window by its title and its
// process, reads its pixels and asks it to close the way a window manager
// does.
class TestDisplay {
public:
    TestDisplay() = default;
    ~TestDisplay() {
        if (display_) XCloseDisplay(display_);
    }
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // Connects to `name` (the test's display when null); a display server
    // that has just started may refuse the first connections. Windows of
    // other tests on the same display come and go while the tree is walked: a
    // request about a window that has just gone fails, and that failure must
    // not end the test program (Xlib's default handler exits), so it only
    // counts as "not this window".
    bool open(const char* name = nullptr) {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        return testsupport::waitUntil([&] { return (display_ = XOpenDisplay(name)) != nullptr; }, 10s, 100ms);
    }

    // The viewable window titled `title` of the process `pid`, waited for at
    // most `limit`.
    Window waitWindow(const char* title, pid_t pid, std::chrono::milliseconds limit) {
        Window w = 0;
        testsupport::waitUntil([&] { return (w = find(DefaultRootWindow(display_), title, pid)) != 0; }, limit, 100ms);
        return w;
    }

    XWindowAttributes attributes(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(display_, w, &a);
        return a;
    }

    // 0xRRGGBB of the pixel at (x, y) of the window.
    uint32_t pixel(Window w, int x, int y) {
        XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFF;
        const uint32_t value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return value;
    }

    // The window's pixels as 0xRRGGBB, row by row; empty when they can't be read.
    std::vector<uint32_t> pixels(Window w, int width, int height) {
        std::vector<uint32_t> out;
        XImage* image = XGetImage(display_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (!image) return out;
        out.reserve(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return out;
    }

    // Waits until the window has shown `frames` new pictures: the game went
    // round its loop since, reading the input sent before. The menus move all
    // the time; a window that holds still only makes this wait run out.
    void waitFrames(Window w, int frames, std::chrono::milliseconds limit = 20s) {
        const XWindowAttributes a = attributes(w);
        std::vector<uint32_t> last = pixels(w, a.width, a.height);
        int seen = 0;
        testsupport::waitUntil(
            [&] {
                std::vector<uint32_t> now = pixels(w, a.width, a.height);
                if (now != last) {
                    last = std::move(now);
                    ++seen;
                }
                return seen >= frames;
            },
            limit, 20ms);
    }

    // A left click at (x, y) of the window, through the XTest extension as if
    // the pointer had moved there and the button had been pressed and released.
    bool click(Window w, int x, int y) {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) return false;
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, w, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
        XSync(display_, False);
        // The game sees the pointer arrive before the press, and the press
        // before the release, however slowly it draws.
        waitFrames(w, 2);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        waitFrames(w, 2);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        return true;
    }

    void requestClose(Window w) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    pid_t pidOf(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                               &type, &format, &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    Window find(Window parent, const char* title, pid_t pid) {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name) {
                if (std::strcmp(name, title) == 0 && attributes(children[i]).map_state == IsViewable &&
                    pidOf(children[i]) == pid)
                    found = children[i];
                XFree(name);
            }
            if (!found) found = find(children[i], title, pid);
        }
        if (children) XFree(children);
        return found;
    }

    Display* display_ = nullptr;
};

// The centre of the pixels `wanted` picks, when there are at least `least` of them.
std::optional<std::pair<int, int>> centreOf(const std::vector<uint32_t>& pixels, int width, bool (*wanted)(uint32_t),
                                            int least) {
    long sumX = 0, sumY = 0, count = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (wanted(pixels[i])) {
            sumX += static_cast<long>(i % width);
            sumY += static_cast<long>(i / width);
            ++count;
        }
    if (count < least) return std::nullopt;
    return std::make_pair(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
}

int red(uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int green(uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int blue(uint32_t c) {
    return static_cast<int>(c & 0xFF);
}
// The confirmation's yes button is green, its no button red.
bool yesGreen(uint32_t c) {
    return green(c) > 120 && green(c) > red(c) + 50 && green(c) > blue(c) + 40;
}
bool noRed(uint32_t c) {
    return red(c) > 150 && red(c) > green(c) + 70 && red(c) > blue(c) + 60;
}

// Writes 0xRRGGBB pixels as an RGB PNG.
bool writeScreenshot(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint32_t c : pixels) {
        rgb.push_back(static_cast<uint8_t>(red(c)));
        rgb.push_back(static_cast<uint8_t>(green(c)));
        rgb.push_back(static_cast<uint8_t>(blue(c)));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

class StartupTest : public ::testing::Test {
protected:
    // Waits until the game has drawn over (x, y) of its window on `on`: the
    // main menu's picture there, neither the black of an empty window nor
    // the bare clear colour.
    static bool waitDrawn(TestDisplay& on, Window window, int x, int y, const std::string& output) {
        return waitWhileWriting(
            [&] {
                const uint32_t seen = on.pixel(window, x, y) & 0xFFFFFF;
                return seen != 0 && seen != kClearColour;
            },
            output, 50ms);
    }

    // The game's window on `on` has drawn the main menu in its middle (a
    // fullscreen start shows no intro).
    static ::testing::AssertionResult menuDrawnOn(TestDisplay& on, const Process& game, const std::string& output) {
        const Window window = on.waitWindow(kTitle, game.pid(), kPatience);
        if (window == 0)
            return ::testing::AssertionFailure()
                   << "no window within " << kPatience.count() << " s " << lastLines(output);
        const XWindowAttributes a = on.attributes(window);
        if (!waitDrawn(on, window, a.width / 2, a.height / 2, output))
            return ::testing::AssertionFailure() << "the main menu was not drawn " << lastLines(output);
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<Process> start(const testsupport::TempDir& home, std::map<std::string, const char*> env,
                                   const std::string& output) {
        env["APPDATA"] = home.path().c_str();
        auto process = std::make_unique<Process>(buildpaths::program("glimmerstone"), std::vector<std::string>{}, env,
                                                 home.file(output));
        EXPECT_TRUE(process->started());
        return process;
    }

    // A finished page: the head, no error item but `expectedError` (once,
    // when given), the last line, the tail.
    static void expectFinishedLog(const std::string& page, const std::string& expectedError = "") {
        EXPECT_EQ(page.rfind("<html>\n<head>\n\t<title>Kiln Log</title>", 0), 0u) << page;
        const int expected = expectedError.empty() ? 0 : 1;
        if (expected) EXPECT_EQ(countOf(page, "<li class=\"error\">" + expectedError), 1) << page;
        // The device lists the compressed texture formats it accepts as error
        // items; nothing else may be an error.
        EXPECT_EQ(countOf(page, "class=\"error\""), countOf(page, "class=\"error\">Device support DXT") + expected)
            << page;
        const std::string last = std::string("\t\t<li class=\"warning\">Execution finished.</li>\n") + kTail;
        ASSERT_GE(page.size(), last.size());
        EXPECT_EQ(page.substr(page.size() - last.size()), last);
        EXPECT_EQ(countOf(page, "Execution finished."), 1);
    }

    // The save of slot 0 opens with the game's own tool; answers its document.
    static std::string savedDocument(const testsupport::TempDir& home) {
        const std::string json = home.file("save0.json");
        const std::string command = std::string("'") + buildpaths::program("savetool") + "' decrypt '" + savesOf(home) +
                                    "/save0.g4s' '" + json + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return testsupport::readFile(json);
    }
};

// Runs that open their window on the test's display.
class StartupOnDisplayTest : public StartupTest {
protected:
    void SetUp() override {
        G4_NEEDS_DISPLAY_GL();
        ASSERT_TRUE(display.open()) << "cannot open the display " << std::getenv("DISPLAY");
    }

    ::testing::AssertionResult menuDrawn(const Process& game, const std::string& output) {
        return menuDrawnOn(display, game, output);
    }

    // Passes the intro's pages and the trailer as a player does, clicking the
    // window's middle once a second while the program's output says neither
    // has made way for the main menu yet.
    bool passIntroAndTrailer(Window window, const XWindowAttributes& a, const std::string& output) {
        return waitWhileWriting(
            [&] {
                if (testsupport::readFile(output).find("Switch to screen class MainScreen - finish.") !=
                    std::string::npos)
                    return true;
                static_cast<void>(display.click(window, a.width / 2, a.height / 2));
                return false;
            },
            output, 1s);
    }

    TestDisplay display;
};

// A first run (fullscreen, as a new profile asks) draws its frames (the main
// menu); a second start meanwhile ends at once and leaves the first
// one's log alone; SIGTERM ends the game through its shutdown, saving the
// profile.
TEST_F(StartupOnDisplayTest, SigtermEndsTheGameCleanlyAndASecondStartLeavesItAlone) {
    testsupport::TempDir home;
    auto game = start(home, {}, "first.txt");
    ASSERT_TRUE(menuDrawn(*game, home.file("first.txt")));

    const std::string page = savesOf(home) + "/game.html";
    const std::string before = testsupport::readFile(page);
    auto second = start(home, {}, "second.txt");
    EXPECT_EQ(second->waitExit(kPatience), std::optional<int>(0));
    const std::string secondOutput = testsupport::readFile(home.file("second.txt"));
    EXPECT_NE(secondOutput.find("already running"), std::string::npos) << secondOutput;
    EXPECT_EQ(secondOutput.find("[WARNING]"), std::string::npos) << secondOutput;
    EXPECT_EQ(testsupport::readFile(page).rfind(before, 0), 0u) << "the running game's log was rewritten";
    EXPECT_FALSE(game->waitExit(0ms)) << "the second start ended the first";

    game->signal(SIGTERM);
    ASSERT_EQ(game->waitExit(kPatience), std::optional<int>(0));
    const std::string finished = testsupport::readFile(page);
    expectFinishedLog(finished);
    EXPECT_NE(finished.find("DeviceManager window: 1920x1080"), std::string::npos);
    EXPECT_NE(finished.find("DeviceManager: the session is ending; the game ends"), std::string::npos);
    EXPECT_NE(savedDocument(home).find("\"fullscreen\" : true"), std::string::npos);
}

// Closing the terminal hangs the game up, often twice within milliseconds
// (the shell's SIGHUP to its jobs, then the kernel's): the game still ends
// through its shutdown and saves the profile, and the second hang-up does
// not end it at once as a second Ctrl+C would.
TEST_F(StartupOnDisplayTest, TwoHangUpsEndTheGameThroughItsShutdownAndSaveTheProfile) {
    testsupport::TempDir home;
    auto game = start(home, {}, "out.txt");
    ASSERT_TRUE(menuDrawn(*game, home.file("out.txt")));

    // A new profile has no save until something saves it: one after the
    // hang-ups shows the shutdown wrote it.
    const std::string save = savesOf(home) + "/save0.g4s";
    struct stat before {};
    ASSERT_NE(::stat(save.c_str(), &before), 0) << "a save before the hang-ups";

    // Two signals sent at once may reach the program as one: the second goes
    // once the first has been taken, while the shutdown runs.
    game->signal(SIGHUP);
    ASSERT_TRUE(waitWhileWriting(
        [&] { return testsupport::readFile(home.file("out.txt")).find("the session is ending") != std::string::npos; },
        home.file("out.txt"), 10ms))
        << "the hang-up did not start the shutdown " << lastLines(home.file("out.txt"));
    game->signal(SIGHUP);
    ASSERT_EQ(game->waitExit(kPatience), std::optional<int>(0)) << lastLines(home.file("out.txt"));
    const std::string finished = testsupport::readFile(savesOf(home) + "/game.html");
    expectFinishedLog(finished);
    EXPECT_NE(finished.find("DeviceManager: the session is ending; the game ends"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(::stat(save.c_str(), &after), 0) << "no save after the hang-ups";
    EXPECT_NE(savedDocument(home).find("\"fullscreen\" : true"), std::string::npos);
}

// Closing the window of a windowed run asks first, over a dimmed game: no
// returns to the game, yes ends it through the shutdown, saving the profile,
// whose own fullscreen choice stays. Past the intro and the trailer, clicked
// through, the game opens on the main menu, where
// the new profile's name popup waits with its own OK and cancel buttons; the
// question comes over it, in other places. The question as shown is kept as
// close_confirmation.png in the test's build folder.
TEST_F(StartupOnDisplayTest, ACloseRequestAsksAndOnlyYesEndsAWindowedRunCleanly) {
    testsupport::TempDir home;
    auto game = start(home, {{"G4_WINDOWED", "1"}}, "out.txt");
    const Window window = display.waitWindow(kTitle, game->pid(), kPatience);
    ASSERT_NE(window, 0u) << "no window within " << kPatience.count() << " s " << lastLines(home.file("out.txt"));
    const XWindowAttributes a = display.attributes(window);
    EXPECT_EQ(a.width, 1280);
    EXPECT_EQ(a.height, 720);
    ASSERT_TRUE(passIntroAndTrailer(window, a, home.file("out.txt")))
        << "the main menu did not come after clicking through the intro (the program wrote nothing for "
        << kPatience.count() << " s) " << lastLines(home.file("out.txt"));

    using Place = std::optional<std::pair<int, int>>;
    using Pixels = std::vector<uint32_t>;
    const std::string output = home.file("out.txt");
    const auto grab = [&] { return display.pixels(window, a.width, a.height); };
    const auto count = [](const Pixels& pixels, bool (*wanted)(uint32_t)) {
        return std::count_if(pixels.begin(), pixels.end(), wanted);
    };
    // The mean brightness of the sky's two upper corners, away from the logo
    // and the popups: a passing bird or a ray of light moves it by little,
    // the dimming under a popup by half.
    const auto skyBrightness = [&](const Pixels& pixels) {
        double sum = 0;
        long n = 0;
        for (int y = 0; y < a.height / 7; ++y)
            for (int x = 0; x < a.width; ++x)
                if (x < a.width / 4 || x >= a.width * 3 / 4) {
                    const uint32_t c = pixels[static_cast<size_t>(y) * a.width + x];
                    sum += red(c) + green(c) + blue(c);
                    ++n;
                }
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    // The window is settled when three new frames in a row keep the number
    // of pixels of its green and red buttons (the name popup's and the
    // question's) and the sky's brightness: the buttons' fade-ins and the
    // dimming under a popup are over. Only a reading that differs from the
    // one before counts (the menu under the popups moves all the time: birds,
    // light), so a loaded machine that draws a frame a second is not taken
    // for a still one.
    const auto waitSettled = [&] {
        Pixels now, previous;
        std::pair<long, long> last{-1, -1};
        double lastSky = -1;
        int same = 0;
        const bool settled = testsupport::waitUntil(
            [&] {
                now = grab();
                if (now == previous) return false;
                previous = now;
                const std::pair<long, long> counts{count(now, yesGreen), count(now, noRed)};
                const double skyNow = skyBrightness(now);
                same = counts == last && std::abs(skyNow - lastSky) <= lastSky * 0.03 ? same + 1 : 0;
                last = counts;
                lastSky = skyNow;
                return same >= 3;
            },
            kPatience, 250ms);
        EXPECT_TRUE(settled) << "the buttons' pixels and the sky never held still over three new frames";
        return now;
    };
    // The centre of the pixels `wanted` picks now where it picked none in
    // `before`: the buttons of a question that came over that picture (the
    // menu and the name popup have reds and greens of their own).
    const auto findNew = [&](bool (*wanted)(uint32_t), const Pixels& now, const Pixels& before) -> Place {
        Pixels fresh(now.size(), 0);
        for (size_t i = 0; i < now.size() && i < before.size(); ++i)
            if (wanted(now[i]) && !wanted(before[i])) fresh[i] = now[i];
        return centreOf(fresh, a.width, wanted, 400);
    };
    // How often the program has logged `line` so far.
    const auto logged = [&](const std::string& line) { return countOf(testsupport::readFile(output), line); };
    const auto waitLogged = [&](const std::string& line, int times) {
        return testsupport::waitUntil([&] { return logged(line) >= times; }, kPatience, 50ms);
    };
    // Asks to close the window and waits for the question, settled; answers
    // the centre of its button `wanted` picks.
    const std::string questionPushed = "Push to screen class ConfirmationScreen - finish";
    const auto askToClose = [&](bool (*wanted)(uint32_t), const Pixels& before) -> Place {
        const int asked = logged(questionPushed);
        display.requestClose(window);
        if (!waitLogged(questionPushed, asked + 1)) {
            ADD_FAILURE() << "the close request brought no question";
            return std::nullopt;
        }
        return findNew(wanted, waitSettled(), before);
    };
    // The menu with the name popup over it, settled.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            const Pixels now = grab();
            return centreOf(now, a.width, noRed, 400) && centreOf(now, a.width, yesGreen, 400);
        },
        kPatience, 100ms))
        << "the name popup's buttons did not show " << lastLines(output);
    const Pixels menu = waitSettled();
    const double sky = skyBrightness(menu);

    const auto no = askToClose(noRed, menu);
    ASSERT_TRUE(no) << "the question's no button was not found " << lastLines(output);
    const int popped = logged("Pop screen finish");
    ASSERT_TRUE(display.click(window, no->first, no->second)) << "the display has no XTest extension";
    // Declined: the question goes and the game runs on as before, undimmed.
    ASSERT_TRUE(waitLogged("Pop screen finish", popped + 1))
        << "the no button did not close the question " << lastLines(output);
    Pixels again;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            again = grab();
            return skyBrightness(again) >= sky * 0.9;
        },
        kPatience, 100ms))
        << "the sky stays dimmed after the question went: " << skyBrightness(again) << " against " << sky;
    EXPECT_FALSE(game->waitExit(0ms)) << "declining ended the game";
    again = waitSettled();

    const auto yes = askToClose(yesGreen, again);
    ASSERT_TRUE(yes) << "the question's yes button was not found " << lastLines(output);
    // The question lies in the middle of the window, over a darkened game.
    EXPECT_GT(yes->first, a.width / 4);
    EXPECT_LT(yes->first, a.width * 3 / 4);
    EXPECT_GT(yes->second, a.height / 2);
    const Pixels asked = grab();
    EXPECT_LE(skyBrightness(asked) * 4, sky * 3) << skyBrightness(asked) << " over " << sky;
    const std::string shot = buildpaths::outputDir() + "/close_confirmation.png";
    EXPECT_TRUE(writeScreenshot(shot, asked, a.width, a.height)) << shot;

    ASSERT_TRUE(display.click(window, yes->first, yes->second));
    ASSERT_EQ(game->waitExit(kPatience), std::optional<int>(0));
    const std::string page = testsupport::readFile(savesOf(home) + "/game.html");
    expectFinishedLog(page);
    EXPECT_NE(page.find("Push to screen class ConfirmationScreen"), std::string::npos);
    EXPECT_EQ(page.find("The window was closed: the game ends"), std::string::npos);
    EXPECT_NE(savedDocument(home).find("\"fullscreen\" : true"), std::string::npos);
}

// Without a display the device cannot start: the program says so in an error
// line, still shuts down in order, and ends with a failing exit code. This
// run needs no display of the test's own.
TEST_F(StartupTest, AStartThatCannotOpenTheDeviceFails) {
    testsupport::TempDir home;
    auto game = start(home, {{"SDL_VIDEODRIVER", "no_such_driver"}}, "out.txt");
    ASSERT_EQ(game->waitExit(kPatience), std::optional<int>(1));
    const std::string page = testsupport::readFile(savesOf(home) + "/game.html");
    EXPECT_NE(page.find("<li class=\"error\">runApplication() The game could not start"), std::string::npos) << page;
    EXPECT_NE(page.find("Execution finished."), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - std::strlen(kTail)), kTail);
    EXPECT_NE(testsupport::readFile(home.file("out.txt")).find("[FATAL_ERROR]"), std::string::npos);
}

// Without any display (neither DISPLAY nor WAYLAND_DISPLAY: a login over ssh)
// the video layer falls back by itself to a driver without a screen. The
// game says it cannot open the display before it decides on any window size
// (which would blame a screen that is not there), ends with exit code 1 and
// leaves the saves as they were.
TEST_F(StartupTest, AStartWithoutADisplaySaysSoAndLeavesTheSavesAlone) {
    testsupport::TempDir home;
    std::filesystem::create_directories(savesOf(home));
    const std::string save = savesOf(home) + "/save0.g4s";
    const std::string bytes = testsupport::readFile(testsupport::testDataFolder() + "/saves/save2.g4s");
    ASSERT_FALSE(bytes.empty());
    testsupport::writeFile(save, bytes);

    auto game =
        start(home, {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}}, "out.txt");
    ASSERT_EQ(game->waitExit(kPatience), std::optional<int>(1)) << lastLines(home.file("out.txt"));
    const std::string page = testsupport::readFile(savesOf(home) + "/game.html");
    const std::string output = testsupport::readFile(home.file("out.txt"));
    EXPECT_NE(page.find("<li class=\"error\">runApplication() The game could not start: Can't open the display: no "
                        "display"),
              std::string::npos)
        << page;
    for (const char* blame : {"does not fit", "not supported"}) {
        EXPECT_EQ(page.find(blame), std::string::npos) << page;
        EXPECT_EQ(output.find(blame), std::string::npos) << output;
    }
    EXPECT_EQ(page.substr(page.size() - std::strlen(kTail)), kTail);
    EXPECT_EQ(testsupport::readFile(save), bytes) << "the save was written";
    // Beside the log and the single-instance lock, the save is all there is.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(savesOf(home)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GLS4.lock", "game.html", "save0.g4s"}));
}

// An X server of the test's own, for a run that ends its display: started
// with -displayfd, it writes the display it took once it accepts
// connections, so it never clashes with the suite's display, which stays up.
class OwnXServer {
public:
    explicit OwnXServer(const std::string& output) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        server_ = std::make_unique<Process>("/usr/bin/Xvfb",
                                            std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen",
                                                                     "0", "1920x1080x24", "-nolisten", "tcp"},
                                            std::map<std::string, const char*>{}, output);
        ::close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) > 0 &&
               ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (server_->started() && !number.empty()) name_ = ":" + number;
    }
    ~OwnXServer() { static_cast<void>(end()); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N"; empty when the server did not start.
    const std::string& name() const { return name_; }

    // Ends the server, as a display that goes away does; true once it ended.
    bool end() {
        if (!server_ || !server_->started()) return true;
        if (server_->waitExit(0ms)) return true;
        server_->signal(SIGTERM);
        return server_->waitExit(kPatience).has_value();
    }

private:
    std::unique_ptr<Process> server_;
    std::string name_;
};

// A lost display (the X server ends mid-run: a remote desktop session drops,
// a virtual display ends) ends the game as its shutdown would for the
// player's data: the new profile is saved at that moment, the log says why
// in one line and its page ends as at any end, and the exit code says the
// run failed, with no crash on the way out.
TEST_F(StartupTest, ALostDisplaySavesTheProfileAndEndsTheGameWithoutACrash) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::TempDir home;
    OwnXServer server(home.file("xvfb.txt"));
    ASSERT_FALSE(server.name().empty()) << "no X server of the test's own: "
                                        << testsupport::readFile(home.file("xvfb.txt"));
    auto game = start(home, {{"DISPLAY", server.name().c_str()}}, "out.txt");
    {
        // The test's own connection goes before the server: Xlib's default
        // answer to its loss would end the test program.
        TestDisplay own;
        ASSERT_TRUE(own.open(server.name().c_str())) << "cannot open the display " << server.name();
        ASSERT_TRUE(menuDrawnOn(own, *game, home.file("out.txt")));
    }
    const std::string save = savesOf(home) + "/save0.g4s";
    struct stat before {};
    ASSERT_NE(::stat(save.c_str(), &before), 0) << "a save before the display was lost";

    ASSERT_TRUE(server.end()) << "the test's X server did not end";
    const std::optional<int> code = game->waitExit(kPatience);
    ASSERT_TRUE(code) << "the game runs on without its display " << lastLines(home.file("out.txt"));
    EXPECT_EQ(*code, 1) << "(-1: ended by a signal) " << lastLines(home.file("out.txt"));
    const std::string page = testsupport::readFile(savesOf(home) + "/game.html");
    expectFinishedLog(page, "runApplication() The connection to the display " + server.name() +
                                " was lost: the profile is saved and the game ends\n</li>");
    EXPECT_NE(savedDocument(home).find("\"fullscreen\" : true"), std::string::npos);
}

}  // namespace

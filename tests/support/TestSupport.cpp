/*
 * Carries the parts of the test helpers that touch the process and the system: the environment,
 * scratch folders, files, waiting and the display. A failure listener, registered on first use and
 * kept for the rest of the program, echoes failed checks for as long as its capture count is above
 * zero. The display check forks a child that opens a window and a context through SDL and sends
 * back a sentence through a pipe, where an empty one means all is well. That answer is kept for
 * the whole process, and tests turn it into a failure or a skip.
 */
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "tools/buildpaths/BuildPaths.h"

namespace testsupport {

namespace {

// Reports failed checks on the standard error while the standard output is captured.
class FailureEcho : public testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const testing::TestPartResult& result) override {
        // Passed checks and skips are left out, as is everything outside a capture, where the
        // normal report is already visible.
        if (captures == 0 || !result.failed()) return;
        std::fprintf(stderr, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "(unknown file)",
                     result.line_number(), result.message());
    }
    int captures = 0;
};

FailureEcho* failureEcho = nullptr;

}  // namespace

void echoFailuresWhileCapturing(bool capturing) {
    if (!failureEcho) {
        failureEcho = new FailureEcho;  // the listener list owns it
        testing::UnitTest::GetInstance()->listeners().Append(failureEcho);
    }
    // Starts and ends must come in pairs: a missing end would leave the echo on for later tests.
    failureEcho->captures += capturing ? 1 : -1;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "g4test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
    // `pattern` then holds the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadOld_ = old != nullptr;
    // Copied before the change below, since setenv or unsetenv may invalidate the pointer getenv
    // gave. `hadOld_` tells a variable that was set but empty from one that was not set.
    if (old) old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string testDataFolder() {
    return buildpaths::testdataDir();
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline,
               std::chrono::milliseconds step) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait. The
    // last sleep is not shortened, so the wait may run past the deadline by about a step.
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(step);
    }
    return true;
}

namespace {

// Opens the X display through SDL, makes a hidden window with an OpenGL 3.3
// core context on it and reads the version the context reports.
std::string probeDisplayGl(const char* display) {
    // Only the X display counts: SDL would otherwise fall back to a display of
    // its own when that one is missing.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A display server that has just started may refuse the first connections.
    std::string refused;
    const bool opened = waitUntil(
        [&] {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
            // Kept from the latest try, so that the message names the last refusal.
            refused = SDL_GetError();
            return false;
        },
        std::chrono::seconds(5), std::chrono::milliseconds(100));
    if (!opened) return std::string("cannot open the display ") + display + ": " + refused;

    std::string problem;
    // The attributes must be set before the window is made, because SDL chooses the window's pixel
    // format from them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!window) {
        problem = std::string("no OpenGL window on the display ") + display + ": " + SDL_GetError();
    } else if (!context) {
        problem = std::string("no OpenGL 3.3 core context on the display ") + display + ": " + SDL_GetError();
    } else {
        using GetIntegerv = void (*)(unsigned, int*);
        constexpr unsigned kMajorVersion = 0x821B, kMinorVersion = 0x821C;  // GL_MAJOR_VERSION, GL_MINOR_VERSION
        // Fetched at run time, so this code needs no OpenGL library at link time. If it is not
        // found, the version stays 0.0 and is reported as below 3.3.
        const auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
        int major = 0, minor = 0;
        if (getIntegerv) {
            getIntegerv(kMajorVersion, &major);
            getIntegerv(kMinorVersion, &minor);
        }
        // The minor number counts only for major 3: 3.2 is refused, while 4.0 passes.
        if (major < 3 || (major == 3 && minor < 3))
            problem = "the display's OpenGL context is version " + std::to_string(major) + "." + std::to_string(minor) +
                      ", below 3.3";
    }
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return problem;
}

// The probe runs in a child process: SDL, the display connection and the
// driver's threads leave nothing behind in the test's own process (SDL keeps
// state across a quit that a later start in the test may trip over).
std::string probeInChild() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no display: DISPLAY is not set (scripts/test runs the tests under Xvfb)";
    int channel[2];
    if (::pipe(channel) != 0) return "cannot make a pipe for the display probe";
    // Text still buffered at the fork would be copied into the child and could come out twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return "cannot start the display probe";
    }
    // The child leaves through _exit, so the test program's exit handlers and static destructors
    // do not run a second time.
    if (child == 0) {
        ::close(channel[0]);
        const std::string problem = probeDisplayGl(display);
        size_t written = 0;
        // write may take only part of the text, so the rest is sent in further rounds.
        while (written < problem.size()) {
            const ssize_t n = ::write(channel[1], problem.data() + written, problem.size() - written);
            if (n <= 0) break;
            written += static_cast<size_t>(n);
        }
        ::_exit(written == problem.size() ? 0 : 1);
    }
    ::close(channel[1]);
    std::string problem;
    char buffer[256];
    // Reading ends when the child's end of the pipe closes, which is why the parent closed its own
    // copy first. Draining the pipe before waitpid keeps a child with a long message from blocking
    // on a full pipe. An interrupted read is tried again.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            problem.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A crash in the driver ends only the child and becomes a message such as "signal 11",
    // followed by any text that arrived before it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the display probe failed (" + std::string(WIFSIGNALED(status) ? "signal " : "exit code ") +
               std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status)) + ")" +
               (problem.empty() ? "" : ": " + problem);
    return problem;
}

}  // namespace

std::string displayGlProblem() {
    // Set by the first call, so a later change of DISPLAY has no effect on the answer.
    static const std::string problem = probeInChild();
    return problem;
}

void glUnavailable(const std::string& why) {
    if (const char* require = std::getenv("G4_REQUIRE_GL"); require && *require == '1') {
        // FAIL returns from this function, so the skip below is not reached.
        FAIL() << "the display and OpenGL 3.3 are required (G4_REQUIRE_GL=1) but unavailable: " << why;
    }
    GTEST_SKIP() << "needs a display with OpenGL 3.3: " << why;
}

}  // namespace testsupport

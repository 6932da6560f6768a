// board_sim: plays one round of a round mode headless and prints how it
// ends.
//
//   board_sim [--mode NAME] [--settings GROUP] [--level N] [--timer S] [--seed N] [--seconds S] [--dt D]
//             [--autoplay] [--forcewin] [--events] [--content DIR] [--totems LEVELS]
//             [--bonuses L] [--soak ROUNDS]
//
// The round (of the common rules unless --mode names another mechanics
// name) runs from the intro through the start sequence into play under the
// seed override N (default 1) for S seconds (default 10) of frames of D
// seconds (default 1/60), each frame an update and the three drawing passes.
// With --mode the settings are loaded as a level launcher loads them: the
// common element settings, then the group of the mode (or GROUP) of the
// round-mode settings at level N (default 1). --timer S makes the round's
// clock count down from S seconds, so that a round whose goal is not met
// ends in bounded time. With --autoplay the first counted move is made
// whenever the board is idle; with --forcewin the round is won as soon as
// play begins, and runs through the end check and the win sequence to the
// end of the level. The output is the level states the round passed
// through, the last board as kind names (top row first), its score, board
// phase and number of moves, the level state at the end and the mode's
// result ("won", "lost" or "open"); with --events one line per thing the
// board did, before them. DIR is the working folder with the shipped
// resource lists (default: $G4_RUN_DIR when set, else the build's).
// With --bonuses every shop bonus slot is open at level L (1 to 4), so that
// long matches put bonuses on the board; the output then ends with the
// number of bonuses used.
// LEVELS gives the totems' shop levels as seven digits 0 to 4 in the order
// red, blue, green, orange, yellow, gray, violet; the totems then play on
// clips of fixed length and the output ends with the number fired.
// With --soak ROUNDS the simulator plays that many rounds in one process
// under autoplay, going through every mode the factory builds in turn with
// the seeds N, N + 1, ... (the round's clock counting down from S seconds,
// default 60, each round played for at most S + 30 seconds, or --seconds,
// and left once it reached its results). It prints a line every tenth of the
// way with the resident size, then how many rounds were won, lost and left
// open, and the resident size after the first round, at the end, and at its
// peak (kB).
// Exit code 0, or 2 for a bad argument, an unknown mode or missing content.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/board/Scorer.h"
#include "game/board/TotemManager.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/MissingTexts.h"
#include "game/modes/RoundModeFactory.h"
#include "kiln/src/app/Random.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

void printEvent(void*, const BoardEvent& e) {
    std::printf("event %.3f %s %d %d\n", static_cast<double>(e.clock), boardEventName(e.kind), e.a, e.b);
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "board_sim: %s\nusage: board_sim [--mode NAME] [--settings GROUP] [--level N] [--timer S] [--seed N] "
                 "[--seconds S] [--dt D] [--autoplay] [--forcewin] [--events] [--content DIR] [--totems LEVELS] "
                 "[--bonuses L] [--soak ROUNDS]\n",
                 why);
    return 2;
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && *end == '\0';
}

struct RoundOptions {
    std::string modeName, settingsGroup;
    bool modeGiven = false, autoplay = false, forceWin = false, events = false;
    double level = 1, timer = -1, seconds = 10, dt = 1.0 / 60.0, bonusLevel = 0;
    // Leave the round once it reached its results.
    bool stopAtResults = false;
};

struct RoundOutcome {
    std::string states, dump;
    int32_t score = 0, phase = 0, moves = 0, totemsFired = 0, levelState = 0;
    int result = 0;  // 1 won, -1 lost, 0 open
};

// Loads the level's settings and makes the mode of the name (null for the
// common rules) under the round's seed; an empty answer, or why it cannot.
std::string prepareRound(const RoundOptions& options, uint32_t seed, std::unique_ptr<CRoundMode>& mode) {
    mode = nullptr;
    CGameSettings& settings = CGameSettings::getInstance();
    if (options.modeGiven || !options.settingsGroup.empty()) {
        settings.Clear();
        if (!settings.LoadGroup("game_settings_common", "game_elements", 0)) return "cannot read the common settings";
        const std::string group = options.settingsGroup.empty() ? options.modeName : options.settingsGroup;
        if (!settings.LoadGroup("game_settings_roundmodes", group, static_cast<int>(options.level)) &&
            !options.settingsGroup.empty())
            return "no settings group " + options.settingsGroup;
    }
    if (options.timer > 0) {
        settings.SetInt("timer_mode", 3);
        settings.SetFloat("timer_medal_gold", static_cast<float>(options.timer));
    }
    if (options.modeGiven) {
        // Modes that draw their layout when made draw it from the seed too
        // (the override keeps the particle manager from reseeding it).
        kiln::setRandomSeedOverride(seed);
        kiln::seedRandom(seed);
        mode = createRoundMode(options.modeName);
        if (!mode) return "no round mode named '" + options.modeName + "'";
    }
    return "";
}

RoundOutcome playRound(const RoundOptions& options, uint32_t seed, std::unique_ptr<CRoundMode> mode) {
    RoundOutcome out;
    BoardSimulation simulation(seed, std::move(mode));
    CGameController& controller = simulation.controller();
    if (options.events) simulation.board().SetEventSink(&printEvent, nullptr);
    if (options.bonusLevel > 0)
        for (auto& slot : controller.GetCurrentRoundMode()->bonusSlots)
            slot = {true, static_cast<int32_t>(options.bonusLevel)};
    out.states = std::to_string(controller.levelState);
    bool forced = false;
    const long frames = std::lround(options.seconds / options.dt);
    for (long i = 0; i < frames; ++i) {
        if (options.autoplay) static_cast<void>(simulation.AutoplayMove());
        if (options.forceWin && !forced && controller.levelState == CGameController::kPlaying) {
            controller.ForceWin();
            forced = true;
            out.states += " " + std::to_string(controller.levelState);
        }
        const int32_t before = controller.levelState;
        simulation.Frame(static_cast<float>(options.dt));
        if (controller.levelState != before) out.states += " " + std::to_string(controller.levelState);
        // The mode's verdict, kept once given (the mode goes with the level's end).
        if (CRoundMode* current = controller.GetCurrentRoundMode(); current && out.result == 0 && current->finished)
            out.result = 1;
        if (const CBoard* board = controller.GetBoard();
            board && out.result == 0 && (board->phase == BOARD_LOST_PENDING || board->phase == BOARD_LOST))
            out.result = -1;
        // The board goes with the level's end: keep what it last showed.
        if (const CBoard* board = controller.GetBoard()) {
            out.dump = board->Dump();
            out.score = board->scorer->GetScore();
            out.phase = board->phase;
            out.moves = board->moveCount;
            out.totemsFired = board->totems.firedCount;
        }
        if (options.stopAtResults && controller.levelState >= CGameController::kResults) break;
    }
    out.levelState = controller.levelState;
    return out;
}

// The resident size now and at its peak, in kB.
struct Resident {
    long now = 0, peak = 0;
};

Resident residentSize() {
    Resident r;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) r.now = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) r.peak = std::atol(line.c_str() + 6);
    }
    return r;
}

int soak(RoundOptions options, uint32_t firstSeed, long rounds, bool secondsGiven) {
    const std::vector<std::string> modes = builtRoundModeNames();
    if (modes.empty()) return usage("no round mode is built");
    options.modeGiven = options.autoplay = options.stopAtResults = true;
    if (options.timer <= 0) options.timer = 60;
    if (!secondsGiven) options.seconds = options.timer + 30;
    long won = 0, lost = 0, open = 0, afterFirst = 0;
    for (long i = 0; i < rounds; ++i) {
        options.modeName = modes[static_cast<size_t>(i) % modes.size()];
        std::unique_ptr<CRoundMode> mode;
        const uint32_t seed = firstSeed + static_cast<uint32_t>(i);
        if (const std::string why = prepareRound(options, seed, mode); !why.empty()) return usage(why.c_str());
        const RoundOutcome outcome = playRound(options, seed, std::move(mode));
        (outcome.result > 0 ? won : outcome.result < 0 ? lost : open) += 1;
        if (i == 0) afterFirst = residentSize().now;
        if (rounds >= 10 && (i + 1) % (rounds / 10) == 0) {
            std::printf("soak %ld/%ld rss %ld kB\n", i + 1, rounds, residentSize().now);
            std::fflush(stdout);
        }
    }
    const Resident end = residentSize();
    std::printf("soak rounds %ld modes %zu won %ld lost %ld open %ld\n", rounds, modes.size(), won, lost, open);
    std::printf("rss first %ld kB end %ld kB peak %ld kB\n", afterFirst, end.now, end.peak);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    RoundOptions options;
    double seed = 1, soakRounds = 0;
    bool secondsGiven = false;
    std::string content = buildpaths::runDir();
    std::string totemLevels;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--forcewin") {
            options.forceWin = true;
        } else if (arg == "--mode" && hasValue) {
            options.modeName = argv[++i];
            options.modeGiven = true;
        } else if (arg == "--settings" && hasValue) {
            options.settingsGroup = argv[++i];
        } else if (arg == "--level" && hasValue) {
            if (!parseNumber(argv[++i], options.level) || options.level < 0 || options.level > 1000)
                return usage("bad level");
        } else if (arg == "--timer" && hasValue) {
            if (!parseNumber(argv[++i], options.timer) || options.timer <= 0 || options.timer > 36000)
                return usage("bad timer");
        } else if (arg == "--events") {
            options.events = true;
        } else if (arg == "--seed" && hasValue) {
            if (!parseNumber(argv[++i], seed) || seed < 0 || seed > 4294967295.0) return usage("bad seed");
        } else if (arg == "--seconds" && hasValue) {
            if (!parseNumber(argv[++i], options.seconds) || options.seconds < 0) return usage("bad seconds");
            secondsGiven = true;
        } else if (arg == "--dt" && hasValue) {
            if (!parseNumber(argv[++i], options.dt) || options.dt <= 0 || options.dt > 1) return usage("bad dt");
        } else if (arg == "--bonuses" && hasValue) {
            if (!parseNumber(argv[++i], options.bonusLevel) || options.bonusLevel < 1 || options.bonusLevel > 4)
                return usage("bad bonus level");
        } else if (arg == "--soak" && hasValue) {
            if (!parseNumber(argv[++i], soakRounds) || soakRounds < 1 || soakRounds > 10000000)
                return usage("bad soak rounds");
        } else if (arg == "--content" && hasValue) {
            content = argv[++i];
        } else if (arg == "--totems" && hasValue) {
            totemLevels = argv[++i];
            if (totemLevels.size() != kTotemCount || totemLevels.find_first_not_of("01234") != std::string::npos)
                return usage("bad totem levels");
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }

    // The profile the board counts into lives in a scratch folder, and the
    // documents it reads are found from the working folder. The keys of the
    // task texts it lacks (it loads no text set) are noted in the scratch
    // folder too, never among the content.
    char scratch[] = "/tmp/board_sim.XXXXXX";
    if (!::mkdtemp(scratch)) return usage("cannot make a scratch folder");
    ::setenv("APPDATA", scratch, 1);
    setMissingTextFolder(scratch);
    if (::chdir(content.c_str()) != 0) return usage(("no content folder " + content).c_str());
    if (!BoardSimulation::LoadTuning("params/game.xml")) return usage("cannot read params/game.xml");

    if (!totemLevels.empty()) {
        // The profile keeps its totems alphabetically.
        static const int kItems[kTotemCount] = {CPlayerProfile::TotemRed,    CPlayerProfile::TotemBlue,
                                                CPlayerProfile::TotemGreen,  CPlayerProfile::TotemOrange,
                                                CPlayerProfile::TotemYellow, CPlayerProfile::TotemWhite,
                                                CPlayerProfile::TotemPurple};
        for (int c = 0; c < kTotemCount; ++c)
            CPlayerProfile::getInstance().itemLevels[static_cast<size_t>(kItems[c])].current_level =
                static_cast<int16_t>(totemLevels[static_cast<size_t>(c)] - '0');
        useFixedTotemClips(30.0f, 1.0f);
    }
    // The boss fight's videos run on fixed clips as well (no real clip needed).
    if (soakRounds > 0 || options.modeName == "dooms_day") useFixedTotemClips(30.0f, 1.0f);

    int status = 0;
    std::unique_ptr<CRoundMode> mode;
    if (soakRounds > 0) {
        status = soak(options, static_cast<uint32_t>(seed), std::lround(soakRounds), secondsGiven);
    } else if (const std::string why = prepareRound(options, static_cast<uint32_t>(seed), mode); !why.empty()) {
        status = usage(why.c_str());
    } else {
        // The level's settings are loaded and the mode of the name made.
        const RoundOutcome out = playRound(options, static_cast<uint32_t>(seed), std::move(mode));
        std::printf("states %s\n", out.states.c_str());
        std::printf("board\n%s", out.dump.c_str());
        std::printf("score %d\n", out.score);
        std::printf("phase %d\n", out.phase);
        std::printf("moves %d\n", out.moves);
        std::printf("state %d\n", out.levelState);
        if (!totemLevels.empty()) std::printf("totems fired %d\n", out.totemsFired);
        std::printf("result %s\n", out.result > 0 ? "won" : out.result < 0 ? "lost" : "open");
        if (options.bonusLevel > 0)
            std::printf("bonuses used %llu\n",
                        static_cast<unsigned long long>(CPlayerProfile::getInstance().statistics.totalBonusCount));
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}

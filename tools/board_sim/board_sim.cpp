// board_sim: plays one round of a round mode headless and prints how it
// ends.
//
//   board_sim [--mode NAME] [--settings GROUP] [--level N] [--timer S] [--seed N] [--seconds S] [--dt D]
//             [--autoplay] [--forcewin] [--events] [--content DIR] [--totems LEVELS]
//             [--bonuses L]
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
// resource lists (default: the build's).
// With --bonuses every shop bonus slot is open at level L (1 to 4), so that
// long matches put bonuses on the board; the output then ends with the
// number of bonuses used.
// LEVELS gives the totems' shop levels as seven digits 0 to 4 in the order
// red, blue, green, orange, yellow, gray, violet; the totems then play on
// clips of fixed length and the output ends with the number fired.
// Exit code 0, or 2 for a bad argument, an unknown mode or missing content.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/board/Scorer.h"
#include "game/board/TotemManager.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/RoundModeFactory.h"
#include "kiln/src/app/Random.h"

namespace {

void printEvent(void*, const BoardEvent& e) {
    std::printf("event %.3f %s %d %d\n", static_cast<double>(e.clock), boardEventName(e.kind), e.a, e.b);
}

int usage(const char* why) {
    std::fprintf(
        stderr,
        "board_sim: %s\nusage: board_sim [--mode NAME] [--settings GROUP] [--level N] [--timer S] [--seed N] "
        "[--seconds S] [--dt D] [--autoplay] [--forcewin] [--events] [--content DIR] [--totems LEVELS] [--bonuses L]\n",
        why);
    return 2;
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    double seed = 1, seconds = 10, dt = 1.0 / 60.0, level = 1, timer = -1;
    bool autoplay = false, events = false, forceWin = false, modeGiven = false;
    std::string content = G4_RUN_DIR, modeName, settingsGroup;
    std::string totemLevels;
    double bonusLevel = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--autoplay") {
            autoplay = true;
        } else if (arg == "--forcewin") {
            forceWin = true;
        } else if (arg == "--mode" && hasValue) {
            modeName = argv[++i];
            modeGiven = true;
        } else if (arg == "--settings" && hasValue) {
            settingsGroup = argv[++i];
        } else if (arg == "--level" && hasValue) {
            if (!parseNumber(argv[++i], level) || level < 0 || level > 1000) return usage("bad level");
        } else if (arg == "--timer" && hasValue) {
            if (!parseNumber(argv[++i], timer) || timer <= 0 || timer > 36000) return usage("bad timer");
        } else if (arg == "--events") {
            events = true;
        } else if (arg == "--seed" && hasValue) {
            if (!parseNumber(argv[++i], seed) || seed < 0 || seed > 4294967295.0) return usage("bad seed");
        } else if (arg == "--seconds" && hasValue) {
            if (!parseNumber(argv[++i], seconds) || seconds < 0) return usage("bad seconds");
        } else if (arg == "--dt" && hasValue) {
            if (!parseNumber(argv[++i], dt) || dt <= 0 || dt > 1) return usage("bad dt");
        } else if (arg == "--bonuses" && hasValue) {
            if (!parseNumber(argv[++i], bonusLevel) || bonusLevel < 1 || bonusLevel > 4)
                return usage("bad bonus level");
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
    // documents it reads are found from the working folder.
    char scratch[] = "/tmp/board_sim.XXXXXX";
    if (!::mkdtemp(scratch)) return usage("cannot make a scratch folder");
    ::setenv("APPDATA", scratch, 1);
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

    // The level's settings, then the mode of the name.
    CGameSettings& settings = CGameSettings::getInstance();
    if (modeGiven || !settingsGroup.empty()) {
        settings.Clear();
        if (!settings.LoadGroup("game_settings_common", "game_elements", 0))
            return usage("cannot read the common settings");
        const std::string group = settingsGroup.empty() ? modeName : settingsGroup;
        if (!settings.LoadGroup("game_settings_roundmodes", group, static_cast<int>(level)) && !settingsGroup.empty())
            return usage(("no settings group " + settingsGroup).c_str());
    }
    if (timer > 0) {
        settings.SetInt("timer_mode", 3);
        settings.SetFloat("timer_medal_gold", static_cast<float>(timer));
    }
    CRoundMode* mode = nullptr;
    if (modeGiven) {
        // Modes that draw their layout when made draw it from the seed too
        // (the override keeps the particle manager from reseeding it).
        kiln::setRandomSeedOverride(static_cast<uint32_t>(seed));
        kiln::seedRandom(static_cast<uint32_t>(seed));
        mode = createRoundMode(modeName);
        if (!mode) return usage(("no round mode named '" + modeName + "'").c_str());
    }

    int status = 0;
    {
        BoardSimulation simulation(static_cast<uint32_t>(seed), mode);
        CGameController& controller = simulation.controller();
        if (events) simulation.board().SetEventSink(&printEvent, nullptr);
        if (bonusLevel > 0)
            for (auto& slot : controller.GetCurrentRoundMode()->bonusSlots)
                slot = {true, static_cast<int32_t>(bonusLevel)};
        std::string states = std::to_string(controller.levelState);
        std::string dump;
        int32_t score = 0, phase = 0, moves = 0, totemsFired = 0, result = 0;
        bool forced = false;
        const long frames = std::lround(seconds / dt);
        for (long i = 0; i < frames; ++i) {
            if (autoplay) static_cast<void>(simulation.AutoplayMove());
            if (forceWin && !forced && controller.levelState == CGameController::kPlaying) {
                controller.ForceWin();
                forced = true;
                states += " " + std::to_string(controller.levelState);
            }
            const int32_t before = controller.levelState;
            simulation.Frame(static_cast<float>(dt));
            if (controller.levelState != before) states += " " + std::to_string(controller.levelState);
            // The mode's verdict, kept once given (the mode goes with the level's end).
            if (CRoundMode* current = controller.GetCurrentRoundMode(); current && result == 0 && current->finished)
                result = 1;
            if (const CBoard* board = controller.GetBoard();
                board && result == 0 && (board->phase == BOARD_LOST_PENDING || board->phase == BOARD_LOST))
                result = -1;
            // The board goes with the level's end: keep what it last showed.
            if (const CBoard* board = controller.GetBoard()) {
                dump = board->Dump();
                score = board->scorer->GetScore();
                phase = board->phase;
                moves = board->moveCount;
                totemsFired = board->totems.firedCount;
            }
        }
        std::printf("states %s\n", states.c_str());
        std::printf("board\n%s", dump.c_str());
        std::printf("score %d\n", score);
        std::printf("phase %d\n", phase);
        std::printf("moves %d\n", moves);
        std::printf("state %d\n", controller.levelState);
        if (!totemLevels.empty()) std::printf("totems fired %d\n", totemsFired);
        std::printf("result %s\n", result > 0 ? "won" : result < 0 ? "lost" : "open");
        if (bonusLevel > 0)
            std::printf("bonuses used %llu\n",
                        static_cast<unsigned long long>(CPlayerProfile::getInstance().statistics.totalBonusCount));
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}

// The board simulator run as CI runs it: a board played headless under
// autoplay, printed as kind names with its score, phase and moves.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/modes/RoundModeFactory.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

struct SimRun {
    int exitCode = -1;
    std::string output;
};

SimRun runSim(const testsupport::TempDir& dir, const std::string& arguments) {
    const std::string command = std::string("'") + buildpaths::program("board_sim") + "' --content '" +
                                buildpaths::contentDir() + "/files' " + arguments + " > '" + dir.file("stdout.txt") +
                                "' 2> '" + dir.file("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::readFile(dir.file("stdout.txt"))};
}

// The lines after "board": eight rows of eight kind names.
int boardRows(const std::string& output) {
    std::istringstream in(output.substr(output.find("board\n") + 6));
    std::string line;
    int rows = 0;
    while (std::getline(in, line) && line.rfind("score ", 0) != 0) {
        std::istringstream words(line);
        std::string word;
        int n = 0;
        while (words >> word) ++n;
        if (n == 8) ++rows;
    }
    return rows;
}

// A run that plays its round to the end of the level and says whether it
// was won or lost, and only one of them.
void expectRoundToTheEnd(const testsupport::TempDir& dir, const std::string& arguments) {
    const SimRun run = runSim(dir, arguments);
    ASSERT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
    EXPECT_NE(run.output.find("state 11\n"), std::string::npos) << arguments << "\n" << run.output;
    const bool won = run.output.find("result won\n") != std::string::npos;
    const bool lost = run.output.find("result lost\n") != std::string::npos;
    EXPECT_TRUE(won != lost) << arguments << "\n" << run.output;
}

}  // namespace

TEST(BoardSim, AutoplayPlaysAndRepeats) {
    testsupport::TempDir dir;
    const SimRun first = runSim(dir, "--seed 3 --seconds 20 --autoplay --events");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_NE(first.output.find("board\n"), std::string::npos);
    EXPECT_EQ(boardRows(first.output), 8);
    EXPECT_NE(first.output.find("phase 0\n"), std::string::npos);
    EXPECT_NE(first.output.find(" swap "), std::string::npos) << "autoplay made no move";
    EXPECT_NE(first.output.find(" match "), std::string::npos);
    EXPECT_EQ(first.output.find("score 0\n"), std::string::npos) << "nothing was scored";
    // The same seed plays the same game; another seed another.
    EXPECT_EQ(runSim(dir, "--seed 3 --seconds 20 --autoplay --events").output, first.output);
    EXPECT_NE(runSim(dir, "--seed 4 --seconds 20 --autoplay --events").output, first.output);
    // Without autoplay nothing is swapped.
    EXPECT_EQ(runSim(dir, "--seed 3 --seconds 5 --events").output.find(" swap "), std::string::npos);
}

TEST(BoardSim, RoundRunsFromTheIntroIntoPlayAndAForcedWinToTheEnd) {
    testsupport::TempDir dir;
    // Intro, start sequence, then play, where a common round stays.
    const SimRun play = runSim(dir, "--mode common --seed 2 --seconds 4");
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_NE(play.output.find("states 1 2 3 4 5\n"), std::string::npos) << play.output;
    EXPECT_NE(play.output.find("state 5\n"), std::string::npos) << play.output;
    EXPECT_EQ(boardRows(play.output), 8);
    // A forced win: the end check, the win sequence, the results and done.
    const SimRun won = runSim(dir, "--mode common --seed 2 --seconds 10 --forcewin");
    ASSERT_EQ(won.exitCode, 0) << won.output;
    EXPECT_NE(won.output.find("states 1 2 3 4 5 6 8 10 11\n"), std::string::npos) << won.output;
    EXPECT_NE(won.output.find("phase 3\n"), std::string::npos) << won.output;
    EXPECT_NE(won.output.find("state 11\n"), std::string::npos) << won.output;
}

// With every totem at its top stage a long autoplayed round keeps calling
// and firing totems and is still in play at its end, the same way each time.
TEST(BoardSim, TotemsPlayALongSeededRound) {
    testsupport::TempDir dir;
    const SimRun run = runSim(dir, "--seed 3 --seconds 300 --autoplay --totems 4444444");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("state 5\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("phase 0\n"), std::string::npos) << run.output;
    const size_t fired = run.output.find("totems fired ");
    ASSERT_NE(fired, std::string::npos) << run.output;
    EXPECT_GT(std::atoi(run.output.c_str() + fired + 13), 5) << run.output;
    EXPECT_EQ(runSim(dir, "--seed 3 --seconds 300 --autoplay --totems 4444444").output, run.output);
    // Without totems nothing fires (and the line is not printed).
    EXPECT_EQ(runSim(dir, "--seed 3 --seconds 20 --autoplay").output.find("totems fired"), std::string::npos);
}

// Shop bonuses on long matches, at every level, over a long seeded game.
TEST(BoardSim, LongGamesWithBonusesPlayThrough) {
    testsupport::TempDir dir;
    for (const char* level : {"1", "2", "3", "4"}) {
        const SimRun run = runSim(dir, std::string("--seed 11 --seconds 400 --autoplay --bonuses ") + level);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(boardRows(run.output), 8) << level;
        EXPECT_NE(run.output.find("state 5\n"), std::string::npos) << run.output;
        const size_t used = run.output.find("bonuses used ");
        ASSERT_NE(used, std::string::npos) << run.output;
        EXPECT_GT(std::stoi(run.output.substr(used + 13)), 0) << "no bonus fired at level " << level;
    }
}

TEST(BoardSim, RefusesBadArguments) {
    testsupport::TempDir dir;
    for (const char* arguments :
         {"--dt 0", "--seed x", "--frames 3", "--seconds", "--mode ices", "--mode", "--mode Big_boom",
          "--mode 'common '", "--mode ''", "--timer 0", "--level -1", "--mode common --settings no_such_group",
          "--totems 123", "--totems 5000000", "--totems", "--bonuses 5", "--bonuses"})
        EXPECT_EQ(runSim(dir, arguments).exitCode, 2) << arguments;
    EXPECT_EQ(runSim(dir, "--content /nonexistent").exitCode, 2);
}

// A collect round ends by itself: under a countdown clock the autoplayed
// round is won or lost, runs to the end of the level and says which.
TEST(BoardSim, CollectModeRoundEndsWithAResult) {
    testsupport::TempDir dir;
    const SimRun run = runSim(dir, "--mode get_scores --autoplay --timer 15 --seed 5 --seconds 40");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("state 11\n"), std::string::npos) << run.output;
    const bool won = run.output.find("result won\n") != std::string::npos;
    const bool lost = run.output.find("result lost\n") != std::string::npos;
    EXPECT_TRUE(won != lost) << run.output;
    // A loss passes the lose sequence, a win the win sequence.
    EXPECT_NE(run.output.find(won ? " 6 8 10 11\n" : " 6 9 10 11\n"), std::string::npos) << run.output;
    // Without a move no crystal is collected: the round is lost when its two seconds are up.
    const SimRun idle = runSim(dir, "--mode get_crystals --timer 2 --seed 5 --seconds 15");
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_NE(idle.output.find("result lost\n"), std::string::npos) << idle.output;
    EXPECT_NE(idle.output.find("state 11\n"), std::string::npos) << idle.output;
}

// The harvest and puzzle rounds play to their end under autoplay: parts fall
// out or the clock runs out; the layout is cleared or no move is left. The
// memory and mosaic rounds end when their cards or tiles are done or the
// clock runs out.
TEST(BoardSim, HarvestAndPuzzleRoundsEndWithAResult) {
    testsupport::TempDir dir;
    for (const char* mode : {"harvest", "puzzle", "memory_game", "mosaic"}) {
        const SimRun run = runSim(dir, std::string("--mode ") + mode + " --autoplay --timer 60 --seed 3 --seconds 90");
        ASSERT_EQ(run.exitCode, 0) << mode << run.output;
        EXPECT_NE(run.output.find("state 11\n"), std::string::npos) << mode << run.output;
        const bool won = run.output.find("result won\n") != std::string::npos;
        const bool lost = run.output.find("result lost\n") != std::string::npos;
        EXPECT_TRUE(won != lost) << mode << run.output;
    }
}

// The ice, frenzy, frog, combo and cloud rounds, autoplayed under a
// countdown clock, end with a result and run on to the end of the level
// (iced chips left on the board do not hold the end).
TEST(BoardSim, TimedRoundsEndWithAResult) {
    testsupport::TempDir dir;
    for (const char* arguments : {"--mode ice --autoplay --timer 30 --seed 5 --seconds 60",
                                  "--mode mad_rush --autoplay --timer 30 --seed 5 --seconds 60",
                                  "--mode catch_the_frog --autoplay --timer 60 --seed 5 --seconds 90",
                                  "--mode combo --autoplay --timer 60 --seed 5 --seconds 90",
                                  "--mode dark_mode --autoplay --timer 60 --seed 5 --seconds 90"}) {
        expectRoundToTheEnd(dir, arguments);
    }
}

// Rounds won by what the autoplayed moves bring about: coins brought down to
// the bottom row, used fire shards feeding the fire, matches on the plated
// cells. With time enough each is won; without a move no coin reaches the
// trays, the fire only sinks and the plates stay, and the round is lost when
// its time is up.
TEST(BoardSim, ModeRoundsAreWonByPlayAndLostIdle) {
    testsupport::TempDir dir;
    const struct {
        const char* mode;
        const char* played;  // arguments of a round with moves
    } cases[] = {
        {"dudodaruvo", "--autoplay --timer 300 --seed 5 --seconds 330"},
        {"sacred_fire", "--autoplay --timer 200 --seed 5 --seconds 230"},
        {"gold_rush", "--autoplay --timer 200 --seed 2 --seconds 230"},
    };
    for (const auto& c : cases) {
        const SimRun run = runSim(dir, std::string("--mode ") + c.mode + " " + c.played);
        ASSERT_EQ(run.exitCode, 0) << c.mode << run.output;
        EXPECT_NE(run.output.find("result won\n"), std::string::npos) << c.mode << run.output;
        EXPECT_NE(run.output.find(" 6 8 10 11\n"), std::string::npos) << c.mode << run.output;
        const SimRun idle = runSim(dir, std::string("--mode ") + c.mode + " --timer 3 --seed 5 --seconds 15");
        ASSERT_EQ(idle.exitCode, 0) << c.mode << idle.output;
        EXPECT_NE(idle.output.find("result lost\n"), std::string::npos) << c.mode << idle.output;
    }
}

// The soak's short run: many rounds of every built mode in one process, each
// played to a result or its time, counted once; the sanitizer build runs the
// same rounds with its checks.
TEST(BoardSim, SoakPlaysEveryBuiltModeInOneProcess) {
    testsupport::TempDir dir;
    const SimRun run = runSim(dir, "--soak 40 --seed 11");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    long rounds = 0, modes = 0, won = 0, lost = 0, open = 0;
    const size_t at = run.output.find("soak rounds ");
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, "soak rounds %ld modes %ld won %ld lost %ld open %ld", &rounds,
                          &modes, &won, &lost, &open),
              5)
        << run.output;
    EXPECT_EQ(rounds, 40);
    EXPECT_GE(modes, 9);
    EXPECT_EQ(won + lost + open, rounds);
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
    EXPECT_NE(run.output.find("soak 40/40 rss "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("rss first "), std::string::npos) << run.output;
}

// A spring round under autoplay: the moves dig the channel until the water
// reaches the goal or the clock runs out, on a random path (level 1) and on
// the fixed path of level 2; the round runs on through the flowers to the
// end of the level.
TEST(BoardSim, SpringRoundEndsWithAResult) {
    testsupport::TempDir dir;
    for (const char* arguments : {"--mode spring --autoplay --timer 120 --seed 3 --seconds 150",
                                  "--mode spring --level 2 --autoplay --timer 120 --seed 5 --seconds 150"}) {
        expectRoundToTheEnd(dir, arguments);
    }
}

// The snake rounds under autoplay end with a result: hunting, cutting (level
// 1) and pushing (level 4). Left alone under a long clock, the spiral snake
// reaches the frog or slides back to its start, and the round is lost well
// before the clock runs out.
TEST(BoardSim, SnakeRoundsEndWithAResult) {
    testsupport::TempDir dir;
    for (const char* arguments : {"--mode snake_hunter --autoplay --timer 60 --seed 5 --seconds 90",
                                  "--mode save_the_frog --autoplay --timer 60 --seed 5 --seconds 90",
                                  "--mode save_the_frog --level 4 --autoplay --timer 60 --seed 5 --seconds 90"}) {
        expectRoundToTheEnd(dir, arguments);
    }
    for (const char* level : {"1", "4"}) {
        const SimRun idle =
            runSim(dir, std::string("--mode save_the_frog --level ") + level + " --timer 1000 --seed 5 --seconds 90");
        ASSERT_EQ(idle.exitCode, 0) << level << idle.output;
        EXPECT_NE(idle.output.find("result lost\n"), std::string::npos) << level << idle.output;
    }
}

// An archeology round under autoplay: the moves dig out the statues until
// all are found or the clock runs out, on the first level and on a level with
// a shorter landfall; the round runs on to the end of the level. Without a
// move no statue is found and the round is lost when its time is up.
TEST(BoardSim, ArcheologyRoundEndsWithAResult) {
    testsupport::TempDir dir;
    for (const char* arguments : {"--mode archeology --autoplay --timer 120 --seed 3 --seconds 150",
                                  "--mode archeology --level 4 --autoplay --timer 120 --seed 5 --seconds 150"}) {
        expectRoundToTheEnd(dir, arguments);
    }
    const SimRun idle = runSim(dir, "--mode archeology --timer 3 --seed 5 --seconds 15");
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_NE(idle.output.find("result lost\n"), std::string::npos) << idle.output;
}

// Quest rounds under autoplay: the tasks of level 1 (red gems, matches of
// four, points) are all done before the clock runs out and the round is won
// at once; those of level 2 (with a cause and a condition) end with a result
// either way; without a move no task is done and the round is lost.
TEST(BoardSim, QuestRoundsAreDecidedByTheirTasks) {
    testsupport::TempDir dir;
    const SimRun played = runSim(dir, "--mode quest --autoplay --timer 120 --seed 4 --seconds 150");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("result won\n"), std::string::npos) << played.output;
    expectRoundToTheEnd(dir, "--mode quest --level 2 --autoplay --timer 90 --seed 6 --seconds 120");
    const SimRun idle = runSim(dir, "--mode quest --timer 3 --seed 5 --seconds 15");
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_NE(idle.output.find("result lost\n"), std::string::npos) << idle.output;
}

// A big-boom round under autoplay: every turn leaves holes, the turn end
// fills the board up again, and the tasks of the level are done turn by
// turn until the round is won and runs on to the end of the level. Without
// a move no task is done and the round stays open: the mode never loses.
TEST(BoardSim, BigBoomRoundIsWonTurnByTurn) {
    testsupport::TempDir dir;
    for (const char* arguments : {"--mode big_boom --autoplay --seed 5 --seconds 120",
                                  "--mode big_boom --level 2 --autoplay --seed 3 --seconds 200"}) {
        const SimRun run = runSim(dir, arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("result won\n"), std::string::npos) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(" 6 8 10 11\n"), std::string::npos) << arguments << "\n" << run.output;
    }
    const SimRun idle = runSim(dir, "--mode big_boom --timer 3 --seed 5 --seconds 15");
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_NE(idle.output.find("result open\n"), std::string::npos) << idle.output;
}

// The boss fight on fixed clips: autoplayed under its own clock (the bar
// cools, the boss attacks, fire tokens warm it) it ends won or lost and runs
// on through the boss's exit or howl to the end of the level; a forced win
// gets there too.
TEST(BoardSim, BossFightEndsWithAResult) {
    testsupport::TempDir dir;
    for (const char* arguments :
         {"--mode dooms_day --autoplay --seed 5 --seconds 120", "--mode dooms_day --autoplay --seed 9 --seconds 120"}) {
        expectRoundToTheEnd(dir, arguments);
    }
    const SimRun forced = runSim(dir, "--mode dooms_day --autoplay --forcewin --seed 3 --seconds 60");
    ASSERT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_NE(forced.output.find("result won\n"), std::string::npos) << forced.output;
    EXPECT_NE(forced.output.find("state 11\n"), std::string::npos) << forced.output;
}

// Every name the factory knows plays a seeded round through board_sim to a
// result: the plain round by a forced win, the boss fight on its fixed clips
// under its own clock, every other mode under autoplay on a one-minute clock
// (a big-boom round is never lost and is won on this seed).
TEST(BoardSim, EveryFactoryNamePlaysToAResult) {
    testsupport::TempDir dir;
    for (const std::string name : kMechanicsNames) {
        std::string arguments = "--mode " + name + " --seed 5 --seconds 150 ";
        if (name == "common")
            arguments += "--forcewin";
        else if (name == "dooms_day")
            arguments += "--autoplay";
        else
            arguments += "--autoplay --timer 60";
        expectRoundToTheEnd(dir, arguments);
    }
}

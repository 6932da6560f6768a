#include "kiln/src/resource/FileLookup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

void touchFile(const std::string& path) {
    std::ofstream(path) << "x";
}

// Gives the folder a modification time `secondsAgo` in the past, as a folder
// of shipped content has.
void ageFolder(const std::string& folder, int secondsAgo) {
    timespec times[2];
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &times[0]), 0);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

}  // namespace

// Names that differ from the files on disk in case are found through the
// folder's listing, which a lookup keeps while the folder is unchanged:
// files added to or taken from the folder are seen at the next lookup,
// whether the folder changed just now or its time was set back since.
TEST(FileLookup, CaseBlindLookupsFollowTheFolderAsItChanges) {
    testsupport::TempDir root;
    const std::string folder = root.file("Pics");
    std::filesystem::create_directory(folder);
    touchFile(folder + "/Stone.PNG");
    ageFolder(folder, 60);

    EXPECT_EQ(kiln::findFile(root.file("pics/stone.png")), folder + "/Stone.PNG");
    EXPECT_EQ(kiln::findFile(root.file("PICS/STONE.png")), folder + "/Stone.PNG");
    EXPECT_EQ(kiln::findFile(root.file("pics/stone.crn")), "");

    touchFile(folder + "/Stone.crn");
    EXPECT_EQ(kiln::findFile(root.file("pics/stone.CRN")), folder + "/Stone.crn");
    std::filesystem::remove(folder + "/Stone.crn");
    EXPECT_EQ(kiln::findFile(root.file("pics/stone.crn")), "");

    touchFile(folder + "/Stone.dds");
    ageFolder(folder, 30);
    EXPECT_EQ(kiln::findFile(root.file("pics/STONE.dds")), folder + "/Stone.dds");
    std::filesystem::remove(folder + "/Stone.PNG");
    ageFolder(folder, 20);
    EXPECT_EQ(kiln::findFile(root.file("pics/stone.png")), "");
    EXPECT_EQ(kiln::findFile(root.file("pics/stone.dds")), folder + "/Stone.dds");
}

// The file chooser's list: the entries of a folder (way up, folders, the
// files the filter lets through, each sorted without regard to case), the
// steps into and out of folders within the root, the selection and its
// path, the window of rows and an unreadable folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/screens/debug/FileChooserList.h"
#include "tests/support/TestSupport.h"

namespace {

using Filter = FileChooserList::Filter;

// A folder gets a trailing slash, so one comparison of the whole vector checks the order, the
// names and which entries are folders.
std::vector<std::string> names(const FileChooserList& list) {
    std::vector<std::string> out;
    for (const FileChooserList::Entry& entry : list.entries()) out.push_back(entry.name + (entry.folder ? "/" : ""));
    return out;
}

// Matches the bare name, without the slash that names() adds. An absent entry gives -1, an index
// that activate() must refuse.
int indexOf(const FileChooserList& list, const std::string& name) {
    const auto& entries = list.entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return static_cast<int>(i);
    return -1;
}

// root: b.VTA a.vta notes.txt scene.vta.bak Zed/ alpha/{x.vta, deep/}
class ChooserList : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root.file("Zed"));
        // Creates alpha on the way to deep, so the folder is there when alpha/x.vta is written.
        std::filesystem::create_directories(root.file("alpha/deep"));
        // Byte order would put Zed before alpha, since capitals come first; only a sort that
        // ignores case lists alpha first.
        for (const char* file : {"b.VTA", "a.vta", "notes.txt", "scene.vta.bak", "alpha/x.vta"})
            testsupport::writeFile(root.file(file), "x");
    }

    // Each test gets its own fixture object and so its own folder: a test may delete files without
    // disturbing the others.
    testsupport::TempDir root;
};

TEST(ChooserFilter, SceneFilesAreVtaOfAnyCaseAndAllTakesEverything) {
    const struct {
        const char* name;
        // The answer expected of kVtaFiles; a bare "vta" and a name that is nothing but the
        // extension are both refused.
        bool scene;
    } cases[] = {
        {"a.vta", true}, {"B.VTA", true}, {"c.Vta", true},      {"scene.vta.bak", false},
        {"vta", false},  {".vta", false}, {"notes.txt", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileChooserList::passes(c.name, Filter::kVtaFiles), c.scene) << c.name;
        EXPECT_TRUE(FileChooserList::passes(c.name, Filter::kAllFiles)) << c.name;
    }
    EXPECT_STREQ(FileChooserList::filterName(Filter::kVtaFiles), "VTA file");
    EXPECT_STREQ(FileChooserList::filterName(Filter::kAllFiles), "All");
}

TEST_F(ChooserList, ListsFoldersThenFilteredFilesEachSortedWithoutCase) {
    FileChooserList list(root.path(), 5);
    EXPECT_EQ(list.getFilter(), Filter::kVtaFiles);
    EXPECT_EQ(names(list), (std::vector<std::string>{"alpha/", "Zed/", "a.vta", "b.VTA"})) << "no way up at the root";
    list.setFilter(Filter::kAllFiles);
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"alpha/", "Zed/", "a.vta", "b.VTA", "notes.txt", "scene.vta.bak"}));
}

TEST_F(ChooserList, StepsIntoFoldersAndBackUpToTheRootOnly) {
    FileChooserList list(root.path(), 5);
    // activate() answers true when it changes folder; a file row or an index outside the list
    // answers false.
    EXPECT_TRUE(list.activate(indexOf(list, "alpha")));
    EXPECT_EQ(list.folder(), "alpha");
    EXPECT_EQ(names(list), (std::vector<std::string>{"../", "deep/", "x.vta"}));
    EXPECT_TRUE(list.activate(indexOf(list, "deep")));
    EXPECT_EQ(list.folder(), "alpha/deep");
    EXPECT_EQ(names(list), (std::vector<std::string>{"../"}));
    // Row 0 is the way up in both folders: the first call goes from alpha/deep to alpha, the
    // second from alpha to the root.
    EXPECT_TRUE(list.activate(0));
    EXPECT_TRUE(list.activate(0));
    EXPECT_EQ(list.folder(), "");
    EXPECT_EQ(indexOf(list, ".."), -1);
    // The root lists four entries, rows 0 to 3, so 4 is the first index past the end.
    for (int outside : {-1, 4, 99}) EXPECT_FALSE(list.activate(outside)) << outside;
    EXPECT_EQ(list.folder(), "");
}

TEST_F(ChooserList, ASelectedFileGivesItsFullPathWhileItExists) {
    FileChooserList list(root.path(), 5);
    EXPECT_EQ(list.chosenPath(), "") << "nothing selected";
    list.activate(indexOf(list, "alpha"));
    // False here still selects the row: only the folder stays the same.
    EXPECT_FALSE(list.activate(indexOf(list, "x.vta")));
    EXPECT_EQ(list.selection(), indexOf(list, "x.vta"));
    const std::string expected = std::filesystem::absolute(root.file("alpha/x.vta")).lexically_normal().string();
    EXPECT_EQ(list.chosenPath(), expected);
    // The file goes after it was selected, so chosenPath() has to look at the disk when asked.
    std::filesystem::remove(root.file("alpha/x.vta"));
    EXPECT_EQ(list.chosenPath(), "") << "the file went";
    list.activate(0);
    EXPECT_EQ(list.selection(), FileChooserList::kNoSelection) << "a new folder drops the selection";
}

TEST_F(ChooserList, TheWindowOfRowsStaysInsideTheList) {
    FileChooserList list(root.path(), 3);
    list.setFilter(Filter::kAllFiles);  // six entries
    // Each step starts where the last one ended. Six entries in a window of three allow a first
    // row of 0 to 3: 3 + 5 is held at 3, and 1 - 9 at 0.
    const struct { int delta, first; } steps[] = {{1, 1}, {2, 3}, {5, 3}, {-2, 1}, {-9, 0}};
    for (const auto& s : steps) {
        list.scroll(s.delta);
        EXPECT_EQ(list.firstVisible(), s.first) << s.delta;
    }
    // Moves off the top first. The four VTA entries would still allow a first row of 1, so the 0
    // below shows a reset and not mere clamping.
    list.scroll(2);
    list.setFilter(Filter::kVtaFiles);
    EXPECT_EQ(list.firstVisible(), 0) << "a new listing starts at the top";
    FileChooserList longer(root.path(), 10);
    longer.scroll(3);
    EXPECT_EQ(longer.firstVisible(), 0) << "a list shorter than the window does not move";
}

TEST(ChooserListUnreadable, AFolderThatCannotBeReadListsNothingWithALogLine) {
    // Must stand before the list, whose constructor already reads the folder and logs the failure.
    testsupport::CapturedOutput out;
    FileChooserList list("/nonexistent/folder/for/the/chooser", 5);
    EXPECT_TRUE(list.entries().empty());
    EXPECT_TRUE(out.contains("File chooser: can't list")) << out.text();
}

}  // namespace

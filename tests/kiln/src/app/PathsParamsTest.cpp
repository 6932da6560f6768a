#include <gtest/gtest.h>

#include "kiln/src/app/Params.h"
#include "kiln/src/app/Paths.h"
#include "tests/support/TestSupport.h"

using namespace kiln;

TEST(Paths, Table) {
    EXPECT_EQ(fileExtension("a.b/c"), "b/c");
    EXPECT_EQ(fileExtension("dir/pic.tar.png"), "png");
    EXPECT_EQ(fileExtension("noext"), "noext");
    EXPECT_EQ(pathFolder("dir/sub\\file.png"), "dir/sub\\");
    EXPECT_EQ(pathFolder("file.png"), "");
    EXPECT_EQ(toBackslashPath("a/b/c"), "a\\b\\c");
    std::string p = "a\\b//c";
    normalizePath(p);
    EXPECT_EQ(p, "a/b/c");
    p = "x\\\\/y///z";
    normalizePath(p);
    EXPECT_EQ(p, "x/y/z");
}

TEST(Paths, FilesExistAndRemove) {
    testsupport::TempDir dir;
    const std::string f = dir.file("a.txt");
    EXPECT_FALSE(fileExists(f));
    EXPECT_FALSE(removeFile(f));
    testsupport::writeFile(f, "x");
    EXPECT_TRUE(fileExists(f));
    EXPECT_TRUE(removeFile(f));
    EXPECT_FALSE(fileExists(f));
    testsupport::ScopedEnv tmp("TMPDIR", "/var/tmp/");
    EXPECT_EQ(getTempFolder(), "/var/tmp");
}

TEST(Params, ReadersChangeOutputOnlyWhenPresentAndValid) {
    const ParamMap params = {{"s", "text"}, {"f", "2.5"},    {"i", "16777217"}, {"neg", "-7"},
                             {"t", "TRUE"}, {"fa", "False"}, {"bad", "yes"},    {"huge", "99999999999"}};
    std::string s = "keep";
    EXPECT_FALSE(readParamString(params, "missing", s));
    EXPECT_EQ(s, "keep");
    EXPECT_TRUE(readParamString(params, "s", s));
    EXPECT_EQ(s, "text");

    float f = -1;
    EXPECT_TRUE(readParamFloat(params, "f", f));
    EXPECT_EQ(f, 2.5f);

    int i = 3;
    EXPECT_FALSE(readParamInt(params, "missing", i));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(readParamInt(params, "i", i));
    EXPECT_EQ(i, 16777216);  // through a 32-bit float
    EXPECT_TRUE(readParamInt(params, "neg", i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(readParamInt(params, "huge", i));
    EXPECT_EQ(i, 2147483647);

    bool b = false;
    EXPECT_TRUE(readParamBool(params, "t", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(readParamBool(params, "fa", b));
    EXPECT_FALSE(b);
    b = true;
    EXPECT_FALSE(readParamBool(params, "bad", b));
    EXPECT_TRUE(b);
}

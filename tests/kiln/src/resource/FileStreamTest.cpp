#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "kiln/src/resource/FileStream.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/support/TestSupport.h"

using kiln::FileStream;
using resourcetest::CapturedOutput;
using resourcetest::ScopedCwd;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

std::string scrambled(std::string text) {
    kiln::scrambleXmb(reinterpret_cast<uint8_t*>(text.data()), text.size());
    return text;
}

}  // namespace

TEST(FileStream, ExtensionAndResolvedPath) {
    const std::pair<const char*, const char*> extensions[] = {
        {"./a.xml", "./a.xml"}, {"Data/X.PNG", "png"}, {"a.b.XML", "b.xml"}, {"noext", "noext"}, {"xml/f.xml", "xml"},
    };
    for (const auto& [path, extension] : extensions) EXPECT_EQ(FileStream::getExtension(path), extension) << path;

    TempDir dir;
    writeFile(dir.file("xml/here.xml"), "x");
    ScopedCwd cwd(dir.path());
    EXPECT_EQ(FileStream::resolvePath("xml/here.xml"), "xml/here.xml");
    EXPECT_EQ(FileStream::resolvePath("xml/fonts.xml"), "xml/fonts.XMB");
    EXPECT_EQ(FileStream::resolvePath("pic.png"), "pic.png");
    EXPECT_EQ(FileStream::resolvePath("./a.xml"), "./a.xml");  // its extension is not "xml"
}

TEST(FileStream, ReadsWholeOrInChunksWithTrailingNul) {
    TempDir dir;
    writeFile(dir.file("ten.bin"), "0123456789");
    FileStream stream;
    ASSERT_TRUE(stream.open(dir.file("ten.bin"), 4, true));
    EXPECT_EQ(stream.getSize(), 10);
    EXPECT_EQ(stream.getBytesRead(), 4);
    EXPECT_FALSE(stream.isFinished());
    stream.readChunk(4);
    EXPECT_EQ(stream.getBytesRead(), 8);
    stream.readChunk(4);
    EXPECT_TRUE(stream.isFinished());
    EXPECT_EQ(stream.getBytesRead(), 10);
    EXPECT_STREQ(stream.getText(), "0123456789");

    // Reopening replaces the content, with a warning.
    CapturedOutput out;
    ASSERT_TRUE(stream.open(dir.file("ten.bin"), 0, false));
    EXPECT_EQ(out.text(), "Warning! file already assigned!!!!\n");
    EXPECT_TRUE(stream.isFinished());
    EXPECT_EQ(std::string(stream.getText(), 10), "0123456789");

    stream.close();
    EXPECT_EQ(stream.getData(), nullptr);
    EXPECT_EQ(stream.getSize(), 0);
}

TEST(FileStream, ChunksLeftAreReadByGetData) {
    TempDir dir;
    writeFile(dir.file("Mixed/Case.TXT"), "abcdefghij");
    ScopedCwd cwd(dir.path());
    FileStream stream;
    ASSERT_TRUE(stream.open("mixed\\case.txt", 3, true));  // case and separators as data writes them
    EXPECT_STREQ(stream.getText(), "abcdefghij");
    EXPECT_TRUE(stream.isFinished());
}

TEST(FileStream, FileThatShrankFinishesAtItsNewEnd) {
    TempDir dir;
    writeFile(dir.file("f.bin"), "0123456789");
    FileStream stream;
    ASSERT_TRUE(stream.open(dir.file("f.bin"), 4, true));
    ASSERT_EQ(::truncate(dir.file("f.bin").c_str(), 6), 0);
    EXPECT_STREQ(stream.getText(), "012345");
    EXPECT_TRUE(stream.isFinished());
    EXPECT_EQ(stream.getSize(), 6);
}

TEST(FileStream, MissingXmlIsReadFromItsScrambledTwin) {
    TempDir dir;
    const std::string text =
        "<?xml version=\"1.0\"?>\n<document><resource id=\"a\" type=\"int\">5</resource></document>";
    writeFile(dir.file("xml/a.XMB"), scrambled(text));
    ScopedCwd cwd(dir.path());

    FileStream stream;
    ASSERT_TRUE(stream.open("xml/a.xml", 7, true));  // the chunk size does not apply to ".XMB"
    EXPECT_TRUE(stream.isFinished());
    EXPECT_EQ(stream.getChunkSize(), -1);
    EXPECT_EQ(stream.getText(), text);

    CapturedOutput out;
    EXPECT_FALSE(stream.open("xml/b.xml", 0, true));
    EXPECT_EQ(out.text(), "Warning! file already assigned!!!!\nError! Can't load file xml/b.XMB\n");
    EXPECT_EQ(stream.getData(), nullptr);
}

TEST(FileStream, EmptyOrMissingFilesFail) {
    TempDir dir;
    writeFile(dir.file("empty.txt"), "");
    FileStream stream;
    CapturedOutput out;
    EXPECT_FALSE(stream.open(dir.file("empty.txt"), 0, true));
    EXPECT_FALSE(stream.open(dir.file("none.txt"), 0, true));
    EXPECT_FALSE(stream.open(dir.path(), 0, true));  // a folder
    EXPECT_EQ(out.text(), "Error! Can't load file " + dir.file("empty.txt") + "\nError! Can't load file " +
                              dir.file("none.txt") + "\nError! Can't load file " + dir.path() + "\n");
    EXPECT_EQ(stream.getData(), nullptr);
}

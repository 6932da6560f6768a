// The VTA viewer's scene reader: a missing file, damaged files and compact
// records leave an empty scene and answer false; a whole file is read object
// by object and each object's draw is prepared without reaching the renderer.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kiln/src/graphics/ParserVTAScene.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"

namespace {

using ViewerScene = vtatest::VtaFixture;

const char* const kTwoObjects =
    "length 2\n"
    "object glow\n  property intensive = true\n  texture 1 tex\n  quad 0 0 0 10 10 0 0 1 1\n"
    "object plate\n  texture 1 tex\n  channel 3 0:0.5\n  quad 20 0 0 10 10 0 0 1 1\n";

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    testsupport::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST_F(ViewerScene, AWholeFileIsReadAndItsObjectsPreparedWithoutDrawing) {
    writeBytes(dir.file("two.vta"), vtatest::sceneBytes(kTwoObjects));
    kiln::ParserVTAScene scene;
    ASSERT_TRUE(scene.LoadFromFile(dir.file("two.vta")));
    ASSERT_EQ(scene.model().objects().size(), 2u);
    EXPECT_FLOAT_EQ(scene.model().getDuration(), 2.0f);
    scene.draw(kiln::Matrix4::identity(), 0.5f, 0.5f, false);
    EXPECT_TRUE(geometry.draws.empty()) << "the viewer submits nothing";
    const auto* glow = dynamic_cast<const kiln::ParserVTAObject*>(scene.model().objects()[0]);
    const auto* plate = dynamic_cast<const kiln::ParserVTAObject*>(scene.model().objects()[1]);
    ASSERT_TRUE(glow && plate);
    EXPECT_EQ(glow->preparedBlend(), 2) << "intensive objects add";
    EXPECT_EQ(plate->preparedBlend(), 1) << "half opacity blends";
    EXPECT_FLOAT_EQ(plate->preparedMaterial().mixColor.a, 0.5f);
    EXPECT_NE(plate->preparedMaterial().textures[kiln::kSlotDiffuse], nullptr);
}

TEST_F(ViewerScene, MissingDamagedAndCompactFilesLeaveAnEmptySceneAndAnswerFalse) {
    const std::vector<uint8_t> whole = vtatest::sceneBytes(kTwoObjects);
    ASSERT_GT(whole.size(), 16u);
    // Cut inside the second record, and a header promising more objects than there are.
    writeBytes(dir.file("cut.vta"), std::vector<uint8_t>(whole.begin(), whole.end() - 9));
    std::vector<uint8_t> overcount = whole;
    overcount[4] = 0xFF;
    overcount[5] = 0xFF;
    writeBytes(dir.file("overcount.vta"), overcount);
    writeBytes(dir.file("empty.vta"), {});
    writeBytes(dir.file("compact.vta"),
               vtatest::sceneBytes("length 1\nobject c\n  layout compact\n  quad 0 0 0 1 1 0 0 1 1\n"));
    const char* files[] = {"nowhere.vta", "cut.vta", "overcount.vta", "empty.vta", "compact.vta"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        kiln::ParserVTAScene scene;
        writeBytes(dir.file("two.vta"), whole);
        ASSERT_TRUE(scene.LoadFromFile(dir.file("two.vta")));
        testsupport::CapturedOutput out;
        EXPECT_FALSE(scene.LoadFromFile(dir.file(file)));
        EXPECT_TRUE(scene.model().objects().empty()) << "the scene read before is gone";
        EXPECT_TRUE(out.contains("ParserVTAScene::LoadFromFile()")) << out.text();
    }
}

TEST(ViewerSceneSingleton, IsMadeAtFirstUseAndReleased) {
    kiln::ParserVTAScene& scene = kiln::vtaViewerScene();
    EXPECT_EQ(&scene, &kiln::vtaViewerScene());
    EXPECT_TRUE(scene.model().objects().empty());
    kiln::releaseVtaViewerScene();
    kiln::releaseVtaViewerScene();
}

}  // namespace

/*
 * Loads built scene files into models, looks up named objects in them, and turns their world
 * positions into window pixels. MapView::fromShippedScenes does the loading in one go: cap tags,
 * camera position, one spawn point per temple, then the combined view and projection matrix. It
 * hands out a view only when all of these were found, so the accessors need no checks of their
 * own. Cap positions are looked up by tag name on each call, while the spawn points and the matrix
 * stay fixed. Temples are numbered by their place in kNames throughout.
 */
#pragma once
// What the quest map's content tests share: the shipped scenes read from the
// working folder, the names the map creates them by, and the map's view as
// its camera tag sets it up (target (0, -17, 0), up +y, 27.5 degrees on a
// wide window, near 1, far -1), with world points projected to window pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/RenderMath.h"
#include "tools/buildpaths/BuildPaths.h"

namespace questmaptest {

// The place in this list is the temple's number. Tags, spawn objects and scene ids are all built
// from these names, so reordering them renumbers the temples for every caller.
inline constexpr const char* kNames[5] = {"alpha", "bravo", "charlie", "delta", "echo"};
inline constexpr int kStepsPerTemple = 5;

// Tests read content from the build's run folder; those that load resource lists by relative path
// also make it their working folder.
inline std::string runDir() {
    return buildpaths::runDir();
}

// The scene of resource `id` as built into vta/<id>.vta; null when missing.
inline std::unique_ptr<kiln::VTAModel> loadModel(const std::string& run, const std::string& id) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
    // fails to open yields no bytes and ends in the null return below.
    std::ifstream file(run + "/vta/" + id + ".vta", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return std::unique_ptr<kiln::VTAModel>(kiln::VTAModel::create(bytes.data(), bytes.size()));
}

// Where the object `name` stands at the scene's start.
inline std::optional<kiln::Vector3> objectPosition(const kiln::VTAModel& model, const std::string& name) {
    for (kiln::VTAObject* object : model.objects()) {
        if (object->name() != name) continue;
        // Poses the object at time 0 before its position is read. This changes the object even
        // though the model is const, so an earlier time set on it is lost.
        object->setTime(0.0f, 0.0f);
        return object->getPosition();
    }
    return std::nullopt;
}

// The map's own scenes, by the names the map creates them by.
inline std::vector<std::string> mapSceneIds() {
    // The waypoint scenes are not in this list, because their number depends on the steps of each
    // path.
    std::vector<std::string> ids = {"quest_background",
                                    "quest_fog",
                                    "quest_temple_glow",
                                    "quest_ocean_a",
                                    "quest_ocean_b",
                                    "quest_waterfall_a",
                                    "quest_waterfall_b",
                                    "quest_waterfall_c",
                                    "quest_cap_tags",
                                    "quest_camera_tag",
                                    "quest_hover_start_vta",
                                    "quest_hover_idle_vta",
                                    "quest_cap_good_available",
                                    "quest_cap_evil_available",
                                    "quest_cap_opened_effect_arrow",
                                    "quest_cap_opened_effect_pole",
                                    "quest_ziggurat",
                                    "check_map_in_vta",
                                    "check_map_idle_vta",
                                    "x_map_in_vta",
                                    "x_map_idle_vta",
                                    "achievements_frame_vta"};
    for (int k = 1; k <= 4; ++k) ids.push_back("quest_clouds_" + std::to_string(k));
    for (int k = 1; k <= 3; ++k) ids.push_back("quest_bird_" + std::to_string(k));
    for (const char* style : {"good", "evil"})
        for (const char* look : {"bronze", "closed", "gold", "opened", "silver"})
            ids.push_back(std::string("quest_cap_") + style + "_" + look);
    // The empty suffix stands for the plain temple scene, so each temple adds three ids, such as
    // quest_temple_alpha, quest_temple_alpha_completed and quest_temple_alpha_dust.
    for (const char* name : kNames)
        for (const char* suffix : {"", "_completed", "_dust"})
            ids.push_back(std::string("quest_temple_") + name + suffix);
    for (const char* name : kNames) ids.push_back(std::string("quest_success_") + name);
    return ids;
}

inline std::string capTag(int temple, int step) {
    char tag[24];
    // The step is padded to two digits: temple 0, step 1 gives tag_alpha_01. The temple must be 0
    // to 4, and steps count from 1.
    std::snprintf(tag, sizeof tag, "tag_%s_%.2d", kNames[temple], step);
    return tag;
}

struct ScreenPoint {
    float x = 0, y = 0;
};

class MapView {
public:
    // Null when a scene the view reads is missing.
    static std::unique_ptr<MapView> fromShippedScenes(const std::string& run, int width, int height) {
        // The constructor is private, which make_unique could not reach, hence the explicit new.
        auto view = std::unique_ptr<MapView>(new MapView(width, height));
        view->tags_ = loadModel(run, "quest_cap_tags");
        const auto camera = loadModel(run, "quest_camera_tag");
        // A missing camera scene and a scene without the tag both end as an empty eye, so one test
        // below covers both.
        const std::optional<kiln::Vector3> eye = camera ? objectPosition(*camera, "tag_Camera") : std::nullopt;
        if (!view->tags_ || !eye) return nullptr;
        view->eye_ = *eye;
        // Filling in kNames order is what lets spawnPosition index by temple number.
        for (const char* name : kNames) {
            const auto success = loadModel(run, std::string("quest_success_") + name);
            const auto spawn = success ? objectPosition(*success, std::string("spawn_") + name) : std::nullopt;
            if (!spawn) return nullptr;
            view->spawns_.push_back(*spawn);
        }
        kiln::Matrix4 lookAt, projection;
        kiln::lookAtRightHanded(view->eye_, {0.0f, -17.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, lookAt);
        // The angle goes in as radians, about 0.48. The cast keeps the aspect ratio fractional:
        // 1280 / 720 is 1.78, where integer division would give 1.
        kiln::perspectiveMatrix(projection, 27.5f * 3.14159265f / 180.0f, static_cast<float>(width) / height, 1.0f,
                                -1.0f);
        // View first, then projection: points are row vectors here, with the translation in row 3,
        // as project() reads it.
        kiln::multiplyMatrices(view->viewProjection_, lookAt, projection);
        return view;
    }

    const kiln::Vector3& eye() const { return eye_; }

    ScreenPoint project(const kiln::Vector3& p) const {
        const kiln::Matrix4& m = viewProjection_;
        // The fourth column gives w, by which x and y are divided below.
        const float w = p.x * m.at(0, 3) + p.y * m.at(1, 3) + p.z * m.at(2, 3) + m.at(3, 3);
        if (w == 0.0f) return {};
        const kiln::Vector3 n = kiln::transformPoint(p, m);
        // Maps -1 .. 1 to the window and flips y, since pixels count downwards. On 1280 x 720, x
        // 0.5 gives 1.5 * 640 = 960 and y 0.5 gives 0.5 * 360 = 180.
        return {std::floor((n.x / w + 1) * width_ / 2), std::floor((1 - n.y / w) * height_ / 2)};
    }

    std::optional<kiln::Vector3> capPosition(int temple, int step) const {
        return objectPosition(*tags_, capTag(temple, step));
    }

    // Every cap's window point in temple and step order.
    std::vector<std::pair<std::string, ScreenPoint>> capPoints() const {
        std::vector<std::pair<std::string, ScreenPoint>> out;
        // A step without a tag is left out, so a caller must check the size to notice a missing
        // cap.
        for (int temple = 0; temple < 5; ++temple)
            for (int step = 1; step <= kStepsPerTemple; ++step)
                if (const auto p = capPosition(temple, step)) out.emplace_back(capTag(temple, step), project(*p));
        return out;
    }

    const kiln::Vector3& spawnPosition(int temple) const { return spawns_[static_cast<size_t>(temple)]; }
    ScreenPoint spawnPoint(int temple) const { return project(spawnPosition(temple)); }

private:
    MapView(int width, int height) : width_(width), height_(height) {}

    int width_, height_;
    // Never null in a view that was handed out; capPosition relies on that.
    std::unique_ptr<kiln::VTAModel> tags_;
    kiln::Vector3 eye_;
    std::vector<kiln::Vector3> spawns_;
    kiln::Matrix4 viewProjection_;
};

}  // namespace questmaptest

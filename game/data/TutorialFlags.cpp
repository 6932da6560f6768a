#include "game/data/TutorialFlags.h"

#include "game/data/JsonFields.h"

namespace {

constexpr std::array<const char*, CTutorialFlags::kPartCount> kPartNames = {
    "story",         "level",         "match",           "crystal",
    "target",        "timer",         "unlock_dynamite", "shop_dynamite",
    "shop_exit",     "longmatch",     "bonus",           "mix",
    "hint",          "dust",          "unlock_red",      "shop_red",
    "use_red",       "use_red_2",     "level_up",        "dudodaruvo1",
    "dudodaruvo2",   "archeology",    "catch_the_frog",  "mosaic",
    "sacred_fire_1", "sacred_fire_2", "spring_1",        "spring_2",
    "get_pair_1",    "get_pair_2",    "harvest",         "bigboom",
    "quest1",        "quest2",        "quest_info",      "quest3",
    "quest4",        "achievement",   "puzzle1",         "puzzle2",
    "puzzle3",       "ice",           "combo",           "bigboom_2"};

}  // namespace

const char* CTutorialFlags::PartName(int part) {
    return part >= 0 && part < kPartCount ? kPartNames[static_cast<size_t>(part)] : nullptr;
}

void CTutorialFlags::Reset() {
    enableFlag = true;
    parts.fill(false);
}

void CTutorialFlags::SetEnabled(bool enabled) {
    enableFlag = enabled;
    if (enabled) parts.fill(false);
}

bool CTutorialFlags::IsPending(int part) const {
    return enableFlag && part >= 0 && part < kPartCount && !parts[static_cast<size_t>(part)];
}

void CTutorialFlags::Save(Json::Value& root) const {
    Json::Value tutorial(Json::objectValue);
    tutorial["enableFlag"] = enableFlag;
    Json::Value& saved = tutorial["part"];
    saved = Json::Value(Json::objectValue);
    for (int i = 0; i < kPartCount; ++i) saved[kPartNames[static_cast<size_t>(i)]] = parts[static_cast<size_t>(i)];
    jsonfield::objectMember(root, "progress")["tutorial"] = std::move(tutorial);
}

void CTutorialFlags::Load(const Json::Value& root) {
    using namespace jsonfield;
    const Json::Value& tutorial = member(member(root, "progress"), "tutorial");
    enableFlag = readBool(tutorial, "enableFlag", false);
    const Json::Value& saved = member(tutorial, "part");
    for (int i = 0; i < kPartCount; ++i)
        parts[static_cast<size_t>(i)] = readBool(saved, kPartNames[static_cast<size_t>(i)], false);
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"

using kiln::Resource;
using kiln::ResourceManager;
using resourcetest::CapturedOutput;

namespace {

// A kind that logs its loads and unloads in order; its "answer" parameter is
// what its load step answers (100 when absent).
struct Logged : Resource {
    static inline std::vector<std::string> events;
    using Resource::Resource;
    float loadStep(bool) override {
        events.push_back("load " + id());
        const auto answer = params().find("answer");
        return answer == params().end() ? 100.0f : std::stof(answer->second);
    }
    void unload() override {
        events.push_back("unload " + id());
        Resource::unload();
    }
    bool checkParam(const std::string&, const std::string&, std::string&) override { return true; }
};

class ResourceLoadingTest : public testing::Test {
protected:
    void SetUp() override {
        ResourceManager::release();
        Logged::events.clear();
        manager().getFactory().registerType<Logged>("logged", 1);
    }
    void TearDown() override { ResourceManager::release(); }

    static ResourceManager& manager() { return ResourceManager::getInstance(); }

    // Defines "logged" resources: each entry is an id with an optional weight.
    static void define(std::initializer_list<std::pair<const char*, int>> entries, const char* params = "") {
        std::string text = "<document>";
        for (const auto& [id, weight] : entries)
            text += std::string("<resource id=\"") + id + "\" type=\"logged\" weight=\"" + std::to_string(weight) +
                    "\"><params " + params + "/></resource>";
        text += "<resource id=\"value\" type=\"int\">1</resource></document>";
        std::string errors;
        ASSERT_TRUE(manager().loadList(text.c_str(), 0, 0, errors, true));
    }
    static bool isLoaded(const char* id) { return manager().findEntry(id)->resource()->isLoaded(); }
    static void loadNow(std::initializer_list<const char*> ids) {
        for (const char* id : ids) manager().request(ResourceManager::kLoadRequest, id);
        manager().loadRequested();
    }
    static std::vector<std::string> takeEvents() { return std::exchange(Logged::events, {}); }
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(ResourceLoadingTest, RequestsAreFilteredThenAppliedAtOnce) {
    define({{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}});
    loadNow({"b"});
    takeEvents();

    // Loading a loaded id and unloading an unloaded one are dropped; an id asked
    // for both is loaded; values and unknown ids are ignored.
    for (const char* id : {"d", "a", "b", "value", "nope"}) manager().request(ResourceManager::kLoadRequest, id);
    for (const char* id : {"c", "d", "value", "nope"}) manager().request(ResourceManager::kUnloadRequest, id);
    manager().loadRequested();
    EXPECT_EQ(takeEvents(), (Events{"load a", "load d"}));
    EXPECT_TRUE(manager().loadRequests().empty());
    EXPECT_TRUE(manager().unloadRequests().empty());

    // Unloading now keeps the load requests for later, but those of loaded ids.
    manager().unloadRequests() = {"d", "b"};
    manager().loadRequests() = {"a", "c"};
    manager().unloadRequested();
    EXPECT_EQ(takeEvents(), (Events{"unload b", "unload d"}));
    EXPECT_EQ(manager().loadRequests(), ResourceManager::IdSet{"c"});
    EXPECT_FALSE(isLoaded("c"));

    ResourceManager::release();  // what is still loaded is unloaded
    EXPECT_EQ(takeEvents(), Events{"unload a"});
}

TEST_F(ResourceLoadingTest, ProgressOfALoadSpreadOverFramesIsWeighted) {
    define({{"u1", 0}, {"u2", 0}, {"u3", 0}, {"w500", 500}, {"w100", 100}});
    EXPECT_EQ(manager().getLoadingProgress(), 0.0f);
    loadNow({"u1", "u2", "u3"});
    takeEvents();

    for (const char* id : {"u3", "u1", "u2"}) manager().request(ResourceManager::kUnloadRequest, id);
    for (const char* id : {"w500", "w100"}) manager().request(ResourceManager::kLoadRequest, id);
    manager().startLoading();
    EXPECT_TRUE(manager().isLoading());
    EXPECT_NEAR(manager().getTotalWeight(), 600.3f, 1e-4f);
    EXPECT_EQ(manager().getLoadingProgress(), 0.0f);

    for (int i = 0; i < 3; ++i) EXPECT_FALSE(manager().loadStep());
    EXPECT_EQ(takeEvents(), (Events{"unload u1", "unload u2", "unload u3"}));  // unloads first, in id order
    EXPECT_NEAR(manager().getLoadingProgress(), 0.3f / 600.3f, 1e-7f);
    EXPECT_FALSE(manager().loadStep());
    EXPECT_NEAR(manager().getLoadingProgress(), 100.3f / 600.3f, 1e-6f);
    EXPECT_FALSE(manager().loadStep());
    EXPECT_EQ(takeEvents(), (Events{"load w100", "load w500"}));
    EXPECT_NEAR(manager().getLoadingProgress(), 1.0f, 1e-6f);
    EXPECT_TRUE(manager().isLoading());
    EXPECT_TRUE(manager().loadStep());
    EXPECT_FALSE(manager().isLoading());
    EXPECT_EQ(manager().getLoadingProgress(), 1.0f);

    // Nothing to do: progress 0, and the first step ends the load.
    manager().startLoading();
    EXPECT_EQ(manager().getLoadingProgress(), 0.0f);
    EXPECT_TRUE(manager().loadStep());
}

TEST_F(ResourceLoadingTest, LoadsAtOnceDuringASpreadLoadLeaveItsQueues) {
    define({{"a", 10}, {"b", 20}, {"c", 30}, {"x", 1}});
    loadNow({"x"});
    manager().loadRequests() = {"a", "b", "c"};
    manager().unloadRequests() = {"x"};
    manager().startLoading();
    EXPECT_FALSE(manager().loadStep());  // unloads x
    takeEvents();

    loadNow({"b"});
    EXPECT_EQ(takeEvents(), Events{"load b"});
    EXPECT_EQ(manager().getLoadQueue(), (ResourceManager::IdSet{"a", "c"}));
    EXPECT_EQ(manager().getLoadingProgress(), 1.0f);  // reads 1 until the load ends
    while (!manager().loadStep()) {
    }
    EXPECT_EQ(takeEvents(), (Events{"load a", "load c"}));
    EXPECT_EQ(manager().getLoadingProgress(), 1.0f);
}

TEST_F(ResourceLoadingTest, UnloadsAtOnceDuringASpreadLoadTakeItsUnloadsAlong) {
    define({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}});
    loadNow({"a", "b"});
    manager().unloadRequests() = {"a", "b"};
    manager().loadRequests() = {"c", "d"};
    manager().startLoading();
    manager().getResource("c");  // loaded meanwhile, still queued
    takeEvents();

    manager().unloadRequests() = {"c"};
    manager().loadRequests() = {"e"};
    manager().unloadRequested();
    EXPECT_EQ(takeEvents(), (Events{"unload a", "unload b", "unload c"}));
    EXPECT_TRUE(manager().getUnloadQueue().empty());
    EXPECT_EQ(manager().getLoadQueue(), ResourceManager::IdSet{"d"});
    EXPECT_EQ(manager().loadRequests(), ResourceManager::IdSet{"e"});
    while (!manager().loadStep()) {
    }
    EXPECT_EQ(takeEvents(), Events{"load d"});
    EXPECT_FALSE(isLoaded("c"));
}

TEST_F(ResourceLoadingTest, StartingAgainAddsToTheQueuesAndRestartsTheWeights) {
    define({{"a", 10}, {"b", 20}, {"x", 5}});
    loadNow({"x"});
    manager().loadRequests() = {"a"};
    manager().unloadRequests() = {"x"};
    manager().startLoading();
    EXPECT_FALSE(manager().loadStep());  // x
    manager().loadRequests() = {"b"};
    manager().startLoading();
    EXPECT_EQ(manager().getLoadQueue(), (ResourceManager::IdSet{"a", "b"}));
    EXPECT_FLOAT_EQ(manager().getTotalWeight(), 30.0f);
    EXPECT_EQ(manager().getLoadingProgress(), 0.0f);

    // An id queued for unloading that is asked to load again leaves the unload queue.
    manager().cancelLoading();
    loadNow({"a"});
    manager().unloadRequests() = {"a"};
    manager().startLoading();
    manager().unloadResource("a");
    manager().loadRequests() = {"a"};
    manager().startLoading();
    EXPECT_TRUE(manager().getUnloadQueue().empty());
    EXPECT_EQ(manager().getLoadQueue(), ResourceManager::IdSet{"a"});
}

TEST_F(ResourceLoadingTest, CancellingUnloadsTheResourceInTheMiddleOfItsLoad) {
    define({{"a", 1}, {"b", 1}, {"c", 1}});
    manager().loadRequests() = {"a", "b", "c"};
    manager().startLoading();
    EXPECT_FALSE(manager().loadStep());
    manager().setCurrentId("b");
    takeEvents();

    manager().cancelLoading();
    EXPECT_EQ(takeEvents(), Events{"unload b"});
    EXPECT_EQ(manager().getCurrentId(), "");
    EXPECT_TRUE(manager().getLoadQueue().empty());
    EXPECT_FALSE(manager().isLoading());
    EXPECT_EQ(manager().getLoadingProgress(), 0.0f);
    EXPECT_TRUE(isLoaded("a"));
    EXPECT_FALSE(isLoaded("c"));
}

TEST_F(ResourceLoadingTest, AWholeStepThatFallsShortStillEndsTheLoad) {
    define({{"slow", 40}}, R"(answer="50")");
    CapturedOutput out;
    loadNow({"slow"});  // returns
    EXPECT_EQ(out.count("[FATAL_ERROR]"), 1);
    EXPECT_TRUE(out.contains(
        "[FATAL_ERROR] ResourceManager::loadResource() Resource 'slow' did not finish its load (50); it counts as "
        "loaded\n"));
    EXPECT_TRUE(isLoaded("slow"));

    manager().unloadResource("slow");
    manager().loadRequests() = {"slow"};
    manager().startLoading();
    EXPECT_FALSE(manager().loadStep());
    EXPECT_EQ(manager().getCurrentId(), "");
    EXPECT_EQ(manager().getLoadingProgress(), 1.0f);  // the whole weight is done
}

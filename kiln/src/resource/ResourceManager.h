#pragma once
// The resource manager: reads the resource lists, keeps one entry per id,
// answers values (strings, ints, floats) and loadable resources by id, and
// reclaims texture memory on demand.
//
// Resource list format (XML):
//   <document>
//     <resource id=".." type=".." groups=".." weight="..">content</resource>
//   </document>
// "type" is "string", "int", "float" or a registered resource type, whose
// entry holds a <params> element with the resource's parameters. Variants: an
// element named after the reader's language (for example "english") and/or
// its resolution ("screen1920x1080") inside <resource> holds the content for
// that case; the first of these candidates that yields an entry wins:
// language>resolution, resolution>language, language, resolution, and the
// <resource> element itself. A later list may redefine an id.
//
// Loading sets of resources: callers name the ids to load and to unload
// (request, or the two request sets directly), then either apply them at once
// (loadRequested, or unloadRequested, which unloads now and keeps the load
// requests for later) or start a load spread over frames (startLoading, then
// one loadStep per frame, with getLoadingProgress for a progress bar). The
// progress is weighted: each unload counts 0.1, each load its entry's weight.
// A request to load an id that is loaded, or to unload one that is not, is
// dropped; an id asked for both is loaded. Ids of values or of nothing are
// ignored.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "kiln/src/app/Singleton.h"
#include "kiln/src/resource/Resource.h"

namespace kiln {

// One entry of the lists.
struct ResourceValue {
    enum Kind { kString = 0, kInt = 1, kFloat = 2, kResource = 3 };

    Kind kind() const { return static_cast<Kind>(value.index()); }
    Resource* resource() const {
        const auto* held = std::get_if<std::unique_ptr<Resource>>(&value);
        return held ? held->get() : nullptr;
    }

    int languageIndex = 0;
    int resolutionIndex = 0;
    std::string groups;
    // Share of a loading progress: the "weight" attribute, 1 when absent; a
    // resource with none (or "0") takes its type's default weight.
    int weight = 1;
    std::variant<std::u16string, int, float, std::unique_ptr<Resource>> value;
};

class ResourceManager : public Singleton<ResourceManager> {
public:
    static constexpr int kLanguageCount = 13;
    static constexpr int kResolutionCount = 3;
    // By index: 0 "english", 1 "english_us", ... 12 "chinese".
    static const char* const kLanguageNames[kLanguageCount];
    // By index: 0 "screen1920x1080", 1 "screen1024x768", 2 "screen854x480".
    static const char* const kResolutionNames[kResolutionCount];

    // Created on first use with the nine resource kinds registered: "file",
    // "picture", "texture_atlas", "font", "texture", "render_technique",
    // "shader", "vta", "special_object".
    // (getInstance, Singleton.h.)
    // Unloads every loaded resource and destroys the manager; a later
    // getInstance makes a fresh one.
    static void release();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads one list (a missing ".xml" falls back to its ".XMB" twin). A list
    // that cannot be opened or read leaves the entries as they were, logs an
    // error and answers false. Problems with single entries skip that entry
    // and add a line to `errors`; the lines of one list also go to the log as
    // one warning. `reloadChanged`: a loaded resource redefined differently is
    // loaded again at once (else it stays unloaded until asked for).
    bool loadListFile(const std::string& path, int languageIndex, int resolutionIndex, std::string& errors,
                      bool reloadChanged);
    // The same for the text of a list.
    bool loadList(const char* text, int languageIndex, int resolutionIndex, std::string& errors, bool reloadChanged);

    // The entry of the id, or null when no list defines it.
    const ResourceValue* findEntry(const std::string& id) const;
    // Every defined id, in byte order.
    std::vector<std::string> getIds() const;

    // An undefined id is defined from then on as "<unknown string:" + id + ">".
    std::u16string getString(const std::string& id);
    // An undefined id or a text entry answers 0 with a warning; an int entry
    // read as float (or the reverse) is converted.
    int getInt(const std::string& id);
    float getFloat(const std::string& id);
    // The id has an entry (of any kind).
    bool hasValue(const std::string& id) const { return findEntry(id) != nullptr; }
    // Replace any entry of the id (a loaded resource is unloaded first).
    void setString(const std::string& id, std::u16string text);
    void setInt(const std::string& id, int value);

    // Moves on whenever an entry is defined or replaced and whenever a manager
    // is made or goes: what a caller read from the entries stays true while
    // it is the same.
    static uint64_t entriesGeneration();

    // The resource of the id, loaded (at once, with a warning, when it was not);
    // null with a warning when the id names no resource.
    Resource* getResource(const std::string& id);

    // The language folder that resource kinds read before the working folder.
    const std::string& getRootFolder() const { return rootFolder_; }
    void setRootFolder(std::string folder) { rootFolder_ = std::move(folder); }

    // Unloads the least recently used loaded textures until `pixels` pixels
    // have been freed (at least one when any is loaded). Each goes through the
    // unload requests (unloadRequested), so pending unload requests go too.
    void unloadUnused(int64_t pixels);
    static void freeTextureMemory(int64_t pixels);
    // Called after textures were unloaded to delete the device textures that
    // wait for release; installed by the render layer.
    void setDeferredReleaseHook(std::function<void()> hook) { releaseDeferred_ = std::move(hook); }
    bool hasDeferredReleaseHook() const { return static_cast<bool>(releaseDeferred_); }

    ResourceFactory& getFactory() { return factory_; }

    // ---- Loading sets of resources.
    using IdSet = std::set<std::string>;
    enum RequestKind { kLoadRequest = 0, kUnloadRequest = 1 };
    void request(RequestKind kind, const std::string& id);
    IdSet& loadRequests() { return loadRequests_; }
    IdSet& unloadRequests() { return unloadRequests_; }
    // Performs the requests at once. During a load spread over frames, the ids
    // it handles leave that load's queues.
    void loadRequested();
    // Performs the unload requests at once and keeps the load requests (but
    // those of loaded ids) for later. During a load spread over frames, the
    // unloads still queued are done now too.
    void unloadRequested();
    // Moves the requests into the queues of a load spread over frames (adding
    // to a load in progress) and restarts its weights.
    void startLoading();
    // One step of that load: one unload, or one resource loaded whole; answers
    // true once there is nothing left (and the load is over).
    bool loadStep();
    bool isLoading() const { return loading_; }
    // The weight done / the total weight: 0 when there is nothing to do, 1 when
    // done.
    float getLoadingProgress() const;
    // Drops the load in progress; a resource in the middle of its load is unloaded.
    void cancelLoading();
    float getTotalWeight() const { return totalWeight_; }
    const IdSet& getLoadQueue() const { return loadQueue_; }
    const IdSet& getUnloadQueue() const { return unloadQueue_; }

    // ---- One resource at a time; the loading of sets goes through these.
    struct LoadResult {
        bool done = true;          // the resource is loaded (or is no resource)
        float weightDelta = 0.0f;  // entry weight x the step's progress gain / 100
    };
    // One load step of an unloaded resource entry (logs "Load resource - <id>").
    // A whole step completes the resource: one that answers less is counted
    // as loaded, with an error line. A resource reached again from inside its
    // own step is left to that step (done, no weight).
    LoadResult loadResource(const std::string& id, bool whole);
    // Unloads a resource entry and sets its progress to 0.
    void unloadResource(const std::string& id);
    // Completes the resource whose last step did not complete, if any.
    void finishCurrentResource();
    // The id whose last load step did not complete (empty when none), and the
    // weight done so far, of a load spread over frames.
    const std::string& getCurrentId() const { return currentId_; }
    void setCurrentId(std::string id) { currentId_ = std::move(id); }
    float getLoadedWeight() const { return loadedWeight_; }
    void setLoadedWeight(float weight) { loadedWeight_ = weight; }

private:
    friend class Singleton<ResourceManager>;
    ResourceManager();

    void collectRequests(IdSet& load, IdSet& unload) const;
    void clearRequests();
    float weightOf(const IdSet& load, const IdSet& unload) const;
    // How many entries at the head of a load queue are told that they come
    // next (Resource::prepareAhead) as each step starts.
    static constexpr size_t kPrepareAhead = 4;
    void prepareAhead(const IdSet& load);
    // One step over a pair of queues; answers whether there was nothing left.
    bool stepQueues(IdSet& load, IdSet& unload, std::string& current, float& doneWeight, float totalWeight);

    void readResourceElement(const TiXmlElement& element, int languageIndex, int resolutionIndex, std::string& errors,
                             bool reloadChanged);
    std::unique_ptr<ResourceValue> buildValue(const TiXmlElement& candidate, const std::string& id,
                                              const std::string& type, const std::string& groups,
                                              const std::string& weight, int languageIndex, int resolutionIndex,
                                              std::string& errors) const;
    void defineEntry(const std::string& id, std::unique_ptr<ResourceValue> value, bool reloadChanged);
    void replaceEntry(const std::string& id, std::unique_ptr<ResourceValue> value);
    Resource* resourceOf(const std::string& id) const;

    std::unordered_map<std::string, std::unique_ptr<ResourceValue>> entries_;
    ResourceFactory factory_;
    std::string rootFolder_;
    bool unloadAll_ = false;  // unload everything (set by the destructor)
    IdSet loadRequests_;
    IdSet unloadRequests_;
    IdSet loadQueue_;
    IdSet unloadQueue_;
    std::string currentId_;
    float loadedWeight_ = 0.0f;
    float totalWeight_ = 0.0f;
    bool loading_ = false;
    std::vector<const Resource*> stepping_;  // resources inside their load step
    std::function<void()> releaseDeferred_;
};

}  // namespace kiln

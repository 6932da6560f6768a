#include "kiln/src/resource/ResourceManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "kiln/src/app/Log.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/resource/DecodeAhead.h"
#include "kiln/src/resource/FileResource.h"
#include "kiln/src/resource/FileStream.h"
#include "kiln/src/resource/FontResource.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ShaderResource.h"
#include "kiln/src/resource/SpecialObjectResource.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/TextureResource.h"
#include "kiln/src/resource/VTAResource.h"
#include "kiln/src/resource/XmlText.h"

namespace kiln {
namespace {

template <class Kind>
void registerKind(ResourceFactory& factory) {
    factory.registerType<Kind>(Kind::kTypeName, Kind::kDefaultWeight);
}

const char* nameAt(const char* const* names, int count, int index) {
    return index >= 0 && index < count ? names[index] : "";
}

const char* attributeOf(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? value : "";
}

// The first text node among the element's children.
const char* firstText(const TiXmlElement& element) {
    for (const TiXmlNode* node = element.FirstChild(); node; node = node->NextSibling())
        if (const TiXmlText* text = node->ToText()) return text->Value();
    return nullptr;
}

// The candidate elements of an entry, in the order they are tried.
std::vector<const TiXmlElement*> candidatesOf(const TiXmlElement& resource, const char* language,
                                              const char* resolution) {
    std::vector<const TiXmlElement*> found;
    if (*language && *resolution) {
        for (const TiXmlElement* l = resource.FirstChildElement(language); l; l = l->NextSiblingElement(language))
            if (const TiXmlElement* r = l->FirstChildElement(resolution)) found.push_back(r);
        for (const TiXmlElement* r = resource.FirstChildElement(resolution); r; r = r->NextSiblingElement(resolution))
            if (const TiXmlElement* l = r->FirstChildElement(language)) found.push_back(l);
    }
    if (*language)
        for (const TiXmlElement* l = resource.FirstChildElement(language); l; l = l->NextSiblingElement(language))
            found.push_back(l);
    if (*resolution)
        for (const TiXmlElement* r = resource.FirstChildElement(resolution); r; r = r->NextSiblingElement(resolution))
            found.push_back(r);
    found.push_back(&resource);
    return found;
}

}  // namespace

const char* const ResourceManager::kLanguageNames[kLanguageCount] = {
    "english", "english_us", "german",     "french",        "italian", "russian", "japanese",
    "spanish", "spanish_us", "portuguese", "portuguese_br", "korean",  "chinese",
};

const char* const ResourceManager::kResolutionNames[kResolutionCount] = {
    "screen1920x1080",
    "screen1024x768",
    "screen854x480",
};

void ResourceManager::release() {
    if (!exists()) return;
    // Resources may reach the manager while they unload, so it stays in place until they are done.
    ResourceManager& manager = getInstance();
    manager.unloadAll_ = true;
    manager.unloadRequested();
    Singleton<ResourceManager>::release();
}

namespace {
std::atomic<uint64_t> g_entriesGeneration{1};
}  // namespace

uint64_t ResourceManager::entriesGeneration() {
    return g_entriesGeneration.load(std::memory_order_relaxed);
}

ResourceManager::ResourceManager() {
    g_entriesGeneration.fetch_add(1, std::memory_order_relaxed);
    registerKind<FileResource>(factory_);
    registerKind<PictureResource>(factory_);
    registerKind<TextureAtlasResource>(factory_);
    registerKind<FontResource>(factory_);
    registerKind<TextureResource>(factory_);
    registerKind<RenderTechniqueResource>(factory_);
    registerKind<ShaderResource>(factory_);
    registerKind<VTAResource>(factory_);
    registerKind<SpecialObjectResource>(factory_);
}

ResourceManager::~ResourceManager() {
    unloadAll_ = true;
    unloadRequested();
    g_entriesGeneration.fetch_add(1, std::memory_order_relaxed);
}

bool ResourceManager::loadListFile(const std::string& path, int languageIndex, int resolutionIndex, std::string& errors,
                                   bool reloadChanged) {
    FileStream stream;
    if (!stream.open(path, 0, true)) {
        KILN_ERROR("ResourceManager::loadListFile() Can't open resource list '%s'\n", path.c_str());
        return false;
    }
    const size_t known = errors.size();
    const bool read = loadList(stream.getText(), languageIndex, resolutionIndex, errors, reloadChanged);
    if (!read)
        KILN_ERROR("ResourceManager::loadListFile() Can't read resource list '%s'\n", path.c_str());
    else if (errors.size() > known)
        KILN_WARNING("ResourceManager::loadListFile() '%s':\n%s", path.c_str(), errors.c_str() + known);
    return read;
}

bool ResourceManager::loadList(const char* text, int languageIndex, int resolutionIndex, std::string& errors,
                               bool reloadChanged) {
    finishCurrentResource();
    TiXmlDocument document;
    if (!parseXmlText(document, text ? text : "")) {
        errors += "error: can't parse document\n";
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("document");
    if (!root) {
        std::printf("FAILED: can't find <document>\n");
        return false;
    }
    for (const TiXmlElement* e = root->FirstChildElement("resource"); e; e = e->NextSiblingElement("resource"))
        readResourceElement(*e, languageIndex, resolutionIndex, errors, reloadChanged);
    return true;
}

void ResourceManager::readResourceElement(const TiXmlElement& element, int languageIndex, int resolutionIndex,
                                          std::string& errors, bool reloadChanged) {
    const std::string id = attributeOf(element, "id");
    const std::string type = attributeOf(element, "type");
    const std::string groups = attributeOf(element, "groups");
    const std::string weight = attributeOf(element, "weight");
    if (id.empty() || type.empty()) {
        errors += "warning: parsing <resource> failed:(incorrect parameters) id = '" + id + "', groups = '" + groups +
                  "', type='" + type + "', weight='" + weight + "' \n";
        return;
    }
    const char* language = nameAt(kLanguageNames, kLanguageCount, languageIndex);
    const char* resolution = nameAt(kResolutionNames, kResolutionCount, resolutionIndex);
    for (const TiXmlElement* candidate : candidatesOf(element, language, resolution)) {
        std::unique_ptr<ResourceValue> value =
            buildValue(*candidate, id, type, groups, weight, languageIndex, resolutionIndex, errors);
        if (value) {
            defineEntry(id, std::move(value), reloadChanged);
            return;
        }
    }
    errors += std::string("warning: parsing <resource> failed (can't find/create resource) language='") + language +
              "' resolution='" + resolution + "' id='" + id + "', groups='" + groups + "', type='" + type +
              "', weight='" + weight + "' \n";
}

std::unique_ptr<ResourceValue> ResourceManager::buildValue(const TiXmlElement& candidate, const std::string& id,
                                                           const std::string& type, const std::string& groups,
                                                           const std::string& weight, int languageIndex,
                                                           int resolutionIndex, std::string& errors) const {
    auto value = std::make_unique<ResourceValue>();
    value->languageIndex = languageIndex;
    value->resolutionIndex = resolutionIndex;
    value->groups = groups;
    const int givenWeight = weight.empty() ? 0 : std::atoi(weight.c_str());

    if (type == "string" || type == "int" || type == "float") {
        if (!weight.empty()) value->weight = givenWeight;
        const char* text = firstText(candidate);
        if (!text) return nullptr;
        if (type == "string")
            value->value = utf8ToWide(text);
        else if (type == "int")
            value->value = static_cast<int>(std::strtol(text, nullptr, 10));
        else
            value->value = static_cast<float>(std::strtod(text, nullptr));
        return value;
    }
    CreatedResource created = factory_.createFromXml(id, type, candidate, errors);
    if (!created.resource) return nullptr;
    value->weight = givenWeight == 0 ? created.defaultWeight : givenWeight;
    value->value = std::move(created.resource);
    return value;
}

void ResourceManager::defineEntry(const std::string& id, std::unique_ptr<ResourceValue> value, bool reloadChanged) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) {
        entries_.emplace(id, std::move(value));
        g_entriesGeneration.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Resource* old = it->second->resource();
    Resource* incoming = value->resource();
    if (incoming && old && old->isLoaded()) {
        if (old->sameAs(*incoming)) return;  // the loaded definition stays
        replaceEntry(id, std::move(value));
        if (reloadChanged) loadResource(id, true);
        return;
    }
    replaceEntry(id, std::move(value));
}

void ResourceManager::replaceEntry(const std::string& id, std::unique_ptr<ResourceValue> value) {
    g_entriesGeneration.fetch_add(1, std::memory_order_relaxed);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        entries_.emplace(id, std::move(value));
        return;
    }
    // A loaded resource gives back what it holds before it goes.
    Resource* old = it->second->resource();
    if (old && old->isLoaded()) unloadResource(id);
    it->second = std::move(value);
}

const ResourceValue* ResourceManager::findEntry(const std::string& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ResourceManager::getIds() const {
    std::vector<std::string> ids;
    ids.reserve(entries_.size());
    for (const auto& entry : entries_) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

Resource* ResourceManager::resourceOf(const std::string& id) const {
    const ResourceValue* entry = findEntry(id);
    return entry ? entry->resource() : nullptr;
}

std::u16string ResourceManager::getString(const std::string& id) {
    const ResourceValue* entry = findEntry(id);
    if (!entry) {
        setString(id, utf8ToWide("<unknown string:" + id + ">"));
        entry = findEntry(id);
    }
    if (const auto* text = std::get_if<std::u16string>(&entry->value)) return *text;
    KILN_WARNING("ResourceManager::getString() '%s' is not a string\n", id.c_str());
    return {};
}

int ResourceManager::getInt(const std::string& id) {
    const ResourceValue* entry = findEntry(id);
    if (!entry) {
        KILN_WARNING("ResourceManager::getInt() Unknown id '%s'\n", id.c_str());
        return 0;
    }
    if (const int* value = std::get_if<int>(&entry->value)) return *value;
    if (const float* value = std::get_if<float>(&entry->value)) return static_cast<int>(*value);
    KILN_WARNING("ResourceManager::getInt() '%s' is not a number\n", id.c_str());
    return 0;
}

float ResourceManager::getFloat(const std::string& id) {
    const ResourceValue* entry = findEntry(id);
    if (!entry) {
        KILN_WARNING("ResourceManager::getFloat() Unknown id '%s'\n", id.c_str());
        return 0.0f;
    }
    if (const float* value = std::get_if<float>(&entry->value)) return *value;
    if (const int* value = std::get_if<int>(&entry->value)) return static_cast<float>(*value);
    KILN_WARNING("ResourceManager::getFloat() '%s' is not a number\n", id.c_str());
    return 0.0f;
}

void ResourceManager::setString(const std::string& id, std::u16string text) {
    auto value = std::make_unique<ResourceValue>();
    value->value = std::move(text);
    replaceEntry(id, std::move(value));
}

void ResourceManager::setInt(const std::string& id, int number) {
    auto value = std::make_unique<ResourceValue>();
    value->value = number;
    replaceEntry(id, std::move(value));
}

Resource* ResourceManager::getResource(const std::string& id) {
    Resource* resource = resourceOf(id);
    if (!resource) {
        KILN_WARNING("ERROR: Resource '%s' Not found\n", id.c_str());
        return nullptr;
    }
    if (resource->isLoaded()) return resource;
    if (id == currentId_) {
        KILN_WARNING("WARNING: resource '%s' not loaded and temporary loaded now. Start Loading.\n", id.c_str());
        const LoadResult result = loadResource(id, true);
        currentId_.clear();
        loadedWeight_ += result.weightDelta;
        return resource;
    }
    KILN_WARNING("WARNING: resource '%s' not loaded. Start Loading... \n", id.c_str());
    loadResource(id, true);
    return resource;
}

ResourceManager::LoadResult ResourceManager::loadResource(const std::string& id, bool whole) {
    LoadResult result;
    const ResourceValue* entry = findEntry(id);
    Resource* resource = entry ? entry->resource() : nullptr;
    if (!resource || resource->isLoaded()) return result;
    if (std::find(stepping_.begin(), stepping_.end(), resource) != stepping_.end()) return result;
    KILN_WARNING("Load resource - %s", id.c_str());
    const float before = resource->progress();
    stepping_.push_back(resource);
    float after = resource->loadStep(whole);
    stepping_.pop_back();
    if (whole && !(after >= 100.0f)) {
        KILN_ERROR("ResourceManager::loadResource() Resource '%s' did not finish its load (%g); it counts as loaded\n",
                   id.c_str(), static_cast<double>(after));
        after = 100.0f;
    }
    resource->setProgress(after <= 0.0f ? 0.0f : (after > 100.0f ? 100.0f : after));
    float gain = after - before;
    gain = gain < 0.0f ? 0.0f : (gain > 100.0f ? 100.0f : gain);
    result.weightDelta = static_cast<float>(entry->weight) * gain * 0.01f;
    result.done = after >= 100.0f;
    return result;
}

void ResourceManager::unloadResource(const std::string& id) {
    if (Resource* resource = resourceOf(id)) {
        resource->unload();
        resource->setProgress(0.0f);
    }
}

void ResourceManager::finishCurrentResource() {
    if (currentId_.empty()) return;
    const LoadResult result = loadResource(currentId_, true);
    if (result.done) currentId_.clear();
    loadedWeight_ += result.weightDelta;
}

void ResourceManager::unloadUnused(int64_t pixels) {
    static const char kWhere[] = "kiln::ResourceManager::unloadUnused";
    for (;;) {
        const std::string* pickedId = nullptr;
        Resource::TextureUsage picked;
        for (const auto& [id, value] : entries_) {
            const Resource* resource = value->resource();
            Resource::TextureUsage usage;
            if (!resource || resource->typeName() != "Texture" || !resource->isLoaded() ||
                !resource->getTextureUsage(usage))
                continue;
            // Equal ticks: the smaller id, so that the choice does not depend on hashing.
            if (!pickedId || usage.lastUseTick < picked.lastUseTick ||
                (usage.lastUseTick == picked.lastUseTick && id < *pickedId)) {
                pickedId = &id;
                picked = usage;
            }
        }
        if (!pickedId) {
            KILN_ERROR(" %s: No texture for unload. \n", kWhere);
            return;
        }
        const std::string id = *pickedId;
        KILN_ERROR(" %s: unload - %s [%ix%i]", kWhere, id.c_str(), picked.width, picked.height);
        pixels -= static_cast<int64_t>(picked.width) * picked.height;
        unloadRequests_.insert(id);
        unloadRequested();
        if (releaseDeferred_) releaseDeferred_();
        if (pixels < 1) return;
    }
}

void ResourceManager::freeTextureMemory(int64_t pixels) {
    getInstance().unloadUnused(pixels);
}

// ---- Loading sets of resources.

namespace {

constexpr float kUnloadWeight = 0.1f;

}  // namespace

void ResourceManager::request(RequestKind kind, const std::string& id) {
    if (kind == kLoadRequest)
        loadRequests_.insert(id);
    else if (kind == kUnloadRequest)
        unloadRequests_.insert(id);
}

void ResourceManager::collectRequests(IdSet& load, IdSet& unload) const {
    const auto consider = [&](const std::string& id, const Resource& resource) {
        bool u = unloadAll_ || unloadRequests_.count(id) != 0;
        bool l = loadRequests_.count(id) != 0;
        if (l) {
            u = false;
            l = !resource.isLoaded();
        } else if (u) {
            u = resource.isLoaded();
        }
        if (l) load.insert(id);
        if (u) unload.insert(id);
    };
    if (unloadAll_) {
        for (const auto& [id, value] : entries_)
            if (const Resource* resource = value->resource()) consider(id, *resource);
        return;
    }
    for (const IdSet* requests : {&loadRequests_, &unloadRequests_})
        for (const std::string& id : *requests)
            if (const Resource* resource = resourceOf(id)) consider(id, *resource);
}

void ResourceManager::clearRequests() {
    unloadAll_ = false;
    loadRequests_.clear();
    unloadRequests_.clear();
}

float ResourceManager::weightOf(const IdSet& load, const IdSet& unload) const {
    float weight = 0.0f;
    for (size_t i = 0; i < unload.size(); ++i) weight += kUnloadWeight;
    for (const std::string& id : load) {
        const ResourceValue* entry = findEntry(id);
        weight += entry ? static_cast<float>(entry->weight) : kUnloadWeight;
    }
    return weight;
}

void ResourceManager::prepareAhead(const IdSet& load) {
    size_t looked = 0;
    for (auto it = load.begin(); it != load.end() && looked < kPrepareAhead; ++it, ++looked) {
        const ResourceValue* entry = findEntry(*it);
        Resource* resource = entry ? entry->resource() : nullptr;
        if (resource && !resource->isLoaded()) resource->prepareAhead();
    }
}

bool ResourceManager::stepQueues(IdSet& load, IdSet& unload, std::string& current, float& doneWeight,
                                 float totalWeight) {
    if (!current.empty()) {
        const LoadResult result = loadResource(current, true);
        if (result.done) current.clear();
        doneWeight += result.weightDelta;
        return false;
    }
    if (!unload.empty()) {
        const std::string id = *unload.begin();
        unload.erase(unload.begin());
        unloadResource(id);
        doneWeight += kUnloadWeight;
        return false;
    }
    if (!load.empty()) {
        const std::string id = *load.begin();
        load.erase(load.begin());
        prepareAhead(load);
        const ResourceValue* entry = findEntry(id);
        const Resource* resource = entry ? entry->resource() : nullptr;
        if (resource && resource->isLoaded()) {
            doneWeight += static_cast<float>(entry->weight);
        } else {
            const LoadResult result = loadResource(id, true);
            if (!result.done) current = id;
            doneWeight += result.weightDelta;
        }
        return false;
    }
    doneWeight = totalWeight;
    return true;
}

void ResourceManager::loadRequested() {
    finishCurrentResource();
    IdSet load, unload;
    collectRequests(load, unload);
    clearRequests();
    if (loading_) {
        for (const IdSet* handled : {&load, &unload})
            for (const std::string& id : *handled) unloadQueue_.erase(id);
        for (const std::string& id : load) loadQueue_.erase(id);
        loadedWeight_ = totalWeight_ = loadedWeight_ + weightOf(loadQueue_, unloadQueue_);
    }
    std::string current;
    float doneWeight = 0.0f;
    while (!stepQueues(load, unload, current, doneWeight, 100.0f)) {
    }
}

void ResourceManager::unloadRequested() {
    finishCurrentResource();
    IdSet load, unload;
    collectRequests(load, unload);
    unloadAll_ = false;
    unloadRequests_.clear();
    loadRequests_ = load;
    if (loading_) {
        for (const std::string& id : unload) loadQueue_.erase(id);
        unload.merge(unloadQueue_);
        unloadQueue_.clear();
        loadedWeight_ = totalWeight_ = loadedWeight_ + weightOf(loadQueue_, unloadQueue_);
    }
    for (const std::string& id : unload) unloadResource(id);
}

void ResourceManager::startLoading() {
    finishCurrentResource();
    IdSet load, unload;
    collectRequests(load, unload);
    clearRequests();
    loading_ = true;
    loadQueue_.merge(load);
    unloadQueue_.merge(unload);
    for (const std::string& id : loadQueue_) unloadQueue_.erase(id);
    totalWeight_ = weightOf(loadQueue_, unloadQueue_);
    loadedWeight_ = 0.0f;
}

bool ResourceManager::loadStep() {
    const bool finished = stepQueues(loadQueue_, unloadQueue_, currentId_, loadedWeight_, totalWeight_);
    if (finished) loading_ = false;
    return finished;
}

float ResourceManager::getLoadingProgress() const {
    if (isNearZero(totalWeight_)) return 0.0f;
    if (loadedWeight_ >= totalWeight_) return 1.0f;
    return loadedWeight_ / totalWeight_;
}

void ResourceManager::cancelLoading() {
    if (!currentId_.empty()) {
        unloadResource(currentId_);
        currentId_.clear();
    }
    loadQueue_.clear();
    unloadQueue_.clear();
    loading_ = false;
    loadedWeight_ = totalWeight_ = 0.0f;
    DecodeAhead::shared().clear();
}

}  // namespace kiln

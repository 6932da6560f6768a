#pragma once
// The base of every loadable entry of a resource list, and the factory that
// makes one from the entry's "type" attribute.
//
// A resource is built from the attributes of the entry's <params> element,
// loads in steps reported as a progress from 0 to 100 (the resource manager
// drives the steps), holds the object the rest of the system uses and can be
// unloaded and loaded again.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kiln/src/app/Params.h"

class TiXmlElement;

namespace kiln {

class Resource {
public:
    explicit Resource(std::string id);
    // Prints a warning when the resource is destroyed half loaded. Destroying
    // does not unload: the manager unloads every resource first.
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // One load step; answers the progress (0 to 100, 100 = loaded). A whole
    // step (`whole` true) must complete the resource: a kind whose file is
    // missing or refused counts as loaded without its object, so that no load
    // loop waits on it for ever. The base answers 100.
    virtual float loadStep(bool whole);
    // The loading queue reaches this resource soon: a kind may start work that
    // needs nothing of the main thread (as texture entries decode their
    // picture ahead). The base does nothing.
    virtual void prepareAhead() {}
    // Frees what the resource holds and sets the progress back to 0; kinds
    // free their objects and then call this.
    virtual void unload();
    // Whether `other` defines the same thing; a list that redefines a loaded id
    // with the same definition keeps the loaded one. The base answers true.
    virtual bool sameAs(const Resource& other) const;
    // Checks one parameter; false refuses the entry. The base accepts it with
    // a warning line in `errors`.
    virtual bool checkParam(const std::string& name, const std::string& value, std::string& errors);
    // Takes the fields from the checked parameters; false refuses the entry.
    virtual bool initFromParams(std::string& errors);

    // Texture resources answer their texture's last-use tick and size (in
    // pixels, scaled as drawn) so that the least recently used can be unloaded.
    struct TextureUsage {
        uint32_t lastUseTick = 0;
        int width = 0;
        int height = 0;
    };
    virtual bool getTextureUsage(TextureUsage& usage) const { return false; }

    // Reads the attributes of the <params> child of `element` (none: false),
    // checks each in name order, then initialises. Kinds do not replace it.
    bool parseXml(const TiXmlElement& element, std::string& errors);

    bool isLoaded() const { return progress_ >= 100.0f; }
    // "Texture" for texture resources, empty for the other kinds.
    const std::string& typeName() const { return typeName_; }
    const std::string& id() const { return id_; }
    float progress() const { return progress_; }
    void setProgress(float progress) { progress_ = progress; }
    const ParamMap& params() const { return params_; }
    // The "type" parameter (added empty when there is none).
    const std::string& getTypeParam() { return params_["type"]; }

protected:
    void warnIfHalfLoaded() const;

    std::string typeName_;
    std::string id_;
    float progress_ = 0.0f;
    ParamMap params_;
};

// The screen-scale mode of the graphic objects a resource makes, from its
// "factor" parameter: "hv" 0, "v" 1, "g" 3, anything else or none 2.
int scaleModeOf(const ParamMap& params);

// Makes the resources of one type; holds the type's default weight (its
// share of a loading progress when the entry gives none).
class AbstractResourceCreator {
public:
    explicit AbstractResourceCreator(int defaultWeight) : defaultWeight_(defaultWeight) {}
    virtual ~AbstractResourceCreator() = default;
    virtual std::unique_ptr<Resource> create(const std::string& id) const = 0;
    int defaultWeight() const { return defaultWeight_; }

private:
    int defaultWeight_;
};

template <class T>
class ResourceCreator : public AbstractResourceCreator {
public:
    using AbstractResourceCreator::AbstractResourceCreator;
    std::unique_ptr<Resource> create(const std::string& id) const override { return std::make_unique<T>(id); }
};

struct CreatedResource {
    std::unique_ptr<Resource> resource;  // null when none was made
    int defaultWeight = 1;
};

class ResourceFactory {
public:
    // Adds the type unless its name is taken (the first registration stays).
    template <class T>
    bool registerType(const std::string& typeName, int defaultWeight) {
        return registerCreator(typeName, std::make_unique<ResourceCreator<T>>(defaultWeight));
    }
    bool registerCreator(const std::string& typeName, std::unique_ptr<AbstractResourceCreator> creator);
    bool isRegistered(const std::string& typeName) const { return creators_.count(typeName) != 0; }

    // A new resource of the type and the type's default weight; an unknown
    // type gives no resource and weight 1.
    CreatedResource create(const std::string& typeName, const std::string& id) const;
    // The same, parsed from the entry element; a resource that fails to parse
    // is dropped. An unknown type appends "error: resource type <type> is
    // unknown!\n" to `errors`.
    CreatedResource createFromXml(const std::string& id, const std::string& typeName, const TiXmlElement& element,
                                  std::string& errors) const;

private:
    std::map<std::string, std::unique_ptr<AbstractResourceCreator>> creators_;
};

}  // namespace kiln

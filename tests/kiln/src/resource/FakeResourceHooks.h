#pragma once
// Stand-ins for the objects the render and graphics layers make for the
// resource kinds. Each fake records what it was asked and keeps a count of the
// objects alive, so that tests see leaks and objects given back twice.
//
// The resource layer knows the objects by name only; the fakes hand out their
// own records behind those names (fakeOf turns them back).

#include <cstdio>
#include <string>
#include <vector>

#include "kiln/src/resource/ResourceHooks.h"

namespace resourcetest {

template <class Opaque, class Record>
Opaque* opaque(Record* record) {
    return reinterpret_cast<Opaque*>(record);
}
template <class Record, class Opaque>
Record* fakeOf(Opaque* object) {
    return reinterpret_cast<Record*>(object);
}

struct TextureRecord {
    std::string file;   // the "file" parameter when it was made
    std::string bytes;  // the bytes it was made from
    int filter = -1;
    int width = 256;
    int height = 128;
    float reduction = 0.0f;
    uint32_t lastUse = 0;
};

class FakeTextureLoader : public kiln::TextureLoader {
public:
    kiln::Texture* loadTextureFromXml(const kiln::ParamMap& params, const uint8_t* bytes, size_t size) override {
        const std::string text(reinterpret_cast<const char*>(bytes), size);
        if (text.find("refuse") != std::string::npos) return nullptr;
        auto* record = new TextureRecord{params.at("file"), text};
        // "<width>x<height>" in the file gives the size, "/<d>" a reduction, "@<tick>" the last use.
        std::sscanf(text.c_str(), "%dx%d", &record->width, &record->height);
        if (const size_t at = text.find('/'); at != std::string::npos)
            record->reduction = std::stof(text.substr(at + 1));
        if (const size_t at = text.find('@'); at != std::string::npos)
            record->lastUse = static_cast<uint32_t>(std::stoul(text.substr(at + 1)));
        ++alive;
        return opaque<kiln::Texture>(record);
    }
    void setFilter(kiln::Texture& texture, int filter) override { fakeOf<TextureRecord>(&texture)->filter = filter; }
    int getWidth(const kiln::Texture& texture) const override { return record(texture).width; }
    int getHeight(const kiln::Texture& texture) const override { return record(texture).height; }
    float getReductionFactor(const kiln::Texture& texture) const override { return record(texture).reduction; }
    uint32_t getLastUse(const kiln::Texture& texture) const override { return record(texture).lastUse; }
    void deferDelete(kiln::Texture* texture) override {
        deferred.push_back(fakeOf<TextureRecord>(texture)->file);
        delete fakeOf<TextureRecord>(texture);
        --alive;
    }

    static const TextureRecord& record(const kiln::Texture& texture) {
        return *reinterpret_cast<const TextureRecord*>(&texture);
    }

    int alive = 0;
    std::vector<std::string> deferred;  // files of the textures handed back, in order
};

struct PictureRecord {
    std::string textureName;
    float u1, v1, u2, v2, width, height;
    int scaleMode;
    float margins[4] = {0, 0, 0, 0};
    int invalidations = 0;
};

class FakePictureFactory : public kiln::PictureFactory {
public:
    kiln::Picture* createPicture(const std::string& textureName, float u1, float v1, float u2, float v2,
                                 float pixelWidth, float pixelHeight, int scaleMode) override {
        ++alive;
        ++created;
        return opaque<kiln::Picture>(
            new PictureRecord{textureName, u1, v1, u2, v2, pixelWidth, pixelHeight, scaleMode});
    }
    void setMargins(kiln::Picture& picture, float left, float top, float right, float bottom) override {
        float* margins = fakeOf<PictureRecord>(&picture)->margins;
        margins[0] = left;
        margins[1] = top;
        margins[2] = right;
        margins[3] = bottom;
    }
    void invalidate(kiln::Picture& picture) override { ++fakeOf<PictureRecord>(&picture)->invalidations; }
    void release(kiln::Picture* picture) override {
        delete fakeOf<PictureRecord>(picture);
        --alive;
    }

    int alive = 0;
    int created = 0;
};

// Fonts, shader programs, techniques, models and special objects: records of
// what they were made from.
struct MadeRecord {
    kiln::ParamMap params;
    std::string text;  // the bytes, or the name asked for
    kiln::VTAModelSettings settings;
    int configured = 0;
};

class FakeMakers : public kiln::FontLoader,
                   public kiln::ShaderLoader,
                   public kiln::RenderTechniqueFactory,
                   public kiln::VTAModelLoader,
                   public kiln::SpecialObjectFactory {
public:
    static constexpr float kModelDuration = 7.5f;

    kiln::Font* loadFont(const kiln::ParamMap& params, const uint8_t* bytes, size_t size) override {
        return make<kiln::Font>(params, text(bytes, size));
    }
    void destroyFont(kiln::Font* font) override { destroy(font); }
    kiln::ShaderProgram* loadShaderProgram(const std::string& name) override {
        return make<kiln::ShaderProgram>({}, name);
    }
    void releaseShaderProgram(kiln::ShaderProgram* program) override { destroy(program); }
    kiln::RenderTechnique* createRenderTechnique(const kiln::ParamMap& description) override {
        return make<kiln::RenderTechnique>(description, "");
    }
    void destroyRenderTechnique(kiln::RenderTechnique* technique) override { destroy(technique); }
    kiln::VTAModel* createModel(const uint8_t* bytes, size_t size) override {
        return make<kiln::VTAModel>({}, text(bytes, size));
    }
    float getDuration(const kiln::VTAModel&) const override { return kModelDuration; }
    void configure(kiln::VTAModel& model, const kiln::VTAModelSettings& settings) override {
        fakeOf<MadeRecord>(&model)->settings = settings;
        ++fakeOf<MadeRecord>(&model)->configured;
    }
    void destroyModel(kiln::VTAModel* model) override { destroy(model); }
    kiln::VTASpecialObject* createVTASpecialObject(const kiln::ParamMap& params) override {
        const std::string& type = params.at("type");
        if (type != "sprite" && type != "emitter" && type != "vta") return nullptr;
        return make<kiln::VTASpecialObject>(params, type);
    }
    void destroySpecialObject(kiln::VTASpecialObject* object) override { destroy(object); }

    template <class Opaque>
    static const MadeRecord& record(const Opaque* object) {
        return *reinterpret_cast<const MadeRecord*>(object);
    }

    int alive = 0;
    bool refuse = false;  // every maker answers null

private:
    static std::string text(const uint8_t* bytes, size_t size) { return {reinterpret_cast<const char*>(bytes), size}; }
    template <class Opaque>
    Opaque* make(const kiln::ParamMap& params, std::string text) {
        if (refuse) return nullptr;
        ++alive;
        return opaque<Opaque>(new MadeRecord{params, std::move(text), {}, 0});
    }
    template <class Opaque>
    void destroy(Opaque* object) {
        delete fakeOf<MadeRecord>(object);
        --alive;
    }
};

// Installs the fakes for its lifetime (and uninstalls them after).
struct ScopedFakeHooks {
    ScopedFakeHooks() {
        kiln::ResourceHooks& hooks = kiln::resourceHooks();
        hooks.textures = &textures;
        hooks.pictures = &pictures;
        hooks.fonts = &makers;
        hooks.shaders = &makers;
        hooks.techniques = &makers;
        hooks.models = &makers;
        hooks.specialObjects = &makers;
    }
    ~ScopedFakeHooks() { kiln::resourceHooks() = {}; }
    ScopedFakeHooks(const ScopedFakeHooks&) = delete;
    ScopedFakeHooks& operator=(const ScopedFakeHooks&) = delete;

    FakeTextureLoader textures;
    FakePictureFactory pictures;
    FakeMakers makers;
};

}  // namespace resourcetest

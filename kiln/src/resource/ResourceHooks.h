#pragma once
// What the resource kinds need from the render and graphics layers.
//
// The resource layer sits below the layers that own textures, pictures,
// fonts, shader programs, render techniques and VTA models, so it knows these
// objects by name only and reaches them through the small interfaces below.
// The owning layers implement them and install them in resourceHooks() at
// start-up, before the first resource list is read (pictures and special
// objects are made while the lists are read). A resource gives every object
// back to the interface that made it, even when another one has been
// installed since.
//
// Until an interface is installed the kinds that need it load without their
// object (one error line each); a picture or special object entry read
// without its factory is kept, and makes its object at its first load once the
// factory is there.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kiln/src/app/Params.h"

namespace kiln {

struct DecodedPicture;
class Texture;
class Picture;
class Font;
class ShaderProgram;
class RenderTechnique;
class VTAModel;
class VTASpecialObject;

class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    // A texture made from the bytes of a texture entry's file, or null when
    // they cannot be made into one. `params` are the entry's parameters; its
    // "file" names the file actually read (a ".crn" or ".dds" twin when one was
    // found), whose extension picks the decoder: "crn", "dds", else PNG or JPEG.
    // "mip" and "format" are the loader's to read. `bytes` is followed by a NUL
    // byte that `size` does not count.
    virtual Texture* loadTextureFromXml(const ParamMap& params, const uint8_t* bytes, size_t size) = 0;
    // The same from a PNG picture already decoded (see DecodeAhead.h): what
    // loadTextureFromXml makes from that picture's file. Null when it cannot
    // be made (the base: always), and the entry then reads the file.
    virtual Texture* loadTextureFromPicture(const ParamMap& /*params*/, const DecodedPicture& /*picture*/) {
        return nullptr;
    }
    // The filter used when the texture is bound: 0 none, 1 linear, 2 point,
    // 3 anisotropic.
    virtual void setFilter(Texture& texture, int filter) = 0;
    // The size as drawn: the texture's scale x its picture size, truncated.
    virtual int getWidth(const Texture& texture) const = 0;
    virtual int getHeight(const Texture& texture) const = 0;
    // The factor by which the picture was reduced to fit the device (2, 4 ...),
    // 0 when it was not reduced.
    virtual float getReductionFactor(const Texture& texture) const = 0;
    // The tick (ms) of the texture's last bind or handle request; the least
    // recently used textures are unloaded first when memory runs out.
    virtual uint32_t getLastUse(const Texture& texture) const = 0;
    // The resource is done with the texture: queue it for deletion at the end
    // of the frame (draws already queued may still use it).
    virtual void deferDelete(Texture* texture) = 0;
};

// Pictures are reference-counted graphic objects; the resource holds the
// reference it was created with.
class PictureFactory {
public:
    virtual ~PictureFactory() = default;
    // A picture cut from the texture resource `textureName`: texture rectangle
    // (u1, v1) top left to (u2, v2) bottom right as fractions, size in pixels
    // (0: taken from the texture at first use), screen-scale mode (0 "hv",
    // 1 "v", 2 default, 3 "g"). Null when none can be made.
    virtual Picture* createPicture(const std::string& textureName, float u1, float v1, float u2, float v2,
                                   float pixelWidth, float pixelHeight, int scaleMode) = 0;
    // Empty space around the image, in pixels.
    virtual void setMargins(Picture& picture, float left, float top, float right, float bottom) = 0;
    // Drops the picture's vertices so that its next draw builds them again.
    virtual void invalidate(Picture& picture) = 0;
    // Drops the resource's reference.
    virtual void release(Picture* picture) = 0;
};

class FontLoader {
public:
    virtual ~FontLoader() = default;
    // A font made from the entry's parameters (the metric overrides) and the
    // bytes of its font file, or null. `bytes` is followed by a NUL byte that
    // `size` does not count; the reader must not go past `size`.
    virtual Font* loadFont(const ParamMap& params, const uint8_t* bytes, size_t size) = 0;
    // Clears the font (its page textures go to the deferred release) and deletes it.
    virtual void destroyFont(Font* font) = 0;
};

class ShaderLoader {
public:
    virtual ~ShaderLoader() = default;
    // The program of that ".hlsl" source name (its compiled files are found by
    // that name), or null.
    virtual ShaderProgram* loadShaderProgram(const std::string& name) = 0;
    // The resource is done with the program: drop it from the program cache and
    // delete it. Two shader resources of one name are handed the same cached
    // program, so the implementation must keep it while another holds it.
    virtual void releaseShaderProgram(ShaderProgram* program) = 0;
};

class RenderTechniqueFactory {
public:
    virtual ~RenderTechniqueFactory() = default;
    // A technique described by a "render_technique" entry's parameters, or null.
    virtual RenderTechnique* createRenderTechnique(const ParamMap& description) = 0;
    virtual void destroyRenderTechnique(RenderTechnique* technique) = 0;
};

// How a VTA entry plays its model.
struct VTAModelSettings {
    float appearingTime = 0.0f;
    float disappearingTime = 0.0f;  // already resolved: the model's duration when the entry gives none
    float appearingSpeed = 1.0f;
    float commonSpeed = 1.0f;
    float disappearingSpeed = 1.0f;
    bool loop = true;
    bool mirroredY = false;
    float scale = 1.0f;
    int scaleMode = 2;
};

class VTAModelLoader {
public:
    virtual ~VTAModelLoader() = default;
    // A model built from the bytes of a VTA file, or null. `bytes` is followed
    // by a NUL byte that `size` does not count; the reader must not go past `size`.
    virtual VTAModel* createModel(const uint8_t* bytes, size_t size) = 0;
    virtual float getDuration(const VTAModel& model) const = 0;
    // Applies the settings in this order: appearing time, disappearing time,
    // appearing, common and disappearing speed, loop, mirroring, scale and
    // scale mode (the model's setters, which ignore values out of range).
    virtual void configure(VTAModel& model, const VTAModelSettings& settings) = 0;
    virtual void destroyModel(VTAModel* model) = 0;
};

class SpecialObjectFactory {
public:
    virtual ~SpecialObjectFactory() = default;
    // The special VTA object a "special_object" entry describes (its "type" is
    // "sprite", "emitter" or "vta"), or null for any other type.
    virtual VTASpecialObject* createVTASpecialObject(const ParamMap& params) = 0;
    virtual void destroySpecialObject(VTASpecialObject* object) = 0;
};

// The installed interfaces; null until the owning layer installs its own.
// Not owned: each stays valid while any resource may call it (until the
// resource manager has been released at shutdown).
struct ResourceHooks {
    TextureLoader* textures = nullptr;
    PictureFactory* pictures = nullptr;
    FontLoader* fonts = nullptr;
    ShaderLoader* shaders = nullptr;
    RenderTechniqueFactory* techniques = nullptr;
    VTAModelLoader* models = nullptr;
    SpecialObjectFactory* specialObjects = nullptr;
};

// The process-wide set the resource kinds use.
ResourceHooks& resourceHooks();

}  // namespace kiln

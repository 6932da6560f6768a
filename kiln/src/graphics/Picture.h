#pragma once
// The quad-shaped graphic objects:
//   Picture                  a textured rectangle cut from a texture (the
//                            drawable of picture resources and atlas pictures)
//   PictureOfDoubleTexture   a picture blended with a window of a second picture
//   PictureWithOutTechnique  a textured rectangle drawn with whatever technique
//                            is on the renderer's stack
//   ColorRect                a solid-colour rectangle
// Each keeps its four vertices, builds them at the first draw and again after
// anything drops them (invalidate after a device reset, a new colour, a new
// visible area), and draws them as two triangles centred on the object's
// origin, y growing downward.
//
// Texture rectangles are fractions of the texture: (u1, v1) the top-left and
// (u2, v2) the bottom-right corner. Sizes are pixels of the full-size art,
// scaled to the screen by getScreenScale (ColorRect and
// PictureWithOutTechnique draw unscaled).

#include <array>
#include <cstdint>
#include <string>

#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Material.h"

namespace kiln {

class RenderTechnique;
class Resource;
class Texture;

// Position, colour (ARGB), one texture-coordinate pair.
struct TexturedVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// Position, colour, two texture-coordinate pairs.
struct DoubleTexturedVertex {
    float x, y, z;
    uint32_t color;
    float u, v, u2, v2;
};
// Position and colour.
struct ColorVertex {
    float x, y, z;
    uint32_t color;
};

// Blend values of draw attribute entry 5.
enum PictureBlend : int32_t {
    kBlendNormal = 1,
    kBlendAdditive = 2,
    kBlendAlpha = 3,
    kBlendModulate = 4,
    kBlendSubtractive = 5
};

// The resource of that id when a list defines it as a resource (loaded at
// once when it was not), else null.
Resource* definedResource(const std::string& id);

// The technique of the "ffp_technique" resource (loaded at once when it was
// not), which pictures and text lines draw with; null without one.
RenderTechnique* fixedFunctionTechnique();

// The texture held by the texture resource of that id (loaded at once when
// it was not), or null when the id names no texture resource or it has none.
Texture* findTextureResource(const std::string& id);

class Picture : public GraphicObject {
public:
    // Cut from the texture resource `textureName`. A pixel size of 0 is taken
    // from the texture at first use: |u2 - u1| x the texture's drawn width.
    Picture(std::string textureName, float u1, float v1, float u2, float v2, float pixelWidth, float pixelHeight,
            int scaleMode);
    // Cut from a texture object (not owned; it must outlive the picture).
    static Picture* PictureFromTexture(Texture* texture, float u1, float v1, float u2, float v2, float pixelWidth,
                                       float pixelHeight, int scaleMode);

    // Through "ffp_technique"; nothing while the texture can't be had (one
    // error line per picture).
    void draw(const Matrix4& world) override;
    void invalidate() override { verticesValid = 0; }
    virtual void setColor(uint32_t value);
    virtual uint32_t getColor() const { return color; }
    virtual void rebuild();

    // Margins act through the draw matrix: the image sits centred in its margin box.
    void setMargins(float left, float top, float right, float bottom);
    // The visible part of the image as fractions (drops the vertices).
    void setVisibleArea(float left, float top, float right, float bottom);
    // Screen sizes: with the margins, and of the image alone.
    float getWidth();
    float getHeight();
    float getImageWidth();
    float getImageHeight();
    // textureName, or the name of the texture object when it is empty.
    std::string getTextureName() const;
    // The texture object, else the texture resource named.
    Texture* getTexture() const;

    const std::array<TexturedVertex, 4>& getVertices() const { return vertices; }

    float u1, u2, v1, v2;
    float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    float pixelWidth, pixelHeight;
    float visibleLeft = 0, visibleRight = 1, visibleTop = 0, visibleBottom = 1;
    uint8_t additive = 0;
    uint8_t subtractive = 0;
    uint8_t alphaTest = 0;
    uint8_t depthWrite = 0;
    std::string textureName;
    Texture* texture = nullptr;
    Material material;
    std::array<TexturedVertex, 4> vertices{};
    uint8_t verticesValid = 0;

protected:
    ~Picture() override = default;
    // Fills a zero pixel size from the texture; false when it has none.
    void resolvePixelSize();
    // One error line per picture for a texture that can't be had.
    void reportMissingTexture(const std::string& name);
    // The colour the vertices were built with: the queue writes the colour of
    // each entry back before drawing it, so a changed colour updates them.
    uint32_t builtColor_ = 0;
    // Marks the vertices for a rebuild when a texture resource has released
    // a texture since they were built: the texture found by name then may be
    // gone, and drawing with its address would read freed memory.
    void dropStaleTextures();
    // releasedTextureCount() when the textures were last found.
    uint64_t builtReleases_ = 0;

private:
    bool missingReported_ = false;
};

class PictureOfDoubleTexture : public Picture {
public:
    // Takes the first picture's texture name, rectangle, pixel size and scale mode.
    explicit PictureOfDoubleTexture(const Picture& first);

    // Nothing when the window of the second picture lies wholly outside its texture.
    void draw(const Matrix4& world) override;
    void rebuild() override;
    // The second texture coordinates: the window of `source` lying under this
    // picture when this picture is moved by (dx, dy) pixels from the source's centre.
    void setSecondPicture(Picture& source, float dx, float dy);

    const std::array<DoubleTexturedVertex, 4>& getDoubleVertices() const { return doubleVertices; }
    const DrawAttributes& getAttributes() const { return attributes; }

    float secondU1 = 0, secondU2 = 1, secondV1 = 0, secondV2 = 1;
    float secondVisibleLeft = 0, secondVisibleRight = 1, secondVisibleTop = 0, secondVisibleBottom = 1;
    std::string secondTextureName;
    uint8_t overlaps = 0;
    uint8_t alphaBlend = 0;
    DrawAttributes attributes;
    std::array<DoubleTexturedVertex, 4> doubleVertices{};

protected:
    ~PictureOfDoubleTexture() override = default;
};

class PictureWithOutTechnique : public GraphicObject {
public:
    PictureWithOutTechnique(Texture* texture, float u1, float v1, float u2, float v2, float pixelWidth,
                            float pixelHeight);

    // With the technique on the renderer's stack; unscaled pixel size.
    void draw(const Matrix4& world) override;
    void invalidate() override { verticesValid = 0; }
    virtual void setColor(uint32_t value);
    virtual void rebuild();

    const std::array<TexturedVertex, 4>& getVertices() const { return vertices; }

    float u1, u2, v1, v2;
    float pixelWidth, pixelHeight;
    float visibleLeft = 0, visibleRight = 1, visibleTop = 0, visibleBottom = 1;
    uint8_t additive = 0;
    std::string textureName;  // always empty
    Texture* texture;
    Material material;
    std::array<TexturedVertex, 4> vertices{};
    uint8_t verticesValid = 0;

protected:
    ~PictureWithOutTechnique() override = default;

private:
    uint32_t builtColor_ = 0;
    bool missingReported_ = false;
};

class ColorRect : public GraphicObject {
public:
    // Unscaled pixels.
    ColorRect(float width, float height);

    void draw(const Matrix4& world) override;
    // Its vertices hold nothing of the device.
    void invalidate() override {}
    virtual void setColor(uint32_t value);
    virtual uint32_t getColor() const { return color; }
    virtual void rebuild();
    float getWidth() const { return width; }
    float getHeight() const { return height; }

    const std::array<ColorVertex, 4>& getVertices() const { return vertices; }

    float width, height;
    uint8_t additive = 0;
    uint8_t subtractive = 0;
    uint8_t depthWrite = 0;
    Material material;
    std::array<ColorVertex, 4> vertices{};
    uint8_t verticesValid = 0;

protected:
    ~ColorRect() override = default;

private:
    uint32_t builtColor_ = 0;
};

}  // namespace kiln

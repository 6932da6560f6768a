/*
 * Builds and draws coloured or textured quads. Each draw() first makes sure that the vertices are
 * valid, rebuilding them if not, then patches the colour, writes its blend and depth choices into
 * a draw attribute record and hands everything to drawQuad. Positions and texture coordinates come
 * from the same helpers in the same corner order, so cropping affects both alike. Textures are
 * found by resource name or taken from a borrowed pointer. A rebuild that finds no texture leaves
 * verticesValid at 0, so the next draw tries again.
 */
#include "kiln/src/graphics/Picture.h"

#include <cmath>

#include "kiln/src/app/Log.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureResource.h"

namespace kiln {

namespace {

constexpr int kTriangleList = 2;

// The shared attribute record of a quad class: colour, position, the given
// texture-coordinate entry and blend set, value 1.
void fillAttributes(DrawAttributes& a, int texCoordEntry, int texCoordValue) {
    for (DrawAttribute& e : a.entries) {
        e.value = 0;
        e.extra = 0;
    }
    a[kAttrVertexColor].isSet = 1;
    a[kAttrVertexColor].value = 1;
    a[kAttrPosition].isSet = 1;
    a[kAttrPosition].value = 1;
    a[texCoordEntry].isSet = 1;
    a[texCoordEntry].value = texCoordValue;
    a[kAttrBlend].isSet = 1;
    a[kAttrBlend].value = kBlendNormal;
}

// Fills the record at its first use only. Later draws overwrite single entries in place, and those
// values stay until the next writer.
DrawAttributes& sharedAttributes(int texCoordEntry, int texCoordValue, DrawAttributes& record, bool& filled) {
    if (!filled) {
        fillAttributes(record, texCoordEntry, texCoordValue);
        filled = true;
    }
    return record;
}

// One record per class, shared by all its objects. An entry that varies between objects must
// therefore be written at each draw, or the setting of the object drawn before would carry over.
DrawAttributes g_pictureAttributes, g_plainPictureAttributes, g_colorRectAttributes;
bool g_pictureFilled = false, g_plainPictureFilled = false, g_colorRectFilled = false;

void setEntry(DrawAttributes& a, int entry, int32_t value) {
    a[entry].isSet = 1;
    a[entry].value = value;
}

// The drawing tools of the device: the used share of a padded texture and
// the half-texel offsets.
struct TexelFrame {
    float fu = 1, fv = 1;  // used fractions of a texture padded to powers of two
    float hu = 0, hv = 0;  // half-texel offsets
};

// Example: a texture 100 texels wide with padX 28 gives fu = 100 / 128 = 0.78125 and hu = -0.5 /
// 100 = -0.005. Without usedFractions fu and fv stay 1, and a side of size 0 keeps the neutral
// defaults.
TexelFrame texelFrame(const Texture& texture, bool usedFractions) {
    TexelFrame f;
    // Negative sizes become 0 before the conversion, which would otherwise turn them into huge
    // unsigned numbers.
    const auto w = static_cast<unsigned>(texture.getWidth() > 0 ? texture.getWidth() : 0);
    const auto h = static_cast<unsigned>(texture.getHeight() > 0 ? texture.getHeight() : 0);
    // A texture with no texels has no texel to centre on.
    if (w > 0) {
        f.hu = -0.5f / static_cast<float>(w);
        if (usedFractions) f.fu = static_cast<float>(w) / static_cast<float>(w + static_cast<unsigned>(texture.padX));
    }
    if (h > 0) {
        f.hv = -0.5f / static_cast<float>(h);
        if (usedFractions) f.fv = static_cast<float>(h) / static_cast<float>(h + static_cast<unsigned>(texture.padY));
    }
    return f;
}

// Edges of a quad with its visible area: positions, or texture coordinates.
struct QuadEdges {
    float left, right, top, bottom;
};

QuadEdges visiblePositions(float x0, float y0, float w, float h, float vl, float vr, float vt, float vb) {
    return {x0 + vl * w, x0 + w - (1.0f - vr) * w, y0 + vt * h, y0 + h - (1.0f - vb) * h};
}

// The same crop in texture space, so the image is cut off and not squeezed: U from 0 to 0.5 with
// vl = 0.25 and vr = 0.75 gives 0.125 to 0.375. The half-texel offset is added to both edges,
// which shifts the span without changing its length.
QuadEdges visibleTexCoords(float U1, float U2, float V1, float V2, float vl, float vr, float vt, float vb, float hu,
                           float hv) {
    return {U1 + (U2 - U1) * vl + hu, U2 - (U2 - U1) * (1.0f - vr) + hu, V1 + (V2 - V1) * vt + hv,
            V2 - (V2 - V1) * (1.0f - vb) + hv};
}

// Vertex order: left-top, right-top, right-bottom, left-bottom.
template <typename Vertex>
void placeCorners(std::array<Vertex, 4>& v, const QuadEdges& p, uint32_t color) {
    const float xs[4] = {p.left, p.right, p.right, p.left};
    const float ys[4] = {p.top, p.top, p.bottom, p.bottom};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = 0.0f;
        v[i].color = color;
    }
}

// Must keep the corner order of placeCorners, or the image would appear turned or mirrored on the
// quad.
void placeTexCoords(std::array<TexturedVertex, 4>& v, const QuadEdges& t) {
    const float us[4] = {t.left, t.right, t.right, t.left};
    const float vs[4] = {t.top, t.top, t.bottom, t.bottom};
    for (int i = 0; i < 4; ++i) {
        v[i].u = us[i];
        v[i].v = vs[i];
    }
}

// Changes the colour alone, leaving positions and coordinates as built, so a tint change needs no
// texture lookup.
template <typename Vertex>
void recolor(std::array<Vertex, 4>& v, uint32_t color) {
    for (Vertex& vertex : v) vertex.color = color;
}

// With pushFfp the fixed-function technique is on the stack just for this call; without it the
// caller's technique applies. The quad is 4 vertices and 6 indices, that is two triangles.
void drawQuad(const DrawAttributes& attributes, const Matrix4& matrix, const void* vertices, int stride,
              const Material& material, bool pushFfp) {
    Renderer* renderer = currentRenderer();
    if (!renderer) return;
    if (pushFfp) {
        RenderTechnique* technique = fixedFunctionTechnique();
        // Leaves before the push, so pushes and pops stay paired.
        if (!technique) return;  // nothing to draw with
        renderer->pushTechnique(technique);
    }
    drawIndexedQuads(&attributes, kTriangleList, &matrix, vertices, stride, 4, getQuadIndexData(), 6, &material);
    if (pushFfp) renderer->popTechnique();
}

}  // namespace

Resource* definedResource(const std::string& id) {
    if (id.empty()) return nullptr;
    ResourceManager& manager = ResourceManager::getInstance();
    const ResourceValue* entry = manager.findEntry(id);
    // Asks for the resource only once the entry is known to be one; other kinds of value end here
    // with null.
    if (!entry || entry->kind() != ResourceValue::kResource) return nullptr;
    return manager.getResource(id);
}

RenderTechnique* fixedFunctionTechnique() {
    // Every picture and text line draws with it: the entry is looked up again
    // only when the entries have changed (the resource then may be another),
    // and the resource asked for again while it is not loaded (which loads it).
    static uint64_t generation = 0;
    static RenderTechniqueResource* resource = nullptr;
    if (generation != ResourceManager::entriesGeneration() || (resource && !resource->isLoaded())) {
        resource = dynamic_cast<RenderTechniqueResource*>(definedResource("ffp_technique"));
        // Stored even when the lookup found nothing, so a missing technique is not searched for
        // again at every draw, only after the entries change.
        generation = ResourceManager::entriesGeneration();
    }
    return resource ? resource->technique() : nullptr;
}

Texture* findTextureResource(const std::string& id) {
    if (id.empty()) return nullptr;
    // The cast gives null both for a missing resource and for one of another type, so one check
    // below covers both.
    const auto* resource = dynamic_cast<TextureResource*>(definedResource(id));
    return resource ? resource->texture() : nullptr;
}

// ---- Picture -------------------------------------------------------------------------

Picture::Picture(std::string name, float u1_, float v1_, float u2_, float v2_, float pixelWidth_, float pixelHeight_,
                 int scaleMode_)
    : u1(u1_),
      u2(u2_),
      v1(v1_),
      v2(v2_),
      pixelWidth(pixelWidth_),
      pixelHeight(pixelHeight_),
      textureName(std::move(name)) {
    // These two members belong to the base class and so can't stand in the initialiser list.
    color = 0xFFFFFFFF;
    scaleMode = scaleMode_;
    material.reset();
}

Picture* Picture::PictureFromTexture(Texture* texture, float u1, float v1, float u2, float v2, float pixelWidth,
                                     float pixelHeight, int scaleMode) {
    // The empty name matters: getTextureName() then falls back to the texture object's own name.
    auto* picture = new Picture(std::string(), u1, v1, u2, v2, pixelWidth, pixelHeight, scaleMode);
    picture->texture = texture;
    return picture;
}

Texture* Picture::getTexture() const {
    return texture ? texture : findTextureResource(textureName);
}

std::string Picture::getTextureName() const {
    if (!textureName.empty() || !texture) return textureName;
    return texture->getName();
}

// The flag is not cleared after a later successful build, so a picture that fails again stays
// silent.
void Picture::reportMissingTexture(const std::string& name) {
    if (missingReported_) return;
    missingReported_ = true;
    KILN_ERROR("Picture::rebuild() No texture '%s' for the picture: it draws nothing\n", name.c_str());
}

// Fills only a side that is 0 and stores the result, so the texture is asked once. Example: u from
// 0.25 to 0.75 on a width of 256 at scale 1 gives 128. The scaled width is cut to whole pixels
// first (255 at scale 0.5 counts as 127), and fabs keeps mirrored rectangles positive. Without a
// texture the size stays 0 and is tried again at the next call.
void Picture::resolvePixelSize() {
    if (pixelWidth != 0.0f && pixelHeight != 0.0f) return;
    const Texture* t = getTexture();
    if (!t) return;
    if (pixelWidth == 0.0f)
        pixelWidth =
            std::fabs(u2 - u1) * static_cast<float>(static_cast<unsigned>(t->scale * static_cast<float>(t->width)));
    if (pixelHeight == 0.0f)
        pixelHeight =
            std::fabs(v2 - v1) * static_cast<float>(static_cast<unsigned>(t->scale * static_cast<float>(t->height)));
}

float Picture::getImageWidth() {
    resolvePixelSize();
    return getScreenScale() * pixelWidth;
}

float Picture::getImageHeight() {
    resolvePixelSize();
    return getScreenScale() * pixelHeight;
}

// Margins are in art pixels like the image and scale with it: margins 10 and 20 around 100 at
// screen scale 0.5 give 65.
float Picture::getWidth() {
    resolvePixelSize();
    return getScreenScale() * (marginLeft + pixelWidth + marginRight);
}

float Picture::getHeight() {
    resolvePixelSize();
    return getScreenScale() * (marginTop + pixelHeight + marginBottom);
}

// The vertices are kept, because draw() reads the margins afresh for its matrix.
void Picture::setMargins(float left, float top, float right, float bottom) {
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
}

// The order here is left, top, right, bottom, while the edge helpers above take left, right, top,
// bottom.
void Picture::setVisibleArea(float left, float top, float right, float bottom) {
    visibleLeft = left;
    visibleTop = top;
    visibleRight = right;
    visibleBottom = bottom;
    verticesValid = 0;
}

// Setting the same colour again costs nothing; a new one drops the vertices. Code that writes the
// color field directly is caught in draw() by builtColor_ instead.
void Picture::setColor(uint32_t value) {
    if (value == color) return;
    color = value;
    verticesValid = 0;
}

void Picture::dropStaleTextures() {
    // The counter covers all texture resources, so the release of an unrelated texture also causes
    // a rebuild. Pictures holding a texture object are left out, as they don't look it up by name.
    if (verticesValid && !texture && builtReleases_ != releasedTextureCount()) verticesValid = 0;
}

void Picture::rebuild() {
    // Taken before the lookup, so that a texture released while this one is being loaded still
    // counts as newer and leads to another rebuild.
    builtReleases_ = releasedTextureCount();
    Texture* t = getTexture();
    if (!t) {
        reportMissingTexture(getTextureName());
        return;
    }
    verticesValid = 1;
    sharedAttributes(kAttrTexCoord1, 1, g_pictureAttributes, g_pictureFilled);
    material.reset();
    material.textures[kSlotDiffuse] = t;

    const TexelFrame f = texelFrame(*t, true);
    const float w = getImageWidth(), h = getImageHeight();
    float x0 = -w / 2.0f, y0 = -h / 2.0f;
    // Without margins the corner is cut to a whole pixel, which keeps texels lined up with the
    // screen: w = 101 gives -50 instead of -50.5, and the right edge 51. With margins the fraction
    // is kept, since the matrix in draw() may add half pixels of its own.
    if (marginLeft == 0.0f && marginTop == 0.0f && marginRight == 0.0f && marginBottom == 0.0f) {
        x0 = std::trunc(x0);
        y0 = std::trunc(y0);
    }
    placeCorners(vertices, visiblePositions(x0, y0, w, h, visibleLeft, visibleRight, visibleTop, visibleBottom), color);
    // The rectangle is scaled by the used fractions first, so that u = 1 means the end of the art
    // and not of the padding.
    placeTexCoords(vertices, visibleTexCoords(u1 * f.fu, u2 * f.fu, v1 * f.fv, v2 * f.fv, visibleLeft, visibleRight,
                                              visibleTop, visibleBottom, f.hu, f.hv));
    builtColor_ = color;
}

void Picture::draw(const Matrix4& world) {
    // Has to come before the validity test, since it works by clearing that flag.
    dropStaleTextures();
    if (!verticesValid) rebuild();
    // Still 0 when rebuild() found no texture; the material then can't be used.
    if (!verticesValid) return;
    if (builtColor_ != color) {
        recolor(vertices, color);
        builtColor_ = color;
    }
    DrawAttributes& a = g_pictureAttributes;
    // Additive wins when both flags are set.
    a[kAttrBlend].value = additive ? kBlendAdditive : subtractive ? kBlendSubtractive : kBlendNormal;
    setEntry(a, kAttrAlphaRef, alphaTest ? 1 : 0);
    setEntry(a, kAttrDepthWrite, depthWrite);

    const float s = getScreenScale();
    Matrix4 matrix = Matrix4::identity();
    // Moves the image inside its margin box, whose centre is the origin: margins of 30 left and 10
    // right shift it by (30 - 10) / 2 = 10 art pixels to the right. Equal margins cancel out.
    matrix.m[12] = s * (marginLeft - marginRight) * 0.5f;
    matrix.m[13] = s * (marginTop - marginBottom) * 0.5f;
    multiplyMatrices(matrix, matrix, world);
    drawQuad(a, matrix, vertices.data(), sizeof(TexturedVertex), material, true);
}

// ---- PictureOfDoubleTexture --------------------------------------------------------

PictureOfDoubleTexture::PictureOfDoubleTexture(const Picture& first)
    : Picture(first.getTextureName(), first.u1, first.v1, first.u2, first.v2, first.pixelWidth, first.pixelHeight,
              first.scaleMode) {}

// Works out a window of the source as large as this picture. If this one is 50 wide and the source
// 100 with u from 0 to 1, then rw = 0.5 and halfU = 0.25, so zero offsets give 0.25 to 0.75. The
// values are copied, so a later change of the source needs another call. Both sizes include
// margins.
void PictureOfDoubleTexture::setSecondPicture(Picture& source, float dx, float dy) {
    const float sourceWidth = source.getWidth(), sourceHeight = source.getHeight();
    // A source of no size gives no window to scale by.
    const float rw = sourceWidth != 0.0f ? getWidth() / sourceWidth : 1.0f;
    const float rh = sourceHeight != 0.0f ? getHeight() / sourceHeight : 1.0f;
    const float cu = (source.u1 + source.u2) / 2.0f - (sourceWidth != 0.0f ? dx / sourceWidth : 0.0f);
    const float cv = (source.v1 + source.v2) / 2.0f - (sourceHeight != 0.0f ? dy / sourceHeight : 0.0f);
    const float halfU = (source.u2 - source.u1) * rw / 2.0f, halfV = (source.v2 - source.v1) * rh / 2.0f;
    secondU1 = cu - halfU;
    secondU2 = cu + halfU;
    secondV1 = cv - halfV;
    secondV2 = cv + halfV;
    secondTextureName = source.getTextureName();
    secondVisibleLeft = source.visibleLeft;
    secondVisibleRight = source.visibleRight;
    secondVisibleTop = source.visibleTop;
    secondVisibleBottom = source.visibleBottom;
    verticesValid = 0;
}

// Goes by the two names and not by a texture object, so both must name texture resources. Either
// one missing leaves the picture undrawn.
void PictureOfDoubleTexture::rebuild() {
    builtReleases_ = releasedTextureCount();
    Texture* first = findTextureResource(textureName);
    Texture* second = findTextureResource(secondTextureName);
    if (!first || !second) {
        // When both are missing, the first one is reported.
        reportMissingTexture(first ? secondTextureName : textureName);
        return;
    }
    verticesValid = 1;
    // The attribute record belongs to this object, so its blend can be settled here and not at
    // each draw. It follows that a change of alphaBlend shows only after the next rebuild.
    fillAttributes(attributes, kAttrTexCoord2, 1);
    attributes[kAttrBlend].value = alphaBlend ? kBlendAlpha : kBlendModulate;
    material.reset();
    material.textures[kSlotDiffuse] = first;
    material.textures[kSlotSpecular] = second;

    const TexelFrame f1 = texelFrame(*first, false), f2 = texelFrame(*second, false);
    // Uses the size with margins, so the quad covers the whole margin box, and draw() passes the
    // world matrix on unchanged.
    const float w = getWidth(), h = getHeight();
    const float x0 = std::trunc(-w / 2.0f), y0 = std::trunc(-h / 2.0f);
    const QuadEdges p = visiblePositions(x0, y0, w, h, visibleLeft, visibleRight, visibleTop, visibleBottom);
    const QuadEdges t1 =
        visibleTexCoords(u1, u2, v1, v2, visibleLeft, visibleRight, visibleTop, visibleBottom, f1.hu, f1.hv);
    const QuadEdges t2 = visibleTexCoords(secondU1, secondU2, secondV1, secondV2, secondVisibleLeft, secondVisibleRight,
                                          secondVisibleTop, secondVisibleBottom, f2.hu, f2.hv);
    placeCorners(doubleVertices, p, color);
    const float us[4] = {t1.left, t1.right, t1.right, t1.left}, vs[4] = {t1.top, t1.top, t1.bottom, t1.bottom};
    const float us2[4] = {t2.left, t2.right, t2.right, t2.left}, vs2[4] = {t2.top, t2.top, t2.bottom, t2.bottom};
    for (int i = 0; i < 4; ++i) {
        doubleVertices[i].u = us[i];
        doubleVertices[i].v = vs[i];
        doubleVertices[i].u2 = us2[i];
        doubleVertices[i].v2 = vs2[i];
    }
    const auto& d = doubleVertices;
    // The window misses the texture when its left or top edge lies beyond 1, or its right or
    // bottom edge before 0. A u2 range of 1.2 to 1.7 is outside, whereas 0.9 to 1.4 still overlaps
    // and is drawn.
    const bool outside = (d[0].u2 > 1 || d[0].v2 > 1) || (d[1].u2 < 0 || d[1].v2 > 1) || (d[2].u2 < 0 || d[2].v2 < 0) ||
                         (d[3].u2 > 1 || d[3].v2 < 0);
    overlaps = outside ? 0 : 1;
    builtColor_ = color;
}

void PictureOfDoubleTexture::draw(const Matrix4& world) {
    dropStaleTextures();
    if (!verticesValid) rebuild();
    // A window that misses sets overlaps to 0 but keeps the vertices valid, so the test isn't
    // repeated at each draw.
    if (!verticesValid || !overlaps) return;
    if (builtColor_ != color) {
        recolor(doubleVertices, color);
        builtColor_ = color;
    }
    setEntry(attributes, kAttrAlphaRef, alphaTest ? 1 : 0);
    setEntry(attributes, kAttrDepthWrite, depthWrite);
    drawQuad(attributes, world, doubleVertices.data(), sizeof(DoubleTexturedVertex), material, true);
}

// ---- PictureWithOutTechnique --------------------------------------------------------

PictureWithOutTechnique::PictureWithOutTechnique(Texture* texture_, float u1_, float v1_, float u2_, float v2_,
                                                 float pixelWidth_, float pixelHeight_)
    : u1(u1_), u2(u2_), v1(v1_), v2(v2_), pixelWidth(pixelWidth_), pixelHeight(pixelHeight_), texture(texture_) {
    color = 0xFFFFFFFF;
    material.reset();
}

void PictureWithOutTechnique::setColor(uint32_t value) {
    if (value == color) return;
    color = value;
    verticesValid = 0;
}

// Uses the given texture pointer without any lookup by name. A null texture is logged once and
// leaves the vertices invalid.
void PictureWithOutTechnique::rebuild() {
    if (!texture) {
        if (!missingReported_)
            KILN_ERROR("PictureWithOutTechnique::rebuild() No texture for the picture: it draws nothing\n");
        missingReported_ = true;
        return;
    }
    verticesValid = 1;
    sharedAttributes(kAttrTexCoord1, 1, g_plainPictureAttributes, g_plainPictureFilled);
    material.reset();
    material.textures[kSlotDiffuse] = texture;
    // The size found is written back, so later rebuilds keep it even if the texture pointer is
    // exchanged.
    if (pixelWidth == 0.0f)
        pixelWidth = std::fabs(u2 - u1) * static_cast<float>(static_cast<unsigned>(texture->getWidth()));
    if (pixelHeight == 0.0f)
        pixelHeight = std::fabs(v2 - v1) * static_cast<float>(static_cast<unsigned>(texture->getHeight()));

    const TexelFrame f = texelFrame(*texture, false);
    const float w = pixelWidth, h = pixelHeight;
    const float x0 = std::trunc(-w / 2.0f), y0 = std::trunc(-h / 2.0f);
    placeCorners(vertices, visiblePositions(x0, y0, w, h, visibleLeft, visibleRight, visibleTop, visibleBottom), color);
    placeTexCoords(vertices,
                   visibleTexCoords(u1, u2, v1, v2, visibleLeft, visibleRight, visibleTop, visibleBottom, f.hu, f.hv));
    builtColor_ = color;
}

void PictureWithOutTechnique::draw(const Matrix4& world) {
    // There is no check for released textures here, so the caller must keep the texture alive as
    // long as this object is drawn.
    if (!verticesValid) rebuild();
    if (!verticesValid) return;
    if (builtColor_ != color) {
        recolor(vertices, color);
        builtColor_ = color;
    }
    g_plainPictureAttributes[kAttrBlend].value = additive ? kBlendAdditive : kBlendNormal;
    // Passing false leaves the technique stack alone, so the caller must have pushed a technique
    // before drawing.
    drawQuad(g_plainPictureAttributes, world, vertices.data(), sizeof(TexturedVertex), material, false);
}

// ---- ColorRect --------------------------------------------------------------------------

ColorRect::ColorRect(float width_, float height_) : width(width_), height(height_) {
    color = 0xFFFFFFFF;
    material.reset();
}

void ColorRect::setColor(uint32_t value) {
    if (value == color) return;
    color = value;
    verticesValid = 0;
}

// Needs no texture and so can't fail, which is why draw() doesn't test verticesValid a second
// time.
void ColorRect::rebuild() {
    verticesValid = 1;
    // The texture-coordinate entry gets the value 0, as ColorVertex carries no such pair.
    sharedAttributes(kAttrTexCoord1, 0, g_colorRectAttributes, g_colorRectFilled);
    material.reset();
    // Only the corner is cut to a whole pixel and the size is kept: a width of 5 runs from -2 to
    // 3.
    const float x0 = std::trunc(-width / 2.0f), y0 = std::trunc(-height / 2.0f);
    placeCorners(vertices, QuadEdges{x0, x0 + width, y0, y0 + height}, color);
    builtColor_ = color;
}

void ColorRect::draw(const Matrix4& world) {
    if (!verticesValid) rebuild();
    if (builtColor_ != color) {
        recolor(vertices, color);
        builtColor_ = color;
    }
    DrawAttributes& a = g_colorRectAttributes;
    a[kAttrBlend].value = additive ? kBlendAdditive : subtractive ? kBlendSubtractive : kBlendNormal;
    setEntry(a, kAttrDepthWrite, depthWrite);
    // The stride must be that of ColorVertex, which is shorter than the textured vertices of the
    // other classes.
    drawQuad(a, world, vertices.data(), sizeof(ColorVertex), material, true);
}

}  // namespace kiln

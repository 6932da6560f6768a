#pragma once
// A render technique turns one draw's attributes and material into device
// state. Drawables push one on the renderer's technique stack; the renderer
// calls the top one's begin before and end after each draw. The fixed-function
// and shader techniques derive from this base.

#include <string>

#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Material.h"

namespace kiln {

class RenderTechnique {
public:
    virtual ~RenderTechnique() = default;
    // A named parameter of the technique description; the base ignores it.
    virtual void setParam(const std::string& name, const std::string& value) {}
    virtual void end(const DrawAttributes& attributes, const Material& material) = 0;
    virtual void begin(const DrawAttributes& attributes, const Material& material) = 0;
};

}  // namespace kiln

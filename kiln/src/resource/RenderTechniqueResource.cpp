/*
 * Creates a render technique from the entry's parameters on the first load step and hands it back
 * to the factory that made it on unload or destruction.
 */
#include "kiln/src/resource/RenderTechniqueResource.h"

#include "kiln/src/app/Log.h"

namespace kiln {

RenderTechniqueResource::~RenderTechniqueResource() {
    dropTechnique();
}

float RenderTechniqueResource::loadStep(bool /*whole*/) {
    // Repeated steps keep the existing technique; creating another would lose the pointer needed
    // to destroy it.
    if (technique_) return 100.0f;
    RenderTechniqueFactory* factory = resourceHooks().techniques;
    if (factory) technique_ = factory->createRenderTechnique(params_);
    if (technique_)
        factory_ = factory;
    else
        KILN_ERROR("RenderTechniqueResource::loadStep() No technique for resource '%s'%s\n", id_.c_str(),
                   factory ? "" : ": no technique factory is installed");
    return 100.0f;
}

void RenderTechniqueResource::dropTechnique() {
    // factory_ is set whenever technique_ is, so this one test covers both.
    if (technique_) factory_->destroyRenderTechnique(technique_);
    technique_ = nullptr;
    factory_ = nullptr;
}

void RenderTechniqueResource::unload() {
    dropTechnique();
    Resource::unload();
}

}  // namespace kiln

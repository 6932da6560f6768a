/*
 * Turns what readStep reports into a percentage, with completion as exactly 100, and keeps the
 * stream for readers until unload() drops it ahead of the base class's own unloading.
 */
#include "kiln/src/resource/FileResource.h"

#include "kiln/src/app/Log.h"

namespace kiln {

float FileResource::loadStep(bool whole) {
    float fraction = 0.0f;
    const StreamStep step = readStep(whole, fraction);
    if (step == StreamStep::kComplete) return 100.0f;
    if (step == StreamStep::kOpenFailed)
        KILN_ERROR("FileResource::loadStep() Can't open file '%s' of resource '%s'\n", file_.c_str(), id_.c_str());
    return fraction * 100.0f;
}

void FileResource::unload() {
    stream_.reset();
    Resource::unload();
}

}  // namespace kiln

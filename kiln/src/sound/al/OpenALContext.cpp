/*
 * Tears down the current OpenAL context, asking it for its device first, since a destroyed context
 * cannot name one.
 */
#include "kiln/src/sound/al/OpenALContext.h"

#include <AL/alc.h>

namespace kiln {

bool releaseCurrentOpenALContext() {
    ALCcontext* context = alcGetCurrentContext();
    if (!context) return false;
    ALCdevice* device = alcGetContextsDevice(context);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    return true;
}

}  // namespace kiln

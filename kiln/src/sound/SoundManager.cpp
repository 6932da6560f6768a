#include "kiln/src/sound/SoundManager.h"

namespace kiln {

bool SoundManagerContentHooks::canCreateSounds() {
    // Kinds 1 and 2 make sounds (2 is OpenAL); any other kind has no sound system.
    const int kind = manager_.getKind();
    return kind == 1 || kind == kSoundKindOpenAL;
}

IContent* SoundManagerContentHooks::createSound(ResourceData& data) {
    return manager_.CreateSound2D(&data);
}

bool SoundManagerContentHooks::releaseSound(IContent* sound) {
    auto* owned = dynamic_cast<Sound*>(sound);
    return owned != nullptr && manager_.releaseSound(owned);
}

}  // namespace kiln

#include "kiln/src/sound/SoundManagerHost.h"

#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/sound/SoundBank.h"

namespace kiln {

SoundManagerHost::SoundManagerHost(std::unique_ptr<SoundManager> manager)
    : manager_(std::move(manager)), contentHooks_(*manager_) {
    ContentManager::getInstance().setSoundHooks(&contentHooks_);
}

SoundManagerHost::~SoundManagerHost() {
    // The sounds this manager made go with it: the shared bank and the
    // content cache let go of them first, so that a later manager's loads
    // never reach a deleted sound.
    SoundBank::releaseSharedBank();
    ContentManager& content = ContentManager::getInstance();
    content.releaseSounds();
    content.setSoundHooks(nullptr);
    manager_.reset();
}

void SoundManagerHost::setWindowState(bool active, bool locked, bool fullscreen) {
    manager_->setWindowActive(active);
    manager_->setWindowLocked(locked);
    manager_->setFullscreen(fullscreen);
}

}  // namespace kiln

#include "kiln/src/sound/SoundManagerHost.h"

#include "kiln/src/resource/ContentManager.h"

namespace kiln {

SoundManagerHost::SoundManagerHost(std::unique_ptr<SoundManager> manager)
    : manager_(std::move(manager)), contentHooks_(*manager_) {
    ContentManager::getInstance().setSoundHooks(&contentHooks_);
}

SoundManagerHost::~SoundManagerHost() {
    ContentManager::getInstance().setSoundHooks(nullptr);
    manager_.reset();
}

void SoundManagerHost::setWindowState(bool active, bool locked, bool fullscreen) {
    manager_->setWindowActive(active);
    manager_->setWindowLocked(locked);
    manager_->setFullscreen(fullscreen);
}

}  // namespace kiln

#pragma once
// The device manager's view of a sound manager (ISoundHost): owns the
// manager, forwards the main loop's calls and the window state to it, and
// lets the content manager's sound cache make sounds through it for as long
// as it lives.

#include <memory>

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/sound/SoundManager.h"

namespace kiln {

class SoundManagerHost final : public ISoundHost {
public:
    // Installs the content manager's sound hooks over `manager`.
    explicit SoundManagerHost(std::unique_ptr<SoundManager> manager);
    // Removes the content manager's sound hooks, then deletes the manager
    // (which stops its worker and closes the output).
    ~SoundManagerHost() override;
    SoundManagerHost(const SoundManagerHost&) = delete;
    SoundManagerHost& operator=(const SoundManagerHost&) = delete;

    bool isInitialized() const override { return manager_->isInitialized(); }
    void frameUpdate() override { manager_->frameUpdate(); }
    void pauseAll() override { manager_->pauseAll(); }
    void resumeAll() override { manager_->resumeAll(); }
    void setWindowState(bool active, bool locked, bool fullscreen) override;
    SoundManager* getSoundManager() override { return manager_.get(); }

private:
    std::unique_ptr<SoundManager> manager_;
    SoundManagerContentHooks contentHooks_;
};

}  // namespace kiln

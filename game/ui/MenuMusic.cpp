/*
 * Starts the looped menu track if it is silent and hands volumes on to the sound manager, keeping
 * no state of its own.
 */
#include "game/ui/MenuMusic.h"

#include <cstdio>

#include "game/ui/GuiContainer.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/sound/Sound.h"
#include "kiln/src/sound/SoundManager.h"

void startMenuMusic() {
    std::printf("MainScreen: Starting music...\n");
    if (kiln::Sound* music = guiInterfaceSound("music_main_menu"); music && !music->isPlaying()) music->playLooped();
    std::printf("MainScreen: Music started\n");
}

void applySoundVolumes(float effects, float music) {
    // Without a device the volumes are dropped, not kept for later.
    if (!kiln::DeviceManager::exists()) return;
    if (kiln::SoundManager* sound = kiln::DeviceManager::getInstance().getSoundManager()) {
        sound->setEffectsVolume(effects);
        sound->setMusicVolume(music);
    }
}

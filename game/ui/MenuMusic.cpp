#include "game/ui/MenuMusic.h"

#include <cstdio>

#include "game/ui/GuiContainer.h"
#include "kiln/src/sound/Sound.h"

void startMenuMusic() {
    std::printf("MainScreen: Starting music...\n");
    if (kiln::Sound* music = guiInterfaceSound("music_main_menu"); music && !music->isPlaying()) music->playLooped();
    std::printf("MainScreen: Music started\n");
}

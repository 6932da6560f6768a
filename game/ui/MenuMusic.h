#pragma once
// The menus' music: the main menu and the maps and hubs it leads to start
// "music_main_menu" of the interface sounds, looped, unless it already
// plays, and say so in the log.

void startMenuMusic();

// Sets the sound manager's effects and music volumes (a profile's), when the
// device has a sound manager.
void applySoundVolumes(float effects, float music);
